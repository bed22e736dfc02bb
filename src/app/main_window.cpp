// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/main_window_layout.h"
#include "platform/installed_places.h"
#include "platform/platform.h"
#include "records/config_places.h"
#include "records_viewer/records_viewer.h"
#include "ui/scale.h"
#include "ui/screen_fit.h"

#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

#include <string>

MainWindow::MainWindow(Platform& platform) : QWidget(nullptr), platform_(platform)
{
    setObjectName(QStringLiteral("mainWindow"));
    setFixedFrame(*this);
    setWindowTitle(mainWindowCaption());
    setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colors::kWindowBack);
    setPalette(palette);
    setAutoFillBackground(true);
    setControlFont(*this, fontFor(FontRole::Window));

    buildMainWindowControls(*this);
    connectHandlers();
    setUpWriters();
    startUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::startUp()
{
    fitToScreen(*this);

    // The seed is the minutes and seconds of the time of day: mmss, 0 to 5959. Each is read from
    // the clock on its own; two readings that straddle a second change only the seed.
    const std::string minutes = platform_.timeText().substr(3, 2);
    const std::string seconds = platform_.timeText().substr(6, 2);
    platform_.randomize(std::uint32_t(std::stoi(minutes + seconds)));

    const std::optional<InstalledPlaces> installed = platform_.installedPlaces();
    installed_ = installed.has_value();
    const ChosenSettings settings = loadSettings(platform_.programFolder(), installed);
    logUnreadableSettings(settings.unreadable);
    unreadableSettings_ = settings.unreadable;
    folders = {settings.records.recordDrive, settings.records.copyFolder};

    moveControl(*surface, kSurfacePos);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const QPoint place(kPanelLeft, kPanelTop[lane]);
        moveControl(*lanes[lane].levelMenu, place);
        moveControl(*lanes[lane].finishedPanel, place);
        moveControl(*lanes[lane].namePanel, place);
        moveControl(*lanes[lane].perfectPanel, place);
    }
}

void MainWindow::connectHandlers()
{
    const auto onClick = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const LaneControls& controls = lanes[lane];
        onClick(controls.startButton, [this, lane] { startPressed(lane); });
        for (int level = kLowestLevel; level <= kHighestLevel; ++level)
            onClick(controls.levelButton(level), [this, lane, level] { levelPressed(lane, level); });
        for (int digit = 0; digit <= 9; ++digit)
            onClick(controls.digitKeys[digit], [this, lane, digit] { digitPressed(lane, digit); });
        onClick(controls.pointKey, [this, lane] { pointPressed(lane); });
        onClick(controls.eraseKey, [this, lane] { erasePressed(lane); });
        onClick(controls.checkButton, [this, lane] { checkPressed(lane); });
        onClick(controls.menuButton, [this, lane] { menuPressed(lane); });
        onClick(controls.finishedMenuButton, [this, lane] { finishedMenuPressed(lane); });
        onClick(controls.perfectMenuButton, [this, lane] { perfectMenuPressed(lane); });
        connect(controls.namePanel, &Panel::clicked, this, [this, lane] { namePanelClicked(lane); });
        controls.answerBox->installEventFilter(this);
    }
    onClick(quitButton, [this] { quitPressed(); });
    onClick(recordsButton, [this] { recordsPressed(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int lane = 0; lane < kLaneCount; ++lane)
            if (watched == lanes[lane].answerBox)
                answerBoxClicked(lane);
    }
    return QWidget::eventFilter(watched, event);
}
