// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/lane_view.h"
#include "lane/lane.h"
#include "problems/drill_facts.h"
#include "ui/widgets.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class RecordsViewer;
class Platform;

// The main window: three lanes side by side on one drawing surface, each a LaneView of its own,
// and the buttons that serve them all.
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
    std::array<LaneView, kLaneCount> lanes; // lane 0 at the top
    // Artwork beside the lanes.
    Panel* girlPicture = nullptr;
    Panel* boyPicture = nullptr;
    Panel* childrenPicture = nullptr;

    // Where the lanes' records go.
    RecordFolders folders;

    void quitPressed();
    void recordsPressed();

    RecordsViewer* viewer() const { return viewer_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Size and place fitted to the screen, chance seeded from the clock, RECDRV.DAT read.
    void startUp();

    Platform& platform_;
    LaneSurroundings surroundings_; // what the lanes share
    std::unique_ptr<RecordsViewer> viewer_;
};
