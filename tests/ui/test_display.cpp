// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lane's next problem as the window draws it: what it draws in the lane's band, the header
// with its marks, the answer box it prepares, and the same problems from the same seed. What
// the lane's model decides (marks, counts, seconds) is tested on the model alone.

#include "app/main_window_layout.h"
#include "problem_display/problem_display.h"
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

void nextProblem(MainWindow& form, int lane, int level)
{
    form.lanes[lane - 1].lane.level = level;
    form.lanes[lane - 1].showNextProblem();
}

QString expressionOf(const MainWindow& form, int lane)
{
    const std::string_view expression = form.lanes[lane - 1].lane.problems.back().expression();
    return QString::fromUtf8(expression.data(), qsizetype(expression.size()));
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
    void headerDrawnWithTheMarksOfTheSet();
    void answerBoxOfANewProblem_data();
    void answerBoxOfANewProblem();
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
    Surface& surface = *f.form->surface;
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

// Problem 14 of a set shows the marks of problems 5 to 13.
void TestDisplay::headerDrawnWithTheMarksOfTheSet()
{
    DrillFixture f;
    Surface& surface = *f.form->surface;
    const int lane = 3;
    using M = Mark;
    const Mark outcomes[] = {M::GivenUp,    M::GivenUp,    M::GivenUp,    M::GivenUp,    M::RightFirst,
                             M::RightLater, M::GivenUp,    M::RightFirst, M::RightLater, M::GivenUp,
                             M::RightFirst, M::RightLater, M::GivenUp};
    for (const Mark mark : outcomes)
        f.form->lanes[lane - 1].lane.problems.emplace_back().mark = mark;

    nextProblem(*f.form, lane, 4);
    // The header line lies between its top and the instruction line 45 pixels below.
    const QRect headerRows(20, bandTop(lane) + 75, 750, 45);
    const QImage drawn = surface.image().copy(headerRows);

    ProblemDisplay::clearProblemArea(surface, lane - 1);
    ProblemDisplay::drawHeader(surface, lane - 1, QStringLiteral("レベル 4 (14)  せいせき：○△×○△×○△×"));
    QCOMPARE(drawn, surface.image().copy(headerRows));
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
    QLineEdit& box = *f.form->lanes[lane - 1].controls.answerBox;
    const QSize size = box.size();

    // What the box showed after an answer was typed and checked.
    box.setText(QStringLiteral("12.3"));
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, Qt::green);
    box.setPalette(palette);

    nextProblem(*f.form, lane, level);
    const QString expression = expressionOf(*f.form, lane);
    const int width = f.form->surface->textWidth(expression);
    QCOMPARE(width, emWidth(expression));

    QVERIFY(box.text().isEmpty());
    QCOMPARE(box.palette().color(QPalette::Base), QColor(255, 200, 200));
    QCOMPARE(box.pos(), QPoint(150 + width + 10, bandTop(lane) + 155));
    QCOMPARE(box.size(), size);
    QVERIFY(box.isHidden()); // showing it is the level button's business
    // Later drawing finds black text and no fill.
    QCOMPARE(f.form->surface->foreColor(), QColor(Qt::black));
    QCOMPARE(f.form->surface->fillStyle(), Surface::Transparent);
}

void TestDisplay::sameSeedSameProblems()
{
    // Eight problems of level 8 in lane 1 of a drill started at 10:mm:ss.
    const auto problems = [](int minutes, int seconds) {
        QTemporaryDir dir;
        ScriptedPlatform platform(std::filesystem::path(dir.path().toStdU16String()));
        platform.setClock(10, minutes, seconds);
        MainWindow form(platform);
        std::vector<std::string> texts;
        for (int i = 0; i < 8; ++i) {
            nextProblem(form, 1, 8);
            texts.push_back(form.lanes[0].lane.problems.back().text);
        }
        return texts;
    };
    const std::vector<std::string> first = problems(7, 13);
    QCOMPARE(problems(7, 13), first);
    QVERIFY(problems(7, 14) != first);
}

QTEST_MAIN(TestDisplay)
#include "test_display.moc"
