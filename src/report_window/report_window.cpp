// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/report_window.h"

#include "platform/installed_places.h"
#include "platform/platform_log.h"
#include "records/utf8_path.h"
#include "report/class_parts.h"
#include "report/csv_export.h"
#include "report/guide_places.h"
#include "report/html_page.h"
#include "report/report_texts.h"
#include "report/xlsx_export.h"
#include "report_window/at_work_page.h"
#include "report_window/class_missed_page.h"
#include "report_window/class_mistakes_page.h"
#include "report_window/class_page.h"
#include "report_window/pupil_page.h"
#include "report_window/qt_text.h"
#include "report_window/report_log.h"
#include "report_window/unread_page.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStorageInfo>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <fstream>

namespace {

using report::FolderReading;

// Goes through UTF-16 in both directions, so a folder or file name in Japanese passes between Qt
// and std::filesystem without a local 8-bit encoding in between; pathOf is the inverse of
// pathText.
QString pathText(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }
std::filesystem::path pathOf(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

// Days are counted from 1970-01-01, as the filter and now() count them: dateOf(0) is 1970-01-01,
// dayOf(1970-01-02) is 1, and a date before the epoch gives a negative day.
const QDate kEpoch(1970, 1, 1);
QDate dateOf(std::int32_t day) { return kEpoch.addDays(day); }
std::int32_t dayOf(const QDate& date) { return std::int32_t(kEpoch.daysTo(date)); }

// The report's own settings: the zoom, per teacher's account.
QSettings reportSettings()
{
    // An ini file per user account, under its own application name, so the zoom is kept per
    // teacher and apart from other settings of the organization.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("miruteka"),
                     QStringLiteral("miruteka-report"));
}
// rememberZoom removes the key when the zoom is 1, so an absent key reads as the default 1.0 in
// readZoom.
const QString kZoomKey = QStringLiteral("zoom");
// A step of Ctrl + plus multiplies the type by this much; the zoom stays between the limits.
constexpr double kZoomStep = 1.15, kSmallestZoom = 0.5, kLargestZoom = 4;

// How long the window gathers the system's notices of one write before it looks, and how often
// the board counts the seconds while pupils are at work.
constexpr int kGatherMilliseconds = 30, kClockMilliseconds = 1000;

} // namespace

// The order matters: buildControls must create the pages and buttons before setBusy hides the
// progress bar and setZoom sets their fonts, and the watcher and timers must exist before any
// folder opens, as openFolder calls stopFollowing, which stops them.
ReportWindow::ReportWindow(std::filesystem::path cacheFolder, QWidget* parent)
    : QMainWindow(parent), cacheFolder_(std::move(cacheFolder)), nameOrder_(japaneseNameOrder())
{
    setWindowTitle(qt(report::kReportTitle));
    // Opens as large as the screen, with a window manager or without: the class board and the
    // charts grow with it.
    resize(screen()->availableSize());
    setWindowState(Qt::WindowMaximized);
    buildControls();
    setBusy(false);

    watcher_ = new QFileSystemWatcher(this);
    lookSoon_ = new QTimer(this);
    lookSoon_->setSingleShot(true);
    lookSoon_->setInterval(kGatherMilliseconds);
    pollTimer_ = new QTimer(this);
    pollTimer_->setSingleShot(true);
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(kClockMilliseconds);
    connect(clockTimer_, &QTimer::timeout, this, &ReportWindow::showAtWork);
    // Every notice restarts the single-shot lookSoon_, so the notices of one write that arrive
    // less than 30 ms apart end in a single look, 30 ms after the last of them.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, lookSoon_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, lookSoon_, qOverload<>(&QTimer::start));
    connect(lookSoon_, &QTimer::timeout, this, &ReportWindow::lookForChanges);
    // pollTimer_ has no fixed interval: followFolder and each lookForChanges start it with the
    // wait that nextLookMilliseconds gives.
    connect(pollTimer_, &QTimer::timeout, this, &ReportWindow::lookForChanges);
    // F11: the whole screen, for the class board on a projector; again, back.
    auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
    // The XOR flips only the full-screen flag and keeps the maximized one, so a second F11 goes
    // back to the maximized window.
    connect(fullScreen, &QShortcut::activated, this, [this] { setWindowState(windowState() ^ Qt::WindowFullScreen); });
    // Ctrl + plus, minus, zero and the wheel: larger or smaller type in every page.
    for (const auto& [keys, step] : {std::pair{QKeySequence::ZoomIn, 1}, std::pair{QKeySequence::ZoomOut, -1}}) {
        auto* zoom = new QShortcut(keys, this);
        // step is copied into the lambda, so each shortcut keeps its own +1 or -1 after the loop
        // ends.
        connect(zoom, &QShortcut::activated, this, [this, step = step] { zoomBy(step); });
    }
    auto* plainPlus =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Semicolon), this); // Ctrl + ; on a Japanese keyboard
    connect(plainPlus, &QShortcut::activated, this, [this] { zoomBy(1); });
    auto* noZoom = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this);
    connect(noZoom, &QShortcut::activated, this, [this] {
        // Back to the system's size; rememberZoom then removes the key from the settings.
        setZoom(1);
        rememberZoom();
    });
    // Installed on the whole application, so Ctrl + wheel is caught over any child widget;
    // eventFilter keeps only the widgets of this window.
    qApp->installEventFilter(this);
    // readZoom gives 1 when the settings cannot be read or the value is no number from 0.5 to 4.
    setZoom(readZoom());

    // ヘルプ and F1: the teachers' guide.
#ifdef MIRUTEKA_SOURCE_DIR
    const std::optional<std::filesystem::path> sourceFolder = pathOf(QStringLiteral(MIRUTEKA_SOURCE_DIR));
#else
    // Without MIRUTEKA_SOURCE_DIR the optional is empty, and guidePlaces gets only the
    // application's folder to look in.
    const std::optional<std::filesystem::path> sourceFolder;
#endif
    // setGuidePlaces can replace these later; openGuide reads guidePlaces_ at each use.
    guidePlaces_ = report::guidePlaces(pathOf(QCoreApplication::applicationDirPath()), sourceFolder);
    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    QAction* guide = help->addAction(QStringLiteral("先生のための手引き"), this, &ReportWindow::openGuide);
    guide->setShortcut(QKeySequence::HelpContents);

    // F5 reads the folder anew, as choosing it again would.
    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    // Ignored before any folder is opened and while a reading goes on; otherwise openFolder stops
    // following and reads again, using the cache when there is one.
    connect(reload, &QShortcut::activated, this, [this] {
        if (!folder_.empty() && !busy_)
            openFolder(folder_);
    });
}

// Waits for the reading thread, which captures this and may be writing the cache, before the
// members it reaches go away; stopReading releases the semaphore, so the thread cannot stay
// blocked on it.
ReportWindow::~ReportWindow() { stopReading(); }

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
    // The date edits start disabled; the toggle of dateRangeCheck enables them only while it is
    // checked, and filter() reads the dates only then.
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
    // Index 0 of levelChecks stays null; levels 1 to kLevels fill indices 1 to kLevels, the same
    // indices filter() sets in filter.levels. Each toggle works out the figures again at once.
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
    // Hidden where report::canWriteWorkbooks says no; setBusy still enables and disables it with
    // the other exports.
    xlsxButton->setVisible(report::canWriteWorkbooks());
    exportRow->addWidget(xlsxButton);
    exportRow->addStretch(1);
    layout->addLayout(exportRow);

    tabs = new QTabWidget(central);
    layout->addWidget(tabs, 1);
    classPage = new ClassPage(tabs);
    tabs->addTab(classPage, QStringLiteral("クラス"));
    pupilPage = new PupilPage(tabs);
    tabs->addTab(pupilPage, QStringLiteral("ひとりずつ"));
    atWorkPage = new AtWorkPage(tabs);
    // The tab's text starts as the page's title; showAtWork sets it again whenever the title
    // differs.
    tabs->addTab(atWorkPage, atWorkPage->title());
    classMissedPage = new ClassMissedPage(tabs);
    tabs->addTab(classMissedPage, qt(report::kMissedMostTitle));
    classMistakesPage = new ClassMistakesPage(tabs);
    tabs->addTab(classMistakesPage, qt(report::kMistakesTitle));
    unreadPage = new UnreadPage(tabs);
    tabs->addTab(unreadPage, QStringLiteral("読めなかった記録"));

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
    // A pupil chosen on the class page shows on the pupil page, and that tab comes to the front.
    connect(classPage, &ClassPage::pupilChosen, this, [this](const QString& name) {
        pupilPage->choose(name);
        tabs->setCurrentWidget(pupilPage);
    });
    connect(classCsvButton, &QPushButton::clicked, this, &ReportWindow::exportClassCsv);
    connect(problemsCsvButton, &QPushButton::clicked, this, &ReportWindow::exportProblemsCsv);
    connect(htmlButton, &QPushButton::clicked, this, &ReportWindow::exportHtml);
    connect(xlsxButton, &QPushButton::clicked, this, &ReportWindow::exportXlsx);
    // Only sets the atomic flag; the reading threads see it through options.cancel, and
    // finishReading reports the end when it arrives.
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel_ = true; });
}

// While busy, choosing a folder and every export are disabled, so no export reads files() while a
// reading is on its way; the date and level filters stay usable, and F5 is held back by busy_
// instead.
void ReportWindow::setBusy(bool busy)
{
    progressBar->setVisible(busy);
    cancelButton->setVisible(busy);
    for (QWidget* control :
         std::initializer_list<QWidget*>{chooseFolderButton, classCsvButton, problemsCsvButton, htmlButton, xlsxButton})
        control->setEnabled(!busy);
}

// Stops the earlier reading and following first, so at most one reading thread and one follower
// exist. With no folder, readingFinished is still emitted, so whoever waits for the end sees one.
void ReportWindow::openFolder(const std::optional<std::filesystem::path>& folder, const QString& whyNone)
{
    stopReading();
    stopFollowing();
    if (!folder) {
        folderLabel->setText(QString());
        statusLabel->setText((whyNone.isEmpty() ? QStringLiteral("記録のフォルダがありません") : whyNone) +
                             QStringLiteral("。「フォルダを選ぶ…」で選んでください。"));
        emit readingFinished();
        return;
    }
    folder_ = *folder;
    folderLabel->setText(pathText(folder_));
    statusLabel->setText(QStringLiteral("読んでいます…"));
    // A range of 0 to 0 makes the bar a busy indicator until the first progress call gives a real
    // range.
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
    // A new semaphore per reading, copied into the thread, so a release meant for this reading
    // never lets an older thread go on, and an older thread's semaphore stays valid.
    figuresShown_ = std::make_shared<QSemaphore>();
    // The lambda copies folder_ and options, so a later change to folder_ does not reach it; the
    // result is shared as const between the queued call and shown_ without being copied.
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
        // Reached after finishReading or stopReading released the semaphore, so it runs for a
        // reading that was shown and for one that was stopped alike.
        if (!report::keepInCache(folder, options, *reading))
            qCWarning(lcReport).noquote()
                << "cannot write the cache" << pathText(options.cacheFile) << "of" << pathText(folder)
                << "(its folder cannot be written or is full): the next opening reads "
                   "every file again";
    });
    // The thread ends itself once the cache is written; the window waits for it only when it
    // closes or reads another folder.
    readingThread_->setParent(this);
    // readingThread_ is a QPointer, so once the finished thread is deleted it reads null and
    // stopReading returns early; as a child of the window it also goes with it.
    connect(readingThread_, &QThread::finished, readingThread_, &QObject::deleteLater);
    // Set before the thread starts, so lookForChanges and F5 do nothing from here until
    // finishReading or stopReading.
    busy_ = true;
    readingThread_->start();
}

// The order matters: the cancel flag and a new generation make the thread's queued results be
// dropped, and the release lets it past acquire; without it, wait() would block for ever on a
// thread waiting for the figures.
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

// Runs in the window's thread through a queued call, and only for the current generation.
void ReportWindow::finishReading(const std::shared_ptr<const FolderReading>& reading)
{
    busy_ = false;
    setBusy(false);
    switch (reading->status) {
    // The figures of the reading before stay shown; nothing is followed, as openFolder stopped
    // following.
    case FolderReading::Status::Cancelled: statusLabel->setText(QStringLiteral("読むのを中止しました。")); break;
    case FolderReading::Status::Unlisted:
        // No reading is left, so the pages show no figures and the status keeps the message below,
        // as showFigures sets the summary only with a reading.
        shown_.reading.reset();
        statusLabel->setText(QStringLiteral("フォルダを読めません: ") + pathText(folder_));
        showFigures();
        break;
    case FolderReading::Status::Read: {
        // cacheUnused holds the reason the cache was passed over; empty when it was used or there
        // was none.
        if (!reading->cacheUnused.empty())
            qCWarning(lcReport).noquote()
                << "the cache" << pathText(report::cacheFileFor(cacheFolder_, folder_)) << "is not used, as"
                << QString::fromStdString(reading->cacheUnused) << "(every file was read again)";
        shown_.reading = reading;
        // The period is set first, with the date edits' signals blocked, so that showFigures runs
        // once with the records' days.
        showWholePeriod();
        showFigures();
        // After shown_.reading is set, as the follower starts from files().
        followFolder();
        break;
    }
    }
    // Released in every case, so the thread goes on to keepInCache.
    figuresShown_->release();
    emit readingFinished();
}

void ReportWindow::showWholePeriod()
{
    // setDays gives the first and last day of the sets, or nothing; with no sets both edits show
    // today. The blockers keep dateChanged from calling showFigures for each edit.
    const auto days = report::setDays(*shown_.reading->parts);
    const QSignalBlocker blockFirst(firstDateEdit), blockLast(lastDateEdit);
    firstDateEdit->setDate(days ? dateOf(days->first) : QDate::currentDate());
    lastDateEdit->setDate(days ? dateOf(days->second) : QDate::currentDate());
}

report::Filter ReportWindow::filter() const
{
    report::Filter filter;
    if (dateRangeCheck->isChecked()) {
        filter.firstDay = dayOf(firstDateEdit->date());
        filter.lastDay = dayOf(lastDateEdit->date());
    }
    // Each level's bit follows its check box; index 0 is not touched.
    for (int level = 1; level <= report::kLevels; ++level)
        filter.levels.set(std::size_t(level), levelChecks[std::size_t(level)]->isChecked());
    return filter;
}

void ReportWindow::showFigures()
{
    shown_.filter = filter();
    // Without a filter, the class table is the one kept by pupil.
    const report::ClassParts* parts = shown_.reading ? shown_.reading->parts.get() : nullptr;
    // With no filter, the class table comes from the parts kept per pupil; otherwise it is worked
    // out from the files with the filter. Without a reading, parts is null and the second way is
    // taken.
    std::vector<report::PupilRow> rows = parts && report::admitsEverything(shown_.filter)
                                             ? report::classTable(*parts, nameOrder_)
                                             : report::classTable(files(), shown_.filter, nameOrder_);
    // The pupil page gets its copy of the rows before they are moved into the class page.
    pupilPage->setFigures(shown_, rows);
    classPage->setRows(std::move(rows));
    classMissedPage->setFigures(shown_);
    classMistakesPage->setFigures(shown_);
    unreadPage->setFiles(files());
    if (parts)
        statusLabel->setText(qt(report::summaryLine(report::readingTotals(files(), *parts))));
}

void ReportWindow::chooseFolder()
{
    // The dialog opens at the current folder; an empty answer means the teacher cancelled.
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("記録のフォルダを選ぶ"), pathText(folder_));
    if (!chosen.isEmpty())
        openFolder(pathOf(chosen));
}

// Binary and truncated, so the bytes go out as written, with no newline translation. When the file
// cannot be opened, write is skipped and the stream is already failed; a write that fails, or a
// flush at close on a full disk, fails it too, and the warning follows.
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
    // Worked out from the files and the filter each time, not from the parts kept per pupil that
    // showFigures can use.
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
        // The folder's UTF-8 bytes, copied from char8_t into a std::string for the page.
        const std::u8string folder = folder_.u8string();
        out << report::reportPage(files(), filter(), std::string(folder.begin(), folder.end()), nameOrder_);
    });
}

void ReportWindow::exportXlsx()
{
    const QString name =
        QFileDialog::getSaveFileName(this, QStringLiteral("まとめをExcelブックに"), QStringLiteral("まとめ.xlsx"));
    // writeWorkbook writes to the path itself and gives false when it cannot.
    if (!name.isEmpty() && !report::writeWorkbook(pathOf(name), files(), filter(), nameOrder_))
        QMessageBox::warning(this, qt(report::kReportTitle), QStringLiteral("ファイルを書けません: ") + name);
}

void ReportWindow::followFolder()
{
    // Today's day number: for example, now() of 86400 × 19000 + 3600 gives 19000.
    follower_ = std::make_unique<report::FolderFollower>(folder_, files(), std::int32_t(now() / 86400));
    lanesByFile_.clear();
    // Each file that can still grow is read now, to learn which pupils are at work in it;
    // lanesByFile_ is keyed by the same names lookForChanges uses.
    for (const auto& [name, size] : follower_->growing()) {
        const report::FreshFile fresh = report::readFolderFile(folder_, name);
        lanesByFile_[name] = report::lanesAtWork(name, fresh.bytes, fresh.written);
    }
    // The system's notices where it gives them: of a new file in the folder, of a file that grows.
    // A network share tells of no change that another computer makes: it is looked at instead.
    const QString type = QString::fromLatin1(QStorageInfo(pathText(folder_)).fileSystemType());
    // addPath gives false when the folder cannot be watched; then, or when tellsOfChanges says the
    // file system gives no notices, only pollTimer_ looks.
    systemTellsOfChanges_ = watcher_->addPath(pathText(folder_)) && report::tellsOfChanges(type.toStdString());
    for (const auto& [name, size] : follower_->growing())
        watcher_->addPath(pathText(folder_ / pathFromUtf8(name)));
    // The first wait is worked out from a wait of 0, as if a change had just been seen.
    lookWait_ = report::nextLookMilliseconds(systemTellsOfChanges_, 0, true);
    pollTimer_->start(lookWait_);
    showAtWork();
}

void ReportWindow::stopFollowing()
{
    pollTimer_->stop();
    lookSoon_->stop();
    clockTimer_->stop();
    // Forgotten, so the next folder's board is drawn even when it would compare equal.
    shownAtWork_.reset();
    // removePaths is given only a list that is not empty.
    if (const QStringList paths = watcher_->files() + watcher_->directories(); !paths.isEmpty())
        watcher_->removePaths(paths);
    follower_.reset();
    lanesByFile_.clear();
}

void ReportWindow::lookForChanges()
{
    // Nothing happens before following starts or during a reading, so no look works on a reading
    // about to be replaced.
    if (!follower_ || busy_)
        return;
    const report::FolderFollower::Changes changes = follower_->look();
    // The wait is worked out from the last one and whether this look found a change, and the timer
    // starts again at each look, notices' looks included.
    lookWait_ = report::nextLookMilliseconds(systemTellsOfChanges_, lookWait_, !changes.empty());
    pollTimer_->start(lookWait_);
    if (!changes.empty()) {
        // The shown reading is const and shared; the copy is changed and then put in its place, so
        // the pages keep the old one until showFigures hands them the new one.
        auto updated = std::make_shared<FolderReading>(*shown_.reading);
        // The files as they were, for the class's figures to be worked out again for their pupils.
        std::vector<report::FolderFile> before;
        // Copies, not pointers, since removeFile and putFile change updated->files below.
        for (const auto* names : {&changes.gone, &changes.changed})
            for (const std::string& name : *names)
                if (const report::FolderFile* file = report::fileNamed(updated->files, name))
                    before.push_back(*file);
        for (const std::string& name : changes.gone) {
            report::removeFile(updated->files, name);
            lanesByFile_.erase(name);
            watcher_->removePath(pathText(folder_ / pathFromUtf8(name)));
        }
        for (const std::string& name : changes.changed) {
            report::FreshFile fresh = report::readFolderFile(folder_, name);
            lanesByFile_[name] = report::lanesAtWork(name, fresh.bytes, fresh.written);
            // When putFile gives true, the file gets a watch of its own, so its next writes are
            // noticed.
            if (report::putFile(updated->files, std::move(fresh.file)))
                watcher_->addPath(pathText(folder_ / pathFromUtf8(name)));
        }
        // The old copies first, then the new versions, taken after every putFile, so no later
        // change to updated->files leaves these pointers behind.
        std::vector<const report::FolderFile*> changed;
        for (const report::FolderFile& file : before)
            changed.push_back(&file);
        for (const std::string& name : changes.changed)
            if (const report::FolderFile* file = report::fileNamed(updated->files, name))
                changed.push_back(file);
        updated->parts =
            std::make_shared<const report::ClassParts>(report::classParts(*updated->parts, updated->files, changed));
        shown_.reading = std::move(updated);
        // The period follows the records (a new day's file, the last of a day deleted) until the
        // teacher sets one.
        if (!dateRangeCheck->isChecked())
            showWholePeriod();
        showFigures();
        showAtWork();
        emit followedChanges();
        return;
    }
    // Even with no change, the board is worked out again for the time that passed; showAtWork
    // draws it only if it differs.
    showAtWork();
}

void ReportWindow::showAtWork()
{
    // The lanes of every file that can still grow, and, for each of them still among files(), its
    // record for the class's median seconds per level.
    std::vector<report::LaneAtWork> lanes;
    std::vector<const report::RecordFile*> classNow;
    for (const auto& [name, fileLanes] : lanesByFile_) {
        lanes.insert(lanes.end(), fileLanes.begin(), fileLanes.end());
        if (const report::FolderFile* file = report::fileNamed(files(), name))
            classNow.push_back(&file->reading);
    }
    const report::LevelMedians medians = report::classMedianSeconds(classNow);
    std::vector<report::PupilAtWork> pupils = report::pupilsAtWork(lanes, now(), medians);
    report::sortForBoard(pupils, nameOrder_);
    // The seconds on a problem count on while pupils are at work; an idle class costs nothing
    // (a lane that stopped comes back only with a line written, which the window looks at).
    if (pupils.empty())
        clockTimer_->stop();
    else if (!clockTimer_->isActive())
        clockTimer_->start();
    // pupils is moved into shownAtWork_ below, so it is compared before; equal pupils and medians
    // leave the board as it is.
    if (shownAtWork_ && shownAtWork_->first == pupils && shownAtWork_->second == medians)
        return;
    atWorkPage->showPupils(pupils, medians);
    if (const int tab = tabs->indexOf(atWorkPage); tabs->tabText(tab) != atWorkPage->title())
        tabs->setTabText(tab, atWorkPage->title());
    shownAtWork_.emplace(std::move(pupils), medians);
}

void ReportWindow::openGuide()
{
    // When findGuide finds no guide, the teacher is told where it was looked for.
    if (const auto guide = report::findGuide(guidePlaces_)) {
        // When it is found but cannot be opened, the failure goes only to the log.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pathText(*guide))))
            qCWarning(lcReport).noquote()
                << "the guide" << pathText(*guide) << "was found, but the system has no program to open it with";
        return;
    }
    QStringList looked;
    for (const std::filesystem::path& place : guidePlaces_)
        looked << pathText(place);
    qCWarning(lcReport).noquote() << "no teachers' guide in" << looked.join(QStringLiteral(", "));
    // Not modal to the program: the board goes on following the class behind it.
    auto* box = new QMessageBox(QMessageBox::Information, qt(report::kReportTitle),
                                QStringLiteral("先生のための手引きが見つかりません。次の場所をさがしました:\n") +
                                    looked.join(QLatin1Char('\n')),
                                QMessageBox::Ok, this);
    // Deleted when closed; open() shows it without blocking the event loop, so the timers and the
    // watcher go on.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

double ReportWindow::readZoom() const
{
    const QSettings settings = reportSettings();
    // Checked first, so an unreadable file counts as no zoom rather than as a value.
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcSettings).noquote() << settings.fileName() << "cannot be read; the report's type keeps its size";
        return 1;
    }
    bool number = false;
    const double zoom = settings.value(kZoomKey, 1.0).toDouble(&number);
    // Example: zoom=5 is above 4, and zoom=abc is no number; both give 1 with a warning.
    if (!number || zoom < kSmallestZoom || zoom > kLargestZoom) {
        qCWarning(lcSettings).noquote() << settings.fileName() << ":" << kZoomKey << "="
                                        << settings.value(kZoomKey).toString() << "is no size from" << kSmallestZoom
                                        << "to" << kLargestZoom << "; passed over";
        return 1;
    }
    return zoom;
}

void ReportWindow::zoomBy(int steps)
{
    // Example: from 1, two steps in give 1.15² = 1.3225; one step out from 0.5 gives 0.435, which
    // setZoom brings back to 0.5.
    setZoom(zoom_ * std::pow(kZoomStep, steps));
    rememberZoom();
}

void ReportWindow::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, kSmallestZoom, kLargestZoom);
    QFont font = this->font();
    // The window's own font never changes, so each zoom is taken against the system's size, not
    // the last zoomed one; points become pixels at 4/3, so 9 pt is 12 px, and at zoom 1.15 that is
    // 13.8, rounded to 14 px, never below 1.
    const double base = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
    font.setPixelSize(std::max(1, int(std::lround(base * zoom_))));
    for (QWidget* page :
         {static_cast<QWidget*>(classPage), static_cast<QWidget*>(pupilPage), static_cast<QWidget*>(classMissedPage),
          static_cast<QWidget*>(classMistakesPage), static_cast<QWidget*>(unreadPage)})
        page->setFont(font);
    // The at-work page takes the factor itself rather than a font.
    atWorkPage->setZoom(zoom_);
}

void ReportWindow::rememberZoom()
{
    QSettings settings = reportSettings();
    if (zoom_ == 1)
        settings.remove(kZoomKey);
    else
        settings.setValue(kZoomKey, zoom_);
    // Writes at once, so that status() below tells whether the write worked.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(lcSettings).noquote() << settings.fileName() << "cannot be written; the type's size is not kept";
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only Ctrl with a vertical turn over a widget of this window; the event is then consumed,
        // so the view under the pointer does not scroll. Other windows' wheels pass on.
        if ((wheel->modifiers() & Qt::ControlModifier) && widget && widget->window() == this &&
            wheel->angleDelta().y() != 0) {
            zoomBy(wheel->angleDelta().y() > 0 ? 1 : -1);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

std::int64_t ReportWindow::now() const
{
    // setClock's function, when set, stands for the system's clock.
    if (now_)
        return now_();
    const QDateTime local = QDateTime::currentDateTime();
    // The local date's day times 86400 plus the local seconds since midnight: day 1 at 01:00:30
    // gives 86400 + 3630 = 90030.
    return std::int64_t(dayOf(local.date())) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    // Following stops first, so no timer calls lookForChanges while the window waits for the
    // reading thread.
    stopFollowing();
    stopReading();
    QMainWindow::closeEvent(event);
}
