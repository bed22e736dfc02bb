// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a Start in the drill it is loaded into (LD_PRELOAD), so that an installed drill is tried
// exactly as installed, with nothing for tests built into it. Once the window shows, it types a
// name into lane 1's name box, presses the lane's Start button and ends the program. A message
// box that opens instead (the one asking for the record disk) is printed and fails the run.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The Start button highest on the screen: lane 1's.
QPushButton* firstStartButton()
{
    QPushButton* first = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* button = qobject_cast<QPushButton*>(widget);
        if (button && button->isVisible() && button->text() == QStringLiteral("スタート") &&
            (!first || button->mapToGlobal(QPoint()).y() < first->mapToGlobal(QPoint()).y()))
            first = button;
    }
    return first;
}

void failOnMessageBox()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        std::fprintf(stderr, "start_driver: the drill shows a message: %s\n", qPrintable(box->text()));
        std::_Exit(3);
    }
}

void playStart(int triesLeft)
{
    QPushButton* start = firstStartButton();
    QLineEdit* name = start ? start->parentWidget()->findChild<QLineEdit*>() : nullptr;
    if (!name) {
        if (triesLeft == 0) {
            std::fprintf(stderr, "start_driver: no name box and Start button in the window\n");
            std::_Exit(2);
        }
        QTimer::singleShot(100, qApp, [triesLeft] { playStart(triesLeft - 1); });
        return;
    }
    std::fprintf(stderr, "start_driver: playing a Start in %s\n", qPrintable(QCoreApplication::applicationFilePath()));
    name->setText(QStringLiteral("テスト"));
    QTimer::singleShot(0, qApp, failOnMessageBox); // runs inside a message box's own loop
    start->click();
    QCoreApplication::exit(0);
}

void driveOnceRunning()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { playStart(50); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(driveOnceRunning)
