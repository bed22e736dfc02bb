// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lane/lane.h"
#include "platform/record_writer.h"
#include "problems/drill_facts.h"
#include "records/config_places.h"
#include "ui/widgets.h"

#include <QLoggingCategory>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordsViewer;
class Platform;

// The drill's own log: failures that the pupil is not told of.
Q_DECLARE_LOGGING_CATEGORY(lcDrill)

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

// The main window: three lanes side by side on one drawing surface. Each lane's state is a Lane
// below the window; the handlers hand a lane's presses to it and draw what it reports.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Platform& platform);
    ~MainWindow() override;

    // The drawing surface that holds every other control.
    Surface* surface = nullptr;
    // Top bar.
    QLabel* titleLabel = nullptr;
    QPushButton* recordsButton = nullptr; // opens the records viewer
    QPushButton* quitButton = nullptr;
    std::array<LaneControls, kLaneCount> lanes{};
    // Artwork beside the lanes.
    Panel* girlPicture = nullptr;
    Panel* boyPicture = nullptr;
    Panel* childrenPicture = nullptr;

    // The lanes' state, lane 0 at the top, and where their records go.
    std::array<Lane, kLaneCount> laneStates{};
    RecordFolders folders;

    // One handler per kind of control, taking the lane (0 to 2).
    void startPressed(int lane);
    void levelPressed(int lane, int level);
    void digitPressed(int lane, int digit);
    void pointPressed(int lane);
    void erasePressed(int lane);
    void answerBoxClicked(int lane);
    void namePanelClicked(int lane);
    void checkPressed(int lane);
    void menuPressed(int lane);
    void perfectMenuPressed(int lane);
    void finishedMenuPressed(int lane);
    void quitPressed();
    void recordsPressed();

    // Makes the lane's next problem and draws it.
    void showNextProblem(int lane);

    RecordsViewer* viewer() const { return viewer_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Size and place fitted to the screen, chance seeded from the clock, RECDRV.DAT read.
    void startUp();
    void connectHandlers();
    // Hands a press's write to the lane's writer; `then` gets the press back with the outcome
    // when it comes.
    template <typename Press, typename Then> void write(int lane, LaneEvent event, Press press, Then then);
    // A lane whose write is pending takes no other press that writes.
    bool writing(int lane) const { return writers_[lane]->pending(); }
    void setUpWriters();
    // The lane's controls held while it waits for its write, its note shown over its band.
    void holdLane(int lane, bool held);
    void showWaitNote(int lane, const QString& text);
    // The lane's band on the screen, where its messages stand.
    QRect laneArea(int lane) const;
    // The lane back at its name panel, the name kept, for a Start afresh.
    void backToNamePanel(int lane);
    // The set length chosen on the lane's name panel.
    int chosenQuota(int lane) const;
    void drawProblem(int lane);
    void returnToMenu(int lane);
    void showMark(int lane, std::string_view mark);
    void markPause(int lane);
    void endOfSet(int lane);
    // Logs a failed event and tells the pupil what the lane's model says.
    void recordFailed(int lane, LaneEvent event, int attempts, const RecordFaults& faults);

    Platform& platform_;
    bool installed_ = false; // an installed drill, which says why a record cannot be written
    std::vector<UnreadableSettings> unreadableSettings_; // settings places there but not readable
    std::unique_ptr<RecordsViewer> viewer_;
    std::array<RecordWriter*, kLaneCount> writers_{};
    std::array<QString, kLaneCount> waitingFolders_; // of each lane's pending write
};
