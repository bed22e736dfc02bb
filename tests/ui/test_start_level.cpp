// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Name entry with Start and the ten level buttons: the record and copy files they create and
// the lines they write, the lane state they set, the panels they switch, and their failures.

#include "problem_display/problem_display.h"
#include "records/cp932.h"
#include "records/utf8_path.h"
#include "ui_support.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <deque>
#include <initializer_list>

namespace fs = std::filesystem;

namespace {

// The level buttons in the order of their levels, with the start line each writes.
struct LevelButton {
    // Used as the Qt data row name in levelStart_data, so each level runs as its own named row.
    const char* name;
    // Runs 1 to 10 and matches the entry's position plus one, which is what levelRow relies on.
    int level;
    // The start line up to where the time goes; startLine appends the time and a closing
    // apostrophe.
    const char* startText;
};
// Kept in level order, because levelRow finds a level by its position: level 1 at index 0, level
// 10 at index 9.
const LevelButton kLevelButtons[] = {
    {"level 1", 1, "レベル01,'スタート','"}, {"level 2", 2, "レベル02,'スタート','"},
    {"level 3", 3, "レベル03,'スタート','"}, {"level 4", 4, "レベル04,'スタート','"},
    {"level 5", 5, "レベル05,'スタート','"}, {"level 6", 6, "レベル06,'スタート','"},
    {"level 7", 7, "レベル07,'スタート','"}, {"level 8", 8, "レベル08,'スタート','"},
    {"level 9", 9, "レベル09,'スタート','"}, {"level 10", 10, "レベル10,'スタート','"},
};

// The level must lie in 1..10, since it is turned straight into an array index with no other
// lookup.
const LevelButton& levelRow(int level) { return kLevelButtons[level - 1]; }

// Clicks the button itself, so the window's own click handling runs, for the given level in lane
// `index`.
void pressLevel(MainWindow& form, int level, int index) { levelButton(form, level, index)->click(); }

// The name goes between apostrophes exactly as given; for example, header("TARO") gives "ミルテカ
// 'TARO'", without any line end.
std::string header(const std::string& name) { return "ミルテカ '" + name + "'"; }

// For example, startLine(2, "10:00:05") gives "レベル02,'スタート','10:00:05'".
std::string startLine(int level, const std::string& time) { return levelRow(level).startText + time + "'"; }

// Builds the window over the fixture's own scripted platform, through the overload that also takes
// a platform.
std::unique_ptr<MainWindow> formWithCopies(DrillFixture& f) { return formWithCopies(f, *f.platform); }

// The three panels a level start shows, all visible (true) or all hidden (false).
bool keypadShown(MainWindow& form, int index, bool shown)
{
    // Each `isHidden() != shown` holds only when that widget's visibility matches `shown`, and all
    // three must match; a mix of shown and hidden panels gives false for both true and false.
    return form.lanes[index].controls.answerBox->isHidden() != shown &&
           form.lanes[index].controls.checkButton->isHidden() != shown &&
           form.lanes[index].controls.keypad->isHidden() != shown;
}

// Counts non-overlapping matches of `part`; for example, " X " occurs twice in "2 X 3 X 4".
// Callers pass a non-empty part.
int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // The next search starts just past the match, so overlapping matches are not counted again.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A platform over a scripted one whose clock moves by `tick` seconds after each time text
// it gives, and whose date text runs through `dates` (the last one stays), so a test sees
// how often and in which order a handler reads the clock.
class TickingPlatform final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    // Zero by default, so the clock stands still until a test sets a step.
    double tick = 0;
    // The front entry is the next date read; once only one entry is left, it is given for every
    // later read.
    std::deque<std::string> dates;

    std::string timeText() override
    {
        // The text is taken before the clock moves, so it shows the time before this read's tick.
        // At 10:00:00 with a tick of 1, the first read gives 10:00:00 and the next gives 10:00:01.
        std::string text = inner_.timeText();
        inner_.advance(tick);
        return text;
    }
    std::string dateText() override
    {
        // With no scripted dates, the inner platform's date is passed through unchanged.
        if (dates.empty())
            return inner_.dateText();
        std::string date = dates.front();
        // The last date is never popped, so reads after the list runs out keep repeating it.
        if (dates.size() > 1)
            dates.pop_front();
        return date;
    }
};

} // namespace

// QtTest runs these private slots in the order they are declared. Each test builds its own
// DrillFixture, so no test sees another's files or clock.
class TestStartLevel : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test slot.
    void initTestCase() { setUpTestApplication(); }

    // Start.
    void emptyNameDoesNothing();
    void headerBytesInRecordAndCopyFile();
    // Each slot ending in _data fills the table that its namesake reads with QFETCH; the namesake
    // then runs once per row.
    void recordFileNamedByDateAndTime_data();
    void recordFileNamedByDateAndTime();
    void clockReadOnceForTheFileName();
    void noCopyWithoutSecondRecdrvLine_data();
    void noCopyWithoutSecondRecdrvLine();
    void twoLanesWithOneNameShareTheFiles();
    void existingRecordKeptExistingCopyEmptied();
    void startFailure_data();
    void startFailure();
    void defaultFloppyDriveFailsAndCreatesNothing();
    void problemsPerSet_data();
    void problemsPerSet();
    void namesCannotMoveTheFiles_data();
    void namesCannotMoveTheFiles();

    // Level start.
    void levelStart_data();
    void levelStart();
    void newSetAfterSetLeftEarly();
    void levelStartFailure_data();
    void levelStartFailure();
    void startTimeRounded_data();
    void startTimeRounded();
    void startTimeBeforeOrAfterTheLines_data();
    void startTimeBeforeOrAfterTheLines();

    void threeLanesSideBySide();
};

void TestStartLevel::emptyNameDoesNothing()
{
    DrillFixture f;
    auto window = formWithCopies(f);
    MainWindow& form = *window;
    // A snapshot of everything under the fixture folder, so any file or folder created by the
    // press shows up as a difference.
    const QStringList before = entriesUnder(f.folder());
    // Choosing 10 problems here shows that the quota is read only by a Start that goes ahead; the
    // lane's quota must stay at 0.
    form.lanes[1].controls.quotaOptions[2]->setChecked(true);

    form.lanes[1].controls.startButton->click();

    QCOMPARE(entriesUnder(f.folder()), before);
    QVERIFY(f.platform->messages.isEmpty());
    QVERIFY(!form.lanes[1].controls.namePanel->isHidden());
    QVERIFY(form.lanes[1].lane.files.record.empty());
    QVERIFY(form.lanes[1].lane.files.copy.empty());
    QCOMPARE(form.lanes[1].lane.quota, 0);
}

void TestStartLevel::headerBytesInRecordAndCopyFile()
{
    DrillFixture f;
    auto window = formWithCopies(f);
    MainWindow& form = *window;
    // The record name takes hours and minutes but drops the seconds, so 14:35:20 gives 1435. The
    // 1211 comes from the fixture's date, which stays unchanged here.
    f.platform->setClock(14, 35, 20);

    typeText(form.lanes[0].controls.nameBox, QStringLiteral("たろう"));
    form.lanes[0].controls.startButton->click();

    // ミルテカ 'たろう' in code page 932, then CR LF.
    const QByteArray expected = "\x83\x7e\x83\x8b\x83\x65\x83\x4a\x20\x27\x82\xbd\x82\xeb\x82\xa4\x27\x0d\x0a";
    QCOMPARE(fileBytes(f.recordsFolder() / pathFromUtf8("たろう_1211_1435.REC")), expected);
    QCOMPARE(fileBytes(f.copiesFolder() / pathFromUtf8("たろう.dat")), expected);
    // The lane keeps the full path built by plain string concatenation, so the folder strings must
    // already end in a separator.
    QCOMPARE(form.lanes[0].lane.files.record, form.folders.record + "たろう_1211_1435.REC");
    QCOMPARE(form.lanes[0].lane.files.copy, form.folders.copy + "たろう.dat");
    QVERIFY(form.lanes[0].controls.namePanel->isHidden());
    QVERIFY(!form.lanes[0].controls.levelMenu->isHidden());
    QVERIFY(f.platform->messages.isEmpty());
}

void TestStartLevel::recordFileNamedByDateAndTime_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("file");

    QTest::newRow("11 December 14:35") << "2026/12/11" << 14 << 35 << 0.0 << "TARO_1211_1435.REC";
    // At 59.9 seconds the name still reads 1435, so the minute is cut off, not rounded up.
    QTest::newRow("last second of a minute") << "2026/12/11" << 14 << 35 << 59.9 << "TARO_1211_1435.REC";
    // Each field is two digits with a leading zero: month 1, day 5, 9:07 gives 0105_0907.
    QTest::newRow("one-digit month, day, hour and minute") << "2027/01/05" << 9 << 7 << 3.0 << "TARO_0105_0907.REC";
    // Midnight gives 0000, not 2400.
    QTest::newRow("just after midnight") << "2027/03/31" << 0 << 0 << 0.0 << "TARO_0331_0000.REC";
}

void TestStartLevel::recordFileNamedByDateAndTime()
{
    QFETCH(QString, date);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(double, seconds);
    QFETCH(QString, file);
    DrillFixture f;
    // The date is given as yyyy/mm/dd text, and only the month and day reach the file name.
    f.platform->setDate(date.toStdString());
    f.platform->setClock(hours, minutes, seconds);

    pressStart(*f.form, 0, QStringLiteral("TARO"));

    // The records folder holds exactly one entry, whose name comes from this row's date and time.
    QCOMPARE(entriesUnder(f.recordsFolder()), QStringList{file});
    QCOMPARE(fileBytes(f.recordsFolder() / file.toStdU16String()), recordBytes({header("TARO")}));
}

void TestStartLevel::clockReadOnceForTheFileName()
{
    // Across the turn of a year, a second read of the date or the time would mix the
    // old month with the new day, or the old hour with the new minute.
    DrillFixture f;
    // Every clock and date read by the window passes through this wrapper, because the window is
    // built over it and not over the fixture's platform.
    TickingPlatform ticking(*f.platform);
    MainWindow form(ticking);
    // Starting at 23:59:59, a second time read would see 00:00:00, and a second date read would
    // see 2027/01/01. That would give names such as TARO_0101_2359 or TARO_1231_0000 instead of
    // the expected one.
    ticking.tick = 1;
    ticking.dates = {"2026/12/31", "2027/01/01"};
    f.platform->setClock(23, 59, 59);

    pressStart(form, 2, QStringLiteral("TARO"));

    QCOMPARE(entriesUnder(f.recordsFolder()), QStringList{"TARO_1231_2359.REC"});
}

void TestStartLevel::noCopyWithoutSecondRecdrvLine_data()
{
    QTest::addColumn<QString>("secondLine");
    QTest::newRow("one line only") << QString();
    QTest::newRow("empty second line") << QStringLiteral("\r\n");
}

void TestStartLevel::noCopyWithoutSecondRecdrvLine()
{
    QFETCH(QString, secondLine);
    DrillFixture f;
    // The row's text is added after a standardRecdrv file built with false: either no second line
    // at all, or an empty one.
    writeFile(f.folder() / "RECDRV.DAT", DrillFixture::standardRecdrv(f.folder(), false) + secondLine.toStdString());
    // The window is built only after RECDRV.DAT holds this row's text, so it sees that text and
    // not the fixture's default file.
    MainWindow form(*f.platform);

    pressStart(form, 0, QStringLiteral("TARO"));
    // A level press with no copy file still writes its start line to the record.
    pressLevel(form, 2, 0);

    QVERIFY(entriesUnder(f.copiesFolder()).empty());
    QVERIFY(form.lanes[0].lane.files.copy.empty());
    // The fixture's clock, untouched here, gives both the 1000 in the file name and the 10:00:00
    // in the start line.
    QCOMPARE(fileBytes(f.recordsFolder() / "TARO_1211_1000.REC"),
             recordBytes({header("TARO"), startLine(2, "10:00:00")}));
    QVERIFY(f.platform->messages.isEmpty());
}

void TestStartLevel::twoLanesWithOneNameShareTheFiles()
{
    DrillFixture f;
    auto window = formWithCopies(f);
    MainWindow& form = *window;
    ScriptedPlatform& clock = *f.platform;

    clock.setClock(10, 0, 10);
    pressStart(form, 0, QStringLiteral("TARO"));
    clock.setClock(10, 0, 40);
    // The second Start falls in the same minute as the first (10:00), so it gets the same record
    // name and adds a second header to that file.
    pressStart(form, 1, QStringLiteral("TARO"));
    clock.setClock(10, 0, 50);
    // Lines from the two lanes go into the shared files in the order they happen, whichever lane
    // writes them.
    pressLevel(form, 3, 1);
    clock.setClock(10, 0, 55);
    pressLevel(form, 1, 0);
    clock.setClock(10, 1, 5);
    // The menu button in lane 1 adds a menu line, stamped 10:01:05, to the same shared files.
    form.lanes[1].controls.menuButton->click();

    QCOMPARE(form.lanes[0].lane.files.record, form.lanes[1].lane.files.record);
    QCOMPARE(entriesUnder(f.recordsFolder()), QStringList{"TARO_1211_1000.REC"});
    QCOMPARE(fileBytes(f.recordsFolder() / "TARO_1211_1000.REC"),
             recordBytes({header("TARO"), header("TARO"), startLine(3, "10:00:50"), startLine(1, "10:00:55"),
                          expectedMenuLine("10:01:05").toStdString()}));
    // The copy file is begun anew by every Start, so only the second header stands in it.
    QCOMPARE(fileBytes(f.copiesFolder() / "TARO.dat"),
             recordBytes({header("TARO"), startLine(3, "10:00:50"), startLine(1, "10:00:55"),
                          expectedMenuLine("10:01:05").toStdString()}));
    QVERIFY(clock.messages.isEmpty());
}

void TestStartLevel::existingRecordKeptExistingCopyEmptied()
{
    DrillFixture f;
    writeFile(f.folder() / "RECDRV.DAT", DrillFixture::standardRecdrv(f.folder(), true));
    // A record from an earlier Start in the same minute, which this Start must add to rather than
    // replace.
    const QByteArray earlierRecord = recordBytes({header("TARO"), startLine(5, "09:59:58")});
    writeFile(f.recordsFolder() / "TARO_1211_1000.REC", earlierRecord.toStdString());
    // The old copy is longer than a single header, so a rewrite that did not shorten the file
    // would leave old bytes after the new header.
    writeFile(f.copiesFolder() / "TARO.dat",
              recordBytes({header("TARO"), startLine(4, "08:12:00"), "a longer line"}).toStdString());
    MainWindow form(*f.platform);

    pressStart(form, 0, QStringLiteral("TARO"));

    QCOMPARE(fileBytes(f.recordsFolder() / "TARO_1211_1000.REC"), earlierRecord + recordBytes({header("TARO")}));
    // The old copy lines are gone, which shows that Start empties an existing copy file.
    QCOMPARE(fileBytes(f.copiesFolder() / "TARO.dat"), recordBytes({header("TARO")}));
}

void TestStartLevel::startFailure_data()
{
    QTest::addColumn<QString>("missingFolder");
    QTest::newRow("record folder missing") << "records";
    QTest::newRow("copy folder missing") << "copies";
}

// A Start that fails leaves no file behind, also when only the copy could not be written: the
// record file it made goes again with its header.
void TestStartLevel::startFailure()
{
    QFETCH(QString, missingFolder);
    DrillFixture f;
    auto window = formWithCopies(f);
    MainWindow& form = *window;
    const fs::path missing = f.folder() / missingFolder.toStdU16String();
    // Removes the folder together with anything already in it, so the write into it fails.
    fs::remove_all(missing);
    form.lanes[0].controls.quotaOptions[2]->setChecked(true);
    // A value that no option gives, so any change made by the failed Start would show.
    form.lanes[0].lane.quota = 7;

    pressStart(form, 0, QStringLiteral("TARO"));

    // Exactly one message for the one failed press.
    QCOMPARE(f.platform->messages, QStringList{Messages::kFloppy});
    QVERIFY(!form.lanes[0].controls.namePanel->isHidden());
    QCOMPARE(form.lanes[0].lane.quota, 7);
    // Checked in both rows; when only the copy folder is missing, the record file must also be
    // gone.
    QVERIFY(!fs::exists(f.recordsFolder() / "TARO_1211_1000.REC"));

    // With the medium back the pupil starts again; the file is named by the new minute.
    fs::create_directories(missing);
    f.platform->setClock(10, 1, 0);
    // The name box still holds TARO from pressStart, so a bare click on Start is enough.
    form.lanes[0].controls.startButton->click();
    // The count stays at 1, so the second Start raised no message of its own.
    QCOMPARE(f.platform->messages.size(), 1);
    QVERIFY(form.lanes[0].controls.namePanel->isHidden());
    // The quota is now taken from the option checked earlier, the third one, which gives 10.
    QCOMPARE(form.lanes[0].lane.quota, 10);
    QCOMPARE(fileBytes(f.recordsFolder() / "TARO_1211_1001.REC"), recordBytes({header("TARO")}));
    QCOMPARE(fileBytes(f.copiesFolder() / "TARO.dat"), recordBytes({header("TARO")}));
}

void TestStartLevel::defaultFloppyDriveFailsAndCreatesNothing()
{
    // With these fixture arguments the window ends up with the record folder A:\, as checked
    // below.
    DrillFixture f(std::string(), false);
    // Run in the program folder, so that a file named after "A:\" would land where it is seen.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(f.folder().string()));
    const auto before = entriesUnder(f.folder());

    pressStart(*f.form, 0, QStringLiteral("TARO"));
    // A second press meets the same failure and shows the message again.
    f.form->lanes[0].controls.startButton->click();

    // The working folder is restored before any check, because a failing QCOMPARE returns at once
    // and would otherwise leave it changed for later tests.
    QDir::setCurrent(workingFolder);
    QCOMPARE(f.form->folders.record, std::string("A:\\"));
    QCOMPARE(f.platform->messages, (QStringList{Messages::kFloppy, Messages::kFloppy}));
    QCOMPARE(entriesUnder(f.folder()), before);
    QVERIFY(!f.form->lanes[0].controls.namePanel->isHidden());
}

void TestStartLevel::problemsPerSet_data()
{
    // Any other value N marks quotaOptions[N - 1]. Both "default" and "8 problems" expect 8, so
    // leaving all options unmarked counts as 8.
    QTest::addColumn<int>("marked"); // 0: none touched
    QTest::addColumn<int>("quota");
    QTest::newRow("default") << 0 << 8;
    QTest::newRow("5 problems") << 1 << 5;
    QTest::newRow("8 problems") << 2 << 8;
    QTest::newRow("10 problems") << 3 << 10;
}

void TestStartLevel::problemsPerSet()
{
    QFETCH(int, marked);
    QFETCH(int, quota);
    DrillFixture f;
    MainWindow& form = *f.form;
    const std::array<QRadioButton*, 3> options{form.lanes[2].controls.quotaOptions[0],
                                               form.lanes[2].controls.quotaOptions[1],
                                               form.lanes[2].controls.quotaOptions[2]};
    // Another lane's choice must not count for this one.
    form.lanes[0].controls.quotaOptions[0]->setChecked(true);
    // Row 3 checks options[2], the third option, which the table pairs with 10.
    if (marked > 0)
        options[marked - 1]->setChecked(true);

    pressStart(form, 2, QStringLiteral("TARO"));

    QCOMPARE(form.lanes[2].lane.quota, quota);
    // Lane 0 never started, so its own checked option left its quota at 0.
    QCOMPARE(form.lanes[0].lane.quota, 0);
}

void TestStartLevel::namesCannotMoveTheFiles_data()
{
    QTest::addColumn<QString>("name");
    // This differs from the name only for CR LF, where each of the two characters becomes a space
    // in the header.
    QTest::addColumn<QString>("headerName"); // the name as the header line carries it
    QTest::newRow("parent folder") << "../x"
                                   << "../x";
    QTest::newRow("two levels up") << "../../x"
                                   << "../../x";
    QTest::newRow("slash") << "a/b"
                           << "a/b";
    QTest::newRow("backslash") << "a\\b"
                               << "a\\b";
    QTest::newRow("apostrophe") << "O'NEIL"
                                << "O'NEIL";
    QTest::newRow("CR and LF") << "A\r\nB"
                               << "A  B";
}

void TestStartLevel::namesCannotMoveTheFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, headerName);
    DrillFixture f;
    auto window = formWithCopies(f);
    MainWindow& form = *window;

    pressStart(form, 0, name);
    // The box still shows the name exactly as typed; any change applies only to what is written.
    QCOMPARE(form.lanes[0].controls.nameBox->text(), name);

    QVERIFY(f.platform->messages.isEmpty());
    const auto records = entriesUnder(f.recordsFolder());
    const auto copies = entriesUnder(f.copiesFolder());
    // A file that left its folder, upwards or into a new folder below it, fails one of these.
    QCOMPARE(records.size(), 1);
    QCOMPARE(copies.size(), 1);
    const QString recordName = records.front();
    const QString copyName = copies.front();
    // The suffix is checked, not the whole name, because the part taken from the name may be
    // altered.
    QVERIFY2(recordName.endsWith("_1211_1000.REC"), qPrintable(recordName));
    QVERIFY2(copyName.endsWith(".dat"), qPrintable(copyName));
    // This is the full list under the fixture folder, with paths below it joined by "/". A file
    // that went up a level, or into a new subfolder, would make the lists differ. It is sorted to
    // match the order entriesUnder returns.
    QStringList expectedEntries{"RECDRV.DAT", "copies", "copies/" + copyName, "records", "records/" + recordName};
    expectedEntries.sort();
    QCOMPARE(entriesUnder(f.folder()), expectedEntries);
    const QByteArray expected = recordBytes({header(headerName.toStdString())});
    QCOMPARE(fileBytes(f.recordsFolder() / recordName.toStdU16String()), expected);
    QCOMPARE(fileBytes(f.copiesFolder() / copyName.toStdU16String()), expected);
    // An apostrophe needs no change and is kept as it is in both file names.
    if (name == QStringLiteral("O'NEIL")) {
        QCOMPARE(recordName, QStringLiteral("O'NEIL_1211_1000.REC"));
        QCOMPARE(copyName, QStringLiteral("O'NEIL.dat"));
    }
}

void TestStartLevel::levelStart_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("index");
    for (const LevelButton& button : kLevelButtons)
        QTest::newRow(button.name) << button.level << (button.level - 1) % 3;
}

void TestStartLevel::levelStart()
{
    QFETCH(int, level);
    QFETCH(int, index);
    DrillFixture f;
    auto window = formWithCopies(f);
    MainWindow& form = *window;
    // A one-based lane number; `lane - 1` below is the same slot as `index`.
    const int lane = index + 1;
    pressStart(form, index, QStringLiteral("TARO"));
    QVERIFY(!form.lanes[index].controls.levelMenu->isHidden());
    // Before a level is chosen, the level menu shows and all three answer panels are hidden.
    QVERIFY(keypadShown(form, index, false));
    // A count left over from before, which the level start must reset to 0.
    form.lanes[lane - 1].lane.misses = 2;
    // The press comes 5 seconds after Start in the same minute, so the record keeps its 1000 name
    // while the line reads 10:00:05.
    f.platform->setClock(10, 0, 5);

    pressLevel(form, level, index);

    const QByteArray expected = recordBytes({header("TARO"), startLine(level, "10:00:05")});
    QCOMPARE(fileBytes(f.recordsFolder() / "TARO_1211_1000.REC"), expected);
    QCOMPARE(fileBytes(f.copiesFolder() / "TARO.dat"), expected);
    QCOMPARE(form.lanes[lane - 1].lane.level, level);
    QCOMPARE(form.lanes[lane - 1].lane.misses, 0);
    QCOMPARE(form.lanes[lane - 1].lane.problemNumber(), 1);
    // A positive generated answer shows that the first problem was actually made, not just
    // counted.
    QVERIFY(form.lanes[lane - 1].lane.problems.at(0).generatedAnswer > 0.0f);
    QVERIFY(form.lanes[index].controls.levelMenu->isHidden());
    QVERIFY(keypadShown(form, index, true));
    // Only the pressed lane changes; every other lane keeps its panels hidden and its level at 0.
    for (int other = 0; other < kLaneCount; ++other) {
        if (other == index)
            continue;
        QVERIFY(keypadShown(form, other, false));
        QCOMPARE(form.lanes[other].lane.level, 0);
    }
    QVERIFY(f.platform->messages.isEmpty());
}

void TestStartLevel::newSetAfterSetLeftEarly()
{
    DrillFixture f;
    MainWindow& form = *f.form;
    Lane& lane = form.lanes[1].lane;
    pressStart(form, 1, QStringLiteral("TARO"));
    pressLevel(form, 1, 1);
    // The pupil got to problem 4 with misses and tries behind, then left for the menu.
    lane.problems.resize(4);
    lane.problems[0].mark = Mark::GivenUp;
    lane.problems[0].tries = 3;
    lane.problems[3].tries = 1;
    lane.misses = 2;
    lane.retry = true;
    f.platform->setClock(10, 2, 0);
    form.lanes[1].controls.menuButton->click();
    QVERIFY(!form.lanes[1].controls.levelMenu->isHidden());
    f.platform->setClock(10, 2, 30);

    // The new set comes from the level menu that the menu button opened, at 10:02:30.
    pressLevel(form, 4, 1);

    QCOMPARE(lane.problemNumber(), 1);
    // Zero tries and an Unfinished mark show that the first entry is a fresh problem, not the
    // given-up one kept from before.
    QCOMPARE(lane.problems[0].tries, 0);
    QCOMPARE(lane.problems[0].mark, Mark::Unfinished);
    QCOMPARE(lane.misses, 0);
    QCOMPARE(lane.retry, false);
    QCOMPARE(lane.level, 4);
    // Seconds since midnight: 10 × 3600 + 2 × 60 + 30 = 36150.
    QCOMPARE(lane.startTime, 10 * 3600 + 2 * 60 + 30);
    QVERIFY(form.lanes[1].controls.levelMenu->isHidden());
    QCOMPARE(fileBytes(f.recordsFolder() / "TARO_1211_1000.REC"),
             recordBytes({header("TARO"), startLine(1, "10:00:00"), expectedMenuLine("10:02:00").toStdString(),
                          startLine(4, "10:02:30")}));
}

void TestStartLevel::levelStartFailure_data()
{
    QTest::addColumn<QString>("missingFolder");
    QTest::addColumn<bool>("recordKept");
    // Removing the records folder also removes the record file made by Start, so there is nothing
    // left to keep.
    QTest::newRow("record folder missing") << "records" << false;
    QTest::newRow("copy folder missing") << "copies" << true;
}

// A level start that fails leaves its line in neither file: a record file still there keeps
// exactly what it had.
void TestStartLevel::levelStartFailure()
{
    QFETCH(QString, missingFolder);
    QFETCH(bool, recordKept);
    DrillFixture f;
    auto window = formWithCopies(f);
    MainWindow& form = *window;
    Lane& lane = form.lanes[0].lane;
    pressStart(form, 0, QStringLiteral("TARO"));
    const fs::path record = f.recordsFolder() / "TARO_1211_1000.REC";
    // The record as Start left it: the header only.
    const QByteArray afterStart = fileBytes(record);
    // What a set left behind: a failed start must neither clear it nor draw a new problem.
    lane.problems.resize(3);
    lane.problems.back().text = "3.6 X 7 = ";
    const fs::path missing = f.folder() / missingFolder.toStdU16String();
    fs::remove_all(missing);

    pressLevel(form, 6, 0);

    QCOMPARE(f.platform->messages, QStringList{Messages::kFloppy});
    // The lane's level reads 6 after the failed press, while its problems stay as the set left
    // them.
    QCOMPARE(lane.level, 6);
    QCOMPARE(lane.problemNumber(), 3);
    QCOMPARE(lane.problems.back().text, std::string("3.6 X 7 = "));
    QVERIFY(!form.lanes[0].controls.levelMenu->isHidden());
    QVERIFY(keypadShown(form, 0, false));
    if (recordKept)
        QCOMPARE(fileBytes(record), afterStart);
    else
        QVERIFY(!fs::exists(record));

    // Every press meets the missing medium again.
    pressLevel(form, 6, 0);
    QCOMPARE(f.platform->messages.size(), 2);
    QVERIFY(!form.lanes[0].controls.levelMenu->isHidden());

    fs::create_directories(missing);
    // With the folder back, this third press succeeds without a message and begins a new set at
    // problem 1.
    pressLevel(form, 6, 0);
    QCOMPARE(f.platform->messages.size(), 2);
    QCOMPARE(lane.problemNumber(), 1);
    QVERIFY(form.lanes[0].controls.levelMenu->isHidden());
    QVERIFY(keypadShown(form, 0, true));
    if (recordKept) // one start line for the three presses
        QCOMPARE(fileBytes(record), afterStart + recordBytes({startLine(6, "10:00:00")}));
}

void TestStartLevel::startTimeRounded_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("seconds"); // after 10:00:00
    QTest::addColumn<int>("startTime");
    QTest::newRow("level 1, half to even below") << 1 << 0.5 << 36000;
    QTest::newRow("level 2, half to even above") << 2 << 1.5 << 36002;
    QTest::newRow("level 7, below a half") << 7 << 2.4999 << 36002;
    QTest::newRow("level 10, above a half") << 10 << 2.5001 << 36003;
    // 86399.5 - 36000 = 50399.5, so the clock stands at 86399.5 seconds. Half to even gives 86400,
    // one past the day's last second, not 0.
    QTest::newRow("level 3, last half second of the day") << 3 << 86399.5 - 36000 << 86400;
}

void TestStartLevel::startTimeRounded()
{
    QFETCH(int, level);
    QFETCH(double, seconds);
    QFETCH(int, startTime);
    DrillFixture f;
    // Start runs at the fixture's clock; only the level press sees the fractional seconds.
    pressStart(*f.form, 0, QStringLiteral("TARO"));
    f.platform->setClock(10, 0, seconds);

    pressLevel(*f.form, level, 0);

    QCOMPARE(f.form->lanes[0].lane.startTime, startTime);
}

void TestStartLevel::startTimeBeforeOrAfterTheLines_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("startTime");
    // Each line's time text moves the clock one second: level 1 takes its start after both.
    QTest::newRow("level 1") << 1 << 36002;
    // For these levels the start time is 36000, and the lines still read 10:00:00 and 10:00:01, so
    // their start read does not move the clock.
    QTest::newRow("level 2") << 2 << 36000;
    QTest::newRow("level 3") << 3 << 36000;
    QTest::newRow("level 10") << 10 << 36000;
}

void TestStartLevel::startTimeBeforeOrAfterTheLines()
{
    QFETCH(int, level);
    QFETCH(int, startTime);
    DrillFixture f;
    TickingPlatform ticking(*f.platform);
    auto window = formWithCopies(f, ticking);
    MainWindow& form = *window;
    // The tick is set before Start, so Start's own time reads move the clock too.
    ticking.tick = 1;
    pressStart(form, 1, QStringLiteral("TARO"));
    // The clock is reset after Start, so the level press begins at exactly 10:00:00 whatever
    // Start's reads did.
    f.platform->setClock(10, 0, 0);

    pressLevel(form, level, 1);

    QCOMPARE(form.lanes[1].lane.startTime, startTime);
    // The copy's line reads the clock afresh.
    QCOMPARE(fileBytes(f.recordsFolder() / "TARO_1211_1000.REC"),
             recordBytes({header("TARO"), startLine(level, "10:00:00")}));
    QCOMPARE(fileBytes(f.copiesFolder() / "TARO.dat"), recordBytes({header("TARO"), startLine(level, "10:00:01")}));
}

void TestStartLevel::threeLanesSideBySide()
{
    DrillFixture f;
    auto window = formWithCopies(f);
    MainWindow& form = *window;
    ScriptedPlatform& clock = *f.platform;
    // This local Lane hides the program's Lane type inside this function.
    struct Lane {
        std::string name;
        int level;
        std::string startTime;
        std::string file; // record file
        int operators;    // " X " in the expression
        bool plus;        // "＋" in the expression
    };
    // The three Starts fall between 10:00:00 and 10:00:07, so all three record names end in 1000.
    const Lane lanes[3] = {
        {"たろう", 1, "10:00:31", "たろう_1211_1000.REC", 1, false},
        {"HANAKO", 5, "10:00:45", "HANAKO_1211_1000.REC", 1, false},
        {"じろう", 10, "10:00:20", "じろう_1211_1000.REC", 2, true},
    };

    clock.setClock(10, 0, 0);
    pressStart(form, 0, QString::fromStdString(lanes[0].name));
    clock.setClock(10, 0, 3);
    pressStart(form, 1, QString::fromStdString(lanes[1].name));
    clock.setClock(10, 0, 7);
    pressStart(form, 2, QString::fromStdString(lanes[2].name));
    clock.setClock(10, 0, 20);
    // Levels are chosen out of lane order, lane 2 first, to show that each lane writes only its
    // own files.
    pressLevel(form, lanes[2].level, 2);
    clock.setClock(10, 0, 31);
    pressLevel(form, lanes[0].level, 0);
    clock.setClock(10, 0, 45);
    pressLevel(form, lanes[1].level, 1);

    QVERIFY(clock.messages.isEmpty());
    QStringList recordFiles, copyFiles;
    for (int index = 0; index < kLaneCount; ++index) {
        const Lane& l = lanes[index];
        QCOMPARE(form.lanes[index].lane.level, l.level);
        QCOMPARE(form.lanes[index].lane.problemNumber(), 1);
        const std::string& problem = form.lanes[index].lane.problems.back().text;
        // int(l.plus) turns true into 1, so the "＋" count must be exactly 1 or 0.
        QVERIFY2(occurrences(problem, " X ") == l.operators && occurrences(problem, "＋") == int(l.plus),
                 problem.c_str());
        QVERIFY(keypadShown(form, index, true));
        QVERIFY(form.lanes[index].controls.levelMenu->isHidden());
        // Each lane's answer box sits at its own band's top plus the same offset, so the lanes do
        // not overlap.
        QCOMPARE(form.lanes[index].controls.answerBox->y(),
                 ProblemLayout::bandTop(index) + ProblemLayout::kAnswerBoxTop);
        QVERIFY(form.lanes[index].controls.answerBox->text().isEmpty());

        const QByteArray expected = recordBytes({header(l.name), startLine(l.level, l.startTime)});
        QCOMPARE(fileBytes(f.recordsFolder() / pathFromUtf8(l.file)), expected);
        QCOMPARE(fileBytes(f.copiesFolder() / pathFromUtf8(l.name + ".dat")), expected);
        recordFiles.append(QString::fromStdString(l.file));
        copyFiles.append(QString::fromStdString(l.name + ".dat"));
    }
    // Both lists are sorted to match the order of entriesUnder, as in namesCannotMoveTheFiles.
    recordFiles.sort();
    copyFiles.sort();
    QCOMPARE(entriesUnder(f.recordsFolder()), recordFiles);
    QCOMPARE(entriesUnder(f.copiesFolder()), copyFiles);
}

QTEST_MAIN(TestStartLevel)
#include "test_start_level.moc"
