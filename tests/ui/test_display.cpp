// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lane's next problem: what NextProblem draws in the lane's band, the header with its marks,
// the lane state it leaves, the answer box it prepares, and the elapsed seconds.

#include "app/form1_layout.h"
#include "problems/display.h"
#include "problems/generator.h"
#include "ui_support.h"

#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

namespace {

constexpr int bandTop(int lane) { return (lane - 1) * 220; }

// The bounding box of a lane's problem panel: (20, t + 60) to (770, t + 260).
QRect problemPanel(int lane) { return QRect(QPoint(20, bandTop(lane) + 60), QPoint(769, bandTop(lane) + 259)); }

void nextProblem(Form1& form, int lane, int level)
{
    form.module1.CurrentLane = std::int16_t(lane);
    form.module1.LaneLevel[lane] = std::int16_t(level);
    form.module1.NextProblem();
}

QString expressionOf(const Module1& module1, int lane)
{
    // The lane's problem text is the expression followed by one blank.
    return QString::fromStdString(module1.LaneProblemText[lane]).chopped(1);
}

// Width of a text in the surface font: half an em for ASCII, a full em for the rest, at 32 pixels.
int emWidth(const QString& text)
{
    int width = 0;
    for (const QChar ch : text)
        width += ch.unicode() < 0x80 ? 16 : 32;
    return width;
}

bool isReddish(QRgb color) { return qRed(color) - qGreen(color) > 40; }

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void drawsOnlyInItsLanesPanel_data();
    void drawsOnlyInItsLanesPanel();
    void marksOfTheNineProblemsBefore();
    void headerDrawnWithTheMarksOfTheSet();
    void stateOfANewProblem();
    void newBlockStartsEmptyAfterAnEarlierSet();
    void problemsPastTheNinetyNinth();
    void answerBoxOfANewProblem_data();
    void answerBoxOfANewProblem();
    void elapsedSeconds_data();
    void elapsedSeconds();
    void sameSeedSameProblems();
};

void TestDisplay::drawsOnlyInItsLanesPanel_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("level");
    for (int lane = 1; lane <= 3; ++lane)
        for (int level : {1, 10}) {
            const QByteArray name = "lane " + QByteArray::number(lane) + ", level " + QByteArray::number(level);
            QTest::newRow(name.constData()) << lane << level;
        }
}

void TestDisplay::drawsOnlyInItsLanesPanel()
{
    QFETCH(int, lane);
    QFETCH(int, level);
    DrillFixture f;
    Surface& surface = *f.form->Picture1;
    // Red everywhere first: whatever the problem does not draw over stays red.
    surface.fillRect(0, 0, surface.image().width(), surface.image().height(), Qt::red);
    const QImage before = surface.image().copy();

    nextProblem(*f.form, lane, level);
    const QImage after = surface.image();

    const QRect panel = problemPanel(lane);
    const QRect inside = panel.adjusted(16, 16, -16, -16); // clear of the rounded corners
    int unchangedOutside = 0, redInside = 0, ink = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QRgb color = after.pixel(x, y);
            if (!panel.contains(x, y))
                unchangedOutside += color == before.pixel(x, y);
            else if (inside.contains(x, y)) {
                redInside += isReddish(color);
                ink += qGray(color) < 128;
            }
        }
    QCOMPARE(unchangedOutside, after.width() * after.height() - panel.width() * panel.height());
    QCOMPARE(redInside, 0);
    QVERIFY(ink > 500); // header, instruction and expression are there
}

void TestDisplay::marksOfTheNineProblemsBefore()
{
    DrillFixture f;
    Module1& m = f.form->module1;
    const int lane = 2;
    // Problems 1 to 13 answered: ×, then ○△× over and over from problem 2.
    const float outcomes[] = {3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
    for (int i = 1; i <= 13; ++i)
        m.slot(lane, markSlot(i)) = outcomes[i - 1];

    // Problem n's own slot counts too; for a new problem NextProblem has just emptied it.
    QCOMPARE(m.marksText(lane, 1), std::string());
    QCOMPARE(m.marksText(lane, 2), std::string("×○"));
    QCOMPARE(m.marksText(lane, 10), std::string("×○△×○△×○△×")); // problems 1 to 10
    QCOMPARE(m.marksText(lane, 14), std::string("○△×○△×○△×"));  // problems 5 to 13; 14 is empty
    QCOMPARE(m.marksText(1, 14), std::string());                // marks belong to their lane

    // Only 1, 2 and 3 are marks.
    m.slot(lane, markSlot(6)) = 4;
    m.slot(lane, markSlot(7)) = 1.5f;
    m.slot(lane, markSlot(8)) = 0;
    QCOMPARE(m.marksText(lane, 14), std::string("○△×○△×"));
}

// Problem 14 of a set shows the marks of problems 5 to 13, even when an earlier, longer set of
// the lane left a mark in problem 14's own slot.
void TestDisplay::headerDrawnWithTheMarksOfTheSet()
{
    DrillFixture f;
    Module1& m = f.form->module1;
    Surface& surface = *f.form->Picture1;
    const int lane = 3;
    const float outcomes[] = {3, 3, 3, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 3};
    for (int i = 1; i <= 14; ++i)
        m.slot(lane, markSlot(i)) = outcomes[i - 1];
    m.slot(lane, counterSlot()) = 13;

    nextProblem(*f.form, lane, 4);
    // The header line lies between its top and the instruction line 45 pixels below.
    const QRect headerRows(20, bandTop(lane) + 75, 750, 45);
    const QImage drawn = surface.image().copy(headerRows);

    ProblemDisplay::clearProblemArea(surface, lane);
    ProblemDisplay::drawHeader(surface, lane, QStringLiteral("レベル 4 (14)  せいせき：○△×○△×○△×"));
    QCOMPARE(drawn, surface.image().copy(headerRows));
}

void TestDisplay::stateOfANewProblem()
{
    DrillFixture f;
    Module1& m = f.form->module1;
    const int lane = 2;
    m.LaneStartTime[lane] = 10 * 3600;
    m.LaneRetry[lane] = 1;
    m.LaneProblemStart[lane] = 99;
    f.platform->advance(7);

    nextProblem(*f.form, lane, 3);

    // Started at 10:00:00, the generator is seeded with 0.
    SeededRandom random(0);
    const Problem first = generateProblem(3, random, {});
    QCOMPARE(m.LaneProblemText[lane], first.expression + " ");
    QVERIFY(QString::fromStdString(m.LaneProblemText[lane]).endsWith(QStringLiteral(" = ")));
    QCOMPARE(m.slot(lane, counterSlot()), 1.0f);
    QCOMPARE(m.slot(lane, answerSlot(1)), first.answer);
    QCOMPARE(m.LaneRetry[lane], 0);
    QCOMPARE(m.LaneElapsed[lane], 7);
    QCOMPARE(m.LaneProblemStart[lane], 7);
    QCOMPARE(m.PromptText, QStringLiteral("次の計算をしましょう。"));
    // Later drawing finds black text and no fill.
    QCOMPARE(f.form->Picture1->foreColor(), QColor(Qt::black));
    QCOMPARE(f.form->Picture1->fillStyle(), Surface::Transparent);

    // The second problem may not repeat the first one's answer.
    m.LaneRetry[lane] = 1;
    f.platform->advance(5);
    nextProblem(*f.form, lane, 3);
    const std::vector<float> earlier{first.answer};
    const Problem second = generateProblem(3, random, earlier);
    QCOMPARE(m.LaneProblemText[lane], second.expression + " ");
    QCOMPARE(m.slot(lane, counterSlot()), 2.0f);
    QCOMPARE(m.slot(lane, answerSlot(1)), first.answer);
    QCOMPARE(m.slot(lane, answerSlot(2)), second.answer);
    QCOMPARE(m.LaneRetry[lane], 0);
    QCOMPARE(m.LaneProblemStart[lane], 12);

    // The other lanes are untouched.
    for (int other : {1, 3}) {
        QCOMPARE(m.slot(other, counterSlot()), 0.0f);
        QVERIFY(m.LaneProblemText[other].empty());
    }
}

// A level start clears the blocks of problems 1 to 19 only; a new problem from 20 on still
// starts with no mark and no tries.
void TestDisplay::newBlockStartsEmptyAfterAnEarlierSet()
{
    DrillFixture f;
    Module1& m = f.form->module1;
    const int lane = 1;
    for (int s = answerSlot(25); s <= triesSlot(25); ++s)
        m.slot(lane, s) = 3;
    m.slot(lane, counterSlot()) = 24;

    nextProblem(*f.form, lane, 6);
    QCOMPARE(m.slot(lane, counterSlot()), 25.0f);
    QCOMPARE(m.slot(lane, markSlot(25)), 0.0f);
    QCOMPARE(m.slot(lane, triesSlot(25)), 0.0f);
    QVERIFY(m.slot(lane, answerSlot(25)) > 0.0f);
    QVERIFY(m.slot(lane, answerSlot(25)) != 3.0f);
}

void TestDisplay::problemsPastTheNinetyNinth()
{
    DrillFixture f;
    Module1& m = f.form->module1;
    const int lane = 3;
    m.slot(lane, counterSlot()) = 98;
    for (int n = 99; n <= 102; ++n) {
        nextProblem(*f.form, lane, 2);
        QCOMPARE(m.slot(lane, counterSlot()), float(n));
        QVERIFY(m.LaneProblems[lane].size() > std::size_t(triesSlot(n)));
        QVERIFY(m.slot(lane, answerSlot(n)) > 10.0f); // level 2 answers: 10.2 and up
        QVERIFY(QString::fromStdString(m.LaneProblemText[lane]).endsWith(QStringLiteral(" = ")));
    }
}

void TestDisplay::answerBoxOfANewProblem_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("level");
    QTest::newRow("lane 1, level 1") << 1 << 1;
    QTest::newRow("lane 2, level 3") << 2 << 3;
    QTest::newRow("lane 3, level 7") << 3 << 7;
    QTest::newRow("lane 1, level 9") << 1 << 9;
    QTest::newRow("lane 3, level 10") << 3 << 10;
}

void TestDisplay::answerBoxOfANewProblem()
{
    QFETCH(int, lane);
    QFETCH(int, level);
    DrillFixture f;
    QLineEdit& box = *f.form->Text1[lane - 1];
    const QSize size = box.size();

    // What the box showed after an answer was typed and checked.
    box.setText(QStringLiteral("12.3"));
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, Qt::green);
    box.setPalette(palette);

    nextProblem(*f.form, lane, level);
    const QString expression = expressionOf(f.form->module1, lane);
    const int width = f.form->Picture1->textWidth(expression);
    QCOMPARE(width, emWidth(expression));

    QVERIFY(box.text().isEmpty());
    QCOMPARE(box.palette().color(QPalette::Base), QColor(255, 200, 200));
    QCOMPARE(box.pos(), QPoint(150 + width + 10, bandTop(lane) + 155));
    QCOMPARE(box.size(), size);
    QVERIFY(box.isHidden()); // showing it is the level button's business
}

void TestDisplay::elapsedSeconds_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<double>("now");
    QTest::addColumn<int>("elapsed");

    const int ten = 10 * 3600;
    QTest::newRow("no time") << ten << double(ten) << 0;
    QTest::newRow("10.4 s") << ten << ten + 10.4 << 10;
    QTest::newRow("10.5 s, halves to even") << ten << ten + 10.5 << 10;
    QTest::newRow("10.6 s") << ten << ten + 10.6 << 11;
    QTest::newRow("11.5 s, halves to even") << ten << ten + 11.5 << 12;
    QTest::newRow("a long set") << ten << ten + 3725.0 << 3725;
    QTest::newRow("across midnight") << (23 * 3600 + 59 * 60 + 50) << 5.0 << 15;
}

void TestDisplay::elapsedSeconds()
{
    QFETCH(int, start);
    QFETCH(double, now);
    QFETCH(int, elapsed);

    DrillFixture f;
    Module1& m = f.form->module1;
    for (int lane = 1; lane <= 3; ++lane) {
        m.LaneStartTime[lane] = start;
        m.LaneElapsed[lane] = -1;
    }
    f.platform->setClock(0, 0, now);
    m.CurrentLane = 2;
    m.UpdateElapsed();
    QCOMPARE(m.LaneElapsed[2], elapsed);
    QCOMPARE(m.LaneElapsed[1], -1);
    QCOMPARE(m.LaneElapsed[3], -1);
}

void TestDisplay::sameSeedSameProblems()
{
    // Eight problems of level 8 in lane 1 of a drill started at 10:mm:ss.
    const auto problems = [](int minutes, int seconds) {
        QTemporaryDir dir;
        ScriptedPlatform platform(std::filesystem::path(dir.path().toStdU16String()));
        platform.setClock(10, minutes, seconds);
        Form1 form(platform);
        std::vector<std::string> texts;
        for (int i = 0; i < 8; ++i) {
            nextProblem(form, 1, 8);
            texts.push_back(form.module1.LaneProblemText[1]);
        }
        return texts;
    };
    const std::vector<std::string> first = problems(7, 13);
    QCOMPARE(problems(7, 13), first);
    QVERIFY(problems(7, 14) != first);
}

QTEST_MAIN(TestDisplay)
#include "test_display.moc"
