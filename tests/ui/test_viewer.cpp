// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer: which files it lists, what it shows of a chosen file, when it does not
// open, and that the main window and its lanes come back as they were.

#include "records/cp932.h"
#include "records/form2.h"
#include "records/utf8_path.h"
#include "ui_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Clicks "学習記録を見る", runs inside() while the viewer waits modally, then clicks "もどる".
// Returns whether the viewer was shown, modal.
bool runViewer(Form1& form, const std::function<void(Form2&)>& inside)
{
    bool shown = false;
    QTimer timer; // fires only inside the viewer's modal wait; dies with this call
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        Form2* viewer = form.viewer();
        if (!viewer || QApplication::activeModalWidget() != viewer)
            return;
        shown = true;
        inside(*viewer);
        QTest::mouseClick(viewer->Command1, Qt::LeftButton);
    });
    timer.start(0);
    QTest::mouseClick(form.Command20, Qt::LeftButton);
    return shown;
}

QStringList listedNames(const Form2& viewer)
{
    QStringList names;
    for (int row = 0; row < viewer.File1->count(); ++row)
        names << viewer.File1->item(row)->text();
    return names;
}

// Clicks a name in the list as a user would.
void choose(Form2& viewer, const QString& name)
{
    const QList<QListWidgetItem*> found = viewer.File1->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QPoint at = viewer.File1->visualItemRect(found.first()).center();
    QTest::mouseClick(viewer.File1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A record file in code page 932; lines given in UTF-8 with their own ends.
void writeRecord(const std::filesystem::path& file, const std::string& utf8) { writeFile(file, toCp932(utf8)); }

// Everything a pupil could see of the lanes.
QStringList laneState(Form1& form)
{
    QStringList state;
    for (int i = 0; i < kLaneCount; ++i) {
        state << form.Text2[i]->text() << form.Text1[i]->text();
        for (QWidget* w : {static_cast<QWidget*>(form.Picture8[i]), static_cast<QWidget*>(form.Picture5[i]),
                           static_cast<QWidget*>(form.Picture6[i]), static_cast<QWidget*>(form.Picture7[i]),
                           static_cast<QWidget*>(form.Picture9[i]), static_cast<QWidget*>(form.Text1[i])})
            state << QString::number(w->isVisible());
        for (QRadioButton* option : {form.Option1[i], form.Option2[i], form.Option3[i]})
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

    const bool shown = runViewer(*drill.form, [&](Form2& viewer) {
        QCOMPARE(listedNames(viewer), (QStringList{"A.REC", "b.rec", "c.Rec", "たろう_1211_1435.REC"}));
        QCOMPARE(viewer.Text1->toPlainText(), QString()); // "Text1" is gone before it is first seen
        QCOMPARE(viewer.windowTitle(), QStringLiteral("記録を見る"));
        QCOMPARE(viewer.geometry(), drill.form->geometry()); // lies exactly over the main window
        // The list has the focus, and Tab goes on to the text and then to "もどる".
        QCOMPARE(QApplication::focusWidget(), viewer.File1);
        QTest::keyClick(viewer.File1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), viewer.Text1);
        QTest::keyClick(viewer.Text1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), viewer.Command1);
        // The first Down in the list chooses its first name.
        viewer.File1->setFocus();
        QTest::keyClick(viewer.File1, Qt::Key_Down);
        QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("A.REC\n"));
        choose(viewer, "c.Rec");
        QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("c.Rec\n"));
    });
    QVERIFY(shown);

    // Each opening lists the folder afresh and starts with an empty text area.
    std::filesystem::remove(records / "b.rec");
    writeRecord(records / "B2.REC", "y\r\n");
    QVERIFY(runViewer(*drill.form, [&](Form2& viewer) {
        QCOMPARE(listedNames(viewer), (QStringList{"A.REC", "B2.REC", "c.Rec", "たろう_1211_1435.REC"}));
        QCOMPARE(viewer.Text1->toPlainText(), QString());
        QVERIFY(viewer.File1->selectedItems().isEmpty());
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

    QVERIFY(runViewer(*drill.form, [&](Form2& viewer) {
        choose(viewer, "T.REC");
        const QString expected = lines.isEmpty() ? QString() : lines.join('\n') + '\n';
        QCOMPARE(viewer.Text1->toPlainText(), expected);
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

    QVERIFY(runViewer(*drill.form, [&](Form2& viewer) {
        choose(viewer, "1.REC");
        QScrollBar* scroll = viewer.Text1->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        QVERIFY(scroll->value() > 0);

        choose(viewer, "2.REC");
        QCOMPARE(viewer.Text1->toPlainText(), secondShown);
        QCOMPARE(scroll->value(), 0);
        QCOMPARE(viewer.Text1->textCursor().position(), 0);

        // What is typed is only shown; a click on the same name reads the file again.
        viewer.Text1->setPlainText("typed");
        choose(viewer, "2.REC");
        QVERIFY(viewer.Text1->toPlainText().startsWith("second 1\n"));

        // Moving through the list with the keys reads each name reached.
        viewer.File1->setFocus();
        QTest::keyClick(viewer.File1, Qt::Key_Up);
        QVERIFY(viewer.Text1->toPlainText().startsWith("first 1\n"));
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

    QVERIFY(runViewer(*drill.form, [&](Form2& viewer) {
        choose(viewer, "good.REC");
        std::filesystem::remove(records / "gone.REC");
        choose(viewer, "gone.REC");
        QCOMPARE(viewer.Text1->toPlainText(), QString());

        choose(viewer, "junk.REC");
        QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("a\uFFFD\n\uFFFDb\nc\n"));

        choose(viewer, "good.REC"); // the pupil can go on choosing
        QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("good\n"));
    }));
    QVERIFY(drill.platform->messages.isEmpty());
}

// Of an overlong file the whole lines within the limit are shown; exactly the limit is not overlong.
void TestViewer::overlongFileShowsItsFirstWholeLines()
{
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdU16String()) / "BIG.REC";
    Form2 viewer;
    const std::string twoLines = "'4.2 X 8 = ','33.6',\x81\x9B,41,28'\r\nxx\r\n"; // 41 bytes
    const std::size_t limit = twoLines.size();

    writeFile(file, twoLines);
    viewer.showFile(file, limit);
    QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("'4.2 X 8 = ','33.6',○,41,28'\nxx\n"));

    for (const char* tail : {"'tail'\r\n", "\n", "t"}) {
        writeFile(file, twoLines + tail);
        viewer.showFile(file, limit);
        QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("'4.2 X 8 = ','33.6',○,41,28'\nxx\n"));
    }
    writeFile(file, twoLines);
    viewer.showFile(file, limit - 1); // the cut falls inside the last line end
    QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("'4.2 X 8 = ','33.6',○,41,28'\nxx\n"));
    viewer.showFile(file, limit - 3); // inside the last line
    QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("'4.2 X 8 = ','33.6',○,41,28'\n"));
}

// The list shows the record folder, but a chosen file is opened by gluing the configured text and
// the name together, as the record files are named: a folder text without its separator names
// files beside the folder.
void TestViewer::readsTheFolderTextFollowedDirectlyByTheName()
{
    DrillFixture drill;
    writeRecord(drill.recordsFolder() / "A.REC", "inside\r\n");
    writeRecord(drill.folder() / "recordsA.REC", "beside\r\n");

    drill.form->module1.RecordDrive = "records\\"; // relative to the program's folder
    QVERIFY(runViewer(*drill.form, [&](Form2& viewer) {
        QCOMPARE(listedNames(viewer), QStringList{"A.REC"});
        choose(viewer, "A.REC");
        QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("inside\n"));
    }));

    drill.form->module1.RecordDrive = drill.recordsFolder().string();
    QVERIFY(runViewer(*drill.form, [&](Form2& viewer) {
        QCOMPARE(listedNames(viewer), QStringList{"A.REC"});
        choose(viewer, "A.REC");
        QCOMPARE(viewer.Text1->toPlainText(), QStringLiteral("beside\n"));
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
    drill.form->module1.RecordDrive = unlistable;
    QVERIFY(!runViewer(*drill.form, [](Form2&) {}));
    QCOMPARE(drill.form->viewer(), nullptr);

    // Opened once before: the hidden viewer stays hidden.
    drill.form->module1.RecordDrive = drill.recordsFolder().string() + "/";
    QVERIFY(runViewer(*drill.form, [](Form2&) {}));
    drill.form->module1.RecordDrive = unlistable;
    QVERIFY(!runViewer(*drill.form, [](Form2&) {}));
    QVERIFY(!drill.form->viewer()->isVisible());

    QVERIFY(drill.platform->messages.isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestViewer::returnLeavesTheLanesAsTheyWere()
{
    DrillFixture drill;
    writeRecord(drill.recordsFolder() / "A.REC", "x\r\n");
    Form1& form = *drill.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    typeText(form.Text2[0], QStringLiteral("たろう"));
    typeText(form.Text2[2], QStringLiteral("HANAKO"));
    form.Option3[1]->setChecked(true);
    form.Picture8[1]->hide(); // lane 2 is past its name panel
    const QStringList before = laneState(form);

    QVERIFY(runViewer(form, [&](Form2& viewer) {
        // While the viewer is open the main window takes no input.
        clickAsUser(form.Option1[0]);
        QVERIFY(!form.Option1[0]->isChecked());
        choose(viewer, "A.REC");
    }));

    QCOMPARE(laneState(form), before);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!form.viewer()->isVisible());
    // The hidden viewer keeps its list and text.
    QCOMPARE(form.viewer()->Text1->toPlainText(), QStringLiteral("x\n"));
    // The main window takes input again.
    clickAsUser(form.Option1[0]);
    QVERIFY(form.Option1[0]->isChecked());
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
