// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A record medium that runs full or is pulled out in the middle of a set: Start and the level
// buttons show the floppy message, the check tries again a bounded number of times and stays
// silent, the menu return stays silent and leaves the lane at its problem; nothing already
// written is changed and no part line stays behind; work goes on once there is room again or
// the medium is back. The same holds when the copy folder fails alone: an event whose line the
// copy cannot take is taken back out of the record too, so that neither file ever holds an
// event the lane did not go through.
//
// The full medium is a small tmpfs that the test mounts (as root, as on the build machine) and
// fills with a filler file; the pulled medium is a record folder moved away and back.

#include "answer/judge.h"
#include "records/cp932.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "ui_support.h"

#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The record folder on the small medium and the copy folder on the ordinary disk, both relative
// to the program folder.
const std::string kMediumRecdrv = "medium/\r\ncopies/\r\n";
const std::string kDiskRecdrv = "records/\r\ncopies/\r\n";
// The record folder on the ordinary disk and the copy folder on the small medium.
const std::string kCopyOnMediumRecdrv = "records/\r\nmedium/\r\n";
// Bytes left free in the last page of a record file: less than any line needs.
constexpr std::size_t kRoomLeft = 10;

// A tmpfs mounted for one test, taken away again however the test ends.
class SmallMedium {
public:
    explicit SmallMedium(fs::path at) : at_(std::move(at))
    {
        fs::create_directories(at_);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0)
            mounted_ = true;
        else
            error_ = QStringLiteral("cannot mount a tmpfs here (%1); it needs root or CAP_SYS_ADMIN")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallMedium()
    {
        if (mounted_ && ::umount(at_.c_str()) != 0)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString error() const { return error_; }

    // Fails while any file on the medium is still open, as a pulled medium would find it.
    bool unmount()
    {
        if (mounted_ && ::umount(at_.c_str()) == 0)
            mounted_ = false;
        return !mounted_;
    }

    // Takes every free byte of the medium.
    void fill() const
    {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        const std::string block(4096, 'F');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }
    void free() const { fs::remove(filler()); }

private:
    fs::path filler() const { return at_ / "FILLER"; }

    fs::path at_;
    bool mounted_ = false;
    QString error_;
};

// Space on a tmpfs is handed out in pages.
std::size_t pageSize() { return std::size_t(::sysconf(_SC_PAGESIZE)); }

std::size_t lineBytes(const std::string& utf8Line) { return toCp932(utf8Line).size() + 2; }

// A name so long that its header line and the lines written after it end kRoomLeft bytes short
// of a page of the medium: once the medium is full, the next line finds less room than it needs
// and its first bytes go in before the medium refuses the rest.
QString nameLeavingLittleRoom(std::size_t bytesAfterHeader)
{
    const std::size_t page = pageSize();
    const std::size_t used = (lineBytes(headerLine("")) + bytesAfterHeader) % page;
    return QString(int((2 * page - kRoomLeft - used) % page), QLatin1Char('N'));
}

std::vector<fs::path> recordFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".REC")
            files.push_back(entry.path());
    return files;
}

// The one record file of a folder, or an empty path when there is not exactly one.
fs::path onlyRecordFile(const fs::path& folder)
{
    const auto files = recordFilesIn(folder);
    return files.size() == 1 ? files.front() : fs::path();
}

std::string rightAnswer(MainWindow& form, int lane)
{
    return pupilText(form.lanes[lane].lane.problems.back().generatedAnswer).toStdString();
}

// Types an answer on the lane's keypad, after erasing what was there.
void typeAnswer(MainWindow& form, int index, const std::string& text)
{
    pressKeys(form, index, QStringLiteral("E") + QString::fromStdString(text));
}

std::string fileLine(const std::string& utf8Line) { return toCp932(utf8Line) + "\r\n"; }

bool atLevelMenu(MainWindow& form, int index)
{
    return !form.lanes[index].controls.levelMenu->isHidden() && form.lanes[index].controls.namePanel->isHidden();
}

// Counts the openings of one file while it is watched. Closings are watched too, because the
// kernel merges an event with an identical one still unread before it.
class OpenCounter {
public:
    explicit OpenCounter(const fs::path& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCounter()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int count()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        return opens;
    }

private:
    int fd_;
};

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void startOnAFullMedium();
    void levelStartOnAFullMedium_data();
    void levelStartOnAFullMedium();
    void checkAndMenuReturnOnAFullMedium();
    void recordFolderPulledMidSet();
    void copyFolderPulledAlone();
};

// Start makes a new file, for which a full medium has no room: the message, the name panel stays,
// and no empty file is left behind. Once room is made, the same Start works.
void TestFullDisk::startOnAFullMedium()
{
    DrillFixture f(kMediumRecdrv);
    SmallMedium medium(f.folder() / "medium");
    if (!medium.mounted())
        QSKIP(qPrintable(medium.error()));
    MainWindow& form = *f.form;

    medium.fill();
    pressStart(form, 0, QStringLiteral("TARO"));
    QCOMPARE(f.platform->messages, QStringList{Messages::kFloppy});
    QVERIFY(!form.lanes[0].controls.namePanel->isHidden());
    QCOMPARE(form.lanes[0].lane.quota, 0);
    QVERIFY(recordFilesIn(f.folder() / "medium").empty());

    medium.free();
    form.lanes[0].startPressed();
    QCOMPARE(f.platform->messages.size(), 1);
    QVERIFY(atLevelMenu(form, 0));
    const fs::path record = onlyRecordFile(f.folder() / "medium");
    QVERIFY(!record.empty());
    QCOMPARE(readFile(record), toCp932(headerLine("TARO")) + "\r\n");
    QCOMPARE(readFile(f.copiesFolder() / "TARO.dat"), readFile(record));
    QVERIFY2(medium.unmount(), "a file on the medium is still open");
}

void TestFullDisk::levelStartOnAFullMedium_data()
{
    QTest::addColumn<QByteArray>("recdrv");
    QTest::addColumn<QByteArray>("recordFolder");
    QTest::addColumn<QByteArray>("copyFolder");
    QTest::newRow("record folder on the medium")
        << QByteArray::fromStdString(kMediumRecdrv) << QByteArray("medium") << QByteArray("copies");
    QTest::newRow("copy folder alone on the medium")
        << QByteArray::fromStdString(kCopyOnMediumRecdrv) << QByteArray("records") << QByteArray("medium");
}

// A level start that finds too little room for its line in the record or in the copy: the
// message at every press, the level menu stays, both files keep their bytes exactly (the part
// of the line that went in is taken back, and a line that went whole into the record is taken
// back out when the copy cannot take it). With room again the level starts, once in each.
void TestFullDisk::levelStartOnAFullMedium()
{
    QFETCH(QByteArray, recdrv);
    QFETCH(QByteArray, recordFolder);
    QFETCH(QByteArray, copyFolder);
    DrillFixture f(recdrv.toStdString());
    SmallMedium medium(f.folder() / "medium");
    if (!medium.mounted())
        QSKIP(qPrintable(medium.error()));
    MainWindow& form = *f.form;

    const QString name = nameLeavingLittleRoom(0);
    pressStart(form, 0, name);
    QVERIFY(atLevelMenu(form, 0));
    const fs::path record = onlyRecordFile(f.folder() / pathFromUtf8(recordFolder.toStdString()));
    const std::string written = readFile(record);
    const fs::path copy =
        f.folder() / pathFromUtf8(copyFolder.toStdString()) / pathFromUtf8(fileNamePart(name.toStdString()) + ".dat");
    QCOMPARE(readFile(copy), written);
    QCOMPARE(written.size() % pageSize(), pageSize() - kRoomLeft);

    medium.fill();
    form.lanes[0].levelPressed(3);
    form.lanes[0].levelPressed(3);
    QCOMPARE(f.platform->messages, QStringList({Messages::kFloppy, Messages::kFloppy}));
    QVERIFY(atLevelMenu(form, 0));
    QVERIFY(form.lanes[0].controls.keypad->isHidden());
    QCOMPARE(readFile(record), written);
    QCOMPARE(readFile(copy), written);

    medium.free();
    form.lanes[0].levelPressed(3);
    QCOMPARE(f.platform->messages.size(), 2);
    QVERIFY(form.lanes[0].controls.levelMenu->isHidden());
    QVERIFY(!form.lanes[0].controls.keypad->isHidden());
    const std::string withStart = written + fileLine(levelStartLine(3, "10:00:00"));
    QCOMPARE(readFile(record), withStart);
    QCOMPARE(readFile(copy), withStart);
    QVERIFY2(medium.unmount(), "a file on the medium is still open");
}

// The check and the menu return on a full medium: silent, the check tried ten times in all, no
// mark, the answer kept for another press, the menu not shown, the file unchanged. With room
// again the same answer is judged and written once, and the menu return works.
void TestFullDisk::checkAndMenuReturnOnAFullMedium()
{
    DrillFixture f(kMediumRecdrv);
    SmallMedium medium(f.folder() / "medium");
    if (!medium.mounted())
        QSKIP(qPrintable(medium.error()));
    MainWindow& form = *f.form;

    const QString name = nameLeavingLittleRoom(lineBytes(levelStartLine(1, "10:00:00")));
    pressStart(form, 0, name);
    form.lanes[0].levelPressed(1);
    QVERIFY(!form.lanes[0].controls.keypad->isHidden());
    const fs::path record = onlyRecordFile(f.folder() / "medium");
    const fs::path copy = f.copiesFolder() / pathFromUtf8(fileNamePart(name.toStdString()) + ".dat");
    const std::string written = readFile(record);
    QCOMPARE(readFile(copy), written);

    medium.fill();
    const std::string answer = rightAnswer(form, 0);
    QVERIFY(!answer.empty());
    typeAnswer(form, 0, answer);
    {
        OpenCounter opens(record);
        form.lanes[0].checkPressed();
        QCOMPARE(opens.count(), 10);
    }
    QVERIFY(f.platform->messages.isEmpty());
    QCOMPARE(f.platform->beeps, 0);
    QCOMPARE(form.lanes[0].controls.answerBox->text(), QString::fromStdString(answer));
    QCOMPARE(form.lanes[0].lane.problemNumber(), 1);
    QCOMPARE(readFile(record), written);
    QCOMPARE(readFile(copy), written);

    form.lanes[0].menuPressed();
    QCOMPARE(f.platform->questions.size(), 1);
    QVERIFY(f.platform->messages.isEmpty());
    QVERIFY(form.lanes[0].controls.levelMenu->isHidden());
    QCOMPARE(readFile(record), written);
    QCOMPARE(readFile(copy), written);

    medium.free();
    form.lanes[0].checkPressed();
    QCOMPARE(f.platform->beeps, 1);
    QCOMPARE(form.lanes[0].lane.problemNumber(), 2);
    // The one answer of the problem, right, is its first try: the presses that could write
    // nothing count no try.
    QCOMPARE(form.lanes[0].lane.problems.at(0).mark, Mark::RightFirst);
    const std::string withAnswer = readFile(record);
    QVERIFY(withAnswer.size() > written.size());
    QCOMPARE(withAnswer.substr(0, written.size()), written);
    const std::string answerLineBytes = withAnswer.substr(written.size());
    QVERIFY2(answerLineBytes.find(",\x81\x9B,") != std::string::npos, answerLineBytes.c_str());
    QCOMPARE(answerLineBytes.find("\r\n"), answerLineBytes.size() - 2);
    QCOMPARE(readFile(copy), withAnswer);

    form.lanes[0].menuPressed();
    QVERIFY(!form.lanes[0].controls.levelMenu->isHidden());
    const std::string withMenu = withAnswer + toCp932(menuReturnLine(f.platform->timeText())) + "\r\n";
    QCOMPARE(readFile(record), withMenu);
    QCOMPARE(readFile(copy), withMenu);
    QVERIFY2(medium.unmount(), "a file on the medium is still open");
}

// The record folder goes away while lane 1 works, lane 2 waits at its level menu and lane 3 has
// typed a name: every writer fails its own way, nothing is made in the folder's place, the copies
// get nothing; with the folder back every lane carries on and each copy still equals its record.
void TestFullDisk::recordFolderPulledMidSet()
{
    DrillFixture f(kDiskRecdrv);
    MainWindow& form = *f.form;
    ScriptedPlatform& platform = *f.platform;
    const fs::path away = f.folder() / "records.away";

    pressStart(form, 0, QStringLiteral("TARO"));
    form.lanes[0].levelPressed(1);
    typeAnswer(form, 0, rightAnswer(form, 0));
    form.lanes[0].checkPressed();
    pressStart(form, 1, QStringLiteral("JIRO"));
    form.lanes[2].controls.nameBox->setText(QStringLiteral("SABURO"));
    QCOMPARE(platform.beeps, 1);
    const fs::path taro = f.recordsFolder() / "TARO_1211_1000.REC";
    const fs::path jiro = f.recordsFolder() / "JIRO_1211_1000.REC";
    const std::string taroBefore = readFile(taro);
    const std::string jiroBefore = readFile(jiro);
    QCOMPARE(readFile(f.copiesFolder() / "TARO.dat"), taroBefore);

    fs::rename(f.recordsFolder(), away);
    platform.advance(5);
    const std::string answer = rightAnswer(form, 0);
    typeAnswer(form, 0, answer);
    form.lanes[0].checkPressed();
    QCOMPARE(platform.beeps, 1);
    QCOMPARE(form.lanes[0].controls.answerBox->text(), QString::fromStdString(answer));
    form.lanes[0].menuPressed();
    QVERIFY(form.lanes[0].controls.levelMenu->isHidden());
    QVERIFY(platform.messages.isEmpty());

    form.lanes[1].levelPressed(2);
    QVERIFY(atLevelMenu(form, 1));
    form.lanes[2].startPressed();
    QVERIFY(!form.lanes[2].controls.namePanel->isHidden());
    QCOMPARE(form.lanes[2].lane.quota, 0);
    QCOMPARE(platform.messages, QStringList({Messages::kFloppy, Messages::kFloppy}));
    QVERIFY(!fs::exists(f.recordsFolder()));
    QCOMPARE(readFile(away / taro.filename()), taroBefore);
    QCOMPARE(readFile(away / jiro.filename()), jiroBefore);
    QCOMPARE(readFile(f.copiesFolder() / "TARO.dat"), taroBefore);
    QCOMPARE(readFile(f.copiesFolder() / "JIRO.dat"), jiroBefore);
    QVERIFY(!fs::exists(f.copiesFolder() / "SABURO.dat"));

    fs::rename(away, f.recordsFolder());
    form.lanes[0].checkPressed();
    QCOMPARE(platform.beeps, 2);
    form.lanes[0].menuPressed();
    QVERIFY(!form.lanes[0].controls.levelMenu->isHidden());
    const std::string now = platform.timeText();
    form.lanes[1].levelPressed(2);
    QVERIFY(!form.lanes[1].controls.keypad->isHidden());
    form.lanes[2].startPressed();
    QVERIFY(atLevelMenu(form, 2));
    QCOMPARE(platform.messages.size(), 2);

    const std::string taroAfter = readFile(taro);
    QCOMPARE(taroAfter.substr(0, taroBefore.size()), taroBefore);
    const auto taroLines = QByteArray::fromStdString(taroAfter.substr(taroBefore.size())).split('\n');
    QCOMPARE(taroLines.size(), 3); // the answer line, the menu-return line, nothing after the last end
    QVERIFY(taroLines[0].contains(",\x81\x9B,"));
    QCOMPARE(taroLines[1], QByteArray::fromStdString(toCp932(menuReturnLine(now)) + "\r"));
    QCOMPARE(readFile(jiro), jiroBefore + toCp932(levelStartLine(2, now)) + "\r\n");
    QCOMPARE(readFile(f.recordsFolder() / "SABURO_1211_1000.REC"), toCp932(headerLine("SABURO")) + "\r\n");
    for (const char* name : {"TARO", "JIRO"})
        QCOMPARE(readFile(f.copiesFolder() / pathFromUtf8(std::string(name) + ".dat")),
                 readFile(f.recordsFolder() / pathFromUtf8(std::string(name) + "_1211_1000.REC")));
}

// The copy folder goes away alone while the record folder stays: Start, a level start and a
// menu return each fail as a whole (the message for the first two, silence for the last) and
// leave no line of theirs in the record either. With the folder back, every event the lane went
// through stands once in both files, in the lane's order: no second level start, no menu return
// before the answers that followed the failed one.
void TestFullDisk::copyFolderPulledAlone()
{
    DrillFixture f(kDiskRecdrv);
    MainWindow& form = *f.form;
    ScriptedPlatform& platform = *f.platform;
    const fs::path away = f.folder() / "copies.away";
    const fs::path record = f.recordsFolder() / "TARO_1211_1000.REC";
    const fs::path copy = f.copiesFolder() / "TARO.dat";
    const auto pull = [&] { fs::rename(f.copiesFolder(), away); };
    const auto putBack = [&] { fs::rename(away, f.copiesFolder()); };

    pull();
    pressStart(form, 0, QStringLiteral("TARO"));
    QCOMPARE(platform.messages, QStringList{Messages::kFloppy});
    QVERIFY(!form.lanes[0].controls.namePanel->isHidden());
    QVERIFY(!fs::exists(record)); // the file this Start made is gone with its line

    putBack();
    form.lanes[0].startPressed();
    QVERIFY(atLevelMenu(form, 0));
    std::string lines = fileLine(headerLine("TARO"));
    QCOMPARE(readFile(record), lines);

    pull();
    platform.advance(10);
    form.lanes[0].levelPressed(3);
    form.lanes[0].levelPressed(3);
    QCOMPARE(platform.messages.size(), 3);
    QVERIFY(atLevelMenu(form, 0));
    QCOMPARE(readFile(record), lines);

    putBack();
    platform.advance(10);
    form.lanes[0].levelPressed(4);
    QVERIFY(form.lanes[0].controls.levelMenu->isHidden());
    lines += fileLine(levelStartLine(4, platform.timeText()));
    QCOMPARE(readFile(record), lines);

    pull();
    platform.advance(10);
    form.lanes[0].menuPressed();
    QCOMPARE(f.platform->questions.size(), 1);
    QVERIFY(form.lanes[0].controls.levelMenu->isHidden()); // still at its problem
    QCOMPARE(platform.messages.size(), 3);
    QCOMPARE(readFile(record), lines);

    putBack();
    typeAnswer(form, 0, rightAnswer(form, 0));
    form.lanes[0].checkPressed();
    QCOMPARE(platform.beeps, 1);
    form.lanes[0].menuPressed();
    QVERIFY(!form.lanes[0].controls.levelMenu->isHidden());
    const std::string menuLine = fileLine(menuReturnLine(platform.timeText()));

    const std::string after = readFile(record);
    QCOMPARE(after.substr(0, lines.size()), lines);
    const std::string answerLineBytes = after.substr(lines.size(), after.size() - lines.size() - menuLine.size());
    QVERIFY2(answerLineBytes.find(",\x81\x9B,") != std::string::npos, answerLineBytes.c_str());
    QCOMPARE(answerLineBytes.find("\r\n"), answerLineBytes.size() - 2);
    QCOMPARE(after.substr(after.size() - menuLine.size()), menuLine);
    QCOMPARE(readFile(copy), after);
}

QTEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
