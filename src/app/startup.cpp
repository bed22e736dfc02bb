#include "app/form1.h"
#include "app/form1_layout.h"
#include "platform/platform.h"
#include "records/config_places.h"

#include <string>

// Start-up: size and place, seed chance from the clock, read RECDRV.DAT, place the lane panels.
void Form1::Form_Load()
{
    setFixedSize(kClientSize);
    move(0, 0);

    // The seed is the minutes and seconds of the time of day: mmss, 0 to 5959. Each is read from
    // the clock on its own; two readings that straddle a second change only the seed.
    const std::string minutes = platform_.timeText().substr(3, 2);
    const std::string seconds = platform_.timeText().substr(6, 2);
    platform_.randomize(std::uint32_t(std::stoi(minutes + seconds)));

    module1.RecordDrive = kDefaultRecordDrive;
    const RecordConfig config = loadRecordConfig(platform_.programFolder(), platform_.installedPlaces());
    module1.RecordDrive = config.recordDrive;
    module1.CopyFolder = config.copyFolder;

    Picture1->move(kSurfacePos);
    for (int i = 0; i < kLaneCount; ++i) {
        const QPoint place(kPanelLeft, kPanelTop[i]);
        Picture5[i]->move(place);
        Picture7[i]->move(place);
        Picture8[i]->move(place);
        Picture9[i]->move(place);
    }
}
