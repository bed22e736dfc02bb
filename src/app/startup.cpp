// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/form1_layout.h"
#include "platform/installed_places.h"
#include "platform/platform.h"
#include "records/config_places.h"
#include "ui/scale.h"
#include "ui/screen_fit.h"

#include <string>

// Start-up: size and place (fitted to the screen), seed chance from the clock, read RECDRV.DAT, place the lane panels.
void Form1::Form_Load()
{
    fitToScreen(*this);

    // The seed is the minutes and seconds of the time of day: mmss, 0 to 5959. Each is read from
    // the clock on its own; two readings that straddle a second change only the seed.
    const std::string minutes = platform_.timeText().substr(3, 2);
    const std::string seconds = platform_.timeText().substr(6, 2);
    platform_.randomize(std::uint32_t(std::stoi(minutes + seconds)));

    module1.RecordDrive = kDefaultRecordDrive;
    const std::optional<InstalledPlaces> installed = platform_.installedPlaces();
    installed_ = installed.has_value();
    const ChosenSettings settings = loadSettings(platform_.programFolder(), installed);
    logUnreadableSettings(settings.unreadable);
    unreadableSettings_ = settings.unreadable;
    module1.RecordDrive = settings.records.recordDrive;
    module1.CopyFolder = settings.records.copyFolder;

    moveControl(*Picture1, kSurfacePos);
    for (int i = 0; i < kLaneCount; ++i) {
        const QPoint place(kPanelLeft, kPanelTop[i]);
        moveControl(*Picture5[i], place);
        moveControl(*Picture7[i], place);
        moveControl(*Picture8[i], place);
        moveControl(*Picture9[i], place);
    }
}
