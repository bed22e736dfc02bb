// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The figures of the teacher's report, made from the readings of a folder: the class table,
// one pupil's progress, and the problems missed most. Every figure counts the problems done,
// those the drill gave a mark (○ right at the first try, △ right later, × given up); a problem
// left unfinished is listed in the file of every problem but counts in no figure.

#include "report/folder_reading.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline constexpr int kLevels = kHighestLevel; // levels 1 to 10, indexes of the arrays below

// Which sets count: a date range (days since 1970-01-01, both ends included) and levels.
struct Filter {
    std::optional<std::int32_t> firstDay, lastDay;
    std::bitset<kLevels + 1> levels = std::bitset<kLevels + 1>().set().reset(0); // [1] to [10]

    bool admitsDay(std::int32_t day) const { return (!firstDay || day >= *firstDay) && (!lastDay || day <= *lastDay); }
    bool admits(const SetEntry& set) const { return admitsDay(set.day) && levels.test(set.level); }
    // A Start with nothing done after it belongs to no level: it counts while every level does.
    bool admits(const StartEntry& start) const
    {
        return admitsDay(start.day) && levels.count() == std::size_t(kLevels);
    }
};

// The key a pupil is known by: the name with full-width letters, digits and signs as their
// ASCII forms, half-width katakana as full-width, and without spaces of either width, so that
// "たなか ゆい" and "たなか　ゆい" are one pupil.
std::string pupilKey(std::string_view name);

// The order of names: true when a comes before b. The rules' own compares the names' keys, with
// kana in the order of the syllabary, hiragana and katakana alike; a window may pass its
// language's collation.
using NameOrder = std::function<bool(std::string_view a, std::string_view b)>;
bool kanaOrder(std::string_view a, std::string_view b);

// Problems done at one level.
struct LevelFigures {
    std::uint32_t done = 0;
    std::uint32_t rightFirst = 0; // ○
    std::uint32_t givenUp = 0;    // ×
    double medianSeconds = 0;     // seconds per problem, from its showing to its last answer

    double rightFirstShare() const { return done ? double(rightFirst) / done : 0; }
    double rightLaterShare() const { return done ? double(done - rightFirst - givenUp) / done : 0; } // △
    double givenUpShare() const { return done ? double(givenUp) / done : 0; }
    bool operator==(const LevelFigures&) const = default;
};

// One row of the class table.
struct PupilRow {
    std::string name;                               // the spelling written most often
    std::vector<std::string> spellings;             // every spelling seen, when there is more than one
    std::array<LevelFigures, kLevels + 1> levels{}; // [1] to [10]
    std::int32_t lastDay = 0;                       // the date last active: of the latest line of a set
};

// One row per pupil with a set or a Start that the filter admits, sorted by name: a pupil who
// pressed Start and has done nothing yet has a row with every level empty.
std::vector<PupilRow> classTable(const std::vector<FolderFile>& files, const Filter& filter,
                                 const NameOrder& order = kanaOrder);

// What the class table can be sorted by: the name, the date last active, or one figure of a level.
struct SortKey {
    enum class Column { Name, LastDay, Level } column = Column::Name;
    int level = 1;
    enum class Figure { Done, RightFirstShare, GivenUpShare, MedianSeconds } figure = Figure::Done;
};
// Sorts rows by the key, ascending or descending; a level where a pupil did nothing goes last in
// either direction, and rows that are equal by the key stay in the order of their names.
void sortClassTable(std::vector<PupilRow>& rows, const SortKey& key, bool descending,
                    const NameOrder& order = kanaOrder);

// One point of a pupil's charts: the problems done at one level on one date.
struct DayFigures {
    std::int32_t day = 0;
    LevelFigures figures;
};

// One set in a pupil's list.
struct SetLine {
    std::int32_t day = 0;
    std::int32_t startSecond = 0;
    int level = 0;
    std::string marks; // as the drill shows them: ○, △ or × for each problem done
    std::uint32_t unfinished = 0;
};

// A problem, by its text and level, with how often it was done and how often missed (done but
// not right at the first try).
struct ProblemCount {
    std::string text;
    int level = 0;
    std::uint32_t done = 0;
    std::uint32_t missed = 0;
};

struct PupilReport {
    std::string name;
    std::vector<std::string> spellings;                    // every spelling seen, when there is more than one
    std::array<std::vector<DayFigures>, kLevels + 1> days; // [level]: by date
    std::vector<SetLine> sets;                             // by date and time
    std::vector<ProblemCount> missedMost;
};

// The problems missed most: most misses first, then the larger share missed, then by level and
// text; at most limit of them, and only problems missed at least once.
inline constexpr std::size_t kMissedMostShown = 10;

// The report of the pupil of that name, under any of its spellings.
PupilReport pupilReport(const std::vector<FolderFile>& files, const std::string& name, const Filter& filter,
                        std::size_t missedLimit = kMissedMostShown);
// Every pupil's report, in the order of the class table.
std::vector<PupilReport> pupilReports(const std::vector<FolderFile>& files, const Filter& filter,
                                      std::size_t missedLimit = kMissedMostShown, const NameOrder& order = kanaOrder);

// [level]: the problems the class missed most at that level.
std::array<std::vector<ProblemCount>, kLevels + 1>
classMissedMost(const std::vector<FolderFile>& files, const Filter& filter, std::size_t limit = kMissedMostShown);

// How much was read, for the summary line.
struct ReadingTotals {
    std::size_t files = 0;
    std::size_t pupils = 0;
    std::size_t problems = 0;    // every problem read: done and unfinished
    std::size_t done = 0;        // problems with a mark
    std::size_t unfinished = 0;  // problems left before they were done
    std::size_t unreadLines = 0; // lines left out: broken bytes, unknown or with no place
    std::size_t unreadFiles = 0; // files that could not be read or were empty
};
ReadingTotals readingTotals(const std::vector<FolderFile>& files);

// The middle of the values (the mean of the two in the middle for an even count); 0 for none.
// Reorders the values.
double median(std::vector<std::int32_t>& values);

} // namespace report
