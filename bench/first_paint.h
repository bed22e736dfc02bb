// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

// For the start-up probes: once a window has painted for the first time, prints the moment on
// the system-wide monotonic clock ("painted <nanoseconds>") and ends the event loop. The
// harness that started the probe takes the same clock just before the start, so the
// difference runs from exec to a painted window, loading of the libraries included.
class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(QWidget& window) { window.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // A window paints all its widgets and hands the picture to the screen in one go; a
        // zero timer started at its first paint event fires once that is done.
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("painted %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
