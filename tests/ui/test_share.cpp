// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Records on a network share that drops, on a real network file system: sshfs mounted from an
// sshd of the test's own on the loopback address (loopback_share.h). An installed drill keeps
// the record folder, or the copy folder, on the share; the connection is cut in the middle of a
// set. Without sshfs's reconnect the mount vanishes and leaves its empty mount point; with it the
// share stays mounted and does not answer. Either way the check writes nothing anywhere, says
// what happened, and keeps the pupil's place; once the share is back the pupil goes on, and each
// file holds every event once. The teacher's report reads a folder on the share and lives
// through its dropping mid-read.

#include "loopback_share.h"
#include "records/cp932.h"
#include "records/record_lines.h"
#include "ui_support.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

namespace {

const QString kFolderGone = QStringLiteral("記録をのこすフォルダが見つかりません。");
constexpr int kSetLength = 5;
constexpr int kReportFiles = 3000;

// The folder text of a folder: its path and a separator.
std::string folderText(const fs::path& folder) { return (folder / "").string(); }

// An installed drill whose user's RECDRV.DAT names the two folders.
struct InstalledDrill {
    InstalledDrill(const fs::path& recordFolder, const fs::path& copyFolder) : drill({}, false)
    {
        const InstalledPlaces places{drill.folder() / "config", drill.folder() / "etc", drill.folder() / "home"};
        fs::create_directories(places.userConfigFolder);
        writeFile(places.userConfigFolder / "RECDRV.DAT",
                  folderText(recordFolder) + "\r\n" + folderText(copyFolder) + "\r\n");
        drill.platform->installed = places;
        drill.form = std::make_unique<MainWindow>(*drill.platform);
    }
    DrillFixture drill;
};

// How long the server hangs in the lane tests: short in the test run, long in scripts/soak.
int pauseMs()
{
    const int fromSoak = qEnvironmentVariableIntValue("MIRUTEKA_SHARE_PAUSE_MS");
    return fromSoak > 0 ? fromSoak : 2500;
}

const QString kWaiting = QStringLiteral("記録しています。");
const QString kNotAnswering = QStringLiteral("記録をのこすフォルダが応答しません。");
const QString kBackToName = QStringLiteral("名前の画面にもどりますか？");

// The lane's band on the screen, where its messages stand.
QRect bandOnScreen(MainWindow& window, int lane)
{
    const QWidget& menu = *window.lanes[lane].controls.levelMenu;
    return QRect(menu.mapToGlobal(QPoint(0, 0)), menu.size());
}

} // namespace

class TestShare : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void aSetGoesOnAfterTheShareDrops_data();
    void aSetGoesOnAfterTheShareDrops();
    void theReportLivesThroughTheShareDroppingMidRead();
    void aLaneWaitsForAServerThatHangs_data();
    void aLaneWaitsForAServerThatHangs();
    void aStartIntoAnEmptyMountPointIsRefused();
    void aLaneStartedIntoAnEmptyMountPointGetsBackToItsName();
};

void TestShare::aSetGoesOnAfterTheShareDrops_data()
{
    QTest::addColumn<bool>("recordOnShare");
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("record folder on the share, mount vanishes") << true << false;
    QTest::newRow("copy folder on the share, mount vanishes") << false << false;
    QTest::newRow("record folder on the share, sshfs reconnects") << true << true;
    QTest::newRow("copy folder on the share, sshfs reconnects") << false << true;
}

void TestShare::aSetGoesOnAfterTheShareDrops()
{
    QFETCH(bool, recordOnShare);
    QFETCH(bool, reconnect);
    LoopbackShare share(reconnect);
    if (!share.ready())
        QSKIP(qPrintable(share.why()));
    QElapsedTimer timer;
    timer.start();

    const fs::path local = share.remote().parent_path() / "local";
    fs::create_directory(local);
    InstalledDrill installed(recordOnShare ? share.mountPoint() : local, recordOnShare ? local : share.mountPoint());
    ScriptedPlatform& platform = *installed.drill.platform;
    Pupil pupil = pupilOf(installed.drill, 0);
    pupil.start(QStringLiteral("TARO"));
    pupil.pressLevel(1);
    pupil.check(pupil.rightText());
    QCOMPARE(platform.beeps, 1);
    QVERIFY(platform.messages.isEmpty());
    const fs::path remoteRecord = (recordOnShare ? share.remote() : local) / "TARO_1211_1000.REC";
    const fs::path remoteCopy = (recordOnShare ? local : share.remote()) / "TARO.dat";
    QCOMPARE(linesOf(remoteRecord).size(), 3);

    QVERIFY(share.cut());
    const int problem = pupil.problem();
    const QString answer = pupil.rightText();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^check \\(10 attempts\\): ")));
    platform.answerNext(false); // where the folder has moved, the lane stays at its problem all the same
    pupil.check(answer);
    QCOMPARE(platform.beeps, 1);
    QCOMPARE(pupil.problem(), problem);
    QCOMPARE(pupil.answerText(), answer);
    const QStringList told = platform.messages + platform.questions;
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.front().startsWith(kFolderGone), qPrintable(told.front()));
    QVERIFY(told.front().contains(QString::fromStdString(share.mountPoint().string())));
    if (!reconnect)
        QCOMPARE(entriesUnder(share.mountPoint()), QStringList()); // nothing in the empty mount point
    // The answer line is in neither file: a record off the share had it taken back out.
    QCOMPARE(linesOf(remoteRecord).size(), 3);
    QCOMPARE(linesOf(remoteCopy).size(), 3);

    QVERIFY(share.restore());
    pupil.form.lanes[0].controls.checkButton->click();
    QCOMPARE(platform.beeps, 2);
    for (int guard = 0; guard < 2 * kSetLength && pupil.form.lanes[0].controls.perfectPanel->isHidden(); ++guard)
        pupil.check(pupil.rightText());
    QVERIFY(!pupil.form.lanes[0].controls.perfectPanel->isHidden());
    QCOMPARE(platform.messages.size() + platform.questions.size(), 1);

    // Header, level start, one right answer for each problem, menu return: each once, in order,
    // the same in both files.
    const QStringList lines = linesOf(remoteRecord);
    QCOMPARE(lines.size(), 2 + kSetLength + 1);
    QCOMPARE(lines.front(), QStringLiteral("ミルテカ 'TARO'"));
    QCOMPARE(lines[1], QString::fromStdString(levelStartLine(1, "10:00:00")));
    for (int n = 1; n <= kSetLength; ++n)
        QVERIFY2(lines[1 + n].contains(QStringLiteral(",○,")), qPrintable(lines[1 + n]));
    QCOMPARE(lines.mid(2, kSetLength).removeDuplicates(), qsizetype(0));
    QVERIFY(lines.back().startsWith(QStringLiteral("レベル01,'メニューへもどる'")));
    QCOMPARE(linesOf(remoteCopy), lines);
    qInfo("%s: %lld ms, with one cut and the share back", QTest::currentDataTag(), timer.elapsed());
}

// The report's command line reads a folder of record files on the share whole; then, read again
// with nothing cached, the share drops part way: the report ends by itself, without a crash,
// either reading what it could or saying that the folder cannot be read.
void TestShare::theReportLivesThroughTheShareDroppingMidRead()
{
    LoopbackShare share(false);
    if (!share.ready())
        QSKIP(qPrintable(share.why()));
    const std::string file = toCp932(headerLine("たろう")) + "\r\n" + toCp932(levelStartLine(1, "10:15:30")) + "\r\n" +
                             toCp932(answerLine("3.6 X 7 = ", "25.2", true, 12, 12)) + "\r\n";
    for (int k = 0; k < kReportFiles; ++k)
        writeFile(share.remote() / ("P" + std::to_string(k) + "_1211_1000.REC"), file);

    QTemporaryDir caches;
    const auto runReport = [&](const QString& cache, int cutAfterMs) {
        QProcess report;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), caches.path() + QLatin1Char('/') + cache);
        report.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        report.start(QStringLiteral(MIRUTEKA_REPORT_PROGRAM),
                     {QString::fromStdString(share.mountPoint().string()), QStringLiteral("--csv"),
                      caches.path() + QStringLiteral("/class.csv")});
        if (cutAfterMs >= 0) {
            QThread::msleep(cutAfterMs);
            share.cut();
        }
        const bool ended = report.waitForFinished(120000);
        qInfo("report %s: %lld ms, exit %d, %s", cutAfterMs >= 0 ? "with the share dropping" : "whole", timer.elapsed(),
              report.exitCode(), report.readAllStandardOutput().trimmed().constData());
        return ended && report.exitStatus() == QProcess::NormalExit ? report.exitCode() : -1;
    };
    QCOMPARE(runReport(QStringLiteral("first"), -1), 0);
    const int dropped = runReport(QStringLiteral("second"), 300);
    QVERIFY2(dropped == 0 || dropped == 1, qPrintable(QString::number(dropped)));
    QVERIFY(!share.mounted());
}

void TestShare::aLaneWaitsForAServerThatHangs_data()
{
    QTest::addColumn<bool>("recordOnShare");
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("record folder on the share") << true << false;
    QTest::newRow("copy folder on the share") << false << false;
    QTest::newRow("record folder on the share, sshfs reconnects") << true << true;
    QTest::newRow("copy folder on the share, sshfs reconnects") << false << true;
}

// The server hangs while lane 1 checks an answer: lane 1 shows that it waits, then that its
// folder does not answer, and takes no second press; lane 2 types on meanwhile. When the server
// answers, lane 1's answer is written once and its set goes on.
void TestShare::aLaneWaitsForAServerThatHangs()
{
    QFETCH(bool, recordOnShare);
    QFETCH(bool, reconnect);
    LoopbackShare share(reconnect);
    if (!share.ready())
        QSKIP(qPrintable(share.why()));
    const fs::path local = share.remote().parent_path() / "local";
    fs::create_directory(local);
    InstalledDrill installed(recordOnShare ? share.mountPoint() : local, recordOnShare ? local : share.mountPoint());
    ScriptedPlatform& platform = *installed.drill.platform;
    MainWindow& window = *installed.drill.form;
    Pupil taro = pupilOf(installed.drill, 0);
    Pupil hanako = pupilOf(installed.drill, 1);
    taro.start(QStringLiteral("TARO"));
    taro.pressLevel(1);
    hanako.start(QStringLiteral("HANAKO"));
    hanako.pressLevel(1);
    taro.check(taro.rightText());
    const fs::path remoteRecord = (recordOnShare ? share.remote() : local) / "TARO_1211_1000.REC";
    const fs::path remoteCopy = (recordOnShare ? local : share.remote()) / "TARO.dat";
    QCOMPARE(linesOf(remoteRecord).size(), 3);

    // Up to here every write was waited for, however slow the share; from here the window waits
    // for a write only as long as it does for a pupil.
    platform.writeTiming = {std::chrono::milliseconds(50), std::chrono::milliseconds(300),
                            std::chrono::milliseconds(std::min(5000, pauseMs() / 2))};
    QVERIFY(share.pause());
    QElapsedTimer paused;
    paused.start();
    const int problem = taro.problem();
    taro.check(taro.rightText());
    const qint64 checkMs = paused.elapsed();
    QLabel& note = *window.lanes[0].controls.waitNote;
    QTRY_VERIFY(!note.isHidden());
    QVERIFY2(note.text().startsWith(kWaiting), qPrintable(note.text()));
    window.lanes[0].controls.checkButton->click(); // held: no second write
    QTRY_VERIFY_WITH_TIMEOUT(note.text().startsWith(kNotAnswering), 10000);
    QVERIFY(note.text().contains(QString::fromStdString(share.mountPoint().string())));
    QVERIFY(note.geometry().intersects(window.lanes[0].controls.levelMenu->geometry()));

    // Another lane meanwhile: a key press, drawn at once.
    QElapsedTimer press;
    press.start();
    hanako.type(QStringLiteral("7"));
    const qint64 pressMs = press.elapsed();
    QCOMPARE(hanako.answerText(), QStringLiteral("7"));
    QVERIFY(window.lanes[1].controls.waitNote->isHidden());
    QVERIFY2(pressMs < 1000, qPrintable(QString::number(pressMs)));

    QTest::qWait(int(std::max<qint64>(0, pauseMs() - paused.elapsed())));
    QCOMPARE(taro.problem(), problem); // still waiting
    QVERIFY(share.resume());
    QTRY_VERIFY_WITH_TIMEOUT(note.isHidden(), 60000);
    const qint64 waitedMs = paused.elapsed();
    QCOMPARE(taro.problem(), problem + 1);
    QVERIFY(platform.messages.isEmpty());
    const QStringList lines = linesOf(remoteRecord);
    QCOMPARE(lines.size(), 4); // header, level start, the two answers: each once
    QCOMPARE(lines.mid(2).removeDuplicates(), qsizetype(0));
    QCOMPARE(linesOf(remoteCopy), lines);
    qInfo("%s: the check held the window %lld ms; a key press in lane 2 took %lld ms while the server hung "
          "(paused %d ms, lane 1 waited %lld ms)",
          QTest::currentDataTag(), checkMs, pressMs, pauseMs(), waitedMs);
}

// A Start made while the share is not mounted, where the system's table names its mount point:
// refused, nothing written into the empty mount point, and a Start once the share is back works.
void TestShare::aStartIntoAnEmptyMountPointIsRefused()
{
    LoopbackShare share(false);
    if (!share.ready())
        QSKIP(qPrintable(share.why()));
    const fs::path local = share.remote().parent_path() / "local";
    fs::create_directory(local);
    InstalledDrill installed(share.mountPoint(), local);
    ScriptedPlatform& platform = *installed.drill.platform;
    MainWindow& window = *installed.drill.form;
    const fs::path fstab = installed.drill.folder() / "fstab";
    writeFile(fstab, "# the class's share\nroot@127.0.0.1:/kiroku " + share.mountPoint().string() +
                         " fuse.sshfs noauto,_netdev 0 0\n");
    platform.fstab = fstab;
    QVERIFY(share.cut());

    Pupil taro = pupilOf(installed.drill, 2);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Start: folder in a mount point")));
    taro.start(QStringLiteral("TARO"));
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY2(platform.messages.front().startsWith(kFolderGone), qPrintable(platform.messages.front()));
    QVERIFY(platform.messages.front().endsWith(QString::fromStdString(share.mountPoint().string())));
    QCOMPARE(platform.messageAreas.size(), 1);
    QCOMPARE(platform.messageAreas.front(), bandOnScreen(window, 2));
    QVERIFY(!window.lanes[2].controls.namePanel->isHidden());
    QCOMPARE(entriesUnder(share.mountPoint()), QStringList());

    QVERIFY(share.restore());
    window.lanes[2].controls.startButton->click();
    QVERIFY(window.lanes[2].controls.namePanel->isHidden());
    QCOMPARE(linesOf(share.remote() / "TARO_1211_1000.REC"), QStringList{QStringLiteral("ミルテカ 'TARO'")});
}

// A Start made while the share is not mounted, where nothing tells the empty mount point from a
// folder: once the share is back, the level buttons find the folder moved, and the lane's pupil
// is offered the way back to the name panel, the name kept, and starts again on the share.
void TestShare::aLaneStartedIntoAnEmptyMountPointGetsBackToItsName()
{
    LoopbackShare share(false);
    if (!share.ready())
        QSKIP(qPrintable(share.why()));
    const fs::path local = share.remote().parent_path() / "local";
    fs::create_directory(local);
    InstalledDrill installed(share.mountPoint(), local);
    ScriptedPlatform& platform = *installed.drill.platform;
    MainWindow& window = *installed.drill.form;
    QVERIFY(share.cut());
    Pupil taro = pupilOf(installed.drill, 1);
    taro.start(QStringLiteral("TARO"));
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(entriesUnder(share.mountPoint()), QStringList{QStringLiteral("TARO_1211_1000.REC")});

    QVERIFY(share.restore());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^level start: folder no longer")));
    platform.answerNext(false);
    taro.pressLevel(1);
    QCOMPARE(platform.questions.size(), 1);
    QVERIFY2(platform.questions.front().startsWith(kFolderGone), qPrintable(platform.questions.front()));
    QVERIFY(platform.questions.front().endsWith(kBackToName));
    QCOMPARE(platform.questionAreas.front(), bandOnScreen(window, 1));
    QVERIFY(!window.lanes[1].controls.levelMenu->isHidden()); // いいえ: the lane stays where it was

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^level start: folder no longer")));
    platform.answerNext(true);
    taro.pressLevel(1);
    QVERIFY(!window.lanes[1].controls.namePanel->isHidden());
    QCOMPARE(window.lanes[1].controls.nameBox->text(), QStringLiteral("TARO"));
    window.lanes[1].controls.startButton->click();
    taro.pressLevel(1);
    QVERIFY(!window.lanes[1].controls.keypad->isHidden());
    QCOMPARE(linesOf(share.remote() / "TARO_1211_1000.REC").size(), 2);
}

QTEST_MAIN(TestShare)
#include "test_share.moc"
