// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The server's command line.

#include <QString>
#include <QStringList>

#include <optional>

struct ServerCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    QString host = QStringLiteral("0.0.0.0");
    unsigned short port = 8080;
    std::optional<QString> settingsFile;
    std::optional<QString> recordFolder;
    std::optional<QString> copyFolder;
    std::optional<QString> stateFolder;
    bool newKeys = false;
    std::optional<QString> certificate;
    std::optional<QString> key;
    QString error;
};

ServerCommandLine parseServerCommandLine(const QStringList& arguments);
QString serverHelp();
QString serverVersion();
QString serverUsage();

// HOST:PORT, [IPv6]:PORT or PORT; false when it is none of them.
bool parseListen(const QString& text, QString& host, unsigned short& port);

inline constexpr int kServerWrongOptionsExit = 2;
