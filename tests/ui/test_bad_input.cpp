// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Input the drill never expects: pupil names and typed answers of every awkward kind, broken or
// odd RECDRV.DAT files, and record files that the viewer cannot read as text. For each case the
// table says what is written and what is shown; none may crash, hang or lose a line.

#include "records/cp932.h"
#include "records_viewer/records_viewer.h"
#include "ui_support.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string kRecdrv = "records/\r\ncopies/\r\n";
// The fixture's clock at Start: 11 December, 10:00.
const QString kStartStamp = QStringLiteral("_1211_1000.REC");
// The expected answer every typed answer below is judged against.
constexpr float kExpected = 25.2f;

QString decoded(const std::string& bytes) { return QString::fromStdString(fromCp932(bytes)); }

fs::path pathOf(const QString& text) { return fs::path(text.toStdU16String()); }

// What a paste puts into a text box.
void paste(QLineEdit* box, const QString& text)
{
    box->clear();
    QGuiApplication::clipboard()->setText(text);
    box->paste();
}

std::string repeatedLine(std::size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += "x";
    return text;
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void names_data();
    void names();
    void typedAnswers_data();
    void typedAnswers();
    void recdrv_data();
    void recdrv();
    void viewerShowsUnreadableBytes_data();
    void viewerShowsUnreadableBytes();
    void viewerShowsAHugeFileInPart();
    void viewerFileGoneBeforeTheClick();
};

void TestBadInput::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName"); // in records/; empty: Start does nothing
    QTest::addColumn<QString>("header");   // the first line, as read back

    const QString tenThousand(10000, QLatin1Char('A'));
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("10 000 characters") << tenThousand << QString(150, QLatin1Char('A')) + kStartStamp
                                       << QStringLiteral("ミルテカ '") + tenThousand + QStringLiteral("'");
    QTest::newRow("path separators") << QStringLiteral("a/b\\c") << QStringLiteral("a_b_c") + kStartStamp
                                     << QStringLiteral("ミルテカ 'a/b\\c'");
    QTest::newRow("..") << QStringLiteral("..") << QStringLiteral("..") + kStartStamp
                        << QStringLiteral("ミルテカ '..'");
    QTest::newRow("climbing out") << QStringLiteral("../../TARO") << QStringLiteral(".._.._TARO") + kStartStamp
                                  << QStringLiteral("ミルテカ '../../TARO'");
    QTest::newRow("CR LF") << QStringLiteral("TA\r\nRO") << QStringLiteral("TA__RO") + kStartStamp
                           << QStringLiteral("ミルテカ 'TA  RO'");
    QTest::newRow("not in code page 932")
        << QStringLiteral("𠮷😀") << QStringLiteral("𠮷😀") + kStartStamp << QStringLiteral("ミルテカ '?\?'");
    QTest::newRow("right-to-left mark") << QStringLiteral("\u200FTARO") << QStringLiteral("\u200FTARO") + kStartStamp
                                        << QStringLiteral("ミルテカ '?TARO'");
}

// A name makes one record file directly in the record folder and one copy file in the copy
// folder, nothing anywhere else, with the name kept in the header line as far as code page 932
// allows and never breaking it; the lane then works on with that file.
void TestBadInput::names()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(QString, header);
    DrillFixture f(kRecdrv);
    MainWindow& form = *f.form;
    const auto before = entriesUnder(f.folder());

    form.lanes[0].controls.nameBox->setText(name);
    QCOMPARE(form.lanes[0].controls.nameBox->text(), name);
    form.lanes[0].startPressed();
    QVERIFY(f.platform->messages.isEmpty());
    if (fileName.isEmpty()) {
        QVERIFY(!form.lanes[0].controls.namePanel->isHidden());
        QCOMPARE(entriesUnder(f.folder()), before);
        return;
    }
    QVERIFY(form.lanes[0].controls.namePanel->isHidden());

    const QString copyName = fileName.chopped(kStartStamp.size()) + QStringLiteral(".dat");
    QStringList expected = before;
    expected << QStringLiteral("records/") + fileName << QStringLiteral("copies/") + copyName;
    expected.sort();
    QCOMPARE(entriesUnder(f.folder()), expected);
    const fs::path record = f.recordsFolder() / pathOf(fileName);
    QCOMPARE(decoded(readFile(record)), header + QStringLiteral("\r\n"));
    QCOMPARE(readFile(f.copiesFolder() / pathOf(copyName)), readFile(record));

    form.lanes[0].levelPressed(1);
    QVERIFY(f.platform->messages.isEmpty());
    QCOMPARE(decoded(readFile(record)), header + QStringLiteral("\r\nレベル01,'スタート','10:00:00'\r\n"));
}

void TestBadInput::typedAnswers_data()
{
    QTest::addColumn<QString>("typed"); // pasted into the answer box
    QTest::addColumn<QString>("field"); // the answer as its line holds it, read back
    QTest::addColumn<QString>("mark");  // empty: not judged

    const QString digits(10000, QLatin1Char('7'));
    QTest::newRow("right, for comparison") << QStringLiteral("25.2") << QStringLiteral("25.2") << QStringLiteral("○");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("10 000 characters") << digits << digits << QStringLiteral("×");
    // The answer box keeps the first 32 767 characters of a paste.
    QTest::newRow("a million digits") << QString(1000000, QLatin1Char('7')) << QString(32767, QLatin1Char('7'))
                                      << QStringLiteral("×");
    QTest::newRow("path separators") << QStringLiteral("25/2\\") << QStringLiteral("25/2\\") << QStringLiteral("×");
    QTest::newRow("..") << QStringLiteral("..25.2") << QStringLiteral("..25.2") << QStringLiteral("×");
    // A line break never splits the line; the line feed is skipped when the answer is read.
    QTest::newRow("CR LF") << QStringLiteral("25.2\r\n") << QStringLiteral("25.2  ") << QStringLiteral("○");
    QTest::newRow("1e400") << QStringLiteral("1e400") << QStringLiteral("1e400") << QStringLiteral("×");
    QTest::newRow("nan") << QStringLiteral("nan") << QStringLiteral("nan") << QStringLiteral("×");
    QTest::newRow("inf") << QStringLiteral("inf") << QStringLiteral("inf") << QStringLiteral("×");
    QTest::newRow("0x1A") << QStringLiteral("\x1A") << QStringLiteral("\x1A") << QStringLiteral("×");
    QTest::newRow("right, then a character code page 932 lacks")
        << QStringLiteral("25.2𠮷") << QStringLiteral("25.2?") << QStringLiteral("○");
    QTest::newRow("emoji") << QStringLiteral("😀") << QStringLiteral("?") << QStringLiteral("×");
    QTest::newRow("right-to-left mark first")
        << QStringLiteral("\u200F25.2") << QStringLiteral("?25.2") << QStringLiteral("×");
}

// Whatever is pasted into the answer box is judged by the leading number and written whole on
// one line, to the record file and the copy file alike; an empty box is not judged.
void TestBadInput::typedAnswers()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, mark);
    DrillFixture f(kRecdrv);
    MainWindow& form = *f.form;
    form.lanes[0].controls.nameBox->setText(QStringLiteral("TARO"));
    form.lanes[0].startPressed();
    form.lanes[0].levelPressed(1);
    pupilOf(f, 0).setExpected(kExpected);
    const fs::path record = f.recordsFolder() / ("TARO" + kStartStamp.toStdString());
    const fs::path copy = f.copiesFolder() / "TARO.dat";
    const std::string before = readFile(record);
    QCOMPARE(readFile(copy), before);
    const QString problem = QString::fromStdString(form.lanes[0].lane.problems.back().text);

    paste(form.lanes[0].controls.answerBox, typed);
    form.lanes[0].checkPressed();

    const std::string after = readFile(record);
    QCOMPARE(after.substr(0, before.size()), before);
    QCOMPARE(readFile(copy), after);
    if (mark.isEmpty()) {
        QCOMPARE(f.platform->messages, QStringList{Messages::kEmptyAnswer});
        QCOMPARE(after, before);
        QCOMPARE(form.lanes[0].lane.problems.at(0).tries, 0);
        return;
    }
    QVERIFY(f.platform->messages.isEmpty());
    QCOMPARE(f.platform->beeps, 1);
    const QString line = QStringLiteral("'") + problem + QStringLiteral("','") + field + QStringLiteral("',") + mark +
                         QStringLiteral(",0,0'\r\n");
    QCOMPARE(decoded(after.substr(before.size())), line);
    // A right answer brings problem 2; a wrong one leaves problem 1 with an empty box.
    QCOMPARE(form.lanes[0].lane.problemNumber(), mark == QStringLiteral("○") ? 2 : 1);
    if (mark == QStringLiteral("×"))
        QVERIFY(form.lanes[0].controls.answerBox->text().isEmpty());
}

void TestBadInput::recdrv_data()
{
    QTest::addColumn<QByteArray>("recdrv");   // the file's bytes
    QTest::addColumn<bool>("isFolder");       // RECDRV.DAT is a folder, so it cannot be read
    QTest::addColumn<QString>("recordDrive"); // as read at start-up
    QTest::addColumn<QString>("copyFolder");
    QTest::addColumn<QString>("recordFile"); // where Start writes; empty: the floppy message, nothing made

    const QString taro = QStringLiteral("TARO") + kStartStamp;
    QTest::newRow("ordinary, for comparison")
        << QByteArray("records/\r\ncopies/\r\n") << false << QStringLiteral("records/") << QStringLiteral("copies/")
        << QStringLiteral("records/") + taro;
    // A NUL cannot be part of a file name: the medium counts as missing.
    QTest::newRow("binary bytes") << QByteArray("rec\0ords/\r\n\x1A\x81", 13) << false
                                  << QString::fromUtf8("rec\0ords/", 9) << QStringLiteral("\x1A\uFFFD") << QString();
    QTest::newRow("bytes that are no text")
        << QByteArray("\xFF\xFE\x80\r\n") << false << QStringLiteral("\uFFFD\uFFFD\uFFFD") << QString()
        << QStringLiteral("\uFFFD\uFFFD\uFFFD") + taro;
    const QByteArray tenMegabytes = QByteArray::fromStdString(repeatedLine(10 << 20));
    QTest::newRow("one 10 MB line") << tenMegabytes << false << QString::fromLatin1(tenMegabytes) << QString()
                                    << QString();
    QTest::newRow("a folder that is a file")
        << QByteArray("records.txt/\r\n") << false << QStringLiteral("records.txt/") << QString() << QString();
    QTest::newRow("a folder that does not exist")
        << QByteArray("nowhere/\r\n") << false << QStringLiteral("nowhere/") << QString() << QString();
    QTest::newRow("RECDRV.DAT unreadable (a folder)")
        << QByteArray() << true << QStringLiteral("A:\\") << QString() << QString();
}

// Start-up reads whatever RECDRV.DAT holds without a word; Start then writes where the first
// line leads, or shows the floppy message and makes nothing when no file can be made there.
void TestBadInput::recdrv()
{
    QFETCH(QByteArray, recdrv);
    QFETCH(bool, isFolder);
    QFETCH(QString, recordDrive);
    QFETCH(QString, copyFolder);
    QFETCH(QString, recordFile);
    DrillFixture f({}, false);
    if (isFolder)
        fs::create_directory(f.folder() / "RECDRV.DAT");
    else
        writeFile(f.folder() / "RECDRV.DAT", recdrv.toStdString());
    writeFile(f.folder() / "records.txt", "not a folder");
    f.form = std::make_unique<MainWindow>(*f.platform);
    MainWindow& form = *f.form;
    QCOMPARE(QString::fromStdString(form.folders.record), recordDrive);
    QCOMPARE(QString::fromStdString(form.folders.copy), copyFolder);
    QVERIFY(f.platform->messages.isEmpty());

    const auto before = entriesUnder(f.folder());
    form.lanes[0].controls.nameBox->setText(QStringLiteral("TARO"));
    form.lanes[0].startPressed();
    if (recordFile.isEmpty()) {
        QCOMPARE(f.platform->messages, QStringList{Messages::kFloppy});
        QVERIFY(!form.lanes[0].controls.namePanel->isHidden());
        QCOMPARE(entriesUnder(f.folder()), before);
        QCOMPARE(readFile(f.folder() / "records.txt"), std::string("not a folder"));
        return;
    }
    QVERIFY(f.platform->messages.isEmpty());
    QVERIFY(form.lanes[0].controls.namePanel->isHidden());
    QCOMPARE(decoded(readFile(f.folder() / pathOf(recordFile))), QStringLiteral("ミルテカ 'TARO'\r\n"));
}

void TestBadInput::viewerShowsUnreadableBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // the text box's text, one line end per line

    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("binary bytes") << QByteArray("AB\0C\r\n\x1A\xFF\r\n\x82\xA0", 12)
                                  << QString::fromUtf8("AB\0C\n\x1A\xEF\xBF\xBD\n\xE3\x81\x82\n", 14);
    QTest::newRow("invalid code page 932") << QByteArray("\x81\x20OK\r\n\x80\xA0\xFD\xFE\xFF\r\nend\x82")
                                           << QStringLiteral("\uFFFD OK\n\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\nend\uFFFD\n");
    QTest::newRow("line feed alone") << QByteArray("A\nB\r\nC\rD") << QStringLiteral("A\u21B5B\nC\nD\n");
}

// Bytes that are no code page 932 text still show, each bad byte as a replacement character,
// line for line.
void TestBadInput::viewerShowsUnreadableBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    DrillFixture f(kRecdrv);
    const fs::path file = f.recordsFolder() / "BINARY_1211_1000.REC";
    writeFile(file, bytes.toStdString());

    RecordsViewer viewer;
    viewer.textView->setPlainText(QStringLiteral("before"));
    viewer.showFile(file);
    QCOMPARE(viewer.textView->toPlainText(), shown);
}

// A 100 MB record file: the viewer shows its first lines, whole, and stays usable.
void TestBadInput::viewerShowsAHugeFileInPart()
{
    DrillFixture f(kRecdrv);
    const fs::path file = f.recordsFolder() / "HUGE_1211_1000.REC";
    const std::string line = toCp932("'3.6 X 7 = ','25.2',○,12,12'") + "\r\n";
    {
        std::string block;
        while (block.size() < (1 << 20))
            block += line;
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 100; ++i)
            out << block;
    }
    QVERIFY(fs::file_size(file) >= 100u << 20);

    RecordsViewer viewer;
    viewer.show();
    QElapsedTimer clock;
    clock.start();
    viewer.showFile(file);
    QCoreApplication::processEvents();
    qInfo("a %llu MB file showed in %lld ms", static_cast<unsigned long long>(fs::file_size(file) >> 20),
          static_cast<long long>(clock.elapsed()));

    const QString text = viewer.textView->toPlainText();
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 1000);
    QVERIFY(std::size_t(lines.size()) * line.size() <= fs::file_size(file));
    const QString expected = QStringLiteral("'3.6 X 7 = ','25.2',○,12,12'");
    QVERIFY(std::all_of(lines.begin(), lines.end(), [&](const QString& shown) { return shown == expected; }));
}

// A file that is gone by the time its name is clicked (deleted, or its medium pulled out)
// shows nothing, and the text of the file shown before does not stay as if it were this one.
void TestBadInput::viewerFileGoneBeforeTheClick()
{
    DrillFixture f(kRecdrv);
    writeFile(f.recordsFolder() / "A_1211_1000.REC", "first\r\n");
    writeFile(f.recordsFolder() / "B_1211_1000.REC", "second\r\n");
    RecordsViewer viewer;
    viewer.setFolder("records/", f.folder(), {"A_1211_1000.REC", "B_1211_1000.REC"});
    viewer.fileList->setCurrentRow(0);
    QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("first\n"));

    fs::remove(f.recordsFolder() / "B_1211_1000.REC");
    viewer.fileList->setCurrentRow(1);
    QCOMPARE(viewer.textView->toPlainText(), QString());

    fs::rename(f.recordsFolder(), f.folder() / "pulled");
    viewer.fileList->setCurrentRow(0);
    QCOMPARE(viewer.textView->toPlainText(), QString());
    QVERIFY(!fs::exists(f.recordsFolder()));
}

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
