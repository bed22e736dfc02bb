// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineParser>

namespace {

// Keys of the drill's own options, shared by the option definitions so the long forms read
// --scale, --help and --version.
const QString kScale = QStringLiteral("scale");
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// Options that QGuiApplication and QApplication take from the command line; those with a value
// also take the next argument.
const struct {
    const char* name;
    // True makes the parser take the next argument as the value, so "-platform xcb" leaves no
    // stray "xcb" to be refused as positional.
    bool hasValue;
} kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"display", true},
    {"session", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
};

} // namespace

// The checks run in a fixed order: a parse error, then help, then version, then positional
// arguments, then scale. So "--help --scale=2" gives ShowHelp with the scale left unset.
DrillCommandLine parseDrillCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are single words after one dash (-platform xcb).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Giving a value name makes scale take a value; the description stays empty because drillHelp
    // writes the help text itself.
    const QCommandLineOption scale(kScale, QString(), QStringLiteral("SCALE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), kHelp});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), kVersion});
    parser.addOptions({scale, help, version});
    for (const auto& option : kQtOptions) {
        QCommandLineOption qtOption(QString::fromLatin1(option.name));
        if (option.hasValue)
            qtOption.setValueName(QStringLiteral("value"));
        parser.addOption(qtOption);
    }

    DrillCommandLine commandLine;
    // Fails on an unknown option or on a value-taking option given no value; errorText carries the
    // parser's own message.
    if (!parser.parse(arguments)) {
        commandLine.action = DrillCommandLine::Action::Refuse;
        commandLine.error = parser.errorText();
    } else if (parser.isSet(help)) {
        commandLine.action = DrillCommandLine::Action::ShowHelp;
    } else if (parser.isSet(version)) {
        commandLine.action = DrillCommandLine::Action::ShowVersion;
    } else if (!parser.positionalArguments().isEmpty()) {
        commandLine.action = DrillCommandLine::Action::Refuse;
        // Only the first positional argument is named, however many were given.
        commandLine.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    } else if (parser.isSet(scale)) {
        // When --scale is repeated, the last one wins: "--scale=2 --scale=fit" gives "fit". The
        // text is passed on unchecked.
        commandLine.scale = parser.values(scale).constLast();
    }
    return commandLine;
}

QString drillUsage() { return QStringLiteral("Usage: miruteka [--scale=SCALE]\n"); }

QString drillHelp()
{
    return drillUsage() +
           QStringLiteral("A classroom drill in which three fifth-graders share one computer and\n"
                          "practise multiplication with decimal numbers, each in a lane of one window.\n"
                          "\n"
                          "Options:\n"
                          "      --scale=SCALE  the scale of the window: 1 for the layout's own size\n"
                          "                     (1018 x 715 pixels), a number from 0.5 to 4 for that\n"
                          "                     scale, or fit to fit the screen (the default); a point,\n"
                          "                     not a comma, before the decimals\n"
                          "  -h, --help         show this help and exit\n"
                          "  -v, --version      show the version and exit\n"
                          "\n"
                          "Without --scale, the line scale=SCALE of miruteka.ini sets the scale; the\n"
                          "file is looked for in the same places as RECDRV.DAT, which names the\n"
                          "folders the learning records go to.\n");
}

// MIRUTEKA_VERSION is a string-literal macro joined to its neighbours at compile time.
QString drillVersion() { return QStringLiteral("miruteka " MIRUTEKA_VERSION "\n"); }
