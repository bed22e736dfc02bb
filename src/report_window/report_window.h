// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/class_now.h"
#include "report/figures.h"
#include "report/folder_reading.h"
#include "report_window/shown_figures.h"

#include <QMainWindow>
#include <QPointer>
#include <QSemaphore>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AtWorkPage;
class ClassMissedPage;
class ClassMistakesPage;
class ClassPage;
class PupilPage;
class UnreadPage;
class QFileSystemWatcher;
class QTimer;
class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;

// The teacher's report for a folder of record files: a page for the class, one pupil, who is
// working now, the problems missed most, the kinds of mistakes, and what could not be read, with
// a filter by dates and levels and the exports. The window reads the folder on worker threads
// while it shows the progress and can cancel; once read, it follows the folder, so that what
// the drill writes shows within a second or two.
class ReportWindow : public QMainWindow {
    Q_OBJECT
public:
    // cacheFolder: where readings are kept between openings; empty for none.
    explicit ReportWindow(std::filesystem::path cacheFolder, QWidget* parent = nullptr);
    ~ReportWindow() override;

    // Reads the folder in the background; the figures follow when it is done. Nothing: the
    // drill's record folder is not known here, and the window says so, with why when given.
    void openFolder(const std::optional<std::filesystem::path>& folder, const QString& whyNone = {});
    bool reading() const { return busy_; }
    const std::vector<report::FolderFile>& files() const { return shown_.files(); }
    report::Filter filter() const;
    // Looks for new, grown, deleted and renamed record files now, as the window does whenever the
    // system tells of a change and, on its own, as often as report::nextLookMilliseconds says;
    // shows what changed.
    void lookForChanges();
    // The time the window takes as now, in seconds since 1970-01-01 on the local clock; the
    // system's clock unless set (for tests).
    void setClock(std::function<std::int64_t()> now) { now_ = std::move(now); }
    double zoom() const { return zoom_; }
    // Where ヘルプ and F1 look for the teachers' guide (see report::guidePlaces).
    void setGuidePlaces(std::vector<std::filesystem::path> places) { guidePlaces_ = std::move(places); }

    // The controls, for the window's tests.
    QLabel* folderLabel = nullptr;
    QPushButton* chooseFolderButton = nullptr;
    QCheckBox* dateRangeCheck = nullptr;
    QDateEdit* firstDateEdit = nullptr;
    QDateEdit* lastDateEdit = nullptr;
    std::array<QCheckBox*, report::kLevels + 1> levelChecks{}; // [1] to [10]
    QPushButton* classCsvButton = nullptr;
    QPushButton* problemsCsvButton = nullptr;
    QPushButton* htmlButton = nullptr;
    QPushButton* xlsxButton = nullptr;
    QTabWidget* tabs = nullptr;
    ClassPage* classPage = nullptr;
    PupilPage* pupilPage = nullptr;
    AtWorkPage* atWorkPage = nullptr;
    ClassMissedPage* classMissedPage = nullptr;
    ClassMistakesPage* classMistakesPage = nullptr;
    UnreadPage* unreadPage = nullptr;
    QLabel* statusLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    // The reading of a folder ended: read, cancelled, or the folder could not be listed.
    void readingFinished();
    // Files that the drill wrote to while the window was open were read, and every page shows them.
    void followedChanges();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void chooseFolder();
    void finishReading(const std::shared_ptr<const report::FolderReading>& reading);
    void stopReading();
    void setBusy(bool busy);
    void showFigures();
    // The date range shown: the whole period of the records.
    void showWholePeriod();
    void followFolder();
    void stopFollowing();
    void showAtWork();
    std::int64_t now() const;
    // The size of the type in every page, against the system's: remembered for the next opening.
    double readZoom() const;
    void setZoom(double zoom);
    void zoomBy(int steps);
    void rememberZoom();
    void openGuide();
    void exportClassCsv();
    void exportProblemsCsv();
    void exportHtml();
    void exportXlsx();
    // Asks where to save, then writes; says so when the file could not be written.
    template <typename Write> void exportFile(const QString& title, const QString& suggestedName, Write write);

    std::filesystem::path cacheFolder_;
    std::filesystem::path folder_;
    ShownFigures shown_;              // the last folder read, and the filter its pages show
    QPointer<QThread> readingThread_; // reads, then writes the cache; ends itself
    // Released once the reading's figures show or the reading is stopped: the cache is written
    // only then, so that writing it does not slow the figures down.
    std::shared_ptr<QSemaphore> figuresShown_;
    bool busy_ = false;            // reading: the figures are not there yet
    report::NameOrder nameOrder_;  // Japanese order
    std::uint64_t generation_ = 0; // of the reading going on: a stopped one's results are dropped
    std::atomic<bool> cancel_{false};

    // Following the folder once it is read.
    std::unique_ptr<report::FolderFollower> follower_;
    std::map<std::string, std::vector<report::LaneAtWork>> lanesByFile_; // of the files that can still grow
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* pollTimer_ = nullptr;  // the next look of its own (see report::nextLookMilliseconds)
    QTimer* lookSoon_ = nullptr;   // gathers the system's notices of one write into one look
    QTimer* clockTimer_ = nullptr; // the board's seconds, while pupils are at work
    bool systemTellsOfChanges_ = false;
    int lookWait_ = 0;
    // What the board shows, so that it is drawn again only when that changes.
    std::optional<std::pair<std::vector<report::PupilAtWork>, report::LevelMedians>> shownAtWork_;
    std::function<std::int64_t()> now_;
    double zoom_ = 1;
    std::vector<std::filesystem::path> guidePlaces_;
};
