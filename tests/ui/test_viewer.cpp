// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer: which files it lists, what it shows of a chosen file, when it does not
// open, and that the main window and its lanes come back as they were.

#include "records/cp932.h"
#include "records/utf8_path.h"
#include "records_viewer/records_viewer.h"
#include "ui_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Clicks "学習記録を見る", runs inside() while the viewer waits modally, then clicks "もどる".
// Returns whether the viewer was shown, modal.
bool runViewer(MainWindow& form, const std::function<void(RecordsViewer&)>& inside)
{
    bool shown = false;
    QTimer timer; // fires only inside the viewer's modal wait; dies with this call
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        RecordsViewer* viewer = form.viewer();
        if (!viewer || QApplication::activeModalWidget() != viewer)
            return;
        shown = true;
        inside(*viewer);
        QTest::mouseClick(viewer->backButton, Qt::LeftButton);
    });
    timer.start(0);
    QTest::mouseClick(form.recordsButton, Qt::LeftButton);
    return shown;
}

QStringList listedNames(const RecordsViewer& viewer)
{
    QStringList names;
    for (int row = 0; row < viewer.fileList->count(); ++row)
        names << viewer.fileList->item(row)->text();
    return names;
}

// Clicks a name in the list as a user would.
void choose(RecordsViewer& viewer, const QString& name)
{
    const QList<QListWidgetItem*> found = viewer.fileList->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QPoint at = viewer.fileList->visualItemRect(found.first()).center();
    QTest::mouseClick(viewer.fileList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A record file in code page 932; lines given in UTF-8 with their own ends.
void writeRecord(const std::filesystem::path& file, const std::string& utf8) { writeFile(file, toCp932(utf8)); }

// Everything a pupil could see of the lanes.
QStringList laneState(MainWindow& form)
{
    QStringList state;
    for (int i = 0; i < kLaneCount; ++i) {
        state << form.lanes[i].controls.nameBox->text() << form.lanes[i].controls.answerBox->text();
        for (QWidget* w : {static_cast<QWidget*>(form.lanes[i].controls.namePanel),
                           static_cast<QWidget*>(form.lanes[i].controls.levelMenu),
                           static_cast<QWidget*>(form.lanes[i].controls.keypad),
                           static_cast<QWidget*>(form.lanes[i].controls.finishedPanel),
                           static_cast<QWidget*>(form.lanes[i].controls.perfectPanel),
                           static_cast<QWidget*>(form.lanes[i].controls.answerBox)})
            state << QString::number(w->isVisible());
        for (QRadioButton* option : {form.lanes[i].controls.quotaOptions[0], form.lanes[i].controls.quotaOptions[1],
                                     form.lanes[i].controls.quotaOptions[2]})
            state << QString::number(option->isChecked());
    }
    return state;
}

} // namespace

class TestViewer : public QObject {
    Q_OBJECT

private slots:
    void listsOnlyRecordFilesOfTheRecordFolder();
    void showsTheChosenFileLineByLine_data();
    void showsTheChosenFileLineByLine();
    void choosingAgainReplacesAndStartsAtTheTop();
    void survivesFilesThatCannotBeRead();
    void overlongFileShowsItsFirstWholeLines();
    void readsTheFolderTextFollowedDirectlyByTheName();
    void unlistableFolderOpensNothing_data();
    void unlistableFolderOpensNothing();
    void returnLeavesTheLanesAsTheyWere();
};

void TestViewer::listsOnlyRecordFilesOfTheRecordFolder()
{
    DrillFixture drill;
    const auto records = drill.recordsFolder();
    for (const char* name : {"b.rec", "A.REC", "c.Rec", "d.dat", "e.txt", "f.rec.bak", "grec"})
        writeRecord(records / name, std::string(name) + "\r\n");
    writeRecord(records / pathFromUtf8("たろう_1211_1435.REC"), "x\r\n");
    std::filesystem::create_directory(records / "folder.rec");
    writeRecord(drill.copiesFolder() / "Z.REC", "x\r\n");
    drill.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(drill.form.get()));

    const bool shown = runViewer(*drill.form, [&](RecordsViewer& viewer) {
        QCOMPARE(listedNames(viewer), (QStringList{"A.REC", "b.rec", "c.Rec", "たろう_1211_1435.REC"}));
        QCOMPARE(viewer.textView->toPlainText(), QString()); // "Text1" is gone before it is first seen
        QCOMPARE(viewer.windowTitle(), QStringLiteral("記録を見る"));
        QCOMPARE(viewer.geometry(), drill.form->geometry()); // lies exactly over the main window
        // The list has the focus, and Tab goes on to the text and then to "もどる".
        QCOMPARE(QApplication::focusWidget(), viewer.fileList);
        QTest::keyClick(viewer.fileList, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), viewer.textView);
        QTest::keyClick(viewer.textView, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), viewer.backButton);
        // The first Down in the list chooses its first name.
        viewer.fileList->setFocus();
        QTest::keyClick(viewer.fileList, Qt::Key_Down);
        QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("A.REC\n"));
        choose(viewer, "c.Rec");
        QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("c.Rec\n"));
    });
    QVERIFY(shown);

    // Each opening lists the folder afresh and starts with an empty text area.
    std::filesystem::remove(records / "b.rec");
    writeRecord(records / "B2.REC", "y\r\n");
    QVERIFY(runViewer(*drill.form, [&](RecordsViewer& viewer) {
        QCOMPARE(listedNames(viewer), (QStringList{"A.REC", "B2.REC", "c.Rec", "たろう_1211_1435.REC"}));
        QCOMPARE(viewer.textView->toPlainText(), QString());
        QVERIFY(viewer.fileList->selectedItems().isEmpty());
    }));
    QVERIFY(drill.platform->messages.isEmpty());
}

void TestViewer::showsTheChosenFileLineByLine_data()
{
    QTest::addColumn<QByteArray>("utf8"); // the file, before it is put into code page 932
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("three lines") << QByteArray("ミルテカ 'たろう'\r\nレベル01,'スタート','10:15:30'\r\n"
                                               "'3.6 X 7 = ','25.2',○,12,12'\r\n")
                                 << QStringList{"ミルテカ 'たろう'", "レベル01,'スタート','10:15:30'",
                                                "'3.6 X 7 = ','25.2',○,12,12'"};
    QTest::newRow("last line without its end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("a lone LF stays inside its line") << QByteArray("a\nb\r\nc\r\n") << QStringList{"a\u21B5b", "c"};
    QTest::newRow("a lone CR ends a line") << QByteArray("a\rb\r\n") << QStringList{"a", "b"};
    QTest::newRow("empty lines are kept") << QByteArray("\r\n\r\nz") << QStringList{"", "", "z"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

// Every line of the file is one line of the text box, each followed by a line end; the text box
// gives each line end as one "\n", whatever it keeps inside.
void TestViewer::showsTheChosenFileLineByLine()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QStringList, lines);
    DrillFixture drill;
    writeRecord(drill.recordsFolder() / "T.REC", utf8.toStdString());

    QVERIFY(runViewer(*drill.form, [&](RecordsViewer& viewer) {
        choose(viewer, "T.REC");
        const QString expected = lines.isEmpty() ? QString() : lines.join('\n') + '\n';
        QCOMPARE(viewer.textView->toPlainText(), expected);
    }));
}

void TestViewer::choosingAgainReplacesAndStartsAtTheTop()
{
    DrillFixture drill;
    std::string first, second;
    QString secondShown;
    for (int n = 1; n <= 300; ++n) {
        first += "first " + std::to_string(n) + "\r\n";
        second += "second " + std::to_string(n) + "\r\n";
        secondShown += QStringLiteral("second %1\n").arg(n);
    }
    writeRecord(drill.recordsFolder() / "1.REC", first);
    writeRecord(drill.recordsFolder() / "2.REC", second);

    QVERIFY(runViewer(*drill.form, [&](RecordsViewer& viewer) {
        choose(viewer, "1.REC");
        QScrollBar* scroll = viewer.textView->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        QVERIFY(scroll->value() > 0);

        choose(viewer, "2.REC");
        QCOMPARE(viewer.textView->toPlainText(), secondShown);
        QCOMPARE(scroll->value(), 0);
        QCOMPARE(viewer.textView->textCursor().position(), 0);

        // What is typed is only shown; a click on the same name reads the file again.
        viewer.textView->setPlainText("typed");
        choose(viewer, "2.REC");
        QVERIFY(viewer.textView->toPlainText().startsWith("second 1\n"));

        // Moving through the list with the keys reads each name reached.
        viewer.fileList->setFocus();
        QTest::keyClick(viewer.fileList, Qt::Key_Up);
        QVERIFY(viewer.textView->toPlainText().startsWith("first 1\n"));
    }));
}

void TestViewer::survivesFilesThatCannotBeRead()
{
    DrillFixture drill;
    const auto records = drill.recordsFolder();
    writeRecord(records / "good.REC", "good\r\n");
    writeRecord(records / "gone.REC", "gone\r\n");
    // A lead byte with nothing after it and a byte that starts no character.
    writeFile(records / "junk.REC", "a\x81\r\n\xFF"
                                    "b\r\nc\r\n");

    QVERIFY(runViewer(*drill.form, [&](RecordsViewer& viewer) {
        choose(viewer, "good.REC");
        std::filesystem::remove(records / "gone.REC");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^records viewer: cannot read .*gone\\.REC: ")));
        choose(viewer, "gone.REC");
        QCOMPARE(viewer.textView->toPlainText(), QString());

        choose(viewer, "junk.REC");
        QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("a\uFFFD\n\uFFFDb\nc\n"));

        choose(viewer, "good.REC"); // the pupil can go on choosing
        QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("good\n"));
    }));
    QVERIFY(drill.platform->messages.isEmpty());
}

// Of an overlong file the whole lines within the limit are shown; exactly the limit is not overlong.
void TestViewer::overlongFileShowsItsFirstWholeLines()
{
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdU16String()) / "BIG.REC";
    RecordsViewer viewer;
    const std::string twoLines = "'4.2 X 8 = ','33.6',\x81\x9B,41,28'\r\nxx\r\n"; // 41 bytes
    const std::size_t limit = twoLines.size();

    writeFile(file, twoLines);
    viewer.showFile(file, limit);
    QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("'4.2 X 8 = ','33.6',○,41,28'\nxx\n"));

    for (const char* tail : {"'tail'\r\n", "\n", "t"}) {
        writeFile(file, twoLines + tail);
        viewer.showFile(file, limit);
        QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("'4.2 X 8 = ','33.6',○,41,28'\nxx\n"));
    }
    writeFile(file, twoLines);
    viewer.showFile(file, limit - 1); // the cut falls inside the last line end
    QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("'4.2 X 8 = ','33.6',○,41,28'\nxx\n"));
    viewer.showFile(file, limit - 3); // inside the last line
    QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("'4.2 X 8 = ','33.6',○,41,28'\n"));
}

// The list shows the record folder, but a chosen file is opened by gluing the configured text and
// the name together, as the record files are named: a folder text without its separator names
// files beside the folder.
void TestViewer::readsTheFolderTextFollowedDirectlyByTheName()
{
    DrillFixture drill;
    writeRecord(drill.recordsFolder() / "A.REC", "inside\r\n");
    writeRecord(drill.folder() / "recordsA.REC", "beside\r\n");

    drill.form->folders.record = "records\\"; // relative to the program's folder
    QVERIFY(runViewer(*drill.form, [&](RecordsViewer& viewer) {
        QCOMPARE(listedNames(viewer), QStringList{"A.REC"});
        choose(viewer, "A.REC");
        QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("inside\n"));
    }));

    drill.form->folders.record = drill.recordsFolder().string();
    QVERIFY(runViewer(*drill.form, [&](RecordsViewer& viewer) {
        QCOMPARE(listedNames(viewer), QStringList{"A.REC"});
        choose(viewer, "A.REC");
        QCOMPARE(viewer.textView->toPlainText(), QStringLiteral("beside\n"));
    }));
}

void TestViewer::unlistableFolderOpensNothing_data()
{
    QTest::addColumn<QString>("recordDrive"); // "@" stands for the program's folder
    QTest::newRow("a drive letter") << QStringLiteral("A:\\");
    QTest::newRow("a missing folder") << QStringLiteral("@/nowhere/");
    QTest::newRow("a file, not a folder") << QStringLiteral("@/RECDRV.DAT/");
}

void TestViewer::unlistableFolderOpensNothing()
{
    QFETCH(QString, recordDrive);
    DrillFixture drill;
    writeRecord(drill.recordsFolder() / "A.REC", "x\r\n");
    drill.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(drill.form.get()));
    const QString folder = QString::fromStdString(drill.folder().string());
    const std::string unlistable = QString(recordDrive).replace('@', folder).toStdString();

    // Never opened yet: no viewer comes to exist.
    drill.form->folders.record = unlistable;
    QVERIFY(!runViewer(*drill.form, [](RecordsViewer&) {}));
    QCOMPARE(drill.form->viewer(), nullptr);

    // Opened once before: the hidden viewer stays hidden.
    drill.form->folders.record = drill.recordsFolder().string() + "/";
    QVERIFY(runViewer(*drill.form, [](RecordsViewer&) {}));
    drill.form->folders.record = unlistable;
    QVERIFY(!runViewer(*drill.form, [](RecordsViewer&) {}));
    QVERIFY(!drill.form->viewer()->isVisible());

    QVERIFY(drill.platform->messages.isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestViewer::returnLeavesTheLanesAsTheyWere()
{
    DrillFixture drill;
    writeRecord(drill.recordsFolder() / "A.REC", "x\r\n");
    MainWindow& form = *drill.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    typeText(form.lanes[0].controls.nameBox, QStringLiteral("たろう"));
    typeText(form.lanes[2].controls.nameBox, QStringLiteral("HANAKO"));
    form.lanes[1].controls.quotaOptions[2]->setChecked(true);
    form.lanes[1].controls.namePanel->hide(); // lane 2 is past its name panel
    const QStringList before = laneState(form);

    QVERIFY(runViewer(form, [&](RecordsViewer& viewer) {
        // While the viewer is open the main window takes no input.
        clickAsUser(form.lanes[0].controls.quotaOptions[0]);
        QVERIFY(!form.lanes[0].controls.quotaOptions[0]->isChecked());
        choose(viewer, "A.REC");
    }));

    QCOMPARE(laneState(form), before);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!form.viewer()->isVisible());
    // The hidden viewer keeps its list and text.
    QCOMPARE(form.viewer()->textView->toPlainText(), QStringLiteral("x\n"));
    // The main window takes input again.
    clickAsUser(form.lanes[0].controls.quotaOptions[0]);
    QVERIFY(form.lanes[0].controls.quotaOptions[0]->isChecked());
    QVERIFY(drill.platform->messages.isEmpty());
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpTestApplication();
    TestViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_viewer.moc"
