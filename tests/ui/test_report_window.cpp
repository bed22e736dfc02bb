// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's report window on the sample folder: the class table with its figures, colours
// and sorting, one pupil's charts, the filters, what could not be read and what to do about it,
// a folder that is not there, lines written while the window is open, and the window's layout
// at two sizes; on a folder of wrong answers of known kinds, the kinds of mistakes and the
// spellings of a name.

#include "records/cp932.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "report/class_misses.h"
#include "report/colours.h"
#include "report/mistakes.h"
#include "report/report_texts.h"
#include "report_pixels.h"
#include "report_sample.h"
#include "report_window/at_work_page.h"
#include "report_window/chart_view.h"
#include "report_window/class_missed_page.h"
#include "report_window/class_mistakes_page.h"
#include "report_window/class_page.h"
#include "report_window/class_table_model.h"
#include "report_window/pupil_page.h"
#include "report_window/qt_text.h"
#include "report_window/report_window.h"
#include "report_window/unread_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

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

// The markers of a level inside a chart's plot.
int dots(ChartView* chart, int level)
{
    const report::Box plot = chart->layout().plot;
    const QRect area = QRectF(plot.x, plot.y, plot.width, plot.height).toAlignedRect().adjusted(-6, -6, 6, 6);
    return patchesOf(chart->grab().toImage().copy(area), report::levelColour(level));
}

// Appends bytes to a file, as the drill writes a line (or only part of one).
void append(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}
std::string lineBytes(const std::string& line) { return toCp932(line) + "\r\n"; }

// A set at a level of one problem, answered wrong with each of `typed` in turn and then right;
// each wrong answer starts the problem anew, so that it is never given up.
std::vector<std::string> wrongThenRight(int level, const std::string& problem, const std::string& right,
                                        const std::vector<std::string>& typed)
{
    std::vector<std::string> lines = {levelStartLine(level, "10:00:00")};
    long total = 0;
    for (const std::string& wrong : typed) {
        lines.push_back(answerLine(problem + " ", wrong, false, total += 10, 10));
        lines.push_back(answerLine(problem + " ", right, true, total += 10, 20));
    }
    lines.push_back(menuReturnLine("10:05:00"));
    return lines;
}

// The texts of a table's column.
QStringList column(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// The width a cell's text has, over every column its span takes.
int spannedWidth(const QTableWidget* table, int row, int column)
{
    int width = 0;
    for (int spanned = column; spanned < column + table->columnSpan(row, column); ++spanned)
        width += table->columnWidth(spanned);
    return width;
}

bool isBold(const QTableWidgetItem* item) { return item->font().bold(); }

// Clicks a column's title, as a teacher sorts the table.
void clickTitle(QTableView* view, int column)
{
    QHeaderView* header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

} // namespace

// Takes the file addresses the window asks the system to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened = url; }

public:
    QUrl opened;
};

class TestReportWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); } // the report's settings apart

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
        QCOMPARE(
            window->statusLabel->text(),
            QStringLiteral(
                "記録ファイル 5、児童 3 人、問題 24、途中でやめた問題 1、読めなかった行 1、読めなかったファイル 1"));

        const ClassTableModel& model = *window->classPage->model;
        QCOMPARE(names(model), QStringList({"あきら", "さくら", "たけし"}));
        QCOMPARE(cell(model, 0, ClassTableModel::kLastDayColumn), QStringLiteral("2024/12/09"));
        const int level1 = ClassTableModel::kFirstLevelColumn, level2 = level1 + 1, level3 = level1 + 2;
        QCOMPARE(cell(model, 0, level1), QStringLiteral("10問\n○80%\n△10%\nあきらめ10%\n10秒"));
        QCOMPARE(cell(model, 1, level1), QStringLiteral("5問\n○20%\n△40%\nあきらめ40%\n20秒"));
        QCOMPARE(cell(model, 2, level3), QStringLiteral("3問\n○67%\n△33%\nあきらめ0%\n10秒"));
        QCOMPARE(cell(model, 2, level1), QString());
        // Pointing at a cell shows whose and which it is, with its figures whole where the column
        // is too narrow for them.
        QCOMPARE(cell(model, 2, level3, Qt::ToolTipRole),
                 QStringLiteral("たけし レベル3\n3問\n○67%\n△33%\nあきらめ0%\n10秒"));
        QCOMPARE(cell(model, 2, level1, Qt::ToolTipRole), QStringLiteral("たけし レベル1"));
        // Cells wear the colour of their share right at the first try.
        QCOMPARE(cell(model, 0, level1, Qt::BackgroundRole), hex(report::shareBand(0.8).colour));
        QCOMPARE(cell(model, 1, level1, Qt::BackgroundRole), hex(report::shareBand(0.2).colour));
        QCOMPARE(cell(model, 1, level2, Qt::BackgroundRole), hex(report::shareBand(1.0).colour));
        QCOMPARE(cell(model, 2, level1, Qt::BackgroundRole), hex(report::kNoProblemsColour));
        QCOMPARE(model.headerData(level1, Qt::Horizontal).toString(), QStringLiteral("レベル1"));

        // The view paints them: one patch of each band colour per cell in that band (the holes
        // of letters such as ○ are far smaller than a cell).
        const QImage table = window->classPage->view->viewport()->grab().toImage();
        constexpr int kCellPixels = 400;
        QCOMPARE(patchesOf(table, report::shareBand(0.8).colour, kCellPixels), 2);
        QCOMPARE(patchesOf(table, report::shareBand(0.2).colour, kCellPixels), 1);
        QCOMPARE(patchesOf(table, report::shareBand(0.6).colour, kCellPixels), 1);
        QCOMPARE(patchesOf(table, report::shareBand(1.0).colour, kCellPixels), 1);

        // The problems the class missed most, counted once their tab is looked at.
        QCOMPARE(window->classMissedPage->table->rowCount(), 0);
        window->tabs->setCurrentWidget(window->classMissedPage);
        // Levels 1 and 2 list their problems; level 3, whose one missed problem came once, says
        // so and shows the shapes of its answer, the problem as their example, and its kinds.
        QCOMPARE(window->classMissedPage->table->rowCount(), 4 + 1 + 4);
        QCOMPARE(window->classMissedPage->table->item(0, 1)->text(), QStringLiteral("6.1 X 3 ="));
        QCOMPARE(window->classMissedPage->table->item(0, 2)->text(), QStringLiteral("2"));
        QCOMPARE(window->classMissedPage->table->item(5, 1)->text(), qt(report::kRarelyRepeatText));
        QCOMPARE(window->classMissedPage->table->item(6, 5)->text(), QStringLiteral("34.5 X 678 ="));
        window->levelChecks[1]->setChecked(false);
        QCOMPARE(window->classMissedPage->table->rowCount(), 1 + 4);
        window->levelChecks[1]->setChecked(true);

        // What could not be read, file by file.
        QCOMPARE(window->unreadPage->table->rowCount(), 2);
        QCOMPARE(window->unreadPage->table->item(1, 0)->text(), QStringLiteral("たけし_1203_1400.rec"));
        QCOMPARE(window->unreadPage->table->item(1, 1)->text(), QStringLiteral("文字化けした行 1 (5行目)"));
        // With what to do about it: the empty file, the line the drill does not write.
        QVERIFY(window->unreadPage->table->item(0, 2)->text().contains(QStringLiteral("何も書かれていません")));
        QVERIFY(
            window->unreadPage->table->item(1, 2)->text().contains(QStringLiteral("その行はドリルが書く形ではない")));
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
        const ClassTableModel& model = *window->classPage->model;
        const int level1 = ClassTableModel::kFirstLevelColumn;

        clickTitle(window->classPage->view, level1); // by the share right at the first try, ascending
        QCOMPARE(names(model), QStringList({"さくら", "あきら", "たけし"}));
        clickTitle(window->classPage->view, level1); // descending; a pupil with nothing there stays last
        QCOMPARE(names(model), QStringList({"あきら", "さくら", "たけし"}));
        window->classPage->sortFigureChoice->setCurrentText(QString::fromUtf8(report::kGivenUpTitle.data()));
        QCOMPARE(names(model), QStringList({"さくら", "あきら", "たけし"}));
        clickTitle(window->classPage->view, ClassTableModel::kLastDayColumn);
        QCOMPARE(names(model), QStringList({"さくら", "たけし", "あきら"}));
        clickTitle(window->classPage->view, ClassTableModel::kNameColumn);
        QCOMPARE(names(model), QStringList({"あきら", "さくら", "たけし"}));
    }

    void drawsOnePupilsCharts()
    {
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        window->tabs->setCurrentIndex(1);
        window->pupilPage->choice->setCurrentText(QStringLiteral("あきら"));
        // A dot for each date a level was done: level 1 on 12/02 and 12/09, level 2 on 12/09.
        for (ChartView* chart : {window->pupilPage->shareChart, window->pupilPage->secondsChart}) {
            QCOMPARE(dots(chart, 1), 2);
            QCOMPARE(dots(chart, 2), 1);
            QCOMPARE(dots(chart, 3), 0);
        }
        // The sets newest first, as on paper.
        QCOMPARE(window->pupilPage->setsTable->rowCount(), 3);
        QCOMPARE(window->pupilPage->setsTable->item(2, 3)->text(), QStringLiteral("○△○×○"));
        QCOMPARE(window->pupilPage->setsTable->item(0, 0)->text(), QStringLiteral("2024/12/09"));
        QCOMPARE(window->pupilPage->setsTable->item(0, 2)->text(), QStringLiteral("2"));
        QCOMPARE(window->pupilPage->missedTable->item(0, 1)->text(), QStringLiteral("6.1 X 3 ="));

        window->pupilPage->choice->setCurrentText(QStringLiteral("さくら"));
        QCOMPARE(dots(window->pupilPage->shareChart, 1), 1);
        QCOMPARE(dots(window->pupilPage->shareChart, 2), 1);
        QCOMPARE(window->pupilPage->setsTable->item(0, 3)->text(), QStringLiteral("○ (途中 1)"));

        // A double click on a name in the class table opens that pupil.
        window->tabs->setCurrentIndex(0);
        const QModelIndex takeshi = window->classPage->model->index(2, 0);
        const QRect where = window->classPage->view->visualRect(takeshi);
        // A real double click: press and release, then the second press comes as the double click.
        QTest::mouseClick(window->classPage->view->viewport(), Qt::LeftButton, {}, where.center());
        QTest::mouseDClick(window->classPage->view->viewport(), Qt::LeftButton, {}, where.center());
        QCOMPARE(window->tabs->currentIndex(), 1);
        QCOMPARE(window->pupilPage->choice->currentText(), QStringLiteral("たけし"));
        QCOMPARE(dots(window->pupilPage->shareChart, 3), 1);
    }

    void filtersByLevelsAndDates()
    {
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        window->pupilPage->choice->setCurrentText(QStringLiteral("あきら"));
        // The period starts as the whole period of the records.
        QCOMPARE(window->firstDateEdit->date(), QDate(2024, 12, 2));
        QCOMPARE(window->lastDateEdit->date(), QDate(2024, 12, 9));

        window->tabs->setCurrentIndex(1);
        window->levelChecks[1]->setChecked(false);
        QCOMPARE(window->classPage->model->rows()[0].levels[1].done, 0u);
        QCOMPARE(dots(window->pupilPage->shareChart, 1), 0);
        QCOMPARE(dots(window->pupilPage->shareChart, 2), 1);
        window->levelChecks[1]->setChecked(true);

        window->dateRangeCheck->setChecked(true);
        window->firstDateEdit->setDate(QDate(2024, 12, 3));
        QCOMPARE(names(*window->classPage->model), QStringList({"あきら", "たけし"}));
        QCOMPARE(window->classPage->model->rows()[0].levels[1].done, 5u);
        QCOMPARE(dots(window->pupilPage->shareChart, 1), 1);
        window->dateRangeCheck->setChecked(false);
        QCOMPARE(names(*window->classPage->model), QStringList({"あきら", "さくら", "たけし"}));
    }

    void showsTheKindsOfMistakes()
    {
        // まこと: at level 1 the point three times in the wrong place, a zero left at the end, a
        // digit wrong; at level 9 the sum twice. たなか ゆう, under two spellings: a zero left at
        // the end three times at level 1. So まこと's leading kind is the point, and the class's
        // the zero at the end.
        const std::filesystem::path folder = pathOf(dir, "kinds");
        std::filesystem::create_directories(folder);
        using report_sample::operator+;
        const auto file = [&](const char* name, const char* pupil, const std::vector<std::string>& lines) {
            report_sample::writeFile(folder / pathFromUtf8(name),
                                     report_sample::recordBytes(std::vector<std::string>{headerLine(pupil)} + lines));
        };
        file("まこと_1202_1000.REC", "まこと",
             wrongThenRight(1, "3.6 X 7 =", "25.2", {"252", "2.52", "25.20", "0.252", "26.2"}) +
                 wrongThenRight(9, "3.5 + 1.3 X 7.2 =", "12.86", {"9.36", "34.56"}));
        file("たなか ゆう_1202_1000.REC", "たなか ゆう", wrongThenRight(1, "3.6 X 7 =", "25.2", {"25.20", "25.200"}));
        file("たなか　ゆう_1203_1000.REC", "たなか　ゆう", wrongThenRight(1, "4.2 X 8 =", "33.6", {"33.60"}));
        window->openFolder(folder);
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        QCOMPARE(window->classPage->model->rowCount(), 2);

        // One pupil's wrong answers by kind, the most frequent first and standing out.
        window->tabs->setCurrentIndex(1);
        window->pupilPage->choice->setCurrentText(QStringLiteral("まこと"));
        const QTableWidget* pupil = window->pupilPage->mistakesTable;
        QCOMPARE(column(pupil, 0), QStringList({"小数点の位置", "たし算", "終わりの0", "数字のまちがい"}));
        QCOMPARE(column(pupil, 1), QStringList({"3", "2", "1", "1"}));
        QCOMPARE(column(pupil, 2), QStringList({"43%", "29%", "14%", "14%"}));
        QVERIFY(isBold(pupil->item(0, 0)) && !isBold(pupil->item(1, 0)));
        QVERIFY(pupil->item(1, 3)->text().contains(QStringLiteral("3.5 + 1.3 X 7.2 = → 34.56")));
        QVERIFY(window->pupilPage->leadingMistakeLabel->text().startsWith(
            QStringLiteral("いちばん多いまちがい: 小数点の位置")));
        // What a kind means shows on pointing at it.
        QCOMPARE(pupil->item(0, 0)->toolTip(),
                 QStringLiteral("小数点の位置: ") + qt(report::mistakeExplanation(report::MistakeKind::PointPlace)));
        QVERIFY(window->pupilPage->spellingsLabel->text().isEmpty());

        // The filter narrows them: level 9 alone.
        for (int level = 1; level <= report::kLevels; ++level)
            window->levelChecks[std::size_t(level)]->setChecked(level == 9);
        QCOMPARE(column(window->pupilPage->mistakesTable, 0), QStringList({"たし算"}));
        QVERIFY(window->pupilPage->leadingMistakeLabel->text().contains(QStringLiteral("たし算 2回 (100%)")));
        for (int level = 1; level <= report::kLevels; ++level)
            window->levelChecks[std::size_t(level)]->setChecked(true);

        // A name written two ways is one pupil, with both spellings shown, on the pupil's page
        // and on pointing at the name in the class table.
        window->pupilPage->choice->setCurrentIndex(0); // たなか before まこと
        const QString spellings = QStringLiteral("名前の書き方: 「たなか ゆう」、「たなか　ゆう」");
        QCOMPARE(window->pupilPage->spellingsLabel->text(), spellings);
        QCOMPARE(column(window->pupilPage->mistakesTable, 1), QStringList({"3"}));
        QVERIFY(cell(*window->classPage->model, 0, ClassTableModel::kNameColumn, Qt::ToolTipRole).endsWith(spellings));
        QVERIFY(!cell(*window->classPage->model, 1, ClassTableModel::kNameColumn, Qt::ToolTipRole)
                     .contains(QStringLiteral("書き方")));

        // The class's wrong answers per level, all levels last; the leading kind stands out.
        window->tabs->setCurrentWidget(window->classMistakesPage);
        const QTableWidget* table = window->classMistakesPage->table;
        QCOMPARE(column(table, 0), QStringList({"レベル1", "レベル9", "全体"}));
        QCOMPARE(column(table, 1), QStringList({"8", "2", "10"}));
        QCOMPARE(column(table, 2), QStringList({"終わりの0 50%", "たし算 100%", "終わりの0 40%"}));
        const int pointPlace = 3, zero = 4, sum = 7; // the kinds' columns, in the order of kAllMistakeKinds
        QCOMPARE(table->item(0, pointPlace)->text(), QStringLiteral("3"));
        QCOMPARE(table->item(0, zero)->text(), QStringLiteral("4"));
        QCOMPARE(table->item(1, sum)->text(), QStringLiteral("2"));
        QCOMPARE(table->item(1, pointPlace)->text(), QString());
        QVERIFY(isBold(table->item(0, zero)) && !isBold(table->item(0, pointPlace)));
        QVERIFY(isBold(table->item(1, sum)));
        QCOMPARE(table->horizontalHeaderItem(sum)->toolTip(),
                 QStringLiteral("たし算: ") + qt(report::mistakeExplanation(report::MistakeKind::Sum)));

        // Level 1 left out: the class's table follows.
        window->levelChecks[1]->setChecked(false);
        QCOMPARE(column(table, 0), QStringList({"レベル9", "全体"}));
        QCOMPARE(column(table, 2), QStringList({"たし算 100%", "たし算 100%"}));
    }

    void groupsWhatTheClassMissesWhereProblemsRarelyRepeat()
    {
        // Level 1: both pupils miss 3.6 X 7, a problem that repeats. Level 4: each problem comes
        // once, three of four missed, so the level shows the shapes of the missed answers.
        const std::filesystem::path folder = pathOf(dir, "rare");
        std::filesystem::create_directories(folder);
        using report_sample::operator+;
        const auto file = [&](const char* name, const char* pupil, const std::vector<std::string>& lines) {
            report_sample::writeFile(folder / pathFromUtf8(name),
                                     report_sample::recordBytes(std::vector<std::string>{headerLine(pupil)} + lines));
        };
        const std::vector<std::string> rightAtOnce = {
            levelStartLine(4, "10:10:00"), answerLine("1.5 X 3 = ", "4.5", true, 10, 10), menuReturnLine("10:11:00")};
        file("まき_1202_1000.REC", "まき",
             wrongThenRight(1, "3.6 X 7 =", "25.2", {"252"}) + wrongThenRight(4, "0.3 X 0.2 =", "0.06", {"0.6"}) +
                 wrongThenRight(4, "2.5 X 0.4 =", "1", {"1.0"}) + rightAtOnce);
        file("ゆい_1202_1000.REC", "ゆい",
             wrongThenRight(1, "3.6 X 7 =", "25.2", {"2.52"}) + wrongThenRight(4, "0.5 X 0.3 =", "0.15", {".15"}));
        window->openFolder(folder);
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        window->tabs->setCurrentWidget(window->classMissedPage);
        QCoreApplication::processEvents();

        const QTableWidget* table = window->classMissedPage->table;
        const auto group = [](report::AnswerGroup g) { return qt(report::answerGroupTitle(g)); };
        QCOMPARE(column(table, 0), QStringList({"1", "4", "4", "4", "4", "4", "4"}));
        QCOMPARE(column(table, 1),
                 QStringList({"3.6 X 7 =", qt(report::kRarelyRepeatText), group(report::AnswerGroup::Whole),
                              group(report::AnswerGroup::TwoPlaces), group(report::AnswerGroup::BelowOne),
                              group(report::AnswerGroup::ZerosDropped),
                              qt(report::kKindsLead) +
                                  QStringLiteral("小数点の位置 33%、終わりの0 33%、はじめの0がない 33%")}));
        // Counts of the group, never a problem's "1 of 1"; examples beside it.
        QCOMPARE(table->item(0, 2)->text() + "/" + table->item(0, 3)->text(), QStringLiteral("2/2"));
        QCOMPARE(table->item(3, 2)->text() + "/" + table->item(3, 3)->text(), QStringLiteral("2/2"));
        QCOMPARE(table->item(3, 5)->text(), QStringLiteral("0.3 X 0.2 =、0.5 X 0.3 ="));
        QCOMPARE(table->item(2, 5)->text(), QStringLiteral("2.5 X 0.4 ="));
        // The lines across the row show whole; so do the groups and their examples.
        const QFontMetrics metrics = table->fontMetrics();
        for (int row = 0; row < table->rowCount(); ++row) {
            QVERIFY2(metrics.horizontalAdvance(table->item(row, 1)->text()) < spannedWidth(table, row, 1),
                     qPrintable(QString::number(row)));
            if (table->columnSpan(row, 1) == 1 && table->item(row, 5))
                QVERIFY(metrics.horizontalAdvance(table->item(row, 5)->text()) < table->columnWidth(5));
        }
    }

    void aFolderThatIsNotThere()
    {
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        window->openFolder(pathOf(dir, "missing"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        QVERIFY(window->statusLabel->text().startsWith(QStringLiteral("フォルダを読めません: ")));
        QCOMPARE(window->classPage->model->rowCount(), 0);

        window->openFolder(std::nullopt); // RECDRV.DAT names a drive this system does not have
        QVERIFY(window->statusLabel->text().startsWith(QStringLiteral("記録のフォルダがありません。")));
        // A settings file that cannot be read is named, and the way on is said after it.
        const QString unreadable =
            QStringLiteral("設定ファイルを読めません: /etc/miruteka/RECDRV.DAT (Permission denied)");
        window->openFolder(std::nullopt, unreadable);
        QCOMPARE(window->statusLabel->text(), unreadable + QStringLiteral("。「フォルダを選ぶ…」で選んでください。"));
    }

    void followsLinesAsTheyAreWritten()
    {
        // Today's file, and a clock at 10:16 today.
        const QDate today = QDate::currentDate();
        const std::int64_t morning = QDate(1970, 1, 1).daysTo(today) * 86400 + 10 * 3600 + 16 * 60;
        std::int64_t now = morning;
        window->setClock([&now] { return now; });
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        QCOMPARE(window->atWorkPage->table->rowCount(), 0);

        const std::string name = "じろう_" + today.toString(QStringLiteral("MMdd")).toStdString() + "_1015.REC";
        const std::filesystem::path file = pathOf(dir, "records") / pathFromUtf8(name);
        const std::string wrongLine = lineBytes(answerLine("4.2 X 8 = ", "3.36", false, 40, 28));
        append(file, lineBytes(headerLine("じろう")) + lineBytes(levelStartLine(2, "10:15:00")) +
                         lineBytes(answerLine("3.6 X 7 = ", "25.2", true, 12, 12)) + wrongLine.substr(0, 9));
        // Shown within two seconds, with nothing done: the half-written line is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(window->classPage->model->rowCount(), 4, 2000);
        QVERIFY(window->statusLabel->text().contains(QStringLiteral("読めなかった行 1、")));
        QCOMPARE(window->unreadPage->table->rowCount(), 2);
        window->tabs->setCurrentWidget(window->atWorkPage); // the board is drawn while it shows
        QCOMPARE(window->atWorkPage->table->rowCount(), 1);
        QCOMPARE(window->atWorkPage->table->item(0, 0)->text(), QStringLiteral("じろう"));
        QCOMPARE(window->atWorkPage->table->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(window->atWorkPage->table->item(0, 2)->text(), QStringLiteral("2"));
        QCOMPARE(window->atWorkPage->table->item(0, 3)->text(), QStringLiteral("○"));
        QCOMPARE(window->atWorkPage->table->item(0, 4)->text(), QStringLiteral("48")); // shown at 10:15:12
        QCOMPARE(window->atWorkPage->table->item(0, 6)->text(), QString());

        // The line's end comes: the wrong answer counts at the problem on screen.
        // The class's kinds of mistakes: at level 2 two digits wrong so far.
        window->tabs->setCurrentWidget(window->classMistakesPage);
        QCOMPARE(column(window->classMistakesPage->table, 0), QStringList({"レベル1", "レベル2", "レベル3", "全体"}));
        QCOMPARE(window->classMistakesPage->table->item(1, 1)->text(), QStringLiteral("2"));
        QCOMPARE(window->classMistakesPage->table->item(1, 3)->text(), QString());
        append(file, wrongLine.substr(9));
        // The wrong answer counts among the kinds of mistakes at once: 3.36 for 33.6, the point
        // in the wrong place.
        QTRY_COMPARE_WITH_TIMEOUT(window->classMistakesPage->table->item(1, 1)->text(), QStringLiteral("3"), 2000);
        QCOMPARE(window->classMistakesPage->table->item(1, 3)->text(), QStringLiteral("1"));
        QCOMPARE(window->unreadPage->table->rowCount(), 2);
        window->tabs->setCurrentWidget(window->atWorkPage);
        QCOMPARE(window->atWorkPage->table->item(0, 5)->text(), QStringLiteral("1"));
        window->pupilPage->choice->setCurrentText(QStringLiteral("じろう"));
        QCOMPARE(column(window->pupilPage->mistakesTable, 0), QStringList({"小数点の位置"}));

        // Long on one problem: the pupil stands out, in the tab's title too.
        now = morning + 200;
        window->lookForChanges();
        QCOMPARE(window->atWorkPage->table->item(0, 6)->text(),
                 QStringLiteral("！ この問題に120秒より長くかかっています"));
        QVERIFY(window->tabs->tabText(window->tabs->indexOf(window->atWorkPage)).contains(QStringLiteral("！1")));

        // Back to the menu: no longer at work; the set shows in the class table.
        append(file, lineBytes(menuReturnLine("10:19:20")));
        QTRY_COMPARE_WITH_TIMEOUT(window->atWorkPage->table->rowCount(), 0, 2000);
        const ClassTableModel& model = *window->classPage->model;
        QCOMPARE(cell(model, 2, ClassTableModel::kFirstLevelColumn + 1),
                 QStringLiteral("1問\n○100%\n△0%\nあきらめ0%\n12秒"));

        // Pupils at work are listed in Japanese order (kana by the syllabary, katakana with
        // hiragana, kana before kanji), not in the order of their characters' codes.
        const QStringList atWork = {"中村", "いとう", "佐藤", "アキ", "ひろし"};
        for (const QString& pupil : atWork)
            append(pathOf(dir, "records") /
                       pathFromUtf8((pupil + QStringLiteral("_") + today.toString(QStringLiteral("MMdd")) +
                                     QStringLiteral("_1019.REC"))
                                        .toStdString()),
                   lineBytes(headerLine(pupil.toStdString())) + lineBytes(levelStartLine(1, "10:19:00")) +
                       lineBytes(answerLine("3.6 X 7 = ", "25.2", true, 5, 5)));
        QTRY_COMPARE_WITH_TIMEOUT(window->atWorkPage->table->rowCount(), 5, 2000);
        QCOMPARE(column(window->atWorkPage->table, 0), QStringList({"アキ", "いとう", "ひろし", "佐藤", "中村"}));
    }

    void followsDeletionsRenamesAndNewDays()
    {
        const std::filesystem::path records = pathOf(dir, "followed");
        std::filesystem::create_directories(records);
        report_sample::writeSampleFolder(records);
        window->openFolder(records);
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        const ClassTableModel& model = *window->classPage->model;

        // あきら's files deleted: gone from every page without F5.
        for (const char* name : {"あきら_1202_1000.REC", "あきら_1209_1000.REC"})
            std::filesystem::remove(records / pathFromUtf8(name));
        QTRY_COMPARE_WITH_TIMEOUT(names(model), QStringList({"さくら", "たけし"}), 2000);
        QVERIFY(window->statusLabel->text().startsWith(QStringLiteral("記録ファイル 3、児童 2 人")));
        // The period shrinks with them: あきら's 12/09 was the last day.
        QCOMPARE(window->lastDateEdit->date(), QDate(2024, 12, 3));

        // A file renamed shows under its new name only.
        std::filesystem::rename(records / pathFromUtf8("こわれた_1204_0900.REC"),
                                records / pathFromUtf8("からっぽ_1204_0900.REC"));
        QTRY_COMPARE_WITH_TIMEOUT(window->unreadPage->table->item(0, 0)->text(),
                                  QStringLiteral("からっぽ_1204_0900.REC"), 2000);
        QCOMPARE(window->unreadPage->table->rowCount(), 2);

        // A new day's records: the period reaches it.
        const QDate today = QDate::currentDate();
        append(records / pathFromUtf8(("じろう_" + today.toString(QStringLiteral("MMdd")).toStdString() + "_0900.REC")),
               lineBytes(headerLine("じろう")) + lineBytes(levelStartLine(1, "09:00:00")) +
                   lineBytes(answerLine("3.6 X 7 = ", "25.2", true, 12, 12)) + lineBytes(menuReturnLine("09:01:00")));
        QTRY_COMPARE_WITH_TIMEOUT(window->lastDateEdit->date(), today, 2000);
        QCOMPARE(names(model), QStringList({"さくら", "じろう", "たけし"}));
    }

    void f1OpensTheTeachersGuide()
    {
        // Nowhere to be found: the window says where it looked.
        const std::filesystem::path guide = pathOf(dir, "share") / "guide" / "index.html";
        window->setGuidePlaces({pathOf(dir, "elsewhere.html"), guide});
        QTest::keyClick(window.get(), Qt::Key_F1);
        auto* box = window->findChild<QMessageBox*>();
        QVERIFY(box && box->isVisible());
        QVERIFY(box->text().contains(QString::fromStdU16String(guide.u16string())));
        QVERIFY(box->text().contains(QStringLiteral("elsewhere.html")));
        box->close();
        QTRY_VERIFY(!window->findChild<QMessageBox*>());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        // There: the system opens it.
        std::filesystem::create_directories(guide.parent_path());
        std::ofstream(guide) << "<html></html>";
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QTest::keyClick(window.get(), Qt::Key_F1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened, QUrl::fromLocalFile(QString::fromStdU16String(guide.u16string())));
    }

    void theLegendFitsEveryLevel()
    {
        report::PupilReport pupil;
        for (int level = 1; level <= report::kLevels; ++level)
            pupil.days[std::size_t(level)] = {{20000, report::LevelFigures{10, 8, 1, 20}},
                                              {20003, report::LevelFigures{10, 6, 2, 30}}};
        for (const int width : {640, 420}) {
            ChartView chart(report::ChartKind::RightFirstShare);
            chart.resize(width, 260);
            chart.setReport(pupil);
            const QImage picture = chart.grab().toImage();
            const report::ChartLayout layout = chart.layout();
            QCOMPARE(int(layout.legend.size()), report::kLevels);
            const QFontMetrics metrics(chart.font());
            for (const report::LegendEntry& entry : layout.legend) {
                const QRect box = QRectF(entry.box.x, entry.box.y, entry.box.width, entry.box.height).toAlignedRect();
                QVERIFY2(chart.rect().contains(box), qPrintable(QString::number(entry.level)));
                // The marker is painted in the box, and the label as drawn fits in it.
                QVERIFY2(patchesOf(picture.copy(box), report::levelColour(entry.level), 1) >= 1,
                         qPrintable(QStringLiteral("level %1 at width %2").arg(entry.level).arg(width)));
                QFont font = chart.font();
                font.setPixelSize(int(entry.label.size));
                QVERIFY(entry.label.at.x + QFontMetrics(font).horizontalAdvance(qt(entry.label.text)) <=
                        box.right() + 1);
            }
        }
    }

    void theLayoutUsesTheWindow()
    {
        window->openFolder(pathOf(dir, "records"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->reading(), 10000);
        // The window fits a screen 1024 pixels wide: no text of it holds it wider.
        QCoreApplication::processEvents();
        QVERIFY2(window->minimumSizeHint().width() <= 1024,
                 qPrintable(QString::number(window->minimumSizeHint().width())));
        QVERIFY2(window->width() <= 1024, qPrintable(QString::number(window->width())));
        // At the first size, every column of the class table shows, with no scroll bar.
        QVERIFY(!window->classPage->view->horizontalScrollBar()->isVisible());
        QHeaderView* header = window->classPage->view->horizontalHeader();
        const int last = ClassTableModel::kFirstLevelColumn + report::kLevels - 1;
        QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <=
                window->classPage->view->viewport()->width());

        // Beside a pupil's charts, a problem of level 10 shows whole beside its counts.
        window->tabs->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QTableWidget* missed = window->pupilPage->missedTable;
        QVERIFY(missed->fontMetrics().horizontalAdvance(QStringLiteral("0.2 X 5.6 ＋ 3.4 X 5.6 =")) <
                missed->columnWidth(1));
        window->tabs->setCurrentIndex(0);

        // On a full HD screen the table and the charts grow.
        window->resize(1920, 1040);
        window->tabs->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY(window->classPage->view->width() > 1800);
        // The pupil's page is laid out once it shows, which some systems leave to their next events.
        QTRY_VERIFY(window->pupilPage->shareChart->width() > 1000);
        QVERIFY(window->pupilPage->shareChart->height() > 350);

        // The problems' texts show whole on one line, and no count column takes the room.
        window->tabs->setCurrentWidget(window->classMissedPage);
        QCoreApplication::processEvents();
        QTableWidget* table = window->classMissedPage->table;
        for (int row = 0; row < table->rowCount(); ++row)
            QVERIFY(table->fontMetrics().horizontalAdvance(table->item(row, 1)->text()) < spannedWidth(table, row, 1));
        for (const int column : {0, 2, 3})
            QVERIFY(table->columnWidth(column) < 200);
        // The counts stand beside their problems, not a screen away.
        QHeaderView* problemsHeader = table->horizontalHeader();
        QVERIFY(problemsHeader->sectionViewportPosition(4) + problemsHeader->sectionSize(4) < 800);
    }

private:
    QTemporaryDir dir;
    std::unique_ptr<ReportWindow> window;
};

QTEST_MAIN(TestReportWindow)

#include "test_report_window.moc"
