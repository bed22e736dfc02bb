// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lane/lane.h"
#include "problems/drill_facts.h"
#include "records/config_places.h"
#include "ui/widgets.h"

#include <QRect>
#include <QString>

#include <array>
#include <string_view>
#include <vector>

class Platform;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class RecordWriter;

// The controls of one lane, stacked in its band of the window: the name panel above the level
// menu, the result panels above the level menu, and the level menu above the keypad, the answer
// box, Check and the menu button.
struct LaneControls {
    // The name panel: the pupil types a name, chooses the set's length and starts.
    Panel* namePanel = nullptr;
    QLabel* namePrompt = nullptr;
    QLineEdit* nameBox = nullptr;
    QGroupBox* quotaFrame = nullptr;
    std::array<QRadioButton*, 3> quotaOptions{}; // 5, 8 and 10 problems
    QPushButton* startButton = nullptr;
    // The level menu: one button per level, levelButtons[level - kLowestLevel].
    Panel* levelMenu = nullptr;
    std::array<QPushButton*, kLevelCount> levelButtons{};
    // Working at a problem.
    Panel* keypad = nullptr;
    std::array<QPushButton*, 10> digitKeys{}; // by digit
    QPushButton* pointKey = nullptr;
    QPushButton* eraseKey = nullptr;
    QLineEdit* answerBox = nullptr;
    QPushButton* checkButton = nullptr;
    QPushButton* menuButton = nullptr;
    // The result panels of a finished set, each with its way back to the level menu.
    Panel* perfectPanel = nullptr; // a set without misses
    QPushButton* perfectMenuButton = nullptr;
    Panel* finishedPanel = nullptr; // a set with misses
    QLabel* resultCount = nullptr;  // right and missed problems
    QPushButton* finishedMenuButton = nullptr;

    // Over the lane's band while it waits for its record write: that it waits, then that its
    // folder does not answer. Not in the layout table: it is placed when it shows.
    QLabel* waitNote = nullptr;

    QPushButton* levelButton(int level) const { return levelButtons[std::size_t(level - kLowestLevel)]; }
};

// What the lanes of one window share: the platform, the drawing surface, where records go, and
// what the settings said.
struct LaneSurroundings {
    Platform* platform = nullptr;
    Surface* surface = nullptr;
    const RecordFolders* folders = nullptr;
    bool installed = false;                             // an installed drill, which says why a record cannot be written
    std::vector<UnreadableSettings> unreadableSettings; // settings places there but not readable
};

// One lane of the window: its controls, its model, its writer and its wait note. Its handlers hand
// the presses to the model, give what it writes to the writer, and draw what the model reports,
// deciding nothing themselves.
class LaneView {
public:
    LaneControls controls;
    Lane lane;

    // Makes the writer and the wait note, children of the window, and connects the controls;
    // once, after the controls are bound. index: 0 to 2, lane 0 at the top.
    void setUp(int index, QWidget& window, const LaneSurroundings& surroundings);

    // One handler per kind of control.
    void startPressed();
    void levelPressed(int level);
    void digitPressed(int digit);
    void pointPressed();
    void erasePressed();
    void answerBoxClicked();
    void namePanelClicked();
    void checkPressed();
    void menuPressed();
    void perfectMenuPressed();
    void finishedMenuPressed();

    // Makes the lane's next problem and draws it.
    void showNextProblem();

private:
    Platform& platform() const;
    // Hands a press's write to the writer; `then` gets the press back with the outcome when it
    // comes.
    template <typename Press, typename Then> void write(LaneEvent event, Press press, Then then);
    // A lane whose write is pending takes no other press that writes.
    bool writing() const;
    // The controls held while the lane waits for its write, its note shown over its band.
    void hold(bool held);
    void showWaitNote(const QString& text);
    // The lane's band on the screen, where its messages stand.
    QRect area() const;
    // The set length chosen on the name panel.
    int chosenQuota() const;
    // Shows the model's panel.
    void drawPanel();
    void drawProblem();
    void writeMenuReturn(LaneWrite menuReturn);
    void showMark(std::string_view mark);
    void markPause();
    // Logs a failed event and tells the pupil what the model says.
    void recordFailed(LaneEvent event, int attempts, const RecordFaults& faults);

    int index_ = 0;
    const LaneSurroundings* surroundings_ = nullptr;
    RecordWriter* writer_ = nullptr;
    QString waitingFolders_; // of the pending write
};
