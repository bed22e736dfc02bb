// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup_runs.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The null-terminated array of this process's environment entries, which probeEnvironment copies
// from.
extern char** environ;

namespace {

// The drill's median exec-to-painted time divided by the floor's median must be at most this: with
// a floor of 0.25 s the drill may take up to 0.30 s.
constexpr double kStartupGoal = 1.2; // times the floor
// The same test for peak memory: the drill's median max RSS over the floor's median must be at
// most this.
constexpr double kMemoryGoal = 1.3;
// Only the scale-2 row is judged against this; the scale-1.5 row is printed with no goal.
constexpr double kLargeScaleGoal = 1.5; // start-up at scale 2, times the start-up at scale 1

// A probe's "painted" figure is subtracted from this reading, so it has to come from the same
// monotonic clock, in nanoseconds.
long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The 1000000000LL literal makes the multiplication happen in long long.
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct ProbeRun {
    double painted = 0; // seconds from exec to the painted window
    double exited = 0;  // seconds from exec to the end of the process
    // Filled from ru_maxrss, which Linux reports in kibibytes, divided by 1024.
    double peakMebibytes = 0;
};

// This process's environment with the screen's entries in place of any it had for Qt's
// platform or a display.
std::vector<std::string> probeEnvironment(const Screen& screen)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The prefixes include the '=', so an entry such as QT_QPA_PLATFORMTHEME is kept; the
        // screen's own entries are appended after the loop.
        if (text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("DISPLAY=") ||
            text.starts_with("WAYLAND_DISPLAY="))
            continue;
        entries.push_back(text);
    }
    entries.insert(entries.end(), screen.environment.begin(), screen.environment.end());
    return entries;
}

// The pointers point into the strings themselves, so texts must stay alive and unresized until the
// spawn has used them; the trailing null ends the list as exec expects.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// One run of a probe; nothing when it could not start or ended without reporting its paint.
std::optional<ProbeRun> runProbe(const std::string& program, std::vector<std::string> environment,
                                 const std::string& errorLog, const std::string& option = {})
{
    int output[2];
    if (pipe(output) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes stdout and both original descriptors are closed,
    // so the parent's close of its own write end leaves the child as the only writer and read sees
    // end of file when the child exits.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    // Each probe's stderr is appended to errorLog, creating it with mode 0644 if needed, so
    // messages from every run accumulate in one file.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);

    std::vector<std::string> arguments{program};
    if (!option.empty())
        arguments.push_back(option);
    auto argv = pointersTo(arguments);
    auto envp = pointersTo(environment);

    pid_t child = 0;
    // The clock starts just before the spawn, so both figures include exec and library loading.
    const long long start = monotonicNanoseconds();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    // posix_spawn reports failure through its return value, not through errno.
    if (spawned != 0) {
        close(output[0]);
        return std::nullopt;
    }

    std::string said;
    char buffer[256];
    // Reading to end of file before waiting keeps the child from blocking on a full pipe; EINTR is
    // retried, and any other error stops reading but the child is still reaped.
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        said.append(buffer, std::size_t(got));
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    // wait4 reaps this one child and gives its own resource use, which is where the peak memory
    // comes from.
    wait4(child, &status, 0, &usage);
    const long long end = monotonicNanoseconds();

    long long painted = 0;
    // The output must begin with "painted " and a number, and the child must have exited normally
    // with status 0; anything else drops the run.
    if (std::sscanf(said.c_str(), "painted %lld", &painted) != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    // With start at 1000000000 and painted at 1350000000 the painted time is 0.35 s.
    return ProbeRun{(painted - start) / 1e9, (end - start) / 1e9, usage.ru_maxrss / 1024.0};
}

// Failed runs are skipped as a whole, so the three Samples always hold the same number of values.
struct ProbeFigures {
    Samples painted, exited, peak;
    void add(const std::optional<ProbeRun>& run)
    {
        if (!run)
            return;
        painted.add(run->painted);
        exited.add(run->exited);
        peak.add(run->peakMebibytes);
    }
};

} // namespace

void measureStartup(Table& table, const Screen& screen, int runs, const std::string& errorLog)
{
    // The environment is built once and copied into each run.
    const std::vector<std::string> environment = probeEnvironment(screen);
    // The drill at the layout's own scale, then enlarged, as a teacher's --scale sets it.
    struct Drill {
        const char* option;
        const char* name;
        ProbeFigures figures;
    };
    // drills[0] at scale 1 is the baseline for every ratio, and the last entry must be scale 2,
    // because that is what the goal check further down relies on.
    std::array<Drill, 3> drills{
        {{"--scale=1", "drill", {}}, {"--scale=1.5", "drill at scale 1.5", {}}, {"--scale=2", "drill at scale 2", {}}}};
    ProbeFigures floor;
    // One unmeasured run each first, so all find the libraries and fonts in the page cache.
    for (const Drill& drill : drills)
        runProbe(DRILL_PROBE, environment, errorLog, drill.option);
    runProbe(FLOOR_PROBE, environment, errorLog);
    // Even runs go scale 1, 1.5, 2, then the floor; odd runs go the floor, then scale 2, 1.5, 1.
    // With runs at 0 every sample stays empty and only missing rows are added.
    for (int run = 0; run < runs; ++run) {
        // Turns alternate which goes first, so none always follows another.
        if (run % 2 == 0) {
            for (Drill& drill : drills)
                drill.figures.add(runProbe(DRILL_PROBE, environment, errorLog, drill.option));
            floor.add(runProbe(FLOOR_PROBE, environment, errorLog));
        } else {
            floor.add(runProbe(FLOOR_PROBE, environment, errorLog));
            for (auto drill = drills.rbegin(); drill != drills.rend(); ++drill)
                drill->figures.add(runProbe(DRILL_PROBE, environment, errorLog, drill->option));
        }
    }

    const ProbeFigures& drill = drills[0].figures;
    const std::string where = " (" + screen.name + ")";
    const std::string failed = "no run painted; see " + errorLog;
    table.section("Start-up" + where + ": exec to the first painted window, and peak memory");
    const std::string startupGoal = "≤ " + formatValue(kStartupGoal, Unit::Ratio);
    const std::string memoryGoal = "≤ " + formatValue(kMemoryGoal, Unit::Ratio);
    table.add("drill: exec → painted", drill.painted, Unit::Seconds, startupGoal + " floor");
    table.add("floor (one QWidget + QLabel): exec → painted", floor.painted, Unit::Seconds, "");
    // Medians are taken only when both sides have samples.
    if (!drill.painted.empty() && !floor.painted.empty()) {
        const double ratio = drill.painted.median() / floor.painted.median();
        table.addSingle("drill / floor, exec → painted (medians)", ratio, Unit::Ratio, startupGoal,
                        ratio <= kStartupGoal);
    }
    for (std::size_t i = 1; i < drills.size(); ++i) {
        const ProbeFigures& larger = drills[i].figures;
        table.add(std::string(drills[i].name) + ": exec → painted", larger.painted, Unit::Seconds, "");
        if (!larger.painted.empty() && !drill.painted.empty()) {
            const double ratio = larger.painted.median() / drill.painted.median();
            // Only the last drill, scale 2, gets a goal and a verdict.
            const bool scaleTwo = i + 1 == drills.size();
            table.addSingle(std::string(drills[i].name) + " / drill, exec → painted (medians)", ratio, Unit::Ratio,
                            scaleTwo ? "≤ " + formatValue(kLargeScaleGoal, Unit::Ratio) : "",
                            scaleTwo ? std::optional<bool>(ratio <= kLargeScaleGoal) : std::nullopt);
        }
    }
    table.add("drill: exec → exit", drill.exited, Unit::Seconds, "");
    table.add("floor: exec → exit", floor.exited, Unit::Seconds, "");
    table.add("drill: peak memory (max RSS)", drill.peak, Unit::Mebibytes, memoryGoal + " floor");
    table.add("floor: peak memory (max RSS)", floor.peak, Unit::Mebibytes, "");
    if (!drill.peak.empty() && !floor.peak.empty()) {
        const double ratio = drill.peak.median() / floor.peak.median();
        table.addSingle("drill / floor, peak memory (medians)", ratio, Unit::Ratio, memoryGoal, ratio <= kMemoryGoal);
    }
    for (std::size_t i = 1; i < drills.size(); ++i)
        table.add(std::string(drills[i].name) + ": peak memory (max RSS)", drills[i].figures.peak, Unit::Mebibytes, "");
    // Table::add already writes its own missing rows for empty samples; this adds one line for the
    // whole screen pointing to the error log.
    if (drill.painted.empty() || floor.painted.empty())
        table.addMissing("start-up" + where, failed, "");
}
