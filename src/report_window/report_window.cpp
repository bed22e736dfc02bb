// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/report_window.h"

#include "report/colours.h"
#include "report/csv_export.h"
#include "report/html_page.h"
#include "report/report_texts.h"
#include "report/svg_chart.h"
#include "report_window/class_table_model.h"
#include "report_window/qt_text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThread>

#include <fstream>

namespace {

using report::FolderReading;

QString pathText(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }
std::filesystem::path pathOf(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

const QDate kEpoch(1970, 1, 1);
QDate dateOf(std::int32_t day) { return kEpoch.addDays(day); }
std::int32_t dayOf(const QDate& date) { return std::int32_t(kEpoch.daysTo(date)); }

// A read-only table with the given column titles.
QTableWidget* newTable(const QStringList& titles, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(titles.size()), parent);
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void setRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

void fillProblems(QTableWidget* table, const std::vector<report::ProblemCount>& problems)
{
    table->setRowCount(int(problems.size()));
    for (int row = 0; row < int(problems.size()); ++row) {
        const report::ProblemCount& p = problems[std::size_t(row)];
        setRow(table, row, {QString::number(p.level), qt(p.text), QString::number(p.missed), QString::number(p.done)});
    }
}

const QStringList kProblemTitles = {qt(report::kLevelTitle), qt(report::kProblemTitle), qt(report::kMissedTitle),
                                    qt(report::kShownTitle)};

// The figure a level's column sorts by, in the order of the choice's entries.
constexpr report::SortKey::Figure kSortFigures[] = {
    report::SortKey::Figure::RightFirstShare,
    report::SortKey::Figure::GivenUpShare,
    report::SortKey::Figure::Done,
    report::SortKey::Figure::MedianSeconds,
};

} // namespace

ReportWindow::ReportWindow(std::filesystem::path cacheFolder, QWidget* parent)
    : QMainWindow(parent), cacheFolder_(std::move(cacheFolder))
{
    setWindowTitle(qt(report::kReportTitle));
    resize(1024, 740);
    buildControls();
    setBusy(false);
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
    QString legend = qt(report::kRightFirstTitle) + QStringLiteral(":");
    for (auto band = report::kShareBands.rbegin(); band != report::kShareBands.rend(); ++band)
        legend += QStringLiteral(" <span style=\"background:%1\">&nbsp;%2&nbsp;</span>")
                      .arg(qt(report::hexColour(band->colour)), qt(band->label));
    sortRow->addWidget(new QLabel(legend, classPage));
    classLayout->addLayout(sortRow);
    classModel = new ClassTableModel(this);
    classView = new QTableView(classPage);
    classView->setModel(classModel);
    classView->setSortingEnabled(true);
    classView->sortByColumn(ClassTableModel::kNameColumn, Qt::AscendingOrder);
    classView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classView->verticalHeader()->setVisible(false);
    classView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    classView->setColumnWidth(ClassTableModel::kNameColumn, 120);
    classView->setColumnWidth(ClassTableModel::kLastDayColumn, 90);
    for (int level = 1; level <= report::kLevels; ++level)
        classView->setColumnWidth(ClassTableModel::kFirstLevelColumn + level - 1, 74);
    classView->verticalHeader()->setDefaultSectionSize(4 * fontMetrics().height() + 6);
    classLayout->addWidget(classView, 1);
    classLayout->addWidget(
        new QLabel(QStringLiteral("各マスは上から、%1(○△×のついた問題)、%2の割合(○)、%3の割合(3回まちがえた×)、%4。"
                                  "名前をダブルクリックすると、その児童のページを開きます。")
                       .arg(qt(report::kDoneTitle), qt(report::kRightFirstTitle), qt(report::kGivenUpTitle),
                            qt(report::kSecondsTitle)),
                   classPage));
    tabs->addTab(classPage, QStringLiteral("クラス"));

    // One pupil.
    auto* pupilScroll = new QScrollArea(tabs);
    auto* pupilPage = new QWidget(pupilScroll);
    auto* pupilLayout = new QGridLayout(pupilPage);
    pupilChoice = new QComboBox(pupilPage);
    pupilChoice->setMinimumWidth(200);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(new QLabel(QStringLiteral("児童:"), pupilPage));
    choiceRow->addWidget(pupilChoice);
    choiceRow->addStretch(1);
    pupilLayout->addLayout(choiceRow, 0, 0, 1, 2);
    shareChart = new QSvgWidget(pupilPage);
    secondsChart = new QSvgWidget(pupilPage);
    for (QSvgWidget* chart : {shareChart, secondsChart})
        chart->setFixedSize(report::kChartWidth, report::kChartHeight);
    pupilLayout->addWidget(shareChart, 1, 0);
    pupilLayout->addWidget(secondsChart, 2, 0);
    setsTable = newTable(
        {qt(report::kDateTitle), qt(report::kStartTitle), qt(report::kLevelTitle), qt(report::kMarksTitle)}, pupilPage);
    pupilMissedTable = newTable(kProblemTitles, pupilPage);
    auto* pupilSide = new QVBoxLayout;
    pupilSide->addWidget(new QLabel(QStringLiteral("セット"), pupilPage));
    pupilSide->addWidget(setsTable, 2);
    pupilSide->addWidget(new QLabel(QStringLiteral("まちがいの多い問題"), pupilPage));
    pupilSide->addWidget(pupilMissedTable, 1);
    pupilLayout->addLayout(pupilSide, 1, 1, 2, 1);
    pupilLayout->setColumnStretch(1, 1);
    pupilScroll->setWidget(pupilPage);
    pupilScroll->setWidgetResizable(true);
    tabs->addTab(pupilScroll, QStringLiteral("ひとりずつ"));

    classMissedTable = newTable(kProblemTitles, tabs);
    tabs->addTab(classMissedTable, QStringLiteral("まちがいの多い問題"));
    issuesTable = newTable({QStringLiteral("ファイル"), QStringLiteral("読めなかったもの")}, tabs);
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
    connect(classCsvButton, &QPushButton::clicked, this, &ReportWindow::exportClassCsv);
    connect(problemsCsvButton, &QPushButton::clicked, this, &ReportWindow::exportProblemsCsv);
    connect(htmlButton, &QPushButton::clicked, this, &ReportWindow::exportHtml);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel_ = true; });
}

void ReportWindow::setBusy(bool busy)
{
    progressBar->setVisible(busy);
    cancelButton->setVisible(busy);
    for (QWidget* control :
         std::initializer_list<QWidget*>{chooseFolderButton, classCsvButton, problemsCsvButton, htmlButton})
        control->setEnabled(!busy);
}

void ReportWindow::openFolder(const std::optional<std::filesystem::path>& folder)
{
    stopReading();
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
        statusLabel->setText(qt(report::summaryLine(report::readingTotals(files()))));
        showFigures();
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
    std::vector<report::PupilRow> rows = report::classTable(files(), current);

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

    issuesTable->setRowCount(0);
    for (const report::FolderFile& file : files()) {
        if (!file.reading.issues.any())
            continue;
        const int row = issuesTable->rowCount();
        issuesTable->insertRow(row);
        setRow(issuesTable, row, {qt(file.name), qt(report::issuesText(file.reading.issues))});
    }
    issuesTable->resizeColumnToContents(0);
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
    fillProblems(classMissedTable, all);
}

void ReportWindow::showPupil()
{
    if (pupilChoice->currentIndex() < 0) {
        shareChart->load(QByteArray());
        secondsChart->load(QByteArray());
        setsTable->setRowCount(0);
        pupilMissedTable->setRowCount(0);
        return;
    }
    const std::string name = pupilChoice->currentData().toString().toStdString();
    const report::PupilReport pupil = report::pupilReport(files(), name, filter());
    shareChart->load(QByteArray::fromStdString(report::progressChartSvg(pupil, report::ChartKind::RightFirstShare)));
    secondsChart->load(QByteArray::fromStdString(report::progressChartSvg(pupil, report::ChartKind::Seconds)));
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
    setsTable->resizeColumnsToContents();
    fillProblems(pupilMissedTable, pupil.missedMost);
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
    exportFile(QStringLiteral("クラスの表をCSVに"), QStringLiteral("クラス.csv"),
               [this](std::ostream& out) { out << report::classTableCsv(report::classTable(files(), filter())); });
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
        out << report::reportPage(files(), filter(), std::string(folder.begin(), folder.end()));
    });
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    stopReading();
    QMainWindow::closeEvent(event);
}
