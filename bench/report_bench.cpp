// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's report on a school's worth of records: prints one table of figures beside their
// goals. Nothing here fails on a figure.
//
//   report_bench [--files=N] [--runs=N]
//
// Writes the folder (100,000 files by default) once into report-records/ in the working folder
// and keeps it for later runs. The window's figures come from report_probe, offscreen, one
// process per opening, so that a second opening is a new start with only the cache on disk.

#include "make_records.h"
#include "report/csv_export.h"
#include "report/figures.h"
#include "report/folder_reading.h"
#include "report/html_page.h"
#include "report/mistakes.h"
#include "report/xlsx_export.h"
#include "table.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The environment of this process, copied for each child in runChild.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kFirstReadGoal = 5.0;  // seconds
constexpr double kSecondReadGoal = 0.5; // seconds
// A ratio, not seconds: the median second opening divided by the median one-thread floor below.
constexpr double kReopenGoal = 1.5;     // a second opening over the floor of looking at every file
constexpr double kMemoryGoal = 200;     // MiB
constexpr std::size_t kChangedFiles = 100;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A failed pipe or spawn returns it with every field zero and ok false; ok is set only when the
// child exited with status 0.
struct ChildRun {
    std::string output;
    double seconds = 0;
    double processorSeconds = 0; // user and system, on all threads
    double peakMebibytes = 0;
    bool ok = false;
};

// Runs a program with the environment given added to this one's; its output, time and max RSS.
ChildRun runChild(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment)
{
    // The child's stdout comes back through a pipe and its stderr is appended to
    // report-bench-errors.log in the working folder. Its time runs from just before the spawn
    // until it has been reaped.
    ChildRun run;
    int output[2];
    if (pipe(output) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end, then both original pipe descriptors are
    // closed, so only stdout keeps the pipe open.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "report-bench-errors.log", O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    // Extra entries go after the inherited ones rather than replacing them.
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    // posix_spawn takes non-const char*, so the arguments are copied into strings that stay alive
    // until the spawn returns.
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv, envp;
    for (std::string& a : argumentCopies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // posix_spawn does no PATH search, so argv[0] must be a path to the program.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end at once; otherwise read would never see end of file after the
    // child exits.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return run;
    }
    char buffer[256];
    // Reads until end of file, retrying on EINTR; any other error stops reading, but the child is
    // still waited for.
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        run.output.append(buffer, std::size_t(got));
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and gives its own resource use; ru_maxrss is in kibibytes on Linux,
    // hence the division by 1024.
    wait4(child, &status, 0, &usage);
    run.seconds = secondsSince(start);
    run.peakMebibytes = usage.ru_maxrss / 1024.0;
    // User plus system time summed over all the child's threads.
    run.processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

struct ProbeFigures {
    Samples read, stall, peak, processor;
};

// A run that fails, or whose output does not match "read … stall … files …", adds no sample, so a
// figure may hold fewer samples than runs, or none.
void probe(ProbeFigures& figures, const fs::path& folder, const fs::path& cacheFolder)
{
    const ChildRun run = runChild({REPORT_PROBE, folder.string(), cacheFolder.string()}, {"QT_QPA_PLATFORM=offscreen"});
    double read = 0, stall = 0;
    std::size_t files = 0;
    if (!run.ok || std::sscanf(run.output.c_str(), "read %lf stall %lf files %zu", &read, &stall, &files) != 3)
        return;
    figures.read.add(read);
    figures.stall.add(stall);
    figures.peak.add(run.peakMebibytes);
    figures.processor.add(run.processorSeconds);
}

// Writes some files again, as pupils go on: each gets one set more and a later time.
void changeFiles(const fs::path& folder, std::size_t count, std::mt19937& chance)
{
    // Only .REC files are candidates. The shuffle uses the caller's generator, so successive calls
    // pick different files.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".REC")
            files.push_back(entry.path());
    std::shuffle(files.begin(), files.end(), chance);
    files.resize(std::min(count, files.size()));
    for (const fs::path& file : files) {
        // Appending changes the size, and the write time is set one minute past the old one, so
        // both size and time differ from any earlier look at the file.
        const auto written = fs::last_write_time(file);
        std::ofstream(file, std::ios::binary | std::ios::app) << "\x83\x8C\x83\x78\x83\x8B"
                                                                 "01,'\x83\x58\x83\x5E\x81\x5B\x83\x67','15:00:00'\r\n"
                                                              << "'3.6 X 7 = ','25.2',\x81\x9B,12,12'\r\n";
        fs::last_write_time(file, written + std::chrono::minutes(1));
    }
}

template <typename Work> Samples timed(int runs, Work work)
{
    Samples samples;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        samples.add(secondsSince(start));
    }
    return samples;
}

} // namespace

int main(int argc, char* argv[])
{
    std::size_t fileCount = 100000;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--files="))
            fileCount = std::stoul(argument.substr(8));
        else if (argument.starts_with("--runs="))
            runs = std::max(1, std::stoi(argument.substr(7)));
        else {
            std::cerr << "usage: report_bench [--files=N] [--runs=N]\n";
            return 2;
        }
    }

    // Absolute paths, because the children are given them as arguments.
    const fs::path folder = fs::absolute("report-records");
    // Where the caches go, for the window (its own folder below) and the command line alike.
    const fs::path cacheHome = fs::absolute("report-cache");
    // Under cacheHome, so removing cacheHome clears the cache the window writes.
    const fs::path cacheFolder = cacheHome / "miruteka-report";
    // The marker names the file count, so a different --files rebuilds the folder. It is written
    // only after makeRecords returns, so an interrupted build is redone on the next run.
    const fs::path generated = folder / (".generated-" + std::to_string(fileCount));
    Table table;
    table.section("Report: a generated folder of " + std::to_string(fileCount) + " record files");
    if (!fs::exists(generated)) {
        std::cerr << "report bench: writing " << fileCount << " record files into " << folder << "...\n";
        fs::remove_all(folder);
        const auto start = std::chrono::steady_clock::now();
        const std::size_t bytes = makeRecords(folder, fileCount, 1);
        std::ofstream(generated) << bytes << "\n";
        std::cerr << "report bench: " << bytes / (1 << 20) << " MiB written in " << secondsSince(start) << " s\n";
    }
    std::uintmax_t folderBytes = 0;
    std::size_t recordFiles = 0;
    // Counts only .REC files, leaving out the marker; shared names can make this fewer than
    // fileCount.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".REC") {
            folderBytes += entry.file_size();
            ++recordFiles;
        }
    table.addSingle("record files (" + std::to_string(recordFiles) + "), MiB in all", double(folderBytes) / (1 << 20),
                    Unit::Mebibytes, "");

    std::cerr << "report bench: the window, first opening (no cache)...\n";
    ProbeFigures first, second, changed;
    // The cache is removed before each first opening, so every run starts without one.
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(cacheHome);
        probe(first, folder, cacheFolder);
    }
    std::cerr << "report bench: the window, second opening...\n";
    // These openings find the cache left by the last first opening.
    for (int run = 0; run < runs; ++run)
        probe(second, folder, cacheFolder);
    // A fixed seed, so the same files are changed on every run of the bench; each run changes 100
    // more before its probe.
    std::mt19937 chance(7);
    for (int run = 0; run < runs; ++run) {
        changeFiles(folder, kChangedFiles, chance);
        probe(changed, folder, cacheFolder);
    }
    const std::string firstGoal = "< " + formatValue(kFirstReadGoal, Unit::Seconds);
    const std::string secondGoal = "< " + formatValue(kSecondReadGoal, Unit::Seconds);
    const std::string memoryGoal = "< " + formatValue(kMemoryGoal, Unit::Mebibytes);
    // An empty figure, where every probe failed, gets no judgement rather than a false one.
    const auto met = [](const Samples& s, double goal) {
        return s.empty() ? std::optional<bool>() : std::optional<bool>(s.median() < goal);
    };
    table.section("Report window (offscreen): opening the folder until the figures show");
    table.add("first opening, no cache", first.read, Unit::Seconds, firstGoal, met(first.read, kFirstReadGoal));
    table.add("second opening, nothing changed", second.read, Unit::Seconds, secondGoal,
              met(second.read, kSecondReadGoal));
    table.add("second opening, " + std::to_string(kChangedFiles) + " files changed", changed.read, Unit::Seconds,
              secondGoal, met(changed.read, kSecondReadGoal));
    table.add("processor time (all threads), first opening", first.processor, Unit::Seconds, "");
    table.add("processor time (all threads), second opening, 100 changed", changed.processor, Unit::Seconds, "");
    table.add("longest hold-up of the window, first opening", first.stall, Unit::Seconds, "");
    table.add("longest hold-up of the window, second opening", changed.stall, Unit::Seconds, "");
    table.add("peak memory (max RSS), first opening", first.peak, Unit::Mebibytes, memoryGoal,
              met(first.peak, kMemoryGoal));
    table.add("peak memory (max RSS), second opening", changed.peak, Unit::Mebibytes, memoryGoal,
              met(changed.peak, kMemoryGoal));

    std::cerr << "report bench: the command line...\n";
    Samples cliTime, cliProcessor, cliPeak;
    for (int run = 0; run < runs; ++run) {
        // Failed runs are dropped, so the figures may hold fewer samples than runs.
        const ChildRun cli =
            runChild({REPORT_PROGRAM, folder.string(), "--csv", "/dev/null"}, {"XDG_CACHE_HOME=" + cacheHome.string()});
        if (cli.ok) {
            cliTime.add(cli.seconds);
            cliProcessor.add(cli.processorSeconds);
            cliPeak.add(cli.peakMebibytes);
        }
    }
    std::cerr << "report bench: the window following the folder...\n";
    {
        constexpr int kIdleSeconds = 10, kLines = 20;
        const ChildRun run = runChild({REPORT_LIVE_PROBE, folder.string(), cacheFolder.string(),
                                       std::to_string(kIdleSeconds), std::to_string(kLines)},
                                      {"QT_QPA_PLATFORM=offscreen"});
        Samples idle, shown;
        std::istringstream lines(run.output);
        // The output is read as word–value pairs. "idle" values are scaled by 100 into per cent;
        // every other word goes to the shown times. The shown figure is judged on its largest
        // sample, not its median.
        for (std::string word; lines >> word;) {
            double value = 0;
            lines >> value;
            (word == "idle" ? idle : shown).add(word == "idle" ? value * 100 : value);
        }
        table.section("Report window following the folder (offscreen, the system's notices of a local disk)");
        table.add("processor time while the folder is idle, per second", idle, Unit::Percent, "about 0");
        table.add("an answer line written until the window shows it (" + std::to_string(kLines) + " lines)", shown,
                  Unit::Seconds, "< 2 s", shown.empty() ? std::optional<bool>() : std::optional<bool>(shown.max() < 2));
    }

    table.section("Command line: the class table's CSV, with the cache the window left");
    table.add("miruteka-report FOLDER --csv FILE", cliTime, Unit::Seconds, secondGoal, met(cliTime, kSecondReadGoal));
    table.add("its processor time (all threads)", cliProcessor, Unit::Seconds, "");
    table.add("its peak memory (max RSS)", cliPeak, Unit::Mebibytes, memoryGoal, met(cliPeak, kMemoryGoal));

    // What any check of a cache keyed by size and time costs here: one look at every file, named
    // relative to the open folder, on one thread and then on two.
    const auto listAndStat = [&](unsigned threads) {
        // names also holds "." and "..", so two more entries than files are looked at.
        std::vector<std::string> names;
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        // The listing uses a duplicate, since closedir closes the descriptor it was given, and
        // fstatat still needs the original.
        DIR* entries = ::fdopendir(::dup(descriptor));
        while (const dirent* entry = ::readdir(entries))
            names.emplace_back(entry->d_name);
        ::closedir(entries);
        std::vector<std::thread> others;
        // Thread t looks at entries t, t + threads and so on; with two threads, the main thread
        // takes the even entries and the other the odd ones.
        const auto statEvery = [&](unsigned first) {
            struct stat facts {};
            for (std::size_t i = first; i < names.size(); i += threads)
                ::fstatat(descriptor, names[i].c_str(), &facts, 0);
        };
        for (unsigned t = 1; t < threads; ++t)
            others.emplace_back(statEvery, t);
        statEvery(0);
        for (std::thread& thread : others)
            thread.join();
        ::close(descriptor);
    };
    table.section("The floor: listing the folder and looking at every file's size and time");
    // Kept for the ratios below.
    const Samples floor = timed(runs, [&] { listAndStat(1); });
    table.add("list, then stat every file on one thread", floor, Unit::Seconds, "");
    table.add("list, then stat every file on two threads", timed(runs, [&] { listAndStat(2); }), Unit::Seconds, "");
    // A second opening against that floor: what the cache and the figures add to the look at
    // every file that any opening needs.
    const std::string ratioGoal = "≤ " + formatValue(kReopenGoal, Unit::Ratio);
    const std::string changedOpening = "second opening, " + std::to_string(kChangedFiles) + " files changed";
    // With a median second opening of 0.6 s and a floor of 0.5 s, the ratio is 1.2, which meets ≤
    // 1.5. A row is left out when either figure is empty.
    for (const auto& [name, opening] :
         {std::pair{std::string("second opening, nothing changed"), &second}, std::pair{changedOpening, &changed}})
        if (!opening->read.empty() && !floor.empty()) {
            const double ratio = opening->read.median() / floor.median();
            table.addSingle(name + ", over the one-thread floor", ratio, Unit::Ratio, ratioGoal, ratio <= kReopenGoal);
        }

    std::cerr << "report bench: the figures and files...\n";
    report::ReadOptions withCache;
    // The cache file the window's openings left for this folder.
    withCache.cacheFile = report::cacheFileFor(cacheFolder, folder);
    table.section("Reading in one process, after the window's openings");
    table.add("the folder with its cache (nothing changed)",
              timed(runs, [&] { report::readFolder(folder, withCache); }), Unit::Seconds, "");
    // Read once here; every figure timed below works on these same files.
    const report::FolderReading reading = report::readFolder(folder);
    const std::vector<report::FolderFile>& files = reading.files;
    const report::Filter all;
    table.section("Figures and files of the whole folder, in one process (after reading it)");
    table.add("class table", timed(runs, [&] { report::classTable(files, all); }), Unit::Seconds, "");
    table.add("the summary line's totals", timed(runs, [&] { report::readingTotals(files); }), Unit::Seconds, "");
    table.add("problems the class missed most", timed(runs, [&] { report::classMissedMost(files, all); }),
              Unit::Seconds, "");
    const std::vector<report::PupilRow> rows = report::classTable(files, all);
    // The first pupil in the class table stands for one pupil; the row is skipped when the table
    // is empty.
    if (!rows.empty())
        table.add("one pupil's charts, sets and problems",
                  timed(runs, [&] { report::pupilReport(files, rows.front().name, all); }), Unit::Seconds, "");
    table.add("the class's kinds of mistakes", timed(runs, [&] { report::classMistakes(files, all); }), Unit::Seconds,
              "");
    // The three exports are timed once each, not runs times.
    table.add("the page of every pupil (HTML)",
              timed(1, [&] { std::ofstream("/dev/null") << report::reportPage(files, all, folder.string()); }),
              Unit::Seconds, "");
    table.add("the CSV of every problem",
              timed(1,
                    [&] {
                        std::ofstream out("/dev/null");
                        report::writeProblemsCsv(out, files, all);
                    }),
              Unit::Seconds, "");
    // The workbook is written to the temporary folder and removed after it is timed.
    const std::filesystem::path workbook = std::filesystem::temp_directory_path() / "report-bench.xlsx";
    table.add("the workbook of every problem (Excel)", timed(1, [&] { report::writeWorkbook(workbook, files, all); }),
              Unit::Seconds, "");
    std::filesystem::remove(workbook);

    std::cout << '\n';
    table.print(std::cout);
    std::cout << "met: judged on the median. The files are in the page cache, as right after they were written:\n"
                 "a first reading from a cold disk or a network folder takes longer.\n";
    return 0;
}
