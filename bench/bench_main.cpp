// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the drill and prints one table of figures with their goals. Nothing here fails on a
// figure: the goals are printed beside the numbers for a person to read.
//
//   miruteka_bench [--display=:N] [--runs=N] [--handlers]
//
// --display names an X server (Xvfb) to measure start-up on as well as offscreen; --runs is
// the number of start-up runs of each probe on each screen; --handlers measures no start-up.

#include "drill_timings.h"
#include "startup_runs.h"
#include "table.h"
#include "ui_support.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

const std::string kOffscreen = std::string("offscreen:configfile=") + OFFSCREEN_CONFIG;
const std::string kErrorLog = "probe-errors.log"; // in the working folder

} // namespace

int main(int argc, char* argv[])
{
    std::string display;
    int runs = 15;
    bool handlersOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--display="))
            display = argument.substr(10);
        else if (argument.starts_with("--runs="))
            runs = std::max(1, std::stoi(argument.substr(7)));
        else if (argument == "--handlers")
            handlersOnly = true;
        else {
            std::cerr << "usage: miruteka_bench [--display=:N] [--runs=N] [--handlers]\n";
            return 2;
        }
    }

    Table table;
    std::remove(kErrorLog.c_str());
    // With --handlers, the handlers' figures alone, to stand beside the server's for the same
    // events (scripts/bench-server).
    if (!handlersOnly) {
        std::cerr << "bench: start-up, offscreen...\n";
        measureStartup(table, {"offscreen", {"QT_QPA_PLATFORM=" + kOffscreen}}, runs, kErrorLog);
        if (!display.empty()) {
            std::cerr << "bench: start-up, Xvfb " << display << "...\n";
            measureStartup(table, {"Xvfb " + display, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display}}, runs, kErrorLog);
        } else {
            table.addMissing("start-up (Xvfb)", "n/a: no X display given", "");
        }
    }

    std::cerr << "bench: handlers...\n";
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(kOffscreen));
    int qtArgc = 1; // the options above are not Qt's
    QApplication app(qtArgc, argv);
    setUpTestApplication();
    measureDrill(table);

    std::cout << '\n';
    table.print(std::cout);
    std::cout << "met: judged on the median.\n";
    return 0;
}
