// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the report reads one learning-record file: which answer lines make one problem, which
// problems make a set, at which level and on which date, and which parts of a file could not
// be read. The result is compact, since a school keeps records of years: the texts of a file
// (pupil names, problems, answers) lie one after another in one string.

#include "problems/drill_facts.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// One problem: a run of answer lines of one lane with the same problem text and the same
// moment of showing. It ends at a ○, after three tries, or when its lane leaves the level.
// Twelve bytes, as a school's records hold millions of them.
struct ProblemEntry {
    std::uint32_t textStart = 0; // the problem's text, then each answer, in RecordFile::text
    std::uint8_t textLength = 0;
    std::array<std::uint8_t, kTriesPerProblem> answerLengths{};
    std::uint16_t seconds = 0;       // the last line's time spent: from the problem's showing to that answer
    std::uint8_t tries = 0;          // 1 to 3
    Mark outcome = Mark::Unfinished; // left before it was done: the menu, another level or the end of the file
};

// The longest problem or answer an answer line may hold; the drill's hold a few dozen bytes at
// most. A line with a longer one is not read as an answer line.
inline constexpr std::size_t kLongestField = 255;

// The problems a lane answered from one level start to leaving the level.
struct SetEntry {
    std::int32_t day = 0;         // the date of the level start, in days since 1970-01-01
    std::int32_t startSecond = 0; // the time of the level start, in seconds since midnight
    std::uint32_t pupilStart = 0; // the pupil's name in RecordFile::text
    std::uint16_t pupilLength = 0;
    std::uint8_t level = 0;     // 1 to 10
    std::uint8_t daysToEnd = 0; // from the level start's date to that of the set's last line (a set across midnight)
    std::uint32_t firstProblem = 0;
    std::uint32_t problemCount = 0; // at least 1: a level left before any answer makes no set

    std::int32_t lastDay() const { return day + daysToEnd; } // the date of the set's last line
};

// Why a whole file was left out.
enum class FileTrouble : std::uint8_t {
    None,
    CannotRead,   // the system gave no bytes: a disk or network error, a file locked by another program
    NoPermission, // this account may not read it
    BrokenLink,   // a symbolic link to nothing
    NotAFile,     // a pipe, a device or another entry that holds no file
    Binary,       // no line the drill writes, and NUL bytes: not text at all
    Utf8Text,     // no line the drill writes, in UTF-8 (the drill writes code page 932): saved by an editor
    NotRecords,   // text with no line the drill writes
};

// What could not be read in a file. Such parts are left out of every figure, and counted.
struct FileIssues {
    std::uint32_t brokenBytes = 0;   // lines holding bytes that are not code page 932
    std::uint32_t unknownLines = 0;  // lines of no kind the drill writes, or with unreadable fields
    std::uint32_t unplacedLines = 0; // answer lines with no level started before them
    FileTrouble trouble = FileTrouble::None;
    bool empty = false;    // the file holds no byte
    bool noHeader = false; // no line names the pupil: the name comes from the file name
    bool undated = false;  // the file name holds no date: the date comes from the file's time
    // A last line without its end was left for the next reading, as the file is still being
    // written. No issue: a reading that has it is read again once the file is old.
    bool lastLineWaiting = false;
    // The numbers of the first lines left out, counted from 1; 0 where there are fewer.
    std::array<std::uint32_t, 3> firstUnreadLines{};

    // Lines left out of the figures.
    std::uint32_t unreadLines() const { return brokenBytes + unknownLines + unplacedLines; }
    bool unreadable() const { return trouble != FileTrouble::None; } // the whole file is left out
    bool any() const { return unreadLines() > 0 || unreadable() || empty || noHeader || undated; }
    bool operator==(const FileIssues&) const = default;
};

// A pupil who pressed Start: a header line, with the date and time it was written by. Everyone
// who started has a row in the class table, even with nothing done yet.
struct StartEntry {
    std::int32_t day = 0;
    std::int32_t second = 0;
    std::uint32_t pupilStart = 0; // the pupil's name in RecordFile::text
    std::uint16_t pupilLength = 0;
};

// The reading of one record file: views into storage that it shares, so that the readings of
// a whole folder can lie in one block (the cache's) and copies cost nothing.
struct RecordFile {
    std::string_view text;
    std::span<const SetEntry> sets; // in the order of their level starts
    std::span<const ProblemEntry> problems;
    std::span<const StartEntry> starts; // in the order of the header lines
    FileIssues issues;
    std::shared_ptr<const void> storage; // what text, sets and problems lie in

    std::string_view pupil(const SetEntry& set) const { return {text.data() + set.pupilStart, set.pupilLength}; }
    std::string_view pupil(const StartEntry& start) const
    {
        return {text.data() + start.pupilStart, start.pupilLength};
    }
    std::span<const ProblemEntry> problemsOf(const SetEntry& set) const
    {
        return problems.subspan(set.firstProblem, set.problemCount);
    }
    std::string_view problemText(const ProblemEntry& problem) const
    {
        return {text.data() + problem.textStart, problem.textLength};
    }
    // The answer typed at try 0, 1 or 2 (below problem.tries).
    std::string_view answer(const ProblemEntry& problem, int index) const;
};

// What a last line without its end is: in a file still being written, a line being written, left
// for the next reading and counted nowhere, not even as unreadable; in an old file, a line whose
// end was lost (an editor saved it so, a copy was cut), read as any other.
enum class LastLine { Waits, IsRead };

// Reads a record file's bytes. fileName (UTF-8, without folder) gives the date and the time of
// the Start as <name>_<mmdd>_<hhmm>.REC; the year is the latest one that puts that day on or
// before modified, the day the file was last written. A line ends at CR LF, CR or LF: the drill
// writes CR LF, and an editor may have saved the file with either of the others. Empty lines are
// passed over. A file with bytes but no line the drill writes is not a record file: it is left out
// whole (FileTrouble), its lines not counted one by one.
RecordFile readRecordFile(std::string_view fileName, std::string_view bytes, std::chrono::year_month_day modified,
                          LastLine lastLine = LastLine::Waits);

// A lane still at a level where its file ends: a pupil at work, while the file is being written.
// Times are seconds since 1970-01-01 00:00 of the local clock that the drill wrote by.
struct LaneAtWork {
    std::string pupil;
    int level = 0;
    std::int64_t levelStart = 0;
    std::int64_t problemShown = 0; // when the problem on screen now was shown
    std::int64_t lastLine = 0;     // the lane's last line
    std::vector<Mark> done;        // the set's problems done so far, in order
    int wrongTries = 0;            // wrong answers to the problem on screen so far
};
// The lanes of a record file that are at a level where the file ends, by the rules of
// readRecordFile.
std::vector<LaneAtWork> lanesAtWork(std::string_view fileName, std::string_view bytes,
                                    std::chrono::year_month_day modified, LastLine lastLine = LastLine::Waits);

// The date and time of the Start and the name part that a record file's name holds.
struct RecordFileName {
    std::string_view namePart;
    unsigned month = 0, day = 0, hour = 0, minute = 0;
};
// Nothing unless the name is <name>_<mmdd>_<hhmm>.REC (the extension in any letter case) with a
// real month, day, hour and minute.
std::optional<RecordFileName> parseRecordFileName(std::string_view fileName);

// The date with this month and day on or before latest, at most eight years back; the day of
// latest itself when no such date exists (the 30th of February).
std::chrono::year_month_day dateOnOrBefore(unsigned month, unsigned day, std::chrono::year_month_day latest);

// A seconds field as the drill meant it. The first drills wrote a time that ran across
// midnight as the magnitude of a negative number (a day less): 86390 for 10 seconds.
std::int32_t secondsAcrossMidnight(std::int32_t written);

} // namespace report
