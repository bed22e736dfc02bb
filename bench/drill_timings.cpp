// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill_timings.h"

#include "answer/judge.h"
#include "app/main_window.h"
#include "platform/platform.h"
#include "problems/generator.h"
#include "records/cp932.h"
#include "records/record_file.h"
#include "records/record_lines.h"
#include "records_viewer/records_viewer.h"
#include "ui/screen_fit.h"
#include "ui_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double kHandlerGoal = 0.005;  // seconds
constexpr double kViewerGoal = 0.200;   // a 10 MiB file shown in the viewer
constexpr double kPauseShareGoal = 1.0; // per cent of one processor: the pause should sleep
constexpr int kRuns = 200;              // of the quick figures
constexpr int kGeneratorRuns = 20000;
constexpr int kViewerRuns = 7;
constexpr int kPauseRuns = 5; // 1 to 2 seconds each
constexpr std::uintmax_t kLargeRecordFile = 10u << 20;

const std::string kHandlerGoalText = "< " + std::to_string(int(kHandlerGoal * 1000)) + " ms";
const std::string kViewerGoalText = "< " + std::to_string(int(kViewerGoal * 1000)) + " ms";

template <typename Action> double secondsOf(Action&& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A click costs its handler and the painting it causes, done when the event loop next turns.
template <typename Action> double clickSeconds(Action&& action)
{
    return secondsOf([&] {
        action();
        QCoreApplication::processEvents();
    });
}

void addHandler(Table& table, const std::string& figure, const Samples& samples)
{
    table.add(figure, samples, Unit::Seconds, kHandlerGoalText, samples.median() < kHandlerGoal);
}

// The drill's window on a scripted platform (its pause returns at once), shown offscreen,
// with records/ and, when asked, copies/ in a fresh program folder.
std::unique_ptr<DrillFixture> shownDrill(bool copies)
{
    auto drill = std::make_unique<DrillFixture>();
    if (copies) {
        writeFile(drill->folder() / "RECDRV.DAT", DrillFixture::standardRecdrv(drill->folder(), true));
        drill->form.reset();
        drill->form = std::make_unique<MainWindow>(*drill->platform);
    }
    drill->form->show();
    if (!QTest::qWaitForWindowExposed(drill->form.get()))
        std::fprintf(stderr, "bench: the window was not exposed; paint times may be missing\n");
    return drill;
}

// Starts a lane under a name and opens level 1, as a pupil's clicks would.
void startLane(MainWindow& form, int lane, const QString& name)
{
    form.lanes[lane].controls.nameBox->setText(name);
    form.lanes[lane].startPressed();
    form.lanes[lane].levelPressed(1);
}

// The exact answer of a problem as a right pupil types it: its digits with the point where its
// level puts it, no trailing zero after the point.
QString rightAnswer(float stored, int level)
{
    const Decimal exact = exactAnswer(stored, answerPlaces(level));
    std::string text = exact.digits.empty() ? std::string("0") : exact.digits;
    if (exact.exponent >= 0) {
        text.append(std::size_t(exact.exponent), '0');
    } else {
        const auto places = std::size_t(-exact.exponent);
        if (text.size() <= places)
            text.insert(0, places + 1 - text.size(), '0');
        text.insert(text.size() - places, ".");
    }
    return QString::fromStdString((exact.negative ? "-" : "") + text);
}

void measureNextProblem(Table& table, MainWindow& form, const std::string& figure)
{
    Lane& lane = form.lanes[0].lane;
    startLane(form, 0, QStringLiteral("たろう"));
    Samples samples;
    // Sets of ten problems, each set at the next level.
    for (int run = 0; run < kRuns; ++run) {
        lane.level = 1 + run / 10 % 10;
        if (run % 10 == 0)
            lane.problems.clear();
        samples.add(clickSeconds([&] { form.lanes[0].showNextProblem(); }));
    }
    addHandler(table, figure, samples);
}

void measureGenerator(Table& table)
{
    SeededRandom random(1234);
    // Each level keeps the answers of its last problems, as a lane running sets of it would.
    std::array<std::vector<float>, kHighestLevel + 1> earlier;
    constexpr std::size_t kRemembered = 27;
    Samples samples;
    for (int run = 0; run < kGeneratorRuns; ++run) {
        const int level = kLowestLevel + run % kHighestLevel;
        std::vector<float>& answers = earlier[level];
        Problem problem;
        samples.add(secondsOf([&] { problem = generateProblem(level, random, answers); }));
        answers.push_back(problem.answer);
        if (answers.size() > kRemembered)
            answers.erase(answers.begin());
    }
    addHandler(table, "generateProblem alone (levels 1–10, 27 earlier answers)", samples);
}

// The check of a right answer: judge, answer line (and copy line) with fsync, mark, next problem.
// The set never ends, so every check makes a new problem.
void measureCheck(Table& table, MainWindow& form, ScriptedPlatform& platform, const std::string& figure)
{
    Lane& lane = form.lanes[1].lane;
    startLane(form, 1, QStringLiteral("はなこ"));
    lane.quota = std::numeric_limits<int>::max();
    const int firstProblem = lane.problemNumber();
    const int pausesBefore = platform.pauses;
    Samples samples;
    for (int run = 0; run < kRuns; ++run) {
        // Every ten checks the lane moves to the next level, and its problem is made afresh at
        // that level, outside the measured time: a problem is judged at its own level.
        if (run % 10 == 0) {
            lane.level = 1 + run / 10 % 10;
            lane.problems.pop_back();
            form.lanes[1].showNextProblem();
        }
        form.lanes[1].controls.answerBox->setText(rightAnswer(lane.problems.back().generatedAnswer, lane.level));
        samples.add(clickSeconds([&] { form.lanes[1].checkPressed(); }));
    }
    if (lane.problemNumber() != firstProblem + kRuns || platform.pauses == pausesBefore)
        table.addMissing(figure, "not measured: the answers were not all judged right", kHandlerGoalText);
    else
        addHandler(table, figure, samples);
}

// Start, again and again in one lane: every press adds a header line to the same file.
void measureStart(Table& table, MainWindow& form, ScriptedPlatform& platform, const std::string& figure)
{
    form.lanes[2].controls.nameBox->setText(QStringLiteral("じろう"));
    Samples samples;
    for (int run = 0; run < kRuns; ++run)
        samples.add(clickSeconds([&] { form.lanes[2].startPressed(); }));
    if (!platform.messages.isEmpty())
        table.addMissing(figure, "not measured: Start could not write its file", kHandlerGoalText);
    else
        addHandler(table, figure, samples);
}

void measureRecordLine(Table& table, const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "LINE_1211_1000.REC";
    const std::string line = answerLine("3.6 X 7 = ", "25.2", true, 12, 12);
    Samples samples;
    bool written = true;
    for (int run = 0; run < kRuns; ++run)
        samples.add(secondsOf([&] { written = appendRecordLine(file, line) && written; }));
    if (!written)
        table.addMissing("appendRecordLine", "not measured: a write failed", kHandlerGoalText);
    else
        addHandler(table, "appendRecordLine: encode, open, write, fsync, close", samples);
}

// A record file of the given size at least, made of the lines a real one holds.
void writeLargeRecordFile(const std::filesystem::path& file, std::uintmax_t size)
{
    std::string block;
    for (const std::string& line :
         {headerLine("たろう"), levelStartLine(8, "10:15:30"), answerLine("3.5 + 1.3 X 7.2 = ", "12.86", true, 42, 30),
          answerLine("0.2 X 5.6 ＋ 3.4 X 5.6 = ", "20.16", false, 95, 53), menuReturnLine("10:18:02")})
        block += toCp932(line) + "\r\n";
    std::string bytes;
    while (bytes.size() < size)
        bytes += block;
    writeFile(file, bytes);
}

// Choosing a 10 MiB record file in the viewer's list: read, decode, show from its first line.
void measureViewer(Table& table, const std::filesystem::path& folder)
{
    const std::string figure = "viewer: fileChosen on a 10 MiB record file";
    const std::string name = "LARGE_1211_1000.REC";
    writeLargeRecordFile(folder / name, kLargeRecordFile);

    RecordsViewer viewer;
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer))
        std::fprintf(stderr, "bench: the viewer was not exposed; paint times may be missing\n");
    viewer.setFolder(folder.string() + "/", folder, {name});
    viewer.fileList->setCurrentRow(0); // chooses it, which reads it once
    QCoreApplication::processEvents();

    Samples samples;
    for (int run = 0; run < kViewerRuns; ++run)
        samples.add(clickSeconds([&] { viewer.fileChosen(); }));
    if (viewer.textView->document()->blockCount() < 1000)
        table.addMissing(figure, "not measured: the file did not show", kViewerGoalText);
    else
        table.add(figure, samples, Unit::Seconds, kViewerGoalText, samples.median() < kViewerGoal);
    viewer.hide();
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// The real pause after a mark should sleep, not spin: processor time across it, against its length.
void measurePause(Table& table)
{
    QtPlatform platform;
    Samples wall, processor, share;
    for (int run = 0; run < kPauseRuns; ++run) {
        const double processorBefore = processSeconds();
        const double seconds = secondsOf([&] { platform.markPause(); });
        const double used = processSeconds() - processorBefore;
        wall.add(seconds);
        processor.add(used);
        share.add(100 * used / seconds);
    }
    table.add("wall time (QtPlatform::markPause)", wall, Unit::Seconds, "1 s to 2 s");
    table.add("processor time of the process across it", processor, Unit::Seconds, "≈ 0");
    table.add("processor share", share, Unit::Percent, "≈ 0 % (≤ " + formatValue(kPauseShareGoal, Unit::Percent) + ")",
              share.median() <= kPauseShareGoal);
}

} // namespace

void measureDrill(Table& table)
{
    table.section("Handlers (offscreen, scripted platform, pause returns at once; records on this disk)");
    {
        auto drill = shownDrill(false);
        measureNextProblem(table, *drill->form,
                           "next problem (showNextProblem) + its drawing and refresh (levels 1–10)");
        measureGenerator(table);
        measureCheck(table, *drill->form, *drill->platform, "check, right answer (checkPressed), no copy folder");
        measureStart(table, *drill->form, *drill->platform, "Start (startPressed), no copy folder");
        measureRecordLine(table, drill->recordsFolder());
    }
    {
        auto drill = shownDrill(true);
        measureCheck(table, *drill->form, *drill->platform, "check, right answer, with a copy folder");
        measureStart(table, *drill->form, *drill->platform, "Start, with a copy folder");
    }
    {
        // The window twice the layout's size, as a teacher's --scale=2 shows it.
        chooseLayoutScale(ScaleSetting{2.0});
        auto drill = shownDrill(false);
        measureNextProblem(table, *drill->form, "next problem (showNextProblem) at scale 2");
        drill.reset();
        chooseLayoutScale(ScaleSetting{});
    }
    {
        DrillFixture files; // only for its fresh folder
        measureViewer(table, files.recordsFolder());
    }
    table.section("Mark pause (real platform)");
    measurePause(table);
}
