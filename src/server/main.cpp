// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill_layout/drill_layout.h"
#include "platform/installed_places.h"
#include "platform/mount_table.h"
#include "records/config_places.h"
#include "records/utf8_path.h"
#include "server/http_server.h"
#include "server/keys.h"
#include "server/server_command_line.h"
#include "server/server_log.h"
#include "server/server_setup.h"
#include "server/site.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <ifaddrs.h>
#include <iterator>
#include <net/if.h>
#include <netinet/in.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kProgram = "miruteka-server";

// Prints the reason after the program's name on stderr and returns exit status 1, so callers can
// write return fail(...).
int fail(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
    return 1;
}

// The page's files compiled in from web/.
StaticFiles compiledInFiles()
{
    StaticFiles files;
    QDirIterator it(QStringLiteral(":/web"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Resource paths start with ":/web/", which is six characters, so ":/web/app.js" is stored
        // under "app.js". A file that cannot be opened is skipped.
        files.files[path.mid(6).toStdString()] = bytes.toStdString();
    }
    // The layout is added before staticVersion reads the map, so it is part of what the version is
    // taken from.
    files.files["layout.json"] = DrillLayout::drillLayoutJson();
    files.version = staticVersion(files.files);
    return files;
}

// The classes the server serves, from the command line, its settings file or the drill's places.
std::optional<std::vector<ClassChoice>> chooseClasses(const ServerCommandLine& line,
                                                      const std::filesystem::path& program, std::string& error)
{
    // A settings file comes first. The command-line parser already refuses it together with
    // --record-folder or --copy-folder. The whole file is read into one string, and a parse error
    // is reported after the file's name.
    if (line.settingsFile) {
        std::ifstream stream(line.settingsFile->toStdString(), std::ios::binary);
        if (!stream) {
            error = "cannot read " + line.settingsFile->toStdString();
            return std::nullopt;
        }
        const ClassesReading reading = parseClassesFile(std::string(std::istreambuf_iterator<char>(stream), {}));
        if (!reading.error.empty()) {
            error = line.settingsFile->toStdString() + ": " + reading.error;
            return std::nullopt;
        }
        return reading.classes;
    }
    // This makes one class named クラス; without --copy-folder its copy folder is an empty string.
    if (line.recordFolder)
        return std::vector<ClassChoice>{
            {"クラス",
             {folderText(line.recordFolder->toStdString()),
              line.copyFolder ? folderText(line.copyFolder->toStdString()) : std::string()}}};
    const ChosenSettings settings = loadSettings(program, installedPlacesOf(program));
    logUnreadableSettings(settings.unreadable);
    if (settings.foldersUnknown()) {
        error = "the record folder is unknown: a settings place cannot be read";
        return std::nullopt;
    }
    RecordFolders folders{settings.records.recordDrive, settings.records.copyFolder};
    if (folders.record == kDefaultRecordDrive) {
        // A server has no record disk: it records into the home's folder, as an installed drill does.
        const char* home = std::getenv("HOME");
        // An unset or empty HOME falls back to the working folder, and a failure to create the
        // folder is ignored here.
        const std::filesystem::path folder = std::filesystem::path(home && *home ? home : ".") / kHomeRecordFolder;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        folders.record = folderText(utf8FromPath(folder));
    }
    return std::vector<ClassChoice>{{"クラス", folders}};
}

// The address that pupils' tablets reach this computer at: listening on every address, the first
// IPv4 address of a network interface that is up and not the loopback (a classroom's tablets seldom
// resolve a computer's name), else the computer's name.
std::string hostForLinks(const QString& host)
{
    // A host given explicitly is used as it is, with an IPv6 literal wrapped in brackets for the
    // URL: "::1" becomes "[::1]".
    if (host != QLatin1String("0.0.0.0") && host != QLatin1String("::"))
        return host.contains(QLatin1Char(':')) ? "[" + host.toStdString() + "]" : host.toStdString();
    std::string address;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        // The loop stops at the first usable address, because address is then no longer empty. The
        // list is freed only when getifaddrs succeeded.
        for (const ifaddrs* i = interfaces; i && address.empty(); i = i->ifa_next) {
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
                (i->ifa_flags & IFF_LOOPBACK))
                continue;
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text))
                address = text;
        }
        freeifaddrs(interfaces);
    }
    if (!address.empty())
        return address;
    char name[256] = {};
    // The buffer is zeroed and one byte less than its size is passed, so the name stays terminated
    // even when it is truncated. A failed call or an empty name gives localhost.
    if (gethostname(name, sizeof name - 1) != 0 || !*name)
        return "localhost";
    return name;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments.append(QString::fromLocal8Bit(argv[k]));
    const ServerCommandLine line = parseServerCommandLine(arguments);
    switch (line.action) {
    case ServerCommandLine::Action::ShowHelp: std::fputs(qPrintable(serverHelp()), stdout); return 0;
    case ServerCommandLine::Action::ShowVersion: std::fputs(qPrintable(serverVersion()), stdout); return 0;
    case ServerCommandLine::Action::Refuse:
        std::fprintf(stderr, "%s: %s\n%s", kProgram, qPrintable(line.error), qPrintable(serverUsage()));
        // Help, version and refusals all end before any Qt application, signal mask or state
        // folder exists. A refusal prints its reason and the usage text.
        return kServerWrongOptionsExit;
    case ServerCommandLine::Action::Run: break;
    }

    // SIGINT and SIGTERM are waited for by one thread; every other thread leaves them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before QCoreApplication, the server or the waiter start any thread, because
    // new threads inherit it. A thread without the mask could take SIGINT or SIGTERM with the
    // default action, which would end the process without server.stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    const std::filesystem::path program = pathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
    std::string error;
    const auto classes = chooseClasses(line, program, error);
    if (!classes)
        return fail(error);

    const std::filesystem::path stateFolder =
        line.stateFolder ? std::filesystem::path(line.stateFolder->toStdString()) : defaultStateFolder();
    std::vector<std::string> names;
    for (const ClassChoice& c : *classes)
        names.push_back(c.name);
    // Names are passed in the classes' order. loadKeys returns a key for each of them, which
    // keys.keys->classes.at below relies on, or an error that ends the program.
    const KeysReading keys = loadKeys(stateFolder, names, line.newKeys);
    if (!keys.keys)
        return fail(keys.error);

    const TestHook hook = testHookFromEnvironment();
    LaneSources sources;
    // The test hook can pin the clock and the seed to fixed values; otherwise the system's clock
    // and seed are used.
    sources.now = hook.clock ? std::function<Instant()>([at = *hook.clock] { return at; }) : systemNow;
    sources.seed = hook.seed ? std::function<std::uint32_t()>([seed = *hook.seed] { return seed; }) : systemSeed;
    sources.emptyMountPoint = [](const std::filesystem::path& folder) { return emptyMountPointOf(folder).has_value(); };

    WriterPools pools(4);
    std::vector<std::unique_ptr<ClassLanes>> lanes;
    std::vector<SiteClass> siteClasses;
    for (const ClassChoice& c : *classes) {
        std::vector<std::string> problems;
        auto classLanes =
            std::make_unique<ClassLanes>(ClassSetup{c.name, c.folders, program, journalFileOf(stateFolder, c.name)},
                                         pools, sources, LaneLimits{}, problems);
        // ClassLanes reports problems into this vector instead of failing. Each one is logged as a
        // warning and the server goes on.
        for (const std::string& problem : problems)
            qCWarning(lcServer).noquote() << QString::fromStdString(problem);
        if (hook.stopAfterWrite)
            classLanes->afterWrite = [] { std::raise(SIGSTOP); };
        // siteClasses grows in the same order as classes, so siteClasses[i] below belongs to
        // (*classes)[i]. Site gets raw pointers while lanes keeps ownership, and lanes is declared
        // before site so it outlives it.
        siteClasses.push_back({keys.keys->classes.at(c.name), classLanes.get()});
        lanes.push_back(std::move(classLanes));
    }
    Site site(siteClasses, keys.keys->teacher, compiledInFiles());

    HttpOptions options;
    options.host = line.host.toStdString();
    options.port = line.port;
    options.idleTimeout = hook.idleTimeout.value_or(options.idleTimeout);
    options.requestTimeout = hook.requestTimeout.value_or(options.requestTimeout);
    if (line.certificate) {
        options.certificate = line.certificate->toStdString();
        // The parser refuses --cert without --key, so line.key is set whenever this is reached.
        options.key = line.key->toStdString();
    }
    HttpServer server(options, site);
    if (const auto refused = server.listen())
        return fail(*refused);

    const std::string scheme = line.certificate ? "https" : "http";
    // server.port() is read after listen, so with port 0 on the command line the links show the
    // port the system chose.
    const std::string base = scheme + "://" + hostForLinks(line.host) + ":" + std::to_string(server.port());
    for (std::size_t i = 0; i < classes->size(); ++i) {
        // A single class prints its link under "class", and several classes print "class NAME"
        // each. Class links end in /c/KEY/ and the teacher's in /t/KEY/.
        const std::string label = classes->size() == 1 ? "class" : "class " + (*classes)[i].name;
        std::printf("%s: %s/c/%s/\n", label.c_str(), base.c_str(), siteClasses[i].key.c_str());
    }
    std::printf("teacher: %s/t/%s/\n", base.c_str(), keys.keys->teacher.c_str());
    std::printf("time zone: %s\n", timeZoneText().c_str());
    std::printf("port: %u\n", unsigned(server.port()));
    if (!line.certificate)
        std::printf("note: without --cert and --key the links travel in clear text, and the installable app needs "
                    "HTTPS (a certificate, or the school's proxy)\n");
    // Flushed so that a reader of stdout through a pipe gets the links at once, not when the
    // buffer fills.
    std::fflush(stdout);

    // This is the only thread that takes SIGINT or SIGTERM. It is detached because the process
    // ends with _Exit and never joins it.
    std::thread waiter([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    waiter.detach();
    server.run(2);
    // A write that hangs on a share never holds the end: every answered line is on its medium.
    std::fflush(nullptr);
    // _Exit runs no destructors or atexit handlers, so the C streams are flushed just before it.
    std::_Exit(0);
}
