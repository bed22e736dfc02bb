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
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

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

} // namespace

class TestShare : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void aSetGoesOnAfterTheShareDrops_data();
    void aSetGoesOnAfterTheShareDrops();
    void theReportLivesThroughTheShareDroppingMidRead();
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
    pupil.check(answer);
    QCOMPARE(platform.beeps, 1);
    QCOMPARE(pupil.problem(), problem);
    QCOMPARE(pupil.answerText(), answer);
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY2(platform.messages.front().startsWith(kFolderGone), qPrintable(platform.messages.front()));
    QVERIFY(platform.messages.front().endsWith(QString::fromStdString(share.mountPoint().string())));
    if (!reconnect)
        QCOMPARE(entriesUnder(share.mountPoint()), QStringList()); // nothing in the empty mount point
    // The answer line is in neither file: a record off the share had it taken back out.
    QCOMPARE(linesOf(remoteRecord).size(), 3);
    QCOMPARE(linesOf(remoteCopy).size(), 3);

    QVERIFY(share.restore());
    pupil.form.lanes[0].checkButton->click();
    QCOMPARE(platform.beeps, 2);
    for (int guard = 0; guard < 2 * kSetLength && pupil.form.lanes[0].perfectPanel->isHidden(); ++guard)
        pupil.check(pupil.rightText());
    QVERIFY(!pupil.form.lanes[0].perfectPanel->isHidden());
    QCOMPARE(platform.messages.size(), 1);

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

QTEST_MAIN(TestShare)
#include "test_share.moc"
