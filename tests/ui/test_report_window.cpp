// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's report window on the sample folder: the class table with its figures, colours
// and sorting, one pupil's charts, the filters, what could not be read, and a folder that is
// not there.

#include "report/colours.h"
#include "report/report_texts.h"
#include "report_pixels.h"
#include "report_sample.h"
#include "report_window/class_table_model.h"
#include "report_window/report_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSvgWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::filesystem::path pathOf(const QTemporaryDir& dir, const char* name)
{
    return std::filesystem::path(dir.path().toStdU16String()) / name;
}

QString cell(const ClassTableModel& model, int row, int column, int role = Qt::DisplayRole)
{
    const QVariant value = model.data(model.index(row, column), role);
    return role == Qt::BackgroundRole ? value.value<QBrush>().color().name() : value.toString();
}

QStringList names(const ClassTableModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << cell(model, row, ClassTableModel::kNameColumn);
    return list;
}

QString hex(report::Rgb colour) { return QString::fromStdString(report::hexColour(colour)); }

int dots(QSvgWidget* chart, int level) { return patchesOf(chart->grab().toImage(), report::levelColour(level)); }

// Clicks a column's title, as a teacher sorts the table.
void clickTitle(QTableView* view, int column)
{
    QHeaderView* header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        std::filesystem::create_directories(pathOf(dir, "records"));
        report_sample::writeSampleFolder(pathOf(dir, "records"));
        window = std::make_unique<ReportWindow>(pathOf(dir, "cache"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void readsInTheBackgroundAndShowsTheClass()
    {
        window->openFolder(pathOf(dir, "records"));
        // While it reads, the bar and the cancel button show and the exports wait.
        QVERIFY(window->reading());
        QVERIFY(window->progressBar->isVisible());
        QVERIFY(window->cancelButton->isVisible());
        QVERIFY(!window->htmlButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        QVERIFY(!window->progressBar->isVisible());
        QVERIFY(window->htmlButton->isEnabled());
        QCOMPARE(window->statusLabel->text(),
                 QStringLiteral("記録ファイル 5、児童 3 人、問題 25、読めなかった行 1、読めなかったファイル 1"));

        const ClassTableModel& model = *window->classModel;
        QCOMPARE(names(model), QStringList({"あきら", "さくら", "たけし"}));
        QCOMPARE(cell(model, 0, ClassTableModel::kLastDayColumn), QStringLiteral("2024/12/09"));
        const int level1 = ClassTableModel::kFirstLevelColumn, level2 = level1 + 1, level3 = level1 + 2;
        QCOMPARE(cell(model, 0, level1), QStringLiteral("10問\n○80%\n×10%\n10秒"));
        QCOMPARE(cell(model, 1, level1), QStringLiteral("5問\n○20%\n×40%\n20秒"));
        QCOMPARE(cell(model, 2, level3), QStringLiteral("3問\n○67%\n×0%\n10秒"));
        QCOMPARE(cell(model, 2, level1), QString());
        // Cells wear the colour of their share right at the first try.
        QCOMPARE(cell(model, 0, level1, Qt::BackgroundRole), hex(report::shareBand(0.8).colour));
        QCOMPARE(cell(model, 1, level1, Qt::BackgroundRole), hex(report::shareBand(0.2).colour));
        QCOMPARE(cell(model, 1, level2, Qt::BackgroundRole), hex(report::shareBand(1.0).colour));
        QCOMPARE(cell(model, 2, level1, Qt::BackgroundRole), hex(report::kNoProblemsColour));
        QCOMPARE(model.headerData(level1, Qt::Horizontal).toString(), QStringLiteral("レベル1"));

        // The view paints them: one patch of each band colour per cell in that band (the holes
        // of letters such as ○ are far smaller than a cell).
        const QImage table = window->classView->viewport()->grab().toImage();
        constexpr int kCellPixels = 400;
        QCOMPARE(patchesOf(table, report::shareBand(0.8).colour, kCellPixels), 2);
        QCOMPARE(patchesOf(table, report::shareBand(0.2).colour, kCellPixels), 1);
        QCOMPARE(patchesOf(table, report::shareBand(0.6).colour, kCellPixels), 1);
        QCOMPARE(patchesOf(table, report::shareBand(1.0).colour, kCellPixels), 1);

        // The problems the class missed most, counted once their tab is looked at.
        QCOMPARE(window->classMissedTable->rowCount(), 0);
        window->tabs->setCurrentWidget(window->classMissedTable);
        QCOMPARE(window->classMissedTable->rowCount(), 4 + 1 + 1);
        QCOMPARE(window->classMissedTable->item(0, 1)->text(), QStringLiteral("6.1 X 3 ="));
        QCOMPARE(window->classMissedTable->item(0, 2)->text(), QStringLiteral("2"));
        QCOMPARE(window->classMissedTable->item(5, 1)->text(), QStringLiteral("34.5 X 678 ="));
        window->levelChecks[1]->setChecked(false);
        QCOMPARE(window->classMissedTable->rowCount(), 1 + 1);
        window->levelChecks[1]->setChecked(true);

        // What could not be read, file by file.
        QCOMPARE(window->issuesTable->rowCount(), 2);
        QCOMPARE(window->issuesTable->item(1, 0)->text(), QStringLiteral("たけし_1203_1400.rec"));
        QCOMPARE(window->issuesTable->item(1, 1)->text(), QStringLiteral("文字化けした行 1"));
    }

    void keepsTheReadingsForTheNextOpening()
    {
        const std::filesystem::path cache = report::cacheFileFor(pathOf(dir, "cache"), pathOf(dir, "records"));
        std::filesystem::remove(cache);
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        // Written once the figures show, while the window stays open.
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(cache), 10000);
        report::ReadOptions withCache;
        withCache.cacheFile = cache;
        QCOMPARE(report::readFolder(pathOf(dir, "records"), withCache).filesRead, std::size_t(0));
    }

    void sortsByAnyColumn()
    {
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        const ClassTableModel& model = *window->classModel;
        const int level1 = ClassTableModel::kFirstLevelColumn;

        clickTitle(window->classView, level1); // by the share right at the first try, ascending
        QCOMPARE(names(model), QStringList({"さくら", "あきら", "たけし"}));
        clickTitle(window->classView, level1); // descending; a pupil with nothing there stays last
        QCOMPARE(names(model), QStringList({"あきら", "さくら", "たけし"}));
        window->sortFigureChoice->setCurrentText(QString::fromUtf8(report::kGivenUpTitle.data()));
        QCOMPARE(names(model), QStringList({"さくら", "あきら", "たけし"}));
        clickTitle(window->classView, ClassTableModel::kLastDayColumn);
        QCOMPARE(names(model), QStringList({"さくら", "たけし", "あきら"}));
        clickTitle(window->classView, ClassTableModel::kNameColumn);
        QCOMPARE(names(model), QStringList({"あきら", "さくら", "たけし"}));
    }

    void drawsOnePupilsCharts()
    {
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        window->tabs->setCurrentIndex(1);
        window->pupilChoice->setCurrentText(QStringLiteral("あきら"));
        // A dot for each date a level was done: level 1 on 12/02 and 12/09, level 2 on 12/09.
        for (QSvgWidget* chart : {window->shareChart, window->secondsChart}) {
            QCOMPARE(dots(chart, 1), 2);
            QCOMPARE(dots(chart, 2), 1);
            QCOMPARE(dots(chart, 3), 0);
        }
        QCOMPARE(window->setsTable->rowCount(), 3);
        QCOMPARE(window->setsTable->item(0, 3)->text(), QStringLiteral("○△○×○"));
        QCOMPARE(window->pupilMissedTable->item(0, 1)->text(), QStringLiteral("6.1 X 3 ="));

        window->pupilChoice->setCurrentText(QStringLiteral("さくら"));
        QCOMPARE(dots(window->shareChart, 1), 1);
        QCOMPARE(dots(window->shareChart, 2), 1);
        QCOMPARE(window->setsTable->item(1, 3)->text(), QStringLiteral("○ (途中 1)"));

        // A double click on a name in the class table opens that pupil.
        window->tabs->setCurrentIndex(0);
        const QModelIndex takeshi = window->classModel->index(2, 0);
        const QRect where = window->classView->visualRect(takeshi);
        // A real double click: press and release, then the second press comes as the double click.
        QTest::mouseClick(window->classView->viewport(), Qt::LeftButton, {}, where.center());
        QTest::mouseDClick(window->classView->viewport(), Qt::LeftButton, {}, where.center());
        QCOMPARE(window->tabs->currentIndex(), 1);
        QCOMPARE(window->pupilChoice->currentText(), QStringLiteral("たけし"));
        QCOMPARE(dots(window->shareChart, 3), 1);
    }

    void filtersByLevelsAndDates()
    {
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        window->pupilChoice->setCurrentText(QStringLiteral("あきら"));
        // The period starts as the whole period of the records.
        QCOMPARE(window->firstDateEdit->date(), QDate(2024, 12, 2));
        QCOMPARE(window->lastDateEdit->date(), QDate(2024, 12, 9));

        window->levelChecks[1]->setChecked(false);
        QCOMPARE(window->classModel->rows()[0].levels[1].done, 0u);
        QCOMPARE(dots(window->shareChart, 1), 0);
        QCOMPARE(dots(window->shareChart, 2), 1);
        window->levelChecks[1]->setChecked(true);

        window->dateRangeCheck->setChecked(true);
        window->firstDateEdit->setDate(QDate(2024, 12, 3));
        QCOMPARE(names(*window->classModel), QStringList({"あきら", "たけし"}));
        QCOMPARE(window->classModel->rows()[0].levels[1].done, 5u);
        QCOMPARE(dots(window->shareChart, 1), 1);
        window->dateRangeCheck->setChecked(false);
        QCOMPARE(names(*window->classModel), QStringList({"あきら", "さくら", "たけし"}));
    }

    void aFolderThatIsNotThere()
    {
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        window->openFolder(pathOf(dir, "missing"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        QVERIFY(window->statusLabel->text().startsWith(QStringLiteral("フォルダを読めません: ")));
        QCOMPARE(window->classModel->rowCount(), 0);

        window->openFolder(std::nullopt); // RECDRV.DAT names a drive this system does not have
        QVERIFY(window->statusLabel->text().startsWith(QStringLiteral("記録のフォルダがありません。")));
    }

private:
    QTemporaryDir dir;
    std::unique_ptr<ReportWindow> window;
};

QTEST_MAIN(TestReportWindow)

#include "test_report_window.moc"
