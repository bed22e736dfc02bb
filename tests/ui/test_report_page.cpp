// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report's HTML page of the sample folder in a real browser (headless Chromium): the
// screenshot shows the class table's cells in their colours and a dot for every point of every
// pupil's charts, and printing gives one A4 page for the class and one for each pupil. A class of
// 36, one with a name of 200 characters and one with 40 sets, prints with the class table's
// header on its continuation page and each pupil still on one page (read with poppler's
// pdftotext). The screenshot stays in the test's working folder as report-page.png, and the
// class's PDF as report-class.pdf, for a person to look at.

#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "report/colours.h"
#include "report/folder_reading.h"
#include "report/html_page.h"
#include "report_pixels.h"
#include "report_sample.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

namespace {

// Chromium as a throw-away browser: its own empty profile, no network of its own, no sandbox
// (the tests run as root in CI).
bool runChromium(const QString& profile, const QStringList& output, const QString& page)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(chromium,
                  QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                              "--disable-background-networking", "--disable-component-update", "--disable-sync",
                              "--hide-scrollbars", "--user-data-dir=" + profile} +
                      output + QStringList{QUrl::fromLocalFile(page).toString()});
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestReportPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef _WIN32
        QSKIP("the page is printed by Debian's Chromium, which a Windows build cannot start");
#endif
        if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
            QSKIP("chromium is not installed (scripts/test installs it)");
        QVERIFY(dir.isValid());
        const std::filesystem::path folder = std::filesystem::path(dir.path().toStdU16String()) / "records";
        std::filesystem::create_directories(folder);
        report_sample::writeSampleFolder(folder);
        const report::FolderReading reading = report::readFolder(folder);
        QCOMPARE(reading.files.size(), std::size_t(5));
        page = dir.filePath(QStringLiteral("report.html"));
        std::ofstream(page.toStdString(), std::ios::binary) << report::reportPage(reading.files, {}, "records");
    }

    void showsTheClassTableAndEveryChartPoint()
    {
        const QString shot = QDir::current().filePath(QStringLiteral("report-page.png"));
        QFile::remove(shot);
        // Tall enough for the whole page of three pupils.
        QVERIFY(runChromium(dir.filePath(QStringLiteral("profile-screenshot")),
                            {"--screenshot=" + shot, "--window-size=1000,3600"}, page));
        const QImage image(shot);
        QVERIFY(!image.isNull());

        // One patch per cell of each band, and one in the legend.
        constexpr int kCellPixels = 400;
        QCOMPARE(patchesOf(image, report::shareBand(0.8).colour, kCellPixels), 2 + 1);
        QCOMPARE(patchesOf(image, report::shareBand(0.2).colour, kCellPixels), 1 + 1);
        QCOMPARE(patchesOf(image, report::shareBand(0.6).colour, kCellPixels), 1 + 1);
        QCOMPARE(patchesOf(image, report::shareBand(1.0).colour, kCellPixels), 1 + 1);

        // Each pupil has two charts; a marker per date and level: あきら level 1 on two dates and
        // level 2 on one, さくら levels 1 and 2 on one, たけし level 3 on one; and one in each
        // chart's legend for each level drawn.
        QCOMPARE(patchesOf(image, report::levelColour(1)), 2 * (2 + 1) + 2 * 2);
        QCOMPARE(patchesOf(image, report::levelColour(2)), 2 * (1 + 1) + 2 * 2);
        QCOMPARE(patchesOf(image, report::levelColour(3)), 2 * 1 + 2);
        QCOMPARE(patchesOf(image, report::levelColour(4)), 0);
    }

    void printsAPagePerPupil()
    {
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(runChromium(dir.filePath(QStringLiteral("profile-print")),
                            {"--print-to-pdf=" + pdf, "--no-pdf-header-footer"}, page));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The page count of the PDF's page tree (its largest /Count), and each page's size: A4 is
        // 595 x 842 points.
        int pages = 0;
        const QRegularExpression count(QStringLiteral("/Count (\\d+)"));
        for (auto match = count.globalMatch(QString::fromLatin1(bytes)); match.hasNext();)
            pages = std::max(pages, match.next().captured(1).toInt());
        QCOMPARE(pages, 1 + 3);
        QCOMPARE(int(bytes.count("/MediaBox [0 0 594.95996 841.91998]")), pages);
    }

    void printsEachPupilOnOnePageAndRepeatsHeaders()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (scripts/test installs poppler-utils)");
        const std::filesystem::path folder = std::filesystem::path(dir.path().toStdU16String()) / "class";
        std::filesystem::create_directories(folder);
        const std::string longName(200, 'M');
        for (int pupil = 0; pupil < 36; ++pupil) {
            const std::string name = pupil == 0 ? longName : "せいと" + std::to_string(pupil);
            std::vector<std::string> lines = {headerLine(name)};
            // The second pupil worked 40 sets; the others one.
            for (int set = 0; set < (pupil == 1 ? 40 : 1); ++set) {
                const std::vector<std::string> setLines = report_sample::setLines(
                    1 + set % 3, 9 * 3600 + set * 600, {{"3.6 X 7 =", "25.2", 'o'}, {"4.2 X 8 =", "33.6", 'a'}});
                lines.insert(lines.end(), setLines.begin(), setLines.end());
            }
            report_sample::writeFile(folder / pathFromUtf8("p" + std::to_string(pupil) + "_1202_0900.REC"),
                                     report_sample::recordBytes(lines));
        }
        const report::FolderReading reading = report::readFolder(folder);
        const QString page = dir.filePath(QStringLiteral("class.html"));
        std::ofstream(page.toStdString(), std::ios::binary) << report::reportPage(reading.files, {}, "class");
        const QString pdf = QDir::current().filePath(QStringLiteral("report-class.pdf"));
        QFile::remove(pdf);
        QVERIFY(runChromium(dir.filePath(QStringLiteral("profile-class")),
                            {"--print-to-pdf=" + pdf, "--no-pdf-header-footer"}, page));

        // The text of each page.
        QStringList texts;
        for (int number = 1;; ++number) {
            QProcess process;
            process.start(QStringLiteral("pdftotext"),
                          {"-f", QString::number(number), "-l", QString::number(number), "-layout", pdf, "-"});
            QVERIFY(process.waitForFinished(60000));
            if (process.exitCode() != 0)
                break;
            texts << QString::fromUtf8(process.readAllStandardOutput());
        }
        // Each pupil's page opens with its sets; every one of the 36 stands on a page of its own,
        // the last 36 pages.
        const QString setsHeading = QStringLiteral("セット(新しい順)");
        QVERIFY2(texts.size() > 36, qPrintable(QString::number(texts.size())));
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(int(texts[i].count(setsHeading)), i >= texts.size() - 36 ? 1 : 0);
        // The pupil of 40 sets: the latest 20, and a line saying how many more.
        bool cut = false;
        for (const QString& text : texts)
            cut = cut || text.contains(QStringLiteral("ほか 20 セット"));
        QVERIFY(cut);
        // The class table runs over two pages at least, its header on each; its last level's
        // column stays on the page beside the long name, which is cut.
        const QString header = QStringLiteral("最後の日");
        QVERIFY(texts[0].contains(header) && texts[1].contains(header));
        QVERIFY(texts[1].contains(QStringLiteral("せいと")));
        QVERIFY(texts[0].contains(QStringLiteral("レベル10")));
        QVERIFY(!texts[0].contains(QString::fromStdString(std::string(60, 'M'))));
    }

private:
    QTemporaryDir dir;
    QString page;
};

QTEST_GUILESS_MAIN(TestReportPage)

#include "test_report_page.moc"
