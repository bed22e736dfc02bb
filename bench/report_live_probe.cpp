// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report window following a folder, offscreen: opens it, then measures the processor time
// the window takes while the folder stays idle, and the time from an answer line written to a
// record file to the window showing it. Prints one "idle" line (processor seconds per second)
// and one "line" line per line written (seconds); then ends.
//
//   report_live_probe FOLDER CACHE_FOLDER IDLE_SECONDS LINES

#include "records/cp932.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "report_window/report_window.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <random>
#include <sys/resource.h>

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void append(const std::filesystem::path& file, const std::string& line)
{
    std::ofstream(file, std::ios::binary | std::ios::app) << toCp932(line) << "\r\n";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: report_live_probe FOLDER CACHE_FOLDER IDLE_SECONDS LINES\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::filesystem::path folder = argv[1];
    const int idleSeconds = std::atoi(argv[3]), lines = std::atoi(argv[4]);

    // A pupil who has just started: a file that the window follows from its opening.
    const QDateTime started = QDateTime::currentDateTime();
    const std::filesystem::path file =
        folder / pathFromUtf8("ライブ_" + started.toString(QStringLiteral("MMdd_hhmm")).toStdString() + ".REC");
    std::filesystem::remove(file);
    append(file, headerLine("ライブ"));
    append(file, levelStartLine(1, started.toString(QStringLiteral("hh:mm:ss")).toStdString()));

    ReportWindow window(argv[2]);
    window.show();
    QElapsedTimer clock;
    int written = 0;
    std::mt19937 chance(1);
    const auto writeLine = [&] {
        ++written;
        clock.start();
        append(file, answerLine("3.6 X 7 = ", "25.2", true, 10 * written, 10));
    };
    QObject::connect(&window, &ReportWindow::followedChanges, [&] {
        std::printf("line %.4f\n", clock.nsecsElapsed() / 1e9);
        if (written == lines) {
            std::filesystem::remove(file);
            app.quit();
            return;
        }
        // The next answer a moment later, as a pupil types it.
        QTimer::singleShot(std::uniform_int_distribution(100, 300)(chance), writeLine);
    });
    // Idle from a few seconds after the opening, once the reading thread has written its cache.
    constexpr int kSettleMilliseconds = 5000;
    double idleStart = 0;
    QObject::connect(&window, &ReportWindow::readingFinished, [&] {
        QTimer::singleShot(kSettleMilliseconds, [&] {
            idleStart = processorSeconds();
            QTimer::singleShot(idleSeconds * 1000, [&] {
                std::printf("idle %.5f\n", (processorSeconds() - idleStart) / idleSeconds);
                writeLine();
            });
        });
    });
    window.openFolder(folder);
    return app.exec();
}
