// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One pupil's lane of the drill: its state, and its events as functions. An event that writes
// comes in two halves: the first decides the line and hands back a press holding the write; the
// window gives the write to a writer (writeLaneEvent), and the second half takes the press and
// the writer's outcome and says what happened, for the window to draw.
//
// A view of a lane (the drill's window, the server's page) decides nothing of its own: it draws
// lane.panel and what the second halves return. What it asks the lane for, besides the presses:
//   settingsAtStart      whether a Start may go on while settings places cannot be read
//   emptyMountPointFault a Start into a share's empty mount point (lane_writer.h), given the
//                        platform's test; writeLaneEvent with that test makes the check itself
//   recordFailure        what the pupil is told of a failed write, and whether it offers the way
//                        back to the name panel
//   CheckResult::setEnd  the set's end: its result panel and the menu return to write next
//   backToNamePanel      the way back, taken when the pupil says yes to it

#include "answer/judge.h"
#include "lane/clock.h"
#include "lane/lane_writer.h"
#include "problems/drill_facts.h"
#include "problems/random.h"
#include "records/config_places.h"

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

// What a lane shows on top, as a window stacks it in the lane's band.
enum class LanePanel {
    Name,     // the name panel, over the level menu: before the first Start, and after the way back
    Levels,   // the level menu
    Problem,  // a problem, the keypad, Check and the menu button
    Perfect,  // a set's end without misses, over the level menu (over the problem until the
              // set's menu return is written)
    Finished, // a set's end with misses, with its count; beneath it as for Perfect
};

struct Lane {
    LanePanel panel = LanePanel::Name;
    // Beneath a result panel, where closing it leads: the problem until the set's menu return is
    // written, then the level menu.
    LanePanel beneathResult = LanePanel::Levels;
    std::string name;                 // of its last Start written; shown again after the way back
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

// Before a Start of a lane with a name typed: while settings places cannot be read, an installed
// drill says which and why, and refuses the Start while the record folders are unknown. A drill
// copied into a folder of its own answers as it always has: nothing shown, the Start goes on.
// The view logs the places it is told of.
struct SettingsAtStart {
    std::optional<std::string> message; // the places, each on a line of its own
    bool mayStart = true;
};
SettingsAtStart settingsAtStart(bool installed, const std::vector<UnreadableSettings>& unreadable);

// Start: names the lane's record file (and copy file) by the name and the clock, read once, and
// writes the header line. No press for an empty name. Once written, the set length chosen holds.
struct StartPress {
    LaneWrite write;
    int quota;
    std::string name;
};
std::optional<StartPress> pressStart(const Lane& lane, std::string_view name, int quota, const RecordFolders& folders,
                                     std::filesystem::path programFolder, Clock& clock);
// True when the lane has started, its name kept, at its level menu; its file names hold either way.
bool startWritten(Lane& lane, const StartPress& press, const WriteOutcome& outcome);

// A level chosen: the start line. Level 1 takes its start time after the line is written, every
// other level before it.
struct LevelPress {
    LaneWrite write;
    int level;
};
LevelPress chooseLevel(Lane& lane, int level, std::filesystem::path programFolder, Clock& clock);
// Once written: a fresh set, counting only its own misses, and its first problem (nextProblem)
// on screen.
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

// A set's end: without misses the perfect panel shows; with them the finished panel and its count.
// The set's menu return follows at once, asked for no confirmation: its line goes to the writer
// next, and menuWritten takes its outcome.
struct SetEnd {
    bool perfect;
    std::string count; // "出題数(5) ○○○××"; empty for a perfect set
    LaneWrite menuReturn;
};
SetEnd setEnd(const Lane& lane, std::filesystem::path programFolder);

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
        EndOfSet, // setEnd says how, and the lane shows its result panel
    };
    Outcome outcome = Outcome::NotWritten;
    Then then = Then::SameProblem;
    std::string_view mark;        // "○" or "×" for a written answer, shown for a moment
    std::optional<SetEnd> setEnd; // with EndOfSet
};
CheckResult answerWritten(Lane& lane, const CheckPress& press, const WriteOutcome& outcome);
inline constexpr std::string_view kNothingTypedMessage = "こたえをタイプしてください。";

// Back to the level menu: the menu line, whether the pupil asked or the set ended.
LaneWrite returnToMenu(const Lane& lane, std::filesystem::path programFolder);
// Once written, the level menu shows (beneath a result panel, at a set's end). False when the line
// could not be written: the lane stays at its problem.
bool menuWritten(Lane& lane, const WriteOutcome& outcome);

// A result panel put away, the perfect or the finished one: what lay beneath it shows, and the
// next set counts its own misses.
void closeResultPanel(Lane& lane);

// The way back: the lane at its name panel, its name kept, for a Start afresh; nothing of a set
// left on screen.
void backToNamePanel(Lane& lane);

// What the pupil is told when an event's line cannot be written. A drill copied into a folder of
// its own asks for the record disk at Start and a level start and says nothing otherwise; an
// installed drill has no record disk, and names the folder (or the file) that failed and how, at
// every event.
std::optional<std::string> failureMessage(LaneEvent event, const RecordFaults& faults, bool installed);

// A failed event as the pupil meets it. Where the lane's folder is no longer on the file system of
// its Start (a Start made into a share's empty mount point never will be), only a Start afresh
// gets the lane on: the message then asks whether to go back to the name panel, and a yes is
// backToNamePanel.
struct RecordFailure {
    std::optional<std::string> message; // none: the pupil is told nothing
    bool offersWayBack = false;         // the message is a question, yes or no
};
RecordFailure recordFailure(LaneEvent event, const RecordFaults& faults, bool installed);
inline constexpr std::string_view kBackToNameQuestion = "名前の画面にもどりますか？";
