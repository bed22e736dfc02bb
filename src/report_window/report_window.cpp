// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/report_window.h"

#include "records/utf8_path.h"
#include "report/colours.h"
#include "report/csv_export.h"
#include "report/html_page.h"
#include "report/mistakes.h"
#include "report/report_texts.h"
#include "report/xlsx_export.h"
#include "report_window/chart_view.h"
#include "report_window/class_table_model.h"
#include "report_window/qt_text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <fstream>

namespace {

using report::FolderReading;

QString pathText(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }
std::filesystem::path pathOf(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

const QDate kEpoch(1970, 1, 1);
QDate dateOf(std::int32_t day) { return kEpoch.addDays(day); }
std::int32_t dayOf(const QDate& date) { return std::int32_t(kEpoch.daysTo(date)); }

// A read-only table with the given column titles; the columns marked hold numbers, which stand
// right-aligned. Texts never wrap: a problem of level 10 stays on one line.
QTableWidget* newTable(const QStringList& titles, const QList<int>& numberColumns, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(titles.size()), parent);
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setProperty("numberColumns", QVariant::fromValue(numberColumns));
    for (const int column : numberColumns)
        table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return table;
}

void setRow(QTableWidget* table, int row, const QStringList& cells)
{
    const auto numbers = table->property("numberColumns").value<QList<int>>();
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setToolTip(cells[column]); // the whole text where the column cuts it
        if (numbers.contains(column))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
}

// The widest a text column grows to fit its contents; a longer text is cut with "…".
constexpr int kWidestColumn = 320;
// The narrowest the lists beside a pupil's charts get, so that a problem of level 10 shows beside
// its counts on a screen 1024 pixels wide; the charts take the rest.
constexpr int kNarrowestPupilLists = 420;
// The most files with something unreadable whose advice wraps (measured: 5,000 took 1.2 s of
// processor time each time the table was shown or resized, against 0.1 s on one line each).
constexpr int kMostWrappedIssues = 300;

// Each column as wide as its contents, at most kWidestColumn; the stretching column takes what
// room is left, so that no count column takes it.
void fitColumns(QTableWidget* table, int stretchingColumn)
{
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    table->resizeColumnsToContents();
    for (int column = 0; column < table->columnCount(); ++column) {
        header->setSectionResizeMode(column,
                                     column == stretchingColumn ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (column != stretchingColumn)
            table->setColumnWidth(column, std::min(table->columnWidth(column), kWidestColumn));
    }
}

QString shareText(std::uint32_t part, std::uint32_t whole)
{
    return qt(report::percentText(whole ? double(part) / whole : 0));
}

// A line of explanation, wrapped to the window's width so that it never holds the window wider.
QLabel* wrappingLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The problems and their counts; the problem's column takes what room is left when asked to
// (beside a pupil's charts), or the counts stand beside the problems and the room stays free (in a
// tab of their own, where a stretched column would part a problem from its counts by a screen).
void fillProblems(QTableWidget* table, const std::vector<report::ProblemCount>& problems, bool problemsStretch)
{
    table->setRowCount(int(problems.size()));
    for (int row = 0; row < int(problems.size()); ++row) {
        const report::ProblemCount& p = problems[std::size_t(row)];
        setRow(table, row,
               {QString::number(p.level), qt(p.text), QString::number(p.missed), QString::number(p.done),
                shareText(p.missed, p.done)});
    }
    fitColumns(table, problemsStretch ? 1 : -1);
}

const QStringList kProblemTitles = {qt(report::kLevelTitle), qt(report::kProblemTitle), qt(report::kMissedTitle),
                                    qt(report::kShownTitle), qt(report::kShareTitle)};
const QList<int> kProblemNumbers = {0, 2, 3, 4};

// The kinds of mistakes: what each means shows on pointing at its name, and the kind that leads
// (what to teach again) stands out.
const QColor kLeadingMistakeColour(205, 225, 250);
const QString kNoMistakesText = QStringLiteral("まちがえた答えはありません。");

QString mistakeTip(report::MistakeKind kind)
{
    return qt(report::mistakeTitle(kind)) + QStringLiteral(": ") + qt(report::mistakeExplanation(kind));
}

void standOut(QTableWidgetItem* item)
{
    item->setBackground(kLeadingMistakeColour);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
}

// A pupil's wrong answers, the most frequent kind first: how many, what share, and the latest
// examples; the label names the leading kind and says what it means.
const QStringList kPupilMistakeTitles = {qt(report::kMistakesTitle), QStringLiteral("回数"), qt(report::kShareTitle),
                                         QStringLiteral("例(問題 → 答え)")};
const QList<int> kPupilMistakeNumbers = {1, 2};

void fillPupilMistakes(QTableWidget* table, QLabel* leading, const report::PupilMistakes& mistakes)
{
    const report::MistakeCounts& all = mistakes.levels[0];
    std::vector<report::MistakeKind> kinds;
    for (const report::MistakeKind kind : report::kAllMistakeKinds)
        if (all.of(kind))
            kinds.push_back(kind);
    std::stable_sort(kinds.begin(), kinds.end(),
                     [&all](report::MistakeKind a, report::MistakeKind b) { return all.of(a) > all.of(b); });
    table->setRowCount(int(kinds.size()));
    for (int row = 0; row < int(kinds.size()); ++row) {
        const report::MistakeKind kind = kinds[std::size_t(row)];
        QStringList examples;
        for (const report::WrongAnswer& example : mistakes.examples[std::size_t(kind)])
            examples << qt(example.problem + " → " + example.typed);
        setRow(table, row,
               {qt(report::mistakeTitle(kind)), QString::number(all.of(kind)), shareText(all.of(kind), all.total()),
                examples.join(QStringLiteral("、 "))});
        table->item(row, 0)->setToolTip(mistakeTip(kind));
        table->item(row, 3)->setToolTip(examples.join(QLatin1Char('\n')));
        if (kind == all.dominant())
            for (int column = 0; column < table->columnCount(); ++column)
                standOut(table->item(row, column));
    }
    fitColumns(table, 3);
    if (const auto dominant = all.dominant())
        leading->setText(QStringLiteral("いちばん多いまちがい: %1 %2回 (%3)　%4")
                             .arg(qt(report::mistakeTitle(*dominant)))
                             .arg(all.of(*dominant))
                             .arg(shareText(all.of(*dominant), all.total()))
                             .arg(qt(report::mistakeExplanation(*dominant))));
    else
        leading->setText(kNoMistakesText);
    leading->setToolTip(leading->text());
}

// The class's wrong answers per level, all levels last: how many, the leading kind, and the
// count of each kind, the leading one standing out.
constexpr int kClassMistakesLeadingColumn = 2, kClassMistakesFirstKindColumn = 3;
// A kind's column: the kinds stand in the order of kAllMistakeKinds, which is the enum's.
int kindColumn(report::MistakeKind kind) { return kClassMistakesFirstKindColumn + int(kind); }

QStringList classMistakeTitles()
{
    QStringList titles = {qt(report::kLevelTitle), QStringLiteral("まちがえた答え"),
                          QStringLiteral("いちばん多いまちがい")};
    for (const report::MistakeKind kind : report::kAllMistakeKinds)
        titles << qt(report::mistakeTitle(kind));
    return titles;
}

QList<int> classMistakeNumbers()
{
    QList<int> numbers = {1};
    for (const report::MistakeKind kind : report::kAllMistakeKinds)
        numbers << kindColumn(kind);
    return numbers;
}

void fillClassMistakes(QTableWidget* table, const std::array<report::MistakeCounts, report::kLevels + 1>& levels)
{
    table->setRowCount(0);
    for (int level = 1; level <= report::kLevels + 1; ++level) {
        const std::size_t index = level <= report::kLevels ? std::size_t(level) : 0; // all levels last
        const report::MistakeCounts& counts = levels[index];
        if (counts.total() == 0)
            continue;
        const report::MistakeKind leading = *counts.dominant();
        QStringList cells = {
            index ? qt(report::levelTitle(level)) : QStringLiteral("全体"), QString::number(counts.total()),
            qt(report::mistakeTitle(leading)) + QStringLiteral(" ") + shareText(counts.of(leading), counts.total())};
        for (const report::MistakeKind kind : report::kAllMistakeKinds)
            cells << (counts.of(kind) ? QString::number(counts.of(kind)) : QString());
        const int row = table->rowCount();
        table->insertRow(row);
        setRow(table, row, cells);
        table->item(row, kClassMistakesLeadingColumn)->setToolTip(mistakeTip(leading));
        standOut(table->item(row, kClassMistakesLeadingColumn));
        standOut(table->item(row, kindColumn(leading)));
    }
    // Columns as narrow as their contents, none taking the room left; the kinds' columns alike,
    // so that their counts read as a grid. The table is no taller than its rows, with the
    // kinds' meanings right beneath it.
    fitColumns(table, -1);
    int kindWidth = 0;
    for (int column = kClassMistakesFirstKindColumn; column < table->columnCount(); ++column)
        kindWidth = std::max(kindWidth, table->columnWidth(column));
    for (int column = kClassMistakesFirstKindColumn; column < table->columnCount(); ++column)
        table->setColumnWidth(column, kindWidth);
    table->setMaximumHeight(table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() +
                            2 * table->frameWidth() + table->horizontalScrollBar()->sizeHint().height());
}

// Every kind's name and what it means, one line each.
QString mistakeDefinitions()
{
    QStringList lines;
    for (const report::MistakeKind kind : report::kAllMistakeKinds)
        lines << mistakeTip(kind);
    return lines.join(QLatin1Char('\n'));
}

// The pupils at work: their columns, and what a pupil who needs the teacher shows.
const QStringList kAtWorkTitles = {
    qt(report::kNameTitle),           qt(report::kLevelTitle),    QStringLiteral("問題"),  QStringLiteral("このセット"),
    QStringLiteral("この問題の秒数"), QStringLiteral("まちがい"), QStringLiteral("先生へ")};
const QList<int> kAtWorkNumbers = {1, 2, 4, 5};
constexpr int kAtWorkAlertColumn = 6;
const QColor kNeedsTeacherColour(255, 214, 214);

QString alertText(report::Alert alert, std::int64_t longSeconds)
{
    switch (alert) {
    case report::Alert::GivenUpTwice: return QStringLiteral("！ 2問つづけてあきらめ");
    case report::Alert::LongOnProblem: return QStringLiteral("！ この問題に%1秒より長い").arg(longSeconds);
    case report::Alert::None: break;
    }
    return {};
}

// How often the window looks at the files that can still grow, and how long it gathers the
// system's notices of one write before it looks.
constexpr int kPollMilliseconds = 1000, kGatherMilliseconds = 30;

// The figure a level's column sorts by, in the order of the choice's entries.
constexpr report::SortKey::Figure kSortFigures[] = {
    report::SortKey::Figure::RightFirstShare,
    report::SortKey::Figure::GivenUpShare,
    report::SortKey::Figure::Done,
    report::SortKey::Figure::MedianSeconds,
};

} // namespace

ReportWindow::ReportWindow(std::filesystem::path cacheFolder, QWidget* parent)
    : QMainWindow(parent), cacheFolder_(std::move(cacheFolder)), nameOrder_(japaneseNameOrder())
{
    setWindowTitle(qt(report::kReportTitle));
    resize(1024, 740);
    buildControls();
    setBusy(false);

    watcher_ = new QFileSystemWatcher(this);
    lookSoon_ = new QTimer(this);
    lookSoon_->setSingleShot(true);
    lookSoon_->setInterval(kGatherMilliseconds);
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(kPollMilliseconds);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, lookSoon_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, lookSoon_, qOverload<>(&QTimer::start));
    connect(lookSoon_, &QTimer::timeout, this, &ReportWindow::lookForChanges);
    connect(pollTimer_, &QTimer::timeout, this, &ReportWindow::lookForChanges);
    // F5 reads the folder anew, as choosing it again would.
    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    connect(reload, &QShortcut::activated, this, [this] {
        if (!folder_.empty() && !busy_)
            openFolder(folder_);
    });
}

ReportWindow::~ReportWindow() { stopReading(); }

const std::vector<report::FolderFile>& ReportWindow::files() const
{
    static const std::vector<report::FolderFile> none;
    return reading_ ? reading_->files : none;
}

void ReportWindow::buildControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* folderRow = new QHBoxLayout;
    folderLabel = new QLabel(central);
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chooseFolderButton = new QPushButton(QStringLiteral("フォルダを選ぶ…"), central);
    folderRow->addWidget(new QLabel(QStringLiteral("記録のフォルダ:"), central));
    folderRow->addWidget(folderLabel, 1);
    folderRow->addWidget(chooseFolderButton);
    layout->addLayout(folderRow);

    auto* filterRow = new QHBoxLayout;
    dateRangeCheck = new QCheckBox(QStringLiteral("期間:"), central);
    firstDateEdit = new QDateEdit(central);
    lastDateEdit = new QDateEdit(central);
    for (QDateEdit* edit : {firstDateEdit, lastDateEdit}) {
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
    }
    filterRow->addWidget(dateRangeCheck);
    filterRow->addWidget(firstDateEdit);
    filterRow->addWidget(new QLabel(QStringLiteral("～"), central));
    filterRow->addWidget(lastDateEdit);
    filterRow->addSpacing(16);
    filterRow->addWidget(new QLabel(qt(report::kLevelTitle) + QStringLiteral(":"), central));
    for (int level = 1; level <= report::kLevels; ++level) {
        auto* check = new QCheckBox(QString::number(level), central);
        check->setChecked(true);
        levelChecks[std::size_t(level)] = check;
        filterRow->addWidget(check);
        connect(check, &QCheckBox::toggled, this, &ReportWindow::showFigures);
    }
    filterRow->addStretch(1);
    layout->addLayout(filterRow);

    auto* exportRow = new QHBoxLayout;
    classCsvButton = new QPushButton(QStringLiteral("クラスの表をCSVに…"), central);
    problemsCsvButton = new QPushButton(QStringLiteral("すべての問題をCSVに…"), central);
    htmlButton = new QPushButton(QStringLiteral("まとめをHTMLに…"), central);
    exportRow->addWidget(new QLabel(QStringLiteral("書き出す:"), central));
    exportRow->addWidget(classCsvButton);
    exportRow->addWidget(problemsCsvButton);
    exportRow->addWidget(htmlButton);
    xlsxButton = new QPushButton(QStringLiteral("まとめをExcelブックに…"), central);
    xlsxButton->setVisible(report::canWriteWorkbooks());
    exportRow->addWidget(xlsxButton);
    exportRow->addStretch(1);
    layout->addLayout(exportRow);

    tabs = new QTabWidget(central);
    layout->addWidget(tabs, 1);

    // The class.
    auto* classPage = new QWidget(tabs);
    auto* classLayout = new QVBoxLayout(classPage);
    auto* sortRow = new QHBoxLayout;
    sortFigureChoice = new QComboBox(classPage);
    sortFigureChoice->addItems(
        {qt(report::kRightFirstTitle), qt(report::kGivenUpTitle), qt(report::kDoneTitle), qt(report::kSecondsTitle)});
    sortRow->addWidget(new QLabel(QStringLiteral("レベルの列で並べかえる数:"), classPage));
    sortRow->addWidget(sortFigureChoice);
    sortRow->addStretch(1);
    sortRow->addWidget(new QLabel(qt(report::kRightFirstTitle) + QStringLiteral(":"), classPage));
    for (auto band = report::kShareBands.rbegin(); band != report::kShareBands.rend(); ++band) {
        auto* swatch = new QLabel(classPage);
        swatch->setPixmap(bandSwatch(*band, QSize(28, fontMetrics().height())));
        sortRow->addWidget(swatch);
        sortRow->addWidget(new QLabel(qt(band->label), classPage));
    }
    classLayout->addLayout(sortRow);
    classModel = new ClassTableModel(this);
    classView = new QTableView(classPage);
    classView->setModel(classModel);
    classView->setSortingEnabled(true);
    classView->sortByColumn(ClassTableModel::kNameColumn, Qt::AscendingOrder);
    classView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classView->setWordWrap(false);
    classView->setTextElideMode(Qt::ElideRight);
    classView->verticalHeader()->setVisible(false);
    classView->setItemDelegate(new ClassCellDelegate(classView));
    // The level columns share the width the window gives; the name column cuts a long name.
    QHeaderView* classHeader = classView->horizontalHeader();
    classHeader->setMinimumSectionSize(64);
    classHeader->setSectionResizeMode(QHeaderView::Stretch);
    classHeader->setSectionResizeMode(ClassTableModel::kNameColumn, QHeaderView::Interactive);
    classHeader->setSectionResizeMode(ClassTableModel::kLastDayColumn, QHeaderView::Interactive);
    classView->setColumnWidth(ClassTableModel::kNameColumn, 160);
    classView->setColumnWidth(ClassTableModel::kLastDayColumn,
                              fontMetrics().horizontalAdvance(QStringLiteral("2024/12/31")) + 16);
    classView->verticalHeader()->setDefaultSectionSize(5 * fontMetrics().height() + 6); // levelFiguresText's lines
    classLayout->addWidget(classView, 1);
    classLayout->addWidget(wrappingLabel(qt(report::levelFiguresLegend()) +
                                             QStringLiteral("名前をダブルクリックすると、その児童のページを開きます。"),
                                         classPage));
    tabs->addTab(classPage, QStringLiteral("クラス"));

    // One pupil: the charts take the room the window gives, the lists beside them.
    auto* pupilPage = new QWidget(tabs);
    auto* pupilLayout = new QVBoxLayout(pupilPage);
    pupilChoice = new QComboBox(pupilPage);
    pupilChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pupilChoice->setMinimumContentsLength(16); // a long name is cut, not the window widened
    pupilSpellingsLabel = new QLabel(pupilPage);
    // Takes the room left and cuts what does not fit, rather than widening the window.
    pupilSpellingsLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(new QLabel(QStringLiteral("児童:"), pupilPage));
    choiceRow->addWidget(pupilChoice);
    choiceRow->addSpacing(12);
    choiceRow->addWidget(pupilSpellingsLabel, 1);
    pupilLayout->addLayout(choiceRow);
    auto* pupilSplit = new QSplitter(Qt::Horizontal, pupilPage);
    auto* charts = new QWidget(pupilSplit);
    auto* chartsLayout = new QVBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    shareChart = new ChartView(report::ChartKind::RightFirstShare, charts);
    secondsChart = new ChartView(report::ChartKind::Seconds, charts);
    chartsLayout->addWidget(shareChart, 1);
    chartsLayout->addWidget(secondsChart, 1);
    auto* lists = new QWidget(pupilSplit);
    lists->setMinimumWidth(kNarrowestPupilLists);
    auto* listsLayout = new QVBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    setsTable =
        newTable({qt(report::kDateTitle), qt(report::kStartTitle), qt(report::kLevelTitle), qt(report::kMarksTitle)},
                 {2}, lists);
    pupilMistakesTable = newTable(kPupilMistakeTitles, kPupilMistakeNumbers, lists);
    pupilLeadingMistakeLabel = new QLabel(lists);
    pupilLeadingMistakeLabel->setWordWrap(true);
    QFont bold = pupilLeadingMistakeLabel->font();
    bold.setBold(true);
    pupilLeadingMistakeLabel->setFont(bold);
    pupilMissedTable = newTable(kProblemTitles, kProblemNumbers, lists);
    listsLayout->addWidget(new QLabel(QStringLiteral("セット"), lists));
    listsLayout->addWidget(setsTable, 1);
    listsLayout->addWidget(new QLabel(qt(report::kMistakesTitle), lists));
    listsLayout->addWidget(pupilLeadingMistakeLabel);
    listsLayout->addWidget(pupilMistakesTable, 1);
    listsLayout->addWidget(new QLabel(qt(report::kMissedMostTitle), lists));
    listsLayout->addWidget(pupilMissedTable, 1);
    pupilSplit->addWidget(charts);
    pupilSplit->addWidget(lists);
    pupilSplit->setStretchFactor(0, 1);
    pupilSplit->setStretchFactor(1, 1);
    pupilLayout->addWidget(pupilSplit, 1);
    tabs->addTab(pupilPage, QStringLiteral("ひとりずつ"));

    // The pupils at work now.
    atWorkPage = new QWidget(tabs);
    auto* atWorkLayout = new QVBoxLayout(atWorkPage);
    atWorkTable = newTable(kAtWorkTitles, kAtWorkNumbers, atWorkPage);
    // Large enough to read from across the classroom.
    QFont large = atWorkTable->font();
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.5);
    else
        large.setPixelSize(large.pixelSize() * 3 / 2);
    atWorkTable->setFont(large);
    atWorkTable->verticalHeader()->setDefaultSectionSize(QFontMetrics(large).height() + 10);
    atWorkLayout->addWidget(atWorkTable, 1);
    atWorkLayout->addWidget(wrappingLabel(
        QStringLiteral("記録が書かれると、すぐにここに出ます。先生へ「！」: 2問つづけてあきらめ(×のあとに×)、"
                       "またはこの問題にクラスのふつう(このレベルの秒数の中央値)の%1倍より長く、%2秒より長い。")
            .arg(report::kLongFactor)
            .arg(report::kLongestUsualSeconds),
        atWorkPage));
    tabs->addTab(atWorkPage, QStringLiteral("いま取り組み中"));

    classMissedTable = newTable(kProblemTitles, kProblemNumbers, tabs);
    tabs->addTab(classMissedTable, qt(report::kMissedMostTitle));

    // The class's kinds of mistakes, and what each kind means.
    classMistakesPage = new QWidget(tabs);
    auto* mistakesLayout = new QVBoxLayout(classMistakesPage);
    classMistakesTable = newTable(classMistakeTitles(), classMistakeNumbers(), classMistakesPage);
    for (const report::MistakeKind kind : report::kAllMistakeKinds)
        classMistakesTable->horizontalHeaderItem(kindColumn(kind))->setToolTip(mistakeTip(kind));
    auto* definitions = new QLabel(mistakeDefinitions(), classMistakesPage);
    definitions->setWordWrap(true);
    definitions->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mistakesLayout->addWidget(classMistakesTable, 1);
    mistakesLayout->addWidget(definitions);
    mistakesLayout->addStretch(0);
    tabs->addTab(classMistakesPage, qt(report::kMistakesTitle));

    // What could not be read, and what to do about it: the advice wraps.
    issuesTable = newTable(
        {QStringLiteral("ファイル"), QStringLiteral("読めなかったもの"), QStringLiteral("どうするか")}, {}, tabs);
    issuesTable->setWordWrap(true);
    issuesTable->verticalHeader()->setMinimumSectionSize(issuesTable->verticalHeader()->defaultSectionSize());
    tabs->addTab(issuesTable, QStringLiteral("読めなかった記録"));

    auto* statusRow = new QHBoxLayout;
    statusLabel = new QLabel(central);
    progressBar = new QProgressBar(central);
    cancelButton = new QPushButton(QStringLiteral("中止"), central);
    statusRow->addWidget(statusLabel, 1);
    statusRow->addWidget(progressBar);
    statusRow->addWidget(cancelButton);
    layout->addLayout(statusRow);
    setCentralWidget(central);

    connect(chooseFolderButton, &QPushButton::clicked, this, &ReportWindow::chooseFolder);
    connect(dateRangeCheck, &QCheckBox::toggled, this, [this](bool on) {
        firstDateEdit->setEnabled(on);
        lastDateEdit->setEnabled(on);
        showFigures();
    });
    connect(firstDateEdit, &QDateEdit::dateChanged, this, &ReportWindow::showFigures);
    connect(lastDateEdit, &QDateEdit::dateChanged, this, &ReportWindow::showFigures);
    connect(sortFigureChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        classModel->setSortFigure(kSortFigures[std::clamp(index, 0, 3)]);
        const QHeaderView* header = classView->horizontalHeader();
        classModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    });
    connect(classView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        pupilChoice->setCurrentText(qt(report::pupilTitle(classModel->rows()[std::size_t(index.row())].name)));
        tabs->setCurrentIndex(1);
    });
    connect(pupilChoice, &QComboBox::currentIndexChanged, this, &ReportWindow::showPupil);
    connect(tabs, &QTabWidget::currentChanged, this, &ReportWindow::showClassMissed);
    connect(tabs, &QTabWidget::currentChanged, this, &ReportWindow::showClassMistakes);
    connect(classCsvButton, &QPushButton::clicked, this, &ReportWindow::exportClassCsv);
    connect(problemsCsvButton, &QPushButton::clicked, this, &ReportWindow::exportProblemsCsv);
    connect(htmlButton, &QPushButton::clicked, this, &ReportWindow::exportHtml);
    connect(xlsxButton, &QPushButton::clicked, this, &ReportWindow::exportXlsx);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel_ = true; });
}

void ReportWindow::setBusy(bool busy)
{
    progressBar->setVisible(busy);
    cancelButton->setVisible(busy);
    for (QWidget* control :
         std::initializer_list<QWidget*>{chooseFolderButton, classCsvButton, problemsCsvButton, htmlButton, xlsxButton})
        control->setEnabled(!busy);
}

void ReportWindow::openFolder(const std::optional<std::filesystem::path>& folder)
{
    stopReading();
    stopFollowing();
    if (!folder) {
        folderLabel->setText(QString());
        statusLabel->setText(QStringLiteral("記録のフォルダがありません。「フォルダを選ぶ…」で選んでください。"));
        emit readingFinished();
        return;
    }
    folder_ = *folder;
    folderLabel->setText(pathText(folder_));
    statusLabel->setText(QStringLiteral("読んでいます…"));
    progressBar->setRange(0, 0);
    cancel_ = false;
    setBusy(true);

    report::ReadOptions options;
    if (!cacheFolder_.empty())
        options.cacheFile = report::cacheFileFor(cacheFolder_, folder_);
    options.cancel = &cancel_;
    // Called from the reading threads: the bar moves in this thread, when it gets to it. What
    // arrives from a reading that was stopped meanwhile is dropped.
    const std::uint64_t generation = ++generation_;
    options.progress = [this, generation](std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, done, total] {
                if (generation != generation_)
                    return;
                progressBar->setRange(0, int(total));
                progressBar->setValue(int(done));
            },
            Qt::QueuedConnection);
    };
    figuresShown_ = std::make_shared<QSemaphore>();
    readingThread_ = QThread::create([this, generation, folder = folder_, options, shown = figuresShown_] {
        const auto reading = std::make_shared<const FolderReading>(report::readFolder(folder, options));
        QMetaObject::invokeMethod(
            this,
            [this, generation, reading] {
                if (generation == generation_)
                    finishReading(reading);
            },
            Qt::QueuedConnection);
        // The cache for the next opening, once the figures show.
        shown->acquire();
        report::keepInCache(folder, options, *reading);
    });
    // The thread ends itself once the cache is written; the window waits for it only when it
    // closes or reads another folder.
    readingThread_->setParent(this);
    connect(readingThread_, &QThread::finished, readingThread_, &QObject::deleteLater);
    busy_ = true;
    readingThread_->start();
}

void ReportWindow::stopReading()
{
    busy_ = false;
    if (!readingThread_)
        return;
    cancel_ = true;
    ++generation_;
    figuresShown_->release();
    readingThread_->wait();
    readingThread_ = nullptr;
    setBusy(false);
}

void ReportWindow::finishReading(const std::shared_ptr<const FolderReading>& reading)
{
    busy_ = false;
    setBusy(false);
    switch (reading->status) {
    case FolderReading::Status::Cancelled: statusLabel->setText(QStringLiteral("読むのを中止しました。")); break;
    case FolderReading::Status::Unlisted:
        reading_.reset();
        statusLabel->setText(QStringLiteral("フォルダを読めません: ") + pathText(folder_));
        showFigures();
        break;
    case FolderReading::Status::Read: {
        reading_ = reading;
        std::optional<std::int32_t> first, last;
        for (const report::FolderFile& file : files())
            for (const report::SetEntry& set : file.reading.sets) {
                first = std::min(first.value_or(set.day), set.day);
                last = std::max(last.value_or(set.day), set.day);
            }
        // The whole period of the records, until the teacher narrows it.
        {
            const QSignalBlocker blockFirst(firstDateEdit), blockLast(lastDateEdit);
            firstDateEdit->setDate(first ? dateOf(*first) : QDate::currentDate());
            lastDateEdit->setDate(last ? dateOf(*last) : QDate::currentDate());
        }
        showFigures();
        followFolder();
        break;
    }
    }
    figuresShown_->release();
    emit readingFinished();
}

report::Filter ReportWindow::filter() const
{
    report::Filter filter;
    if (dateRangeCheck->isChecked()) {
        filter.firstDay = dayOf(firstDateEdit->date());
        filter.lastDay = dayOf(lastDateEdit->date());
    }
    for (int level = 1; level <= report::kLevels; ++level)
        filter.levels.set(std::size_t(level), levelChecks[std::size_t(level)]->isChecked());
    return filter;
}

void ReportWindow::showFigures()
{
    const report::Filter current = filter();
    std::vector<report::PupilRow> rows = report::classTable(files(), current, nameOrder_);

    const QString chosen = pupilChoice->currentText();
    {
        const QSignalBlocker block(pupilChoice);
        pupilChoice->clear();
        for (const report::PupilRow& row : rows)
            pupilChoice->addItem(qt(report::pupilTitle(row.name)), qt(row.name));
        pupilChoice->setCurrentIndex(std::max(0, pupilChoice->findText(chosen)));
    }
    classModel->setRows(std::move(rows));
    showPupil();

    classMissedShown_ = false;
    showClassMissed();
    classMistakesShown_ = false;
    showClassMistakes();
    showIssues();
    showStatus();
}

void ReportWindow::showIssues()
{
    issuesTable->setRowCount(0);
    for (const report::FolderFile& file : files()) {
        if (!file.reading.issues.any())
            continue;
        const int row = issuesTable->rowCount();
        issuesTable->insertRow(row);
        setRow(issuesTable, row,
               {qt(file.name), qt(report::issuesText(file.reading.issues)),
                qt(report::issuesAdvice(file.reading.issues))});
    }
    fitColumns(issuesTable, 2);
    // The advice wraps onto the lines it needs. Measuring each row takes a moment, so a folder
    // of many damaged files keeps a line a file, the advice whole on pointing at it.
    issuesTable->verticalHeader()->setSectionResizeMode(
        issuesTable->rowCount() <= kMostWrappedIssues ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}

void ReportWindow::showStatus()
{
    if (!reading_)
        return;
    statusLabel->setText(qt(report::summaryLine(report::readingTotals(files()))));
}

void ReportWindow::showClassMissed()
{
    // The class's problems are counted only when their tab is looked at: in a school's records
    // that takes a moment, which an opening of the window need not wait for.
    if (classMissedShown_ || tabs->currentWidget() != classMissedTable)
        return;
    classMissedShown_ = true;
    std::vector<report::ProblemCount> all;
    for (const auto& level : report::classMissedMost(files(), filter()))
        all.insert(all.end(), level.begin(), level.end());
    fillProblems(classMissedTable, all, false);
}

void ReportWindow::showClassMistakes()
{
    // Counted only when looked at, as the class's problems are.
    if (classMistakesShown_ || tabs->currentWidget() != classMistakesPage)
        return;
    classMistakesShown_ = true;
    fillClassMistakes(classMistakesTable, report::classMistakes(files(), filter()));
}

void ReportWindow::showPupil()
{
    if (pupilChoice->currentIndex() < 0) {
        shareChart->setReport({});
        secondsChart->setReport({});
        setsTable->setRowCount(0);
        pupilMissedTable->setRowCount(0);
        pupilMistakesTable->setRowCount(0);
        pupilLeadingMistakeLabel->clear();
        pupilSpellingsLabel->clear();
        return;
    }
    const std::string name = pupilChoice->currentData().toString().toStdString();
    const report::PupilReport pupil = report::pupilReport(files(), name, filter());
    pupilSpellingsLabel->setText(pupil.spellings.empty() ? QString() : qt(report::spellingsText(pupil.spellings)));
    pupilSpellingsLabel->setToolTip(pupilSpellingsLabel->text());
    shareChart->setReport(pupil);
    secondsChart->setReport(pupil);
    setsTable->setRowCount(int(pupil.sets.size()));
    for (int row = 0; row < int(pupil.sets.size()); ++row) {
        const report::SetLine& set = pupil.sets[std::size_t(row)];
        QString marks = qt(set.marks);
        if (set.unfinished)
            marks += QStringLiteral(" (%1 %2)").arg(qt(report::kUnfinishedText)).arg(set.unfinished);
        setRow(
            setsTable, row,
            {qt(report::dateText(set.day)), qt(report::timeText(set.startSecond)), QString::number(set.level), marks});
    }
    fitColumns(setsTable, 3);
    fillProblems(pupilMissedTable, pupil.missedMost, true);
    fillPupilMistakes(pupilMistakesTable, pupilLeadingMistakeLabel, report::pupilMistakes(files(), name, filter()));
}

void ReportWindow::chooseFolder()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("記録のフォルダを選ぶ"), pathText(folder_));
    if (!chosen.isEmpty())
        openFolder(pathOf(chosen));
}

template <typename Write> void ReportWindow::exportFile(const QString& title, const QString& suggestedName, Write write)
{
    const QString name = QFileDialog::getSaveFileName(this, title, suggestedName);
    if (name.isEmpty())
        return;
    std::ofstream out(pathOf(name), std::ios::binary | std::ios::trunc);
    if (out)
        write(out);
    out.close();
    if (!out)
        QMessageBox::warning(this, qt(report::kReportTitle), QStringLiteral("ファイルを書けません: ") + name);
}

void ReportWindow::exportClassCsv()
{
    exportFile(QStringLiteral("クラスの表をCSVに"), QStringLiteral("クラス.csv"), [this](std::ostream& out) {
        out << report::classTableCsv(report::classTable(files(), filter(), nameOrder_));
    });
}

void ReportWindow::exportProblemsCsv()
{
    exportFile(QStringLiteral("すべての問題をCSVに"), QStringLiteral("問題.csv"),
               [this](std::ostream& out) { report::writeProblemsCsv(out, files(), filter()); });
}

void ReportWindow::exportHtml()
{
    exportFile(QStringLiteral("まとめをHTMLに"), QStringLiteral("まとめ.html"), [this](std::ostream& out) {
        const std::u8string folder = folder_.u8string();
        out << report::reportPage(files(), filter(), std::string(folder.begin(), folder.end()), nameOrder_);
    });
}

void ReportWindow::exportXlsx()
{
    const QString name =
        QFileDialog::getSaveFileName(this, QStringLiteral("まとめをExcelブックに"), QStringLiteral("まとめ.xlsx"));
    if (!name.isEmpty() && !report::writeWorkbook(pathOf(name), files(), filter(), nameOrder_))
        QMessageBox::warning(this, qt(report::kReportTitle), QStringLiteral("ファイルを書けません: ") + name);
}

void ReportWindow::followFolder()
{
    follower_ = std::make_unique<report::FolderFollower>(folder_, files(), std::int32_t(now() / 86400));
    lanesByFile_.clear();
    for (const auto& [name, size] : follower_->growing()) {
        const report::FreshFile fresh = report::readFolderFile(folder_, name);
        lanesByFile_[name] = report::lanesAtWork(name, fresh.bytes, fresh.written);
    }
    // The system's notices where it gives them: of a new file in the folder, of a file that grows.
    watcher_->addPath(pathText(folder_));
    for (const auto& [name, size] : follower_->growing())
        watcher_->addPath(pathText(folder_ / pathFromUtf8(name)));
    pollTimer_->start();
    showAtWork();
}

void ReportWindow::stopFollowing()
{
    pollTimer_->stop();
    lookSoon_->stop();
    if (const QStringList paths = watcher_->files() + watcher_->directories(); !paths.isEmpty())
        watcher_->removePaths(paths);
    follower_.reset();
    lanesByFile_.clear();
}

void ReportWindow::lookForChanges()
{
    if (!follower_ || busy_)
        return;
    const std::vector<std::string> changed = follower_->look();
    if (!changed.empty()) {
        auto updated = std::make_shared<FolderReading>(*reading_);
        for (const std::string& name : changed) {
            report::FreshFile fresh = report::readFolderFile(folder_, name);
            lanesByFile_[name] = report::lanesAtWork(name, fresh.bytes, fresh.written);
            std::vector<report::FolderFile>& all = updated->files;
            const auto at =
                std::lower_bound(all.begin(), all.end(), name,
                                 [](const report::FolderFile& file, const std::string& n) { return file.name < n; });
            if (at != all.end() && at->name == name)
                *at = std::move(fresh.file);
            else {
                all.insert(at, std::move(fresh.file));
                watcher_->addPath(pathText(folder_ / pathFromUtf8(name)));
            }
        }
        reading_ = std::move(updated);
        showFigures();
        showAtWork();
        emit followedChanges();
        return;
    }
    showAtWork();
}

void ReportWindow::showAtWork()
{
    std::vector<report::LaneAtWork> lanes;
    std::vector<const report::RecordFile*> classNow;
    for (const auto& [name, fileLanes] : lanesByFile_)
        lanes.insert(lanes.end(), fileLanes.begin(), fileLanes.end());
    const auto& all = files();
    for (const auto& [name, size] : follower_ ? follower_->growing() : std::map<std::string, std::uint64_t>{}) {
        const auto at =
            std::lower_bound(all.begin(), all.end(), name,
                             [](const report::FolderFile& file, const std::string& n) { return file.name < n; });
        if (at != all.end() && at->name == name)
            classNow.push_back(&at->reading);
    }
    const auto medians = report::classMedianSeconds(classNow);
    std::vector<report::PupilAtWork> pupils = report::pupilsAtWork(lanes, now(), medians);
    std::stable_sort(pupils.begin(), pupils.end(), [this](const report::PupilAtWork& a, const report::PupilAtWork& b) {
        return nameOrder_(a.name, b.name);
    });

    atWorkTable->setRowCount(int(pupils.size()));
    int needTeacher = 0;
    for (int row = 0; row < int(pupils.size()); ++row) {
        const report::PupilAtWork& pupil = pupils[std::size_t(row)];
        const QString alert = alertText(pupil.alert, report::longOnProblemSeconds(medians[std::size_t(pupil.level)]));
        setRow(atWorkTable, row,
               {qt(report::pupilTitle(pupil.name)), QString::number(pupil.level), QString::number(pupil.problem),
                qt(pupil.marks), QString::number(pupil.seconds), QString::number(pupil.wrongTries), alert});
        if (pupil.alert == report::Alert::None)
            continue;
        ++needTeacher;
        for (int column = 0; column < atWorkTable->columnCount(); ++column) {
            QTableWidgetItem* item = atWorkTable->item(row, column);
            item->setBackground(kNeedsTeacherColour);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    fitColumns(atWorkTable, kAtWorkAlertColumn);
    QString title = QStringLiteral("いま取り組み中 %1人").arg(pupils.size());
    if (needTeacher)
        title += QStringLiteral(" ！%1").arg(needTeacher);
    tabs->setTabText(tabs->indexOf(atWorkPage), title);
}

std::int64_t ReportWindow::now() const
{
    if (now_)
        return now_();
    const QDateTime local = QDateTime::currentDateTime();
    return std::int64_t(dayOf(local.date())) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    stopFollowing();
    stopReading();
    QMainWindow::closeEvent(event);
}
