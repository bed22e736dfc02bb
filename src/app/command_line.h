// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drill's command line, read before anything of the window exists, so that --help,
// --version and a wrong option need no display.

#include <QString>
#include <QStringList>

#include <optional>

struct DrillCommandLine {
    enum class Action {
        Run,         // open the window
        ShowHelp,    // print drillHelp() and end
        ShowVersion, // print drillVersion() and end
        Refuse,      // print the error and drillUsage() and end with kWrongOptionsExit
    };
    Action action = Action::Run;
    std::optional<QString> scale; // the value of --scale, as given
    QString error;                // why it is refused
};

// Parses the arguments, the program's name first. Qt's own options (-platform, -style, ...)
// are accepted and left to Qt.
DrillCommandLine parseDrillCommandLine(const QStringList& arguments);

QString drillHelp();
QString drillVersion();
QString drillUsage();

// The exit status of a wrong command line, as Unix programs end.
inline constexpr int kWrongOptionsExit = 2;
