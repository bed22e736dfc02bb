// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report window opening a folder, offscreen, as a teacher opens it: prints the seconds from
// the opening to the figures shown, the longest time the window's event loop was held up on the
// way (a window that never freezes keeps it short), and how many files were read from the disk
// rather than the cache; then ends.
//
//   report_probe FOLDER CACHE_FOLDER

#include "report_window/report_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: report_probe FOLDER CACHE_FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    ReportWindow window(argv[2]);
    window.show();

    QElapsedTimer clock;
    qint64 lastBeat = 0, longestStall = 0;
    // A beat every 5 ms while the folder is read: a gap between beats is time the window could
    // not answer.
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestStall = std::max(longestStall, now - lastBeat);
        lastBeat = now;
    });
    QObject::connect(&window, &ReportWindow::readingFinished, [&] {
        // The figures were shown in this same turn of the event loop: their time counts too.
        const qint64 now = clock.elapsed();
        longestStall = std::max(longestStall, now - lastBeat);
        std::printf("read %.3f stall %.3f files %zu\n", now / 1000.0, longestStall / 1000.0, window.files().size());
        app.quit();
    });
    clock.start();
    beat.start();
    window.openFolder(std::filesystem::path(argv[1]));
    return app.exec();
}
