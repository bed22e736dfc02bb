// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "platform/installed_places.h"
#include "platform/platform.h"
#include "platform/record_log.h"
#include "records/elapsed.h"
#include "records/lane_records.h"
#include "records/record_lines.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kMenuQuestion = QStringLiteral("メニューへもどります。");
const QString kQuitQuestion = QStringLiteral("「ミルテカ」を終わります。\rみなさん　おわりましたか？");
// A level start clears the counter and the blocks of problems 1 to 19.
constexpr int kClearedSlots = 200;

} // namespace

// Start: names and starts the lane's record file (and copy file) with the header line, takes
// the set length and uncovers the level menu. An existing record file is never emptied: two
// lanes that start under one name in one minute share it, and both keep their lines.
void Form1::Command19_Click(int Index)
{
    const int lane = Index + 1;
    const std::string name = Text2[Index]->text().toStdString();
    if (name.empty())
        return;
    if (!settingsAllowStart(platform_, installed_, unreadableSettings_))
        return;
    // The clock is read once, so the name's minute and hour always belong together.
    module1.LaneRecordFile[lane] =
        recordFileName(module1.RecordDrive, name, platform_.dateText(), platform_.timeText());
    if (!module1.CopyFolder.empty())
        module1.LaneCopyFile[lane] = copyFileName(module1.CopyFolder, name);

    const auto header = [&] { return headerLine(name); };
    RecordFaults faults;
    if (!LaneRecords::writeStart(laneFiles(lane), header, faults)) {
        recordFailed("Start", faults, OnFailure::FloppyMessage);
        return;
    }
    logRecordFaults("Start", faults); // a line that the copy missed and the record kept
    Picture8[Index]->hide();
    if (Option1[Index]->isChecked())
        module1.LaneQuota[lane] = 5;
    else if (Option2[Index]->isChecked())
        module1.LaneQuota[lane] = 8;
    else if (Option3[Index]->isChecked())
        module1.LaneQuota[lane] = 10;
}

// The ten level buttons differ only in their level and in when the start time is taken.
void Form1::Command1_Click(int Index) { startLevel(Index, 1, StartTimeTaken::BeforeNextProblem); }
void Form1::Command3_Click(int Index) { startLevel(Index, 2, StartTimeTaken::FirstOfAll); }
void Form1::Command4_Click(int Index) { startLevel(Index, 3, StartTimeTaken::AfterLevelSet); }
void Form1::Command9_Click(int Index) { startLevel(Index, 4, StartTimeTaken::AfterLevelSet); }
void Form1::Command12_Click(int Index) { startLevel(Index, 5, StartTimeTaken::AfterLevelSet); }
void Form1::Command13_Click(int Index) { startLevel(Index, 6, StartTimeTaken::AfterLevelSet); }
void Form1::Command14_Click(int Index) { startLevel(Index, 7, StartTimeTaken::AfterLevelSet); }
void Form1::Command15_Click(int Index) { startLevel(Index, 8, StartTimeTaken::AfterLevelSet); }
void Form1::Command16_Click(int Index) { startLevel(Index, 9, StartTimeTaken::AfterLevelSet); }
void Form1::Command17_Click(int Index) { startLevel(Index, 10, StartTimeTaken::AfterLevelSet); }

// A level start: the start line, a fresh set, the start time, the first problem, the keypad.
void Form1::startLevel(int Index, int level, StartTimeTaken when)
{
    auto takeStartTime = [this] {
        module1.LaneStartTime[module1.CurrentLane] = roundSeconds(platform_.secondsSinceMidnight());
    };
    module1.CurrentLane = std::int16_t(Index + 1);
    const int lane = module1.CurrentLane;
    if (when == StartTimeTaken::FirstOfAll)
        takeStartTime();
    module1.LaneLevel[lane] = std::int16_t(level);
    if (when == StartTimeTaken::AfterLevelSet)
        takeStartTime();

    // Each file's line carries the time it was written: the copy's line reads the clock afresh.
    const auto startLine = [&] { return levelStartLine(level, platform_.timeText()); };
    RecordFaults faults;
    if (!LaneRecords::writeEvent(laneFiles(lane), startLine, faults)) {
        recordFailed("level start", faults, OnFailure::FloppyMessage);
        return;
    }
    logRecordFaults("level start", faults);

    for (int s = 1; s <= kClearedSlots; ++s)
        module1.slot(lane, s) = 0.0f;
    // A new set counts only its own misses, also after a set left early through the menu.
    module1.LaneMisses[lane] = 0;
    if (when == StartTimeTaken::BeforeNextProblem)
        takeStartTime();
    module1.NextProblem();

    Text1[Index]->show();
    Command5[Index]->show();
    Picture6[Index]->show();
    Picture5[Index]->hide();
}

// Back to the level menu: asks first unless the check runs it at the end of a set. A failure
// to write the line is silent and leaves the lane at its problem.
void Form1::Command18_Click(int Index)
{
    if (module1.AutoMenu == 0 && !platform_.askYesNo(kMenuQuestion))
        return;
    const int lane = Index + 1;
    // Each file's line carries the time it was written: the copy's line reads the clock afresh.
    const auto menuLine = [&] { return menuReturnLine(platform_.timeText()); };
    RecordFaults faults;
    if (!LaneRecords::writeEvent(laneFiles(lane), menuLine, faults)) {
        recordFailed("menu return", faults, OnFailure::Silent);
        return;
    }
    logRecordFaults("menu return", faults);
    Picture5[Index]->show();
}

// The result panels' menu buttons take the panel away; the level menu lies beneath.
void Form1::Command2_Click(int Index)
{
    Picture7[Index]->hide();
    module1.LaneMisses[Index + 1] = 0;
}

void Form1::Command10_Click(int Index) { Picture9[Index]->hide(); }

// Quit ends the program for every lane; every record line is already on the medium.
void Form1::Command8_Click(int)
{
    if (platform_.askYesNo(kQuitQuestion))
        platform_.quit();
}
