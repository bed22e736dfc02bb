// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Three pupils at one window: each plays a whole set through the window's own buttons, with
// their key presses and checks interleaved, and each pupil's record and copy file hold
// exactly that pupil's lines, in order, each ended by CR LF.

#include "records/cp932.h"
#include "records/utf8_path.h"
#include "ui_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <charconv>

namespace {

// A lane as the test follows it: what its files should hold, and when its level and its
// current problem began.
struct PupilLane {
    // The lane's index, used both into form.lanes and into the per-round list of typed text.
    int i;
    QString name;
    QPushButton* levelButton;
    // The start line's prefix for this lane's level, such as レベル02.
    QString levelTag;
    // The lines this lane's record and copy file should hold, in order, added to as the test goes.
    QStringList lines = {};
    // Clock time in seconds when the level was clicked, from which each answer line's total time
    // is counted.
    double levelStart = 0;
    // Clock time when the current problem appeared; it moves on only after a right answer.
    double shown = 0;
};

} // namespace

class TestThreeLanes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void threePupilsPlayTheirSetsTogether();
};

void TestThreeLanes::threePupilsPlayTheirSetsTogether()
{
    DrillFixture drill;
    writeFile(drill.folder() / "RECDRV.DAT", DrillFixture::standardRecdrv(drill.folder(), true));
    // The fixture's window is replaced after RECDRV.DAT is written, so the new window sees this
    // file.
    drill.form = std::make_unique<MainWindow>(*drill.platform);
    MainWindow& form = *drill.form;
    ScriptedPlatform& platform = *drill.platform;
    // The window is shown and exposed first, so mouse clicks reach real widgets.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    std::vector<PupilLane> lanes{
        {0, QStringLiteral("たろう"), form.lanes[0].controls.levelButton(1), QStringLiteral("レベル01")},
        {1, QStringLiteral("はなこ"), form.lanes[1].controls.levelButton(2), QStringLiteral("レベル02")},
        {2, QStringLiteral("じろう"), form.lanes[2].controls.levelButton(3), QStringLiteral("レベル03")}};
    for (PupilLane& lane : lanes) {
        click(form.lanes[lane.i].controls.nameBox);
        typeText(form.lanes[lane.i].controls.nameBox, lane.name);
        // A real mouse click, 8 pixels from the left edge and at half height, instead of
        // setChecked. The first option gives five problems, which is why five rounds end each set.
        QTest::mouseClick(form.lanes[lane.i].controls.quotaOptions[0], Qt::LeftButton, {},
                          QPoint(8, form.lanes[lane.i].controls.quotaOptions[0]->height() / 2));
        QVERIFY(form.lanes[lane.i].controls.quotaOptions[0]->isChecked());
        click(form.lanes[lane.i].controls.startButton);
        lane.lines << QStringLiteral("ミルテカ '%1'").arg(lane.name);
    }
    for (PupilLane& lane : lanes) {
        // Each level press is one second after the one before, and its expected line uses the
        // clock just before the click.
        platform.advance(1);
        lane.lines
            << QStringLiteral("%1,'スタート','%2'").arg(lane.levelTag, QString::fromStdString(platform.timeText()));
        lane.levelStart = lane.shown = platform.now();
        click(lane.levelButton);
    }

    auto press = [&form](int i, QChar key) {
        // A "." goes to the point key, and any other character to the digit key of that value, so
        // typed text may hold only digits and a point.
        click(key == u'.' ? form.lanes[i].controls.pointKey : form.lanes[i].controls.digitKeys[key.digitValue()]);
    };
    auto check = [&](PupilLane& lane, const QString& typed, bool right) {
        // The problem text is read before the click, because a right answer moves the lane on to a
        // new problem.
        const QString problem = QString::fromStdString(form.lanes[lane.i].lane.problems.back().text);
        platform.advance(1);
        lane.lines << expectedAnswerLine(problem, typed, right, int(platform.now() - lane.levelStart),
                                         int(platform.now() - lane.shown));
        click(form.lanes[lane.i].controls.checkButton);
        // After a wrong answer the problem's time keeps counting from when it first appeared.
        if (right)
            lane.shown = platform.now();
    };
    auto rightText = [&form](const PupilLane& lane) {
        const int n = int(form.lanes[lane.i].lane.problemNumber());
        return pupilText(form.lanes[lane.i].lane.problems.at(n - 1).generatedAnswer);
    };

    for (int round = 1; round <= 5; ++round) {
        // The third pupil first gets the second problem wrong.
        const bool slip = round == 2;
        QStringList typed;
        for (const PupilLane& lane : lanes)
            typed << (slip && lane.i == 2 ? rightText(lane) + QStringLiteral("1") : rightText(lane));
        // The pupils press their keys at the same time.
        const qsizetype longest = std::max({typed[0].size(), typed[1].size(), typed[2].size()});
        // Keys are pressed in turn: the k-th key of each lane, then the next, until the longest
        // answer is done.
        for (int k = 0; k < longest; ++k)
            for (const PupilLane& lane : lanes)
                if (k < typed[lane.i].size())
                    press(lane.i, typed[lane.i][k]);
        for (PupilLane& lane : lanes) {
            QCOMPARE(int(form.lanes[lane.i].lane.problemNumber()), round);
            QCOMPARE(form.lanes[lane.i].controls.answerBox->text(), typed[lane.i]);
            check(lane, typed[lane.i], !(slip && lane.i == 2));
            if (slip && lane.i == 2) {
                const QString answer = rightText(lane);
                for (const QChar key : answer)
                    press(lane.i, key);
                check(lane, answer, true);
            }
            // The fifth right answer ends the set, and the lane returns to its menu at once.
            if (round == 5)
                lane.lines << expectedMenuLine(QString::fromStdString(platform.timeText()));
        }
    }

    QVERIFY(platform.messages.isEmpty());
    QVERIFY(platform.questions.isEmpty());
    QVERIFY(!form.lanes[0].controls.perfectPanel->isHidden());
    QVERIFY(!form.lanes[1].controls.perfectPanel->isHidden());
    QVERIFY(!form.lanes[2].controls.finishedPanel->isHidden());
    QCOMPARE(form.lanes[2].controls.resultCount->text(), QStringLiteral("出題数(5) ○○○○×"));

    for (const PupilLane& lane : lanes) {
        const QByteArray expected = recordBytes(lane.lines);
        const std::string name = lane.name.toStdString();
        QCOMPARE(fileBytes(drill.recordsFolder() / pathFromUtf8(name + "_1211_1000.REC")), expected);
        QCOMPARE(fileBytes(drill.copiesFolder() / pathFromUtf8(name + ".dat")), expected);
    }
    auto count = [](const std::filesystem::path& folder) {
        return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    };
    // Exactly three files in each folder: one per pupil, and nothing else.
    QCOMPARE(count(drill.recordsFolder()), 3);
    QCOMPARE(count(drill.copiesFolder()), 3);
}

QTEST_MAIN(TestThreeLanes)
#include "test_three_lanes.moc"
