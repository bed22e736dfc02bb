// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/module1.h"
#include "records/config_places.h"
#include "records/lane_records.h"
#include "ui/widgets.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Form2;
class Platform;

// The main window: three lanes side by side on one drawing surface. Control arrays are
// indexed by control index: index i serves lane i + 1 (the digit keys have their own rule).
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Platform& platform);
    ~Form1() override;

    Module1 module1;

    // The drawing surface that holds every other control.
    Surface* Picture1 = nullptr;
    // Top bar.
    QLabel* Label1 = nullptr;               // title line
    QPushButton* Command20 = nullptr;       // opens the records viewer
    std::array<QPushButton*, 1> Command8{}; // quit
    // Name panel of each lane and its contents.
    std::array<Panel*, 3> Picture8{};                             // name panel
    std::array<QLabel*, 3> Label3{};                              // "type your name" line
    std::array<QLineEdit*, 3> Text2{};                            // name box
    std::array<QGroupBox*, 3> Frame1{};                           // problems per set
    std::array<QRadioButton*, 3> Option1{}, Option2{}, Option3{}; // 5, 8 and 10 problems
    std::array<QPushButton*, 3> Command19{};                      // Start
    // Level menu of each lane: one button per level.
    std::array<Panel*, 3> Picture5{};
    std::array<QPushButton*, 3> Command1{}, Command3{}, Command4{}, Command9{}, Command12{}, Command13{}, Command14{},
        Command15{}, Command16{}, Command17{};
    // Keypad of each lane, the answer box, Check and the menu button.
    std::array<Panel*, 3> Picture6{};        // keypad panel
    std::array<QPushButton*, 30> Command6{}; // digit keys, ten per lane
    std::array<QPushButton*, 3> Command11{}; // decimal point key
    std::array<QPushButton*, 3> Command7{};  // erase key
    std::array<QLineEdit*, 3> Text1{};       // answer box
    std::array<QPushButton*, 3> Command5{};  // Check
    std::array<QPushButton*, 3> Command18{}; // back to the level menu
    // Result panels.
    std::array<Panel*, 3> Picture9{};        // set without misses
    std::array<QPushButton*, 3> Command10{}; // its menu button
    std::array<Panel*, 3> Picture7{};        // set finished with misses
    std::array<QLabel*, 3> Label2{};         // count of right and missed problems
    std::array<QPushButton*, 3> Command2{};  // its menu button
    // Artwork beside the lanes.
    Panel* Picture2 = nullptr;
    Panel* Picture3 = nullptr;
    Panel* Picture4 = nullptr;

    // Start-up.
    void Form_Load();
    // Name entry and start.
    void Command19_Click(int Index);
    // Level selection: one handler per level button.
    void Command1_Click(int Index);
    void Command3_Click(int Index);
    void Command4_Click(int Index);
    void Command9_Click(int Index);
    void Command12_Click(int Index);
    void Command13_Click(int Index);
    void Command14_Click(int Index);
    void Command15_Click(int Index);
    void Command16_Click(int Index);
    void Command17_Click(int Index);
    // Answer entry.
    void Command6_Click(int Index);
    void Command11_Click(int Index);
    void Command7_Click(int Index);
    void Text1_Click(int Index);
    void Picture8_Click(int Index);
    // Check and set result.
    void Command5_Click(int Index);
    // Menu return, result panels and quit.
    void Command18_Click(int Index);
    void Command2_Click(int Index);
    void Command10_Click(int Index);
    void Command8_Click(int Index);
    // Records viewer.
    void Command20_Click();

    Form2* viewer() const { return form2_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void wireHandlers();
    // A level start, shared by the ten level buttons.
    enum class StartTimeTaken { BeforeNextProblem, FirstOfAll, AfterLevelSet };
    void startLevel(int Index, int level, StartTimeTaken when);
    // The check's steps.
    struct CheckProgress;
    bool checkAttempt(int Index, long total, long spent, CheckProgress& progress);
    void markPause(QPoint markAt);
    void endOfSet(int Index, int n);
    // The lane's record and copy files, for their writers.
    LaneFiles laneFiles(int lane);
    // Logs what went wrong with the records and answers as the event asks: with the message
    // asking for the record disk, or silently; an installed drill names the folder and what is
    // wrong with it instead, at every event.
    enum class OnFailure { FloppyMessage, Silent };
    void recordFailed(std::string_view event, const RecordFaults& faults, OnFailure answer);

    Platform& platform_;
    bool installed_ = false; // an installed drill, which says why a record cannot be written
    std::vector<UnreadableSettings> unreadableSettings_; // settings places there but not readable
    std::unique_ptr<Form2> form2_;
};
