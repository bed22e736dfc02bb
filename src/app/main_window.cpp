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
    surroundings_.platform = &platform_;
    surroundings_.surface = surface;
    surroundings_.folders = &folders;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        lanes[lane].setUp(lane, *this, surroundings_);
        lanes[lane].controls.answerBox->installEventFilter(this);
    }
    connect(quitButton, &QPushButton::clicked, this, [this] { quitPressed(); });
    connect(recordsButton, &QPushButton::clicked, this, [this] { recordsPressed(); });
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
    surroundings_.installed = installed.has_value();
    const ChosenSettings settings = loadSettings(platform_.programFolder(), installed);
    logUnreadableSettings(settings.unreadable);
    surroundings_.unreadableSettings = settings.unreadable;
    folders = {settings.records.recordDrive, settings.records.copyFolder};

    moveControl(*surface, kSurfacePos);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const QPoint place(kPanelLeft, kPanelTop[lane]);
        const LaneControls& controls = lanes[lane].controls;
        moveControl(*controls.levelMenu, place);
        moveControl(*controls.finishedPanel, place);
        moveControl(*controls.namePanel, place);
        moveControl(*controls.perfectPanel, place);
    }
}

// Quit ends the program for every lane. Every record line is already on the medium, but for a
// lane's write that still waits for its folder: the program ends without waiting for it.
void MainWindow::quitPressed()
{
    if (platform_.askYesNo(QStringLiteral("「ミルテカ」を終わります。\rみなさん　おわりましたか？")))
        platform_.quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (LaneView& lane : lanes)
            if (watched == lane.controls.answerBox)
                lane.answerBoxClicked();
    }
    return QWidget::eventFilter(watched, event);
}
