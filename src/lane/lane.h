// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One pupil's lane of the drill: its state, and its events as functions. An event that writes
// comes in two halves: the first decides the line and hands back a press holding the write; the
// window gives the write to a writer (writeLaneEvent), and the second half takes the press and
// the writer's outcome and says what happened, for the window to draw.

#include "answer/judge.h"
#include "lane/clock.h"
#include "lane/lane_writer.h"
#include "problems/drill_facts.h"
#include "problems/random.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One problem of a set.
struct SetProblem {
    std::string text;          // the expression as drawn and one blank, as answer lines record it
    float generatedAnswer = 0; // the generator's answer, which the next problems do not repeat
    Decimal answer;            // the exact answer
    int tries = 0;             // answers written for it so far
    Mark mark = Mark::Unfinished;

    // The expression as drawn.
    std::string_view expression() const { return std::string_view(text).substr(0, text.empty() ? 0 : text.size() - 1); }
};

// The record folder and copy folder texts of RECDRV.DAT, put in front of the lanes' file names.
struct RecordFolders {
    std::string record;
    std::string copy; // empty: no copies
};

struct Lane {
    int quota = 0;                    // problems per set, 5, 8 or 10; 0 before the first Start
    int level = 0;                    // 1 to 10, of the current or last set; 0 before the first
    std::vector<SetProblem> problems; // the set's problems so far; the last one is on screen
    int misses = 0;                   // problems of the set answered wrongly at least once
    bool retry = false;               // the problem on screen has had a wrong answer
    std::int32_t startTime = 0;       // whole seconds since midnight at the level's start
    std::int32_t problemStart = 0;    // seconds from the level's start to the problem's showing
    LaneFiles files;                  // where its lines go, from its Start on

    // The number of the problem on screen in its set, from 1; 0 before the first.
    int problemNumber() const { return int(problems.size()); }
};

// The events a lane writes, by the name its log lines give them.
enum class LaneEvent { Start, LevelStart, Check, MenuReturn };
std::string_view eventName(LaneEvent event);

// Start: names the lane's record file (and copy file) by the name and the clock, read once, and
// writes the header line. No press for an empty name. Once written, the set length chosen holds.
struct StartPress {
    LaneWrite write;
    int quota;
};
std::optional<StartPress> pressStart(const Lane& lane, std::string_view name, int quota, const RecordFolders& folders,
                                     std::filesystem::path programFolder, Clock& clock);
// True when the lane has started; its file names hold either way.
bool startWritten(Lane& lane, const StartPress& press, const WriteOutcome& outcome);

// A level chosen: the start line. Level 1 takes its start time after the line is written, every
// other level before it.
struct LevelPress {
    LaneWrite write;
    int level;
};
LevelPress chooseLevel(Lane& lane, int level, std::filesystem::path programFolder, Clock& clock);
// Once written: a fresh set, counting only its own misses, and its first problem (nextProblem).
// False when the line could not be written: the lane stays at its level menu.
bool levelWritten(Lane& lane, const LevelPress& press, const WriteOutcome& outcome, Clock& clock, RandomSource& random);

// Makes the next problem of the set, a new one with no tries and no mark, and notes when it came.
const SetProblem& nextProblem(Lane& lane, Clock& clock, RandomSource& random);
// The header of the problem on screen: level, number and the marks of the problems before it.
std::string problemHeader(const Lane& lane);
// The instruction line above every problem.
inline constexpr std::string_view kProblemPrompt = "次の計算をしましょう。";

// Check: judges the typed answer against the problem on screen and writes its line with its
// seconds (since the level's start, on the problem). A press with nothing typed writes nothing,
// but its record file must open all the same. A check that cannot write is made again, ten
// times in all.
struct CheckPress {
    LaneWrite write;
    bool typed; // something was typed
    bool right;
};
CheckPress pressCheck(const Lane& lane, std::string_view typed, std::filesystem::path programFolder, Clock& clock);

// What came of a check, and what the lane does next.
struct CheckResult {
    enum class Outcome {
        NotWritten, // nothing happened: the answer stays for another press, no try counted
        NothingTyped,
        Right,
        Wrong,
    };
    enum class Then {
        SameProblem, // another try at the problem on screen (or nothing at all)
        NextProblem,
        EndOfSet,
    };
    Outcome outcome = Outcome::NotWritten;
    Then then = Then::SameProblem;
    std::string_view mark; // "○" or "×" for a written answer, shown for a moment
};
CheckResult answerWritten(Lane& lane, const CheckPress& press, const WriteOutcome& outcome);
inline constexpr std::string_view kNothingTypedMessage = "こたえをタイプしてください。";

// A set's end: without misses the perfect panel shows; with them the finished panel and its count.
struct SetEnd {
    bool perfect;
    std::string count; // "出題数(5) ○○○××"; empty for a perfect set
};
SetEnd setEnd(const Lane& lane);

// Back to the level menu: the menu line, whether the pupil asked or the set ended.
LaneWrite returnToMenu(const Lane& lane, std::filesystem::path programFolder);
// False when the line could not be written: the lane stays at its problem.
bool menuWritten(Lane& lane, const WriteOutcome& outcome);

// The finished panel put away: the next set counts its own misses.
void closeFinishedPanel(Lane& lane);

// What the pupil is told when an event's line cannot be written. A drill copied into a folder of
// its own asks for the record disk at Start and a level start and says nothing otherwise; an
// installed drill has no record disk, and names the folder (or the file) that failed and how, at
// every event.
std::optional<std::string> failureMessage(LaneEvent event, const RecordFaults& faults, bool installed);
