// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Three pupils at one window: each plays a whole set through the window's own buttons, with
// their key presses and checks interleaved, and each pupil's record and copy file hold
// exactly that pupil's lines, in order, each ended by CR LF.

#include "answer/keypad.h"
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
struct Lane {
    int i;
    QString name;
    QPushButton* levelButton;
    QString levelTag;
    QStringList lines = {};
    double levelStart = 0;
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
    drill.form = std::make_unique<Form1>(*drill.platform);
    Form1& form = *drill.form;
    ScriptedPlatform& platform = *drill.platform;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    std::vector<Lane> lanes{{0, QStringLiteral("たろう"), form.Command1[0], QStringLiteral("レベル01")},
                            {1, QStringLiteral("はなこ"), form.Command3[1], QStringLiteral("レベル02")},
                            {2, QStringLiteral("じろう"), form.Command4[2], QStringLiteral("レベル03")}};
    for (Lane& lane : lanes) {
        click(form.Text2[lane.i]);
        typeText(form.Text2[lane.i], lane.name);
        QTest::mouseClick(form.Option1[lane.i], Qt::LeftButton, {}, QPoint(8, form.Option1[lane.i]->height() / 2));
        QVERIFY(form.Option1[lane.i]->isChecked());
        click(form.Command19[lane.i]);
        lane.lines << QStringLiteral("ミルテカ '%1'").arg(lane.name);
    }
    for (Lane& lane : lanes) {
        platform.advance(1);
        lane.lines
            << QStringLiteral("%1,'スタート','%2'").arg(lane.levelTag, QString::fromStdString(platform.timeText()));
        lane.levelStart = lane.shown = platform.now();
        click(lane.levelButton);
    }

    auto press = [&form](int i, QChar key) {
        click(key == u'.' ? form.Command11[i] : form.Command6[digitKeyIndex(i, key.digitValue())]);
    };
    auto check = [&](Lane& lane, const QString& typed, bool right) {
        const QString problem = QString::fromStdString(form.module1.LaneProblemText[lane.i + 1]);
        platform.advance(1);
        lane.lines << expectedAnswerLine(problem, typed, right, int(platform.now() - lane.levelStart),
                                         int(platform.now() - lane.shown));
        click(form.Command5[lane.i]);
        if (right)
            lane.shown = platform.now();
    };
    auto rightText = [&form](const Lane& lane) {
        const int n = int(form.module1.slot(lane.i + 1, counterSlot()));
        return pupilText(form.module1.slot(lane.i + 1, answerSlot(n)));
    };

    for (int round = 1; round <= 5; ++round) {
        // The third pupil first gets the second problem wrong.
        const bool slip = round == 2;
        QStringList typed;
        for (const Lane& lane : lanes)
            typed << (slip && lane.i == 2 ? rightText(lane) + QStringLiteral("1") : rightText(lane));
        // The pupils press their keys at the same time.
        const qsizetype longest = std::max({typed[0].size(), typed[1].size(), typed[2].size()});
        for (int k = 0; k < longest; ++k)
            for (const Lane& lane : lanes)
                if (k < typed[lane.i].size())
                    press(lane.i, typed[lane.i][k]);
        for (Lane& lane : lanes) {
            QCOMPARE(int(form.module1.slot(lane.i + 1, counterSlot())), round);
            QCOMPARE(form.Text1[lane.i]->text(), typed[lane.i]);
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
    QVERIFY(!form.Picture9[0]->isHidden());
    QVERIFY(!form.Picture9[1]->isHidden());
    QVERIFY(!form.Picture7[2]->isHidden());
    QCOMPARE(form.Label2[2]->text(), QStringLiteral("出題数(5) ○○○○×"));

    for (const Lane& lane : lanes) {
        const QByteArray expected = recordBytes(lane.lines);
        const std::string name = lane.name.toStdString();
        QCOMPARE(fileBytes(drill.recordsFolder() / pathFromUtf8(name + "_1211_1000.REC")), expected);
        QCOMPARE(fileBytes(drill.copiesFolder() / pathFromUtf8(name + ".dat")), expected);
    }
    auto count = [](const std::filesystem::path& folder) {
        return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    };
    QCOMPARE(count(drill.recordsFolder()), 3);
    QCOMPARE(count(drill.copiesFolder()), 3);
}

QTEST_MAIN(TestThreeLanes)
#include "test_three_lanes.moc"
