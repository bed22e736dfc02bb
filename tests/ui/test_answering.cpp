// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Answering a problem: the keypad, the check with its marks, tries and answer lines, the end of
// a set with its result panels, the menu and quit buttons, a record medium that goes away
// in the middle of a set, and input that arrives during the pause after a mark.

#include "records/cp932.h"
#include "records/record_paths.h"
#include "ui_support.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <charconv>
#include <cmath>
#include <optional>

namespace {

const QColor kAnswerPink(255, 200, 200);

QString clockText(ScriptedPlatform& platform) { return QString::fromStdString(platform.timeText()); }

// The process's open descriptors. Each write runs on a thread of its own, which may still be
// ending when its outcome has come back; under Wine, where these are the Wine process's own
// descriptors, such a thread holds a few until it has ended.
int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A RECDRV.DAT that also names copies/, and a window that has read it.
void configureCopies(DrillFixture& drill) { drill.form = formWithCopies(drill, *drill.platform); }

// A scripted platform seen through a counter of how often the program's folder is asked
// for: every attempt of a check looks up where the lane's record file lies.
class CountingPlatform final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    std::filesystem::path programFolder() override
    {
        ++folderLookups;
        return inner_.programFolder();
    }
    int folderLookups = 0;
};

} // namespace

class TestAnswering : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    // Keys.
    void everyDigitKeyWritesItsOwnLane();
    void pointAndEraseKeys_data();
    void pointAndEraseKeys();
    void digitLandsAtTheEndWhereverTheCursorIs();
    void nameBoardClickFocusesTheNameBox();

    // The check.
    void rightAtTheFirstTry();
    void wrongWrongRight();
    void emptyAnswerChangesNothing();
    void wholeSet_data();
    void wholeSet();
    void levelStartForgetsMissesOfASetLeftEarly();

    // Menu and quit.
    void menuNoLeavesTheLaneAlone();
    void menuYesFromLevel7();
    void quitAsksAndWritesNothing();

    // A record medium that goes away.
    void recordFolderGoneMidSet();
    void copyFolderGoneMidSet();

    // The pause after a mark.
    void inputDuringThePauseWaitsForIt();
};

void TestAnswering::everyDigitKeyWritesItsOwnLane()
{
    DrillFixture drill;
    MainWindow& form = *drill.form;
    QStringList boxes(3);
    for (int i = 0; i < kLaneCount; ++i) {
        for (int digit = 9; digit >= 0; --digit) {
            boxes[i] += QString::number(digit);
            form.lanes[i].controls.digitKeys[digit]->click();
            for (int box = 0; box < 3; ++box)
                QCOMPARE(form.lanes[box].controls.answerBox->text(), boxes[box]);
        }
    }
    QCOMPARE(boxes, (QStringList{"9876543210", "9876543210", "9876543210"}));
}

void TestAnswering::pointAndEraseKeys_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<QString>("keys"); // digits, "." for the point key, "E" for the erase key
    QTest::addColumn<QString>("shown");
    QTest::newRow("point on empty box") << 0 << "."
                                        << ".";
    QTest::newRow("point twice") << 1 << ".."
                                 << "..";
    QTest::newRow("3 point 6") << 2 << "3.6"
                               << "3.6";
    QTest::newRow("then erase") << 2 << "3.6E"
                                << "";
    QTest::newRow("erase, then a digit") << 1 << "25E7"
                                         << "7";
}

void TestAnswering::pointAndEraseKeys()
{
    QFETCH(int, i);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    DrillFixture drill;
    Pupil pupil = pupilOf(drill, i);
    for (int other = 0; other < 3; ++other)
        drill.form->lanes[other].controls.answerBox->setText(QStringLiteral("4"));
    pupil.form.lanes[i].controls.answerBox->clear();
    pupil.type(keys);
    QCOMPARE(pupil.answerText(), shown);
    for (int other = 0; other < 3; ++other)
        if (other != i)
            QCOMPARE(drill.form->lanes[other].controls.answerBox->text(), QStringLiteral("4"));
}

// A click in the answer box also paints it pink, the colour of a waiting answer.
void TestAnswering::digitLandsAtTheEndWhereverTheCursorIs()
{
    DrillFixture drill;
    Pupil pupil = pupilOf(drill, 0);
    pupil.start(QStringLiteral("たろう"));
    drill.form->lanes[0].controls.levelButton(1)->click();
    drill.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(drill.form.get()));

    QLineEdit& box = *drill.form->lanes[0].controls.answerBox;
    QPalette white = box.palette();
    white.setColor(QPalette::Base, Qt::white);
    box.setPalette(white);
    box.setText(QStringLiteral("25"));
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(1, box.height() / 2));
    QCOMPARE(box.cursorPosition(), 0);
    QCOMPARE(box.palette().color(QPalette::Base), kAnswerPink);

    pupil.type(QStringLiteral("1"));
    QCOMPARE(box.text(), QStringLiteral("251"));
}

void TestAnswering::nameBoardClickFocusesTheNameBox()
{
    DrillFixture drill;
    MainWindow& form = *drill.form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.lanes[0].controls.nameBox->setFocus();
    QTRY_VERIFY(form.lanes[0].controls.nameBox->hasFocus());

    // A point of lane 2's name panel that no control of the panel covers.
    QWidget* board = form.lanes[1].controls.namePanel->client();
    std::optional<QPoint> bare;
    for (int y = 2; y < board->height() && !bare; y += 4)
        for (int x = 2; x < board->width() && !bare; x += 4)
            if (!board->childAt(x, y))
                bare = QPoint(x, y);
    QVERIFY(bare);
    QTest::mouseClick(board, Qt::LeftButton, {}, *bare);
    QTRY_VERIFY(form.lanes[1].controls.nameBox->hasFocus());
}

void TestAnswering::rightAtTheFirstTry()
{
    DrillFixture drill;
    Pupil pupil = pupilOf(drill, 1);
    pupil.start(QStringLiteral("たろう"));
    drill.form->lanes[1].controls.levelButton(1)->click();
    const QString problem = pupil.problemText();
    QVERIFY2(problem.endsWith(QStringLiteral(" = ")), qPrintable(problem));
    pupil.setExpected(25.2f);

    drill.platform->advance(12);
    pupil.check(QStringLiteral("25.2"));

    QCOMPARE(pupil.lines(),
             (QStringList{QStringLiteral("ミルテカ 'たろう'"), QStringLiteral("レベル01,'スタート','10:00:00'"),
                          expectedAnswerLine(problem, "25.2", true, 12, 12)}));
    QCOMPARE(pupil.markOf(1), Mark::RightFirst);
    QCOMPARE(pupil.triesOf(1), 1);
    QCOMPARE(pupil.problem(), 2);
    QCOMPARE(drill.platform->beeps, 1);
    QCOMPARE(drill.platform->pauses, 2);
    QCOMPARE(clockText(*drill.platform), QStringLiteral("10:00:14"));
    QVERIFY(drill.platform->messages.isEmpty());

    // The next problem's time counts from its showing, after the pause.
    const QString next = pupil.problemText();
    const QString answer = pupil.rightText();
    drill.platform->advance(5);
    pupil.check(answer);
    QCOMPARE(pupil.lines().last(), expectedAnswerLine(next, answer, true, 19, 5));
}

void TestAnswering::wrongWrongRight()
{
    DrillFixture drill;
    Pupil pupil = pupilOf(drill, 2);
    pupil.start(QStringLiteral("はなこ"));
    drill.form->lanes[2].controls.levelButton(1)->click();
    const QString problem = pupil.problemText();
    pupil.setExpected(25.2f);

    drill.platform->advance(3);
    pupil.check(QStringLiteral("252"));
    QCOMPARE(pupil.answerText(), QString());
    QCOMPARE(pupil.problem(), 1);
    QCOMPARE(drill.form->lanes[2].lane.misses, 1);

    drill.platform->advance(4); // the pause took two seconds: now 10:00:09
    pupil.check(QStringLiteral("25.20"));
    QCOMPARE(pupil.answerText(), QString());
    QCOMPARE(pupil.problem(), 1);
    QCOMPARE(pupil.markOf(1), Mark::Unfinished);

    drill.platform->advance(2);
    pupil.check(QStringLiteral("25.2"));

    const QStringList lines = pupil.lines();
    QCOMPARE(lines.mid(2), (QStringList{expectedAnswerLine(problem, "252", false, 3, 3),
                                        expectedAnswerLine(problem, "25.20", false, 9, 9),
                                        expectedAnswerLine(problem, "25.2", true, 13, 13)}));
    QCOMPARE(pupil.markOf(1), Mark::RightLater);
    QCOMPARE(pupil.triesOf(1), 3);
    QCOMPARE(drill.form->lanes[2].lane.misses, 1);
    QCOMPARE(pupil.problem(), 2);
    QCOMPARE(drill.platform->beeps, 3);
}

void TestAnswering::emptyAnswerChangesNothing()
{
    DrillFixture drill;
    Pupil pupil = pupilOf(drill, 0);
    pupil.start(QStringLiteral("たろう"));
    drill.form->lanes[0].controls.levelButton(1)->click();
    const std::string before = readFile(pupil.recordFile());

    pupil.check(QString());
    QCOMPARE(drill.platform->messages, QStringList{Messages::kEmptyAnswer});
    QCOMPARE(readFile(pupil.recordFile()), before);
    QCOMPARE(pupil.triesOf(1), 0);
    QCOMPARE(pupil.problem(), 1);
    QCOMPARE(drill.platform->beeps, 0);
    QCOMPARE(drill.platform->pauses, 0);

    // The next answer is still the first try.
    pupil.check(pupil.rightText());
    QCOMPARE(pupil.markOf(1), Mark::RightFirst);
}

// Each problem of the script is the tries made on it: W a wrong answer, R the right one.
void TestAnswering::wholeSet_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("caption"); // empty: the panel without misses
    QTest::newRow("no miss") << "R R R R R"
                             << "";
    QTest::newRow("one right at the second try") << "WR R R R R"
                                                 << "出題数(5) ○○○○×";
    QTest::newRow("two missed, grouped") << "R WWR R WR R"
                                         << "出題数(5) ○○○××";
    QTest::newRow("last problem given up") << "R R R R WWW R"
                                           << "出題数(6) ○○○○○×";
    QTest::newRow("first given up, five still end it") << "WWW R R R R"
                                                       << "出題数(5) ○○○○×";
}

void TestAnswering::wholeSet()
{
    QFETCH(QString, script);
    QFETCH(QString, caption);
    DrillFixture drill;
    MainWindow& form = *drill.form;
    Pupil pupil = pupilOf(drill, 1);
    pupil.start(QStringLiteral("じろう"));
    form.lanes[1].controls.levelButton(1)->click();

    QStringList expected{QStringLiteral("ミルテカ 'じろう'"), QStringLiteral("レベル01,'スタート','10:00:00'")};
    const double levelStart = drill.platform->now();
    double shown = levelStart;
    const QStringList problems = script.split(u' ');
    int missed = 0;
    for (int n = 1; n <= problems.size(); ++n) {
        const QString& tries = problems[n - 1];
        missed += tries.contains(u'W');
        QCOMPARE(pupil.problem(), n);
        const QString problem = pupil.problemText();
        for (const QChar attempt : tries) {
            drill.platform->advance(3);
            const double now = drill.platform->now();
            const bool right = attempt == u'R';
            const QString typed = right ? pupil.rightText() : pupil.wrongText();
            expected << expectedAnswerLine(problem, typed, right, int(now - levelStart), int(now - shown));
            pupil.check(typed);
        }
        shown = drill.platform->now();
        const Mark mark = tries == "R" ? Mark::RightFirst : tries.endsWith(u'R') ? Mark::RightLater : Mark::GivenUp;
        QCOMPARE(pupil.markOf(n), mark);
    }
    expected << expectedMenuLine(clockText(*drill.platform));

    QCOMPARE(pupil.lines(), expected);
    QVERIFY(drill.platform->questions.isEmpty());
    QCOMPARE(form.lanes[1].lane.misses, missed);
    QVERIFY(!form.lanes[1].controls.levelMenu->isHidden());
    if (caption.isEmpty()) {
        QVERIFY(!form.lanes[1].controls.perfectPanel->isHidden());
        QVERIFY(form.lanes[1].controls.finishedPanel->isHidden());
        form.lanes[1].controls.perfectMenuButton->click();
        QVERIFY(form.lanes[1].controls.perfectPanel->isHidden());
    } else {
        QVERIFY(!form.lanes[1].controls.finishedPanel->isHidden());
        QVERIFY(form.lanes[1].controls.perfectPanel->isHidden());
        QCOMPARE(form.lanes[1].controls.resultCount->text(), caption);
        form.lanes[1].controls.finishedMenuButton->click();
        QVERIFY(form.lanes[1].controls.finishedPanel->isHidden());
        QCOMPARE(form.lanes[1].lane.misses, 0);
    }
    QVERIFY(!form.lanes[1].controls.levelMenu->isHidden());
    QCOMPARE(pupil.lines(), expected);
}

void TestAnswering::levelStartForgetsMissesOfASetLeftEarly()
{
    DrillFixture drill;
    MainWindow& form = *drill.form;
    Pupil pupil = pupilOf(drill, 0);
    pupil.start(QStringLiteral("たろう"));
    form.lanes[0].controls.levelButton(1)->click();
    pupil.check(pupil.wrongText());
    QCOMPARE(form.lanes[0].lane.misses, 1);
    form.lanes[0].controls.menuButton->click(); // Yes
    QVERIFY(!form.lanes[0].controls.levelMenu->isHidden());

    form.lanes[0].controls.levelButton(3)->click();
    for (int n = 1; n <= 5; ++n)
        pupil.check(pupil.rightText());
    QVERIFY(!form.lanes[0].controls.perfectPanel->isHidden());
    QVERIFY(form.lanes[0].controls.finishedPanel->isHidden());
}

void TestAnswering::menuNoLeavesTheLaneAlone()
{
    DrillFixture drill;
    MainWindow& form = *drill.form;
    Pupil pupil = pupilOf(drill, 1);
    pupil.start(QStringLiteral("たろう"));
    form.lanes[1].controls.levelButton(1)->click();
    pupil.type(QStringLiteral("3"));
    const std::string before = readFile(pupil.recordFile());
    const QString problem = pupil.problemText();

    drill.platform->answerNext(false);
    form.lanes[1].controls.menuButton->click();
    QCOMPARE(drill.platform->questions, QStringList{Messages::kMenuQuestion});
    QCOMPARE(readFile(pupil.recordFile()), before);
    QVERIFY(form.lanes[1].controls.levelMenu->isHidden());
    QCOMPARE(pupil.problem(), 1);
    QCOMPARE(pupil.problemText(), problem);
    QCOMPARE(pupil.answerText(), QStringLiteral("3"));
}

void TestAnswering::menuYesFromLevel7()
{
    DrillFixture drill;
    configureCopies(drill);
    MainWindow& form = *drill.form;
    Pupil pupil = pupilOf(drill, 2);
    pupil.start(QStringLiteral("たろう"));
    form.lanes[2].controls.levelButton(7)->click();
    QCOMPARE(form.lanes[2].lane.level, 7);
    drill.platform->setClock(10, 5, 7);

    form.lanes[2].controls.menuButton->click();
    QCOMPARE(drill.platform->questions, QStringList{Messages::kMenuQuestion});
    QCOMPARE(pupil.lines(),
             (QStringList{QStringLiteral("ミルテカ 'たろう'"), QStringLiteral("レベル07,'スタート','10:00:00'"),
                          expectedMenuLine(QStringLiteral("10:05:07"))}));
    QCOMPARE(linesOf(pupil.copyFile()), pupil.lines());
    QVERIFY(!form.lanes[2].controls.levelMenu->isHidden());
}

void TestAnswering::quitAsksAndWritesNothing()
{
    DrillFixture drill;
    MainWindow& form = *drill.form;
    Pupil first = pupilOf(drill, 0);
    Pupil second = pupilOf(drill, 1);
    first.start(QStringLiteral("たろう"));
    second.start(QStringLiteral("はなこ"));
    form.lanes[0].controls.levelButton(1)->click();
    form.lanes[1].controls.levelButton(2)->click();
    const std::string firstBefore = readFile(first.recordFile());
    const std::string secondBefore = readFile(second.recordFile());

    drill.platform->answerNext(false);
    form.quitButton->click();
    QCOMPARE(drill.platform->questions, QStringList{Messages::kQuitQuestion});
    QCOMPARE(drill.platform->quits, 0);

    form.quitButton->click();
    QCOMPARE(drill.platform->questions, (QStringList{Messages::kQuitQuestion, Messages::kQuitQuestion}));
    QCOMPARE(drill.platform->quits, 1);
    QCOMPARE(readFile(first.recordFile()), firstBefore);
    QCOMPARE(readFile(second.recordFile()), secondBefore);
}

// Without its folder the record cannot be opened: the check gives up after its attempts,
// silently, and counts nothing.
void TestAnswering::recordFolderGoneMidSet()
{
    DrillFixture drill;
    CountingPlatform counting(*drill.platform);
    MainWindow form(counting);
    Pupil pupil{form, *drill.platform, drill.folder(), 0};
    pupil.start(QStringLiteral("たろう"));
    form.lanes[0].controls.levelButton(1)->click();
    pupil.check(pupil.rightText()); // a first check, so the mark's drawing has set itself up
    const int pausesBefore = drill.platform->pauses;

    std::filesystem::remove_all(drill.recordsFolder());
    const QString answer = pupil.rightText();
    const int descriptors = openDescriptors();
    counting.folderLookups = 0;
    pupil.check(answer);

    QVERIFY2(counting.folderLookups >= 1 && counting.folderLookups <= 10,
             qPrintable(QString::number(counting.folderLookups)));
    QVERIFY(drill.platform->messages.isEmpty());
    QTRY_COMPARE(openDescriptors(), descriptors); // a writer thread may still be ending
    QVERIFY(!std::filesystem::exists(drill.recordsFolder()));
    QCOMPARE(pupil.triesOf(2), 0);
    QCOMPARE(pupil.problem(), 2);
    QCOMPARE(drill.platform->pauses, pausesBefore);
    QCOMPARE(pupil.answerText(), answer);

    // The medium is back: the same answer goes through as the first try.
    std::filesystem::create_directories(drill.recordsFolder());
    const QString problem = pupil.problemText();
    form.lanes[0].controls.checkButton->click();
    QCOMPARE(pupil.lines().size(), 1);
    QVERIFY2(pupil.lines().first().startsWith(QStringLiteral("'%1','%2',○,").arg(problem, answer)),
             qPrintable(pupil.lines().first()));
    QCOMPARE(pupil.markOf(2), Mark::RightFirst);
    QCOMPARE(pupil.problem(), 3);
}

// Without the copy folder the check writes its line into neither file, however often it tries: the
// line each attempt writes to the record is taken back out, and the press counts no try. With the
// folder back, the same answer goes into both files once, as the problem's first try.
void TestAnswering::copyFolderGoneMidSet()
{
    DrillFixture drill;
    configureCopies(drill);
    MainWindow& form = *drill.form;
    Pupil pupil = pupilOf(drill, 1);
    pupil.start(QStringLiteral("たろう"));
    form.lanes[1].controls.levelButton(1)->click();
    pupil.check(pupil.rightText());
    const QStringList before = pupil.lines();
    QCOMPARE(before.size(), 3);

    std::filesystem::rename(drill.copiesFolder(), drill.folder() / "copies.away");
    const QString problem = pupil.problemText();
    const QString answer = pupil.rightText();
    const int descriptors = openDescriptors();
    drill.platform->advance(4);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^check \\(10 attempts\\): cannot open ")));
    pupil.check(answer);

    QCOMPARE(pupil.lines(), before);
    QCOMPARE(pupil.triesOf(2), 0);
    QCOMPARE(pupil.problem(), 2);
    QCOMPARE(pupil.answerText(), answer);
    QTRY_COMPARE(openDescriptors(), descriptors); // a writer thread may still be ending
    QVERIFY(drill.platform->messages.isEmpty());
    QVERIFY(!std::filesystem::exists(drill.copiesFolder()));

    std::filesystem::rename(drill.folder() / "copies.away", drill.copiesFolder());
    form.lanes[1].controls.checkButton->click();
    const QStringList lines = pupil.lines();
    QCOMPARE(lines, before + QStringList{expectedAnswerLine(problem, answer, true, 6, 4)});
    QCOMPARE(linesOf(pupil.copyFile()), lines);
    QCOMPARE(pupil.markOf(2), Mark::RightFirst);
}

void TestAnswering::inputDuringThePauseWaitsForIt()
{
    DrillFixture drill;
    MainWindow& form = *drill.form;
    Pupil first = pupilOf(drill, 0);
    Pupil second = pupilOf(drill, 1);
    first.start(QStringLiteral("たろう"));
    second.start(QStringLiteral("はなこ"));
    form.lanes[0].controls.levelButton(1)->click();
    form.lanes[1].controls.levelButton(1)->click();
    const QString answer = first.rightText();

    // Both pupils press keys while the mark shows; at the pause's last moment none has shown.
    QStringList duringPause;
    drill.platform->duringPause = [&] {
        auto press = [](QPushButton* key) {
            QMetaObject::invokeMethod(key, &QPushButton::click, Qt::QueuedConnection);
        };
        press(form.lanes[1].controls.digitKeys[7]);
        press(form.lanes[0].controls.digitKeys[5]);
        press(form.lanes[1].controls.digitKeys[3]);
        drill.platform->duringPause = [&] { duringPause = {first.answerText(), second.answerText()}; };
    };
    first.check(answer);

    QCOMPARE(duringPause, (QStringList{answer, QString()}));
    QCOMPARE(first.problem(), 2);
    QCOMPARE(first.answerText(), QString());
    QCOMPARE(second.answerText(), QString());
    QCoreApplication::processEvents();
    QCOMPARE(first.answerText(), QStringLiteral("5"));
    QCOMPARE(second.answerText(), QStringLiteral("73"));
}

QTEST_MAIN(TestAnswering)
#include "test_answering.moc"
