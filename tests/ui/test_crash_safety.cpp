// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A drill that is killed at any moment (a crash, a task ended from outside) must leave record
// files that a teacher can trust: only whole lines, each ended by CR LF, every line that a
// handler had written still there, and none twice. This test runs real sessions of three lanes
// in a child process (this same binary, started with kChildFlag), kills the child with SIGKILL
// at random moments and then reads every record and copy file it left behind.
//
// The child reports what it wrote: after each handler it reads its files back and prints one
// line "WROTE <file> <n> <hex bytes of line n>" for each line that appeared. It also knows from
// what the window shows how many lines each handler must have written (a mark means an answer
// line, a menu in front means a level-start or menu-return line, ...) and prints
// "BAD <kind> <lines> <why>" when the files disagree, so a line that is only buffered, written
// twice or lost is caught even when no kill comes near it. It counts the write calls to files as
// well: a line that takes more than one can be cut in two by a kill that lands between them,
// which a few random kills may miss.
//
// The test runs 30 sessions; MIRUTEKA_KILLS asks for another number (scripts/soak runs
// thousands). It goes on after a fault and ends with one line that counts the kills, the lines
// reported written and every line lost, cut in half or written twice.

#include "answer/judge.h"
#include "lane/lane_writer.h"
#include "records/cp932.h"
#include "ui_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kChildFlag[] = "--play-session";
constexpr int kDefaultRuns = 30;
constexpr int kRunsBetweenProgress = 500;
constexpr int kLatestKillMs = 300;
// A child that is not killed stops by itself after this many handlers.
constexpr int kMostHandlers = 5000;
// One handler writes at most two lines to one file: the answer line and, at the end of a set,
// the menu-return line. More lines past the last report than this means a line came twice.
constexpr int kMostLinesPerHandler = 2;

// Lanes 1 and 2 share one record file and one copy file; lane 3 has its own.
const QString kSharedName = QStringLiteral("TARO");
const QString kOwnName = QStringLiteral("HANAKO");

const QString kFolders[] = {QStringLiteral("records"), QStringLiteral("copies")};

// The lines of a file, when it holds nothing but whole lines ended by CR LF (none with a CR or
// LF of its own inside).
std::optional<std::vector<std::string>> wholeLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            return std::nullopt;
        std::string line = bytes.substr(start, end - start);
        if (line.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

// The record and copy files under a program folder, as paths relative to it.
std::vector<std::string> recordFilesUnder(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const QString& sub : kFolders) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder / sub.toStdU16String(), error))
            if (entry.is_regular_file())
                files.push_back(entry.path().lexically_relative(folder).generic_string());
    }
    return files;
}

// ---------------------------------------------------------------------------------------------
// The child: plays the three lanes through the handlers and reports every line written.

void say(const std::string& text)
{
    const std::string line = text + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

// Reports lines that went wrong: kind is "lost", "half", "duplicated" or "other".
void bad(const char* kind, int lines, const std::string& why)
{
    say("BAD " + std::string(kind) + " " + std::to_string(lines) + " " + why);
}

// How many lines of those known before are no longer in their place.
int linesNotKept(const std::vector<std::string>& known, const std::vector<std::string>& found)
{
    int changed = 0;
    for (std::size_t n = 0; n < known.size(); ++n)
        if (n >= found.size() || found[n] != known[n])
            ++changed;
    return changed;
}

// Write calls that this process has made to regular files. Counted by the definition of write
// at the end of this file, which stands in front of the C library's for the whole program.
std::atomic<long> fileWrites{0};

using Handler = void (MainWindow::*)(int);

class Session {
public:
    Session(MainWindow& form, ScriptedPlatform& platform, fs::path folder, quint32 seed)
        : form_(form), platform_(platform), folder_(std::move(folder)), random_(seed)
    {
    }

    void setUp()
    {
        start(0, kSharedName);
        start(1, kSharedName);
    }

    // One handler of a randomly chosen lane, then the report of what it wrote.
    void step()
    {
        platform_.advance(double(random_() % 16));
        const int index = int(random_() % 3);
        if (!form_.lanes[index].controls.namePanel->isHidden())
            start(index, kOwnName);
        else if (!form_.lanes[index].controls.perfectPanel->isHidden())
            leaveResult("perfectMenuButton", index, &MainWindow::perfectMenuPressed);
        else if (!form_.lanes[index].controls.finishedPanel->isHidden())
            leaveResult("finishedMenuButton", index, &MainWindow::finishedMenuPressed);
        else if (!form_.lanes[index].controls.levelMenu->isHidden())
            pressLevel(index);
        else if (random_() % 8 == 0)
            returnToMenu(index);
        else
            answer(index);
    }

private:
    void start(int index, const QString& name)
    {
        form_.lanes[index].controls.nameBox->setText(name);
        form_.lanes[index].controls.quotaOptions[0]->setChecked(true); // sets of five end often
        run("startButton", index, [&] { form_.lanes[index].startPressed(); });
        if (form_.lanes[index].controls.namePanel->isHidden()) {
            // The record file gets a header line; the copy file starts again with one.
            expected_[recordFile(index)] = 1;
            expected_[copyFile(index)] = 1;
            snapshot_.erase(copyFile(index));
        }
        report("startButton");
    }

    // The result panels' menu buttons write nothing.
    void leaveResult(const char* handler, int index, Handler button)
    {
        run(handler, index, [&] { (form_.*button)(index); });
        report(handler);
    }

    void pressLevel(int index)
    {
        const int level = int(random_() % 10);
        run("level button", index, [&] { form_.lanes[index].levelPressed(level + 1); });
        if (form_.lanes[index].controls.levelMenu->isHidden())
            expectOnBoth(index, 1);
        report("level button");
    }

    void returnToMenu(int index)
    {
        const bool yes = random_() % 4 != 0;
        platform_.answerNext(yes);
        run("menuButton", index, [&] { form_.lanes[index].menuPressed(); });
        if (!form_.lanes[index].controls.levelMenu->isHidden())
            expectOnBoth(index, 1);
        report("menuButton");
    }

    void answer(int index)
    {
        const int lane = index + 1;
        const int n = int(form_.lanes[lane - 1].lane.problemNumber());
        std::string text = pupilText(form_.lanes[lane - 1].lane.problems.at(n - 1).generatedAnswer).toStdString();
        if (text.empty() || random_() % 3 == 0)
            text = std::to_string(random_() % 100);
        form_.lanes[index].erasePressed();
        for (const char c : text) {
            if (c == '.')
                form_.lanes[index].pointPressed();
            else
                form_.lanes[index].digitPressed(c - '0');
        }
        const int beeps = platform_.beeps;
        const bool resultShown = !form_.lanes[index].controls.perfectPanel->isHidden() ||
                                 !form_.lanes[index].controls.finishedPanel->isHidden();
        run("checkButton", index, [&] { form_.lanes[index].checkPressed(); });
        // A mark means an answer line; a result panel that came up means a menu-return line too.
        int lines = platform_.beeps - beeps;
        if (!resultShown && (!form_.lanes[index].controls.perfectPanel->isHidden() ||
                             !form_.lanes[index].controls.finishedPanel->isHidden()))
            ++lines;
        expectOnBoth(index, lines);
        report("checkButton");
    }

    template <typename Act> void run(const char* handler, int index, Act act)
    {
        say(std::string("DO ") + handler + " " + std::to_string(index));
        const long before = fileWrites;
        act();
        writeCalls_ = fileWrites - before;
        if (!platform_.messages.isEmpty()) {
            bad("other", 1, std::string(handler) + " showed " + platform_.messages.join(" / ").toStdString());
            platform_.messages.clear();
        }
    }

    std::string relative(const std::string& fileText)
    {
        const auto file = locateRecordFile(fileText, platform_.programFolder());
        return file ? file->lexically_relative(folder_).generic_string() : fileText;
    }
    std::string recordFile(int index) { return relative(form_.lanes[index].lane.files.record); }
    std::string copyFile(int index) { return relative(form_.lanes[index].lane.files.copy); }

    void expectOnBoth(int index, int lines)
    {
        expected_[recordFile(index)] += lines;
        expected_[copyFile(index)] += lines;
    }

    // Reads every file back: earlier lines unchanged, exactly the expected new lines, each one
    // reported; anything else is BAD.
    void report(const char* handler)
    {
        std::set<std::string> seen;
        int written = 0;
        for (const std::string& file : recordFilesUnder(folder_)) {
            seen.insert(file);
            const auto lines = wholeLines(readFile(folder_ / file));
            if (!lines) {
                bad("half", 1, std::string(handler) + " left a part line in " + file);
                continue;
            }
            std::vector<std::string>& known = snapshot_[file];
            if (const int changed = linesNotKept(known, *lines)) {
                bad("lost", changed, std::string(handler) + " changed earlier lines of " + file);
                known.clear();
            }
            const int added = int(lines->size() - known.size());
            written += added;
            if (added != expected_[file])
                bad(added > expected_[file] ? "duplicated" : "lost", std::abs(added - expected_[file]),
                    std::string(handler) + " wrote " + std::to_string(added) + " lines to " + file +
                        " where it should have written " + std::to_string(expected_[file]));
            for (std::size_t n = known.size(); n < lines->size(); ++n)
                say("WROTE " + file + " " + std::to_string(n + 1) + " " +
                    QByteArray::fromStdString((*lines)[n]).toHex().toStdString());
            known = *lines;
        }
        for (const auto& [file, lines] : snapshot_)
            if (!seen.count(file))
                bad("lost", int(lines.size()), std::string(handler) + " removed " + file);
        // A line that goes out in more than one write can be cut in two by a kill.
        if (writeCalls_ != written)
            bad(writeCalls_ > written ? "half" : "other", int(std::abs(writeCalls_ - written)),
                std::string(handler) + " wrote " + std::to_string(written) + " lines in " +
                    std::to_string(writeCalls_) + " write calls");
        expected_.clear();
    }

    MainWindow& form_;
    ScriptedPlatform& platform_;
    fs::path folder_;
    std::mt19937 random_;
    std::map<std::string, std::vector<std::string>> snapshot_;
    std::map<std::string, int> expected_;
    long writeCalls_ = 0; // to files, by the last handler
};

int playSession(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    setUpTestApplication();

    const fs::path folder(argv[2]);
    for (const QString& sub : kFolders)
        fs::create_directories(folder / sub.toStdU16String());
    writeFile(folder / "RECDRV.DAT", DrillFixture::standardRecdrv(folder, true));
    ScriptedPlatform platform(folder);
    platform.setClock(10, 0, 0);
    MainWindow form(platform);

    Session session(form, platform, folder, quint32(std::stoul(argv[3])));
    session.setUp();
    say("READY");
    for (int i = 0; i < kMostHandlers; ++i)
        session.step();
    say("DONE");
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: kills sessions and reads what they left.

// The forms a record line can take (text decoded from code page 932).
const QRegularExpression kLineShapes[] = {
    QRegularExpression(QStringLiteral("^ミルテカ '.*'$")),
    QRegularExpression(QStringLiteral("^レベル(0[1-9]|10),'スタート','\\d\\d:\\d\\d:\\d\\d'$")),
    QRegularExpression(QStringLiteral("^レベル01,'メニューへもどる','\\d\\d:\\d\\d:\\d\\d'$")),
    QRegularExpression(QStringLiteral("^'.+ = ','[0-9.]+',[○×],\\d+,\\d+'$")),
};

bool isRecordLine(const std::string& bytes)
{
    const QString text = QString::fromStdString(fromCp932(bytes));
    return std::any_of(std::begin(kLineShapes), std::end(kLineShapes),
                       [&](const QRegularExpression& shape) { return shape.match(text).hasMatch(); });
}

// What the kills have shown so far, added up over the runs.
struct Tally {
    int kills = 0;           // sessions killed while they ran
    int finishedAlone = 0;   // sessions that ended before their kill
    int reportedLines = 0;   // lines the children reported after their set-up
    int unreportedLines = 0; // whole lines written by the handler that a kill interrupted
    int lostLines = 0;       // reported lines missing or changed, or lines a handler did not write
    int halfLines = 0;       // part lines, and lines written in more than one call
    int duplicatedLines = 0; // lines written more often than their event happened
    int otherFaults = 0;     // messages shown, lines of no known form, unreadable reports
    QString firstFault;

    int faults() const { return lostLines + halfLines + duplicatedLines + otherFaults; }
    QString text(int runs) const
    {
        return QStringLiteral(
                   "%1 runs, %2 kills (%3 sessions ended before theirs): %4 lines reported written, %5 whole "
                   "lines found written but not yet reported, %6 lines lost, %7 half lines, %8 duplicated "
                   "lines, %9 other faults")
            .arg(runs)
            .arg(kills)
            .arg(finishedAlone)
            .arg(reportedLines)
            .arg(unreportedLines)
            .arg(lostLines)
            .arg(halfLines)
            .arg(duplicatedLines)
            .arg(otherFaults);
    }
    void fault(int& count, int lines, const QString& why)
    {
        count += lines;
        if (firstFault.isEmpty())
            firstFault = why;
    }
};

// Checks the files of one killed session against what the child reported, into the tally.
void checkRun(const fs::path& folder, const QByteArray& output, const QString& where, Tally& tally)
{
    QList<QByteArray> lines = output.split('\n');
    lines.removeLast(); // the part after the last line end, if any, was cut by the kill
    std::map<std::string, std::vector<std::string>> reported;
    bool ready = false;
    QByteArray lastHandler = "none";
    for (const QByteArray& line : lines) {
        if (line.startsWith("BAD ")) {
            const QList<QByteArray> fields = line.split(' ');
            const QByteArray kind = fields.value(1);
            int& count = kind == "lost"         ? tally.lostLines
                         : kind == "half"       ? tally.halfLines
                         : kind == "duplicated" ? tally.duplicatedLines
                                                : tally.otherFaults;
            tally.fault(count, std::max(1, fields.value(2).toInt()), where + QStringLiteral(": ") + line);
        } else if (line == "READY")
            ready = true;
        else if (line == "DONE")
            ++tally.finishedAlone;
        else if (line.startsWith("DO "))
            lastHandler = line.mid(3);
        else if (line.startsWith("WROTE ")) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 4) {
                tally.fault(tally.otherFaults, 1, where + QStringLiteral(": unreadable report: ") + line);
                continue;
            }
            auto& known = reported[fields[1].toStdString()];
            const std::size_t n = fields[2].toULongLong();
            // A line n of a file replaces lines n and after: a copy file starts again at Start.
            known.resize(std::min(known.size(), n - 1));
            known.push_back(QByteArray::fromHex(fields[3]).toStdString());
            if (ready)
                ++tally.reportedLines;
        }
    }
    const QString during = QStringLiteral("%1 (killed during %2): ").arg(where, QString::fromUtf8(lastHandler));

    std::set<std::string> present;
    for (const std::string& file : recordFilesUnder(folder)) {
        present.insert(file);
        const QString name = QString::fromStdString(file);
        const std::string bytes = readFile(folder / file);
        const auto found = wholeLines(bytes);
        if (!found) {
            tally.fault(tally.halfLines, 1,
                        during + name + QStringLiteral(" holds a part line or a line without CR LF"));
            continue;
        }
        const std::vector<std::string>& known = reported[file];
        if (const int lost = linesNotKept(known, *found)) {
            tally.fault(tally.lostLines, lost,
                        during + QStringLiteral("%1 lost or changed %2 reported lines: %3 reported, %4 found")
                                     .arg(name)
                                     .arg(lost)
                                     .arg(known.size())
                                     .arg(found->size()));
            continue;
        }
        const int extra = int(found->size() - known.size());
        if (extra > kMostLinesPerHandler)
            tally.fault(tally.duplicatedLines, extra - kMostLinesPerHandler,
                        during + QStringLiteral("%1 has %2 lines past the last report").arg(name).arg(extra));
        else
            tally.unreportedLines += extra;
        for (const std::string& line : *found)
            if (!isRecordLine(line))
                tally.fault(tally.otherFaults, 1,
                            during + QStringLiteral("%1 holds a line of no known form: %2")
                                         .arg(name, QString::fromStdString(fromCp932(line))));
    }
    for (const auto& [file, known] : reported)
        if (!known.empty() && !present.count(file))
            tally.fault(tally.lostLines, int(known.size()),
                        during + QString::fromStdString(file) + QStringLiteral(" was reported but is gone"));
}

// A kill loses nothing that reached the kernel, so the sessions may run on a memory file
// system where one is at hand: without waiting for the disk they play far more handlers,
// set ends and menu returns included, before the kill.
QString sessionFolderTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
    return base + QStringLiteral("/crash-safety-XXXXXX");
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void killedSessionsLeaveWholeLinesAndLoseNone();
};

void TestCrashSafety::killedSessionsLeaveWholeLinesAndLoseNone()
{
    const int runs =
        qEnvironmentVariableIsSet("MIRUTEKA_KILLS") ? qEnvironmentVariableIntValue("MIRUTEKA_KILLS") : kDefaultRuns;
    QVERIFY2(runs > 0, "MIRUTEKA_KILLS must be a number of kills");
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);

    Tally tally;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir(sessionFolderTemplate());
        QVERIFY(dir.isValid());
        const quint32 childSeed = random.generate();
        const int killAfterMs = random.bounded(kLatestKillMs + 1);
        const QString where =
            QStringLiteral("run %1, child seed %2, kill after %3 ms").arg(run).arg(childSeed).arg(killAfterMs);

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildFlag), dir.path(), QString::number(childSeed)});
        QVERIFY2(child.waitForStarted(10000), qPrintable(where));

        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        while (!output.contains("READY\n") && child.state() == QProcess::Running && clock.elapsed() < 20000) {
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
        QVERIFY2(output.contains("READY\n"), qPrintable(where + QStringLiteral(": the session never got ready")));

        clock.restart();
        while (child.state() == QProcess::Running && clock.elapsed() < killAfterMs) {
            child.waitForReadyRead(int(std::max<qint64>(1, killAfterMs - clock.elapsed())));
            output += child.readAllStandardOutput();
        }
        if (child.state() == QProcess::Running) {
            ::kill(pid_t(child.processId()), SIGKILL);
            ++tally.kills;
        }
        QVERIFY2(child.waitForFinished(10000), qPrintable(where));
        output += child.readAllStandardOutput();

        const int finishedBefore = tally.finishedAlone;
        checkRun(fs::path(dir.path().toStdU16String()), output, where, tally);
        if (tally.finishedAlone > finishedBefore) {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }
        // A long run says how far it got, so that one stopped early still tells what it found.
        if ((run + 1) % kRunsBetweenProgress == 0 && run + 1 < runs)
            qInfo("so far %s", qPrintable(tally.text(run + 1)));
    }
    qInfo("%s", qPrintable(tally.text(runs)));
    QVERIFY2(tally.faults() == 0, qPrintable(QStringLiteral("first fault: ") + tally.firstFault));
    // The kills must land while the lanes work, or the test shows nothing.
    QVERIFY(tally.reportedLines > runs);
}

// Every write call of the program passes here; one to a regular file is counted.
extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        ++fileWrites;
    return ::syscall(SYS_write, fd, data, size);
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return playSession(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash_safety.moc"
