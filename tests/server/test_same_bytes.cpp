// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One pupil's presses played twice at the same moments with the same chance: through the
// drill's window, and through the server's lanes of a class as the page's events. Both leave
// the same record and copy files, byte for byte.
#include "server_lane.h"
#include "ui_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSeed = 4711;
const std::string kDate = "2026/12/11";

// A press of the pupil's, at a time of day.
struct Press {
    enum Kind { Start, Level, Right, Wrong, ClosePanel, Menu };
    double at; // seconds since midnight
    Kind kind;
    int level = 0;
};

} // namespace

class TestSameBytes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void theWindowAndTheServerWriteTheSameFiles();
};

void TestSameBytes::theWindowAndTheServerWriteTheSameFiles()
{
    DrillFixture drill;
    drill.form = formWithCopies(drill, *drill.platform);
    MainWindow& form = *drill.form;
    ScriptedPlatform& platform = *drill.platform;
    platform.setDate(kDate);
    platform.randomize(kSeed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Pupil pupil{form, platform, drill.folder(), 0};
    const LaneControls& controls = form.lanes[0].controls;

    QTemporaryDir serverDir;
    const fs::path serverRoot(serverDir.path().toStdU16String());
    ServerLane server(serverRoot, kSeed);

    const auto h = [](int hours, int minutes, double seconds) { return hours * 3600 + minutes * 60 + seconds; };
    // A set of five at level 3: right, a problem given up after three wrong answers, three right:
    // its end, the finished panel and the menu line. Then level 1 (its time taken after its
    // line), one right, one wrong, and the menu button.
    const std::vector<Press> presses{
        {h(10, 0, 0.3), Press::Start},       {h(10, 0, 4.6), Press::Level, 3},  {h(10, 0, 11.2), Press::Right},
        {h(10, 0, 19.9), Press::Wrong},      {h(10, 0, 24.1), Press::Wrong},    {h(10, 0, 30.5), Press::Wrong},
        {h(10, 0, 40.0), Press::Right},      {h(10, 0, 52.7), Press::Right},    {h(10, 1, 5.5), Press::Right},
        {h(10, 1, 20.0), Press::ClosePanel}, {h(10, 1, 25.7), Press::Level, 1}, {h(10, 1, 31.0), Press::Right},
        {h(10, 1, 40.4), Press::Wrong},      {h(10, 1, 47.9), Press::Menu},
    };
    const QString name = QStringLiteral("はなこ");
    for (const Press& press : presses) {
        platform.setClock(0, 0, press.at);
        server.setClock(kDate, press.at);
        ServerLane::Answer answer;
        switch (press.kind) {
        case Press::Start:
            pupil.start(name);
            answer = server.start(name.toStdString(), 5);
            break;
        case Press::Level:
            pupil.pressLevel(press.level);
            answer = server.level(press.level);
            break;
        case Press::Right:
        case Press::Wrong: {
            // What the pupil types comes from the window's problem; the server judges it on its own.
            const QString typed = press.kind == Press::Right ? pupil.rightText() : pupil.wrongText();
            pupil.check(typed);
            answer = server.check(typed.toStdString());
            break;
        }
        case Press::ClosePanel:
            controls.finishedMenuButton->click();
            answer = server.closePanel();
            break;
        case Press::Menu:
            platform.answerNext(true);
            controls.menuButton->click();
            answer = server.menu();
            break;
        }
        QCOMPARE(answer.status, 200);
        QVERIFY2(answer.body.find(R"("message":null)") != std::string::npos, answer.body.c_str());
    }
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(pupil.state().panel, LanePanel::Levels);

    const fs::path serverRecords = serverRoot / "records", serverCopies = serverRoot / "copies";
    const QStringList records = entriesUnder(drill.recordsFolder());
    QCOMPARE(records.size(), 1);
    QCOMPARE(entriesUnder(serverRecords), records);
    QCOMPARE(entriesUnder(serverCopies), entriesUnder(drill.copiesFolder()));
    const fs::path recordName = fs::path(records.first().toStdU16String());
    const QByteArray desktopRecord = fileBytes(drill.recordsFolder() / recordName);
    // Header, level, seven answers, the set's menu line, level, two answers, menu line.
    QCOMPARE(desktopRecord.count("\r\n"), 14);
    QCOMPARE(fileBytes(serverRecords / recordName), desktopRecord);
    const QStringList copies = entriesUnder(drill.copiesFolder());
    QCOMPARE(copies.size(), 1);
    const fs::path copyName = fs::path(copies.first().toStdU16String());
    QCOMPARE(fileBytes(serverCopies / copyName), fileBytes(drill.copiesFolder() / copyName));
    QCOMPARE(fileBytes(drill.copiesFolder() / copyName), desktopRecord);
}

QTEST_MAIN(TestSameBytes)
#include "test_same_bytes.moc"
