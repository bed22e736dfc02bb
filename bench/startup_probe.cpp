// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drill's start-up exactly as its main does it, ended once the window shows painted. Takes
// the drill's own options (--scale).
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/scale_setting.h"
#include "first_paint.h"
#include "platform/platform.h"
#include "records/config_places.h"
#include "ui/application.h"
#include "ui/screen_fit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);

    QtPlatform platform;
    const DrillCommandLine commandLine = parseDrillCommandLine(QApplication::arguments());
    chooseLayoutScale(
        teachersScaleSetting(commandLine.scale, loadSettings(platform.programFolder(), platform.installedPlaces())));
    MainWindow form(platform);
    platform.setDialogParent(&form);
    FirstPaintReporter reporter(form);
    form.show();
    return app.exec();
}
