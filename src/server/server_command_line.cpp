// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_command_line.h"

#include <QCommandLineParser>

// Splits at the last colon so that IPv6 literals keep their own colons. "[::1]:8080" gives host
// "::1" and port 8080. "8080" alone leaves host unchanged and sets only the port. ":8080" and
// "[]:8080" are refused because a colon came with no host. The port must be an unsigned number up
// to 65535, so "x:abc" and "x:70000" fail, while port 0 passes. Host and port are written only on
// success.
bool parseListen(const QString& text, QString& host, unsigned short& port)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    QString hostPart = colon < 0 ? QString() : text.left(colon);
    const QString portPart = colon < 0 ? text : text.mid(colon + 1);
    bool ok = false;
    const uint number = portPart.toUInt(&ok);
    if (!ok || number > 65535)
        return false;
    if (hostPart.startsWith(QLatin1Char('[')) && hostPart.endsWith(QLatin1Char(']')))
        hostPart = hostPart.mid(1, hostPart.size() - 2);
    if (colon >= 0 && hostPart.isEmpty())
        return false;
    if (!hostPart.isEmpty())
        host = hostPart;
    port = static_cast<unsigned short>(number);
    return true;
}

ServerCommandLine parseServerCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The options carry no descriptions, since serverHelp writes the help by hand. A value name as
    // the third argument makes an option take a value, so --listen needs HOST:PORT while
    // --new-keys takes none.
    const QCommandLineOption listen(QStringLiteral("listen"), QString(), QStringLiteral("HOST:PORT"));
    const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption recordFolder(QStringLiteral("record-folder"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption copyFolder(QStringLiteral("copy-folder"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption stateFolder(QStringLiteral("state-dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption newKeys(QStringLiteral("new-keys"));
    const QCommandLineOption certificate(QStringLiteral("cert"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption key(QStringLiteral("key"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions(
        {listen, settings, recordFolder, copyFolder, stateFolder, newKeys, certificate, key, help, version});

    ServerCommandLine line;
    // Marks the line as refused with the reason and returns a copy, so each check can return
    // refuse(...) at once. Fields set earlier stay in the copy.
    const auto refuse = [&line](const QString& why) {
        line.action = ServerCommandLine::Action::Refuse;
        line.error = why;
        return line;
    };
    // An unknown option or a missing value is reported in the parser's own words.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    // Help is checked before version, and both before every other check, so --help with a bad
    // --listen still prints the help.
    if (parser.isSet(help)) {
        line.action = ServerCommandLine::Action::ShowHelp;
        return line;
    }
    if (parser.isSet(version)) {
        line.action = ServerCommandLine::Action::ShowVersion;
        return line;
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    // A refused --listen leaves host and port at their defaults, because parseListen writes them
    // only on success.
    if (parser.isSet(listen) && !parseListen(parser.value(listen), line.host, line.port))
        return refuse(QStringLiteral("'%1' is no HOST:PORT to listen on.").arg(parser.value(listen)));
    // The first failing check wins, in this order: a lone --cert or --key, then --settings with a
    // folder option, then --copy-folder without --record-folder.
    if (parser.isSet(certificate) != parser.isSet(key))
        return refuse(QStringLiteral("--cert and --key go together."));
    if (parser.isSet(settings) && (parser.isSet(recordFolder) || parser.isSet(copyFolder)))
        return refuse(
            QStringLiteral("--settings names the classes' folders: give no --record-folder or --copy-folder with it."));
    if (parser.isSet(copyFolder) && !parser.isSet(recordFolder))
        return refuse(QStringLiteral("--copy-folder needs --record-folder."));
    // Gives a value only when the option was given, so an empty value given explicitly differs
    // from an absent option.
    const auto value = [&parser](const QCommandLineOption& option) -> std::optional<QString> {
        if (!parser.isSet(option))
            return std::nullopt;
        return parser.value(option);
    };
    line.settingsFile = value(settings);
    line.recordFolder = value(recordFolder);
    line.copyFolder = value(copyFolder);
    line.stateFolder = value(stateFolder);
    line.certificate = value(certificate);
    line.key = value(key);
    // Host and port keep ServerCommandLine's defaults unless --listen set them.
    line.newKeys = parser.isSet(newKeys);
    return line;
}

QString serverUsage()
{
    // The usage text is also printed on stderr after a refusal's reason.
    return QStringLiteral("Usage: miruteka-server [--listen HOST:PORT] [--settings FILE | --record-folder DIR "
                          "[--copy-folder DIR]]\n"
                          "                       [--state-dir DIR] [--new-keys] [--cert FILE --key FILE]\n");
}

QString serverHelp()
{
    // The help begins with the usage and lists the options again by hand, so a new option must be
    // added here and in serverUsage as well as to the parser.
    return serverUsage() +
           QStringLiteral("Serves the drill to the browsers of pupils' devices and writes their learning\n"
                          "records, as the drill does, into each class's record folder.\n"
                          "\n"
                          "Options:\n"
                          "      --listen HOST:PORT  the address and port to listen on (default 0.0.0.0:8080,\n"
                          "                          every address); port 0 takes any free port\n"
                          "      --settings FILE     the classes, each with its name, record folder and copy\n"
                          "                          folder (a JSON file; see the README)\n"
                          "      --record-folder DIR one class recording into DIR\n"
                          "      --copy-folder DIR   and copying into DIR\n"
                          "      --state-dir DIR     where the keys and journals are kept (default\n"
                          "                          $STATE_DIRECTORY, else ~/.local/share/miruteka-server)\n"
                          "      --new-keys          make new keys: every link given out before stops working\n"
                          "      --cert FILE         serve HTTPS with this certificate chain (PEM)\n"
                          "      --key FILE          and this private key (PEM)\n"
                          "  -h, --help              show this help and exit\n"
                          "  -v, --version           show the version and exit\n"
                          "\n"
                          "Without --settings or --record-folder, one class records into the folders that\n"
                          "RECDRV.DAT names, looked for in the same places as the drill looks.\n"
                          "Records name their files by the local date and time: set the server's time zone\n"
                          "(TZ, or the system's) to the school's.\n");
}

// MIRUTEKA_VERSION is joined to the neighbouring literals at compile time, so it must be defined
// as a quoted string literal.
QString serverVersion() { return QStringLiteral("miruteka-server " MIRUTEKA_VERSION "\n"); }
