// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts and times a lane shows and records: problem headers and their marks, the result
// of a set, whole seconds and the wrap at midnight.
#include "answer/set_result.h"
#include "problems/problem_texts.h"
#include "records/elapsed.h"

#include <gtest/gtest.h>

// The number shows only its last two digits, right-aligned with a space: 4 becomes " 4", 123
// becomes "23" and 100 becomes "00"; the level pads the same way, so 10 fills both places.
TEST(ProblemHeader, NumbersStandRightAlignedInTwoPlaces)
{
    const struct {
        const char* what;
        int level;
        int number;
        std::string marks;
        std::string header;
    } cases[] = {
        {"first problem", 3, 1, "", "レベル 3 ( 1)  せいせき："},
        {"fourth problem", 3, 4, "○△×", "レベル 3 ( 4)  せいせき：○△×"},
        {"tenth problem, level 10", 10, 10, "○○○○○○○○△", "レベル10 (10)  せいせき：○○○○○○○○△"},
        {"problem 100 shows its last two digits", 1, 100, "", "レベル 1 (00)  せいせき："},
        {"problem 105", 1, 105, "", "レベル 1 (05)  せいせき："},
        {"problem 123", 1, 123, "", "レベル 1 (23)  せいせき："},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problemHeader(c.level, c.number, c.marks), c.header) << c.what;
}

TEST(ProblemHeader, OnlyTheThreeOutcomesAreMarks)
{
    EXPECT_EQ(markText(Mark::RightFirst), "○"); // right at the first try
    EXPECT_EQ(markText(Mark::RightLater), "△"); // right at the second or third
    EXPECT_EQ(markText(Mark::GivenUp), "×");    // wrong three times
    // An unfinished problem adds nothing to a header's marks text.
    EXPECT_EQ(markText(Mark::Unfinished), "");
}

// The span starts nine before n but never below 1, so 14 gives 5 to 14; for n of 1 the span is
// empty, its last 0 below its first 1.
TEST(ProblemHeader, ShowsTheMarksOfTheNineProblemsBefore)
{
    const struct {
        int n;
        int first;
        int last;
    } cases[] = {
        {1, 1, 0}, // none
        {2, 1, 2}, {10, 1, 10}, {11, 2, 11}, {14, 5, 14}, {100, 91, 100},
    };
    for (const auto& c : cases) {
        const ProblemSpan shown = marksShownFor(c.n);
        EXPECT_EQ(shown.first, c.first) << c.n;
        EXPECT_EQ(shown.last, c.last) << c.n;
    }
}

// The second argument is the count missed: 10 and 3 give seven ○ then three ×.
TEST(SetResult, CountsRightAndMissedProblems)
{
    EXPECT_EQ(setResultText(5, 1), "出題数(5) ○○○○×");
    EXPECT_EQ(setResultText(8, 8), "出題数(8) ××××××××");
    EXPECT_EQ(setResultText(10, 3), "出題数(10) ○○○○○○○×××");
    EXPECT_EQ(setResultText(6, 1), "出題数(6) ○○○○○×"); // a set that ran past its quota
}

// Halves go to the even neighbour: 1.5 and 2.5 both give 2, and -0.5 gives 0.
TEST(ElapsedTime, WholeSecondsRoundHalvesToEven)
{
    const struct {
        double seconds;
        std::int32_t whole;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {2.4999, 2}, {2.5001, 3}, {36000.5, 36000}, {-0.5, 0}, {-1.5, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(roundSeconds(c.seconds), c.whole) << c.seconds;
}

// Elapsed is the rounded now less the start, with a day added only when that is negative: 5.0 less
// 86390 is -86385, plus 86400 gives 15; 35999.5 rounds to 36000, so its difference is 0 and
// nothing wraps.
TEST(ElapsedTime, WrapsByADayOnlyWhenTheRoundedDifferenceIsNegative)
{
    // A day in seconds, 86400.
    const int day = 24 * 3600;
    const struct {
        const char* what;
        double now;
        std::int32_t start;
        std::int32_t elapsed;
    } cases[] = {
        {"within the day", 36012.4, 36000, 12},
        {"past midnight: 23:59:50 to 00:00:05", 5.0, day - 10, 15},
        {"now a little before the rounded start", 35999.6, 36000, 0},
        {"now half a second before the rounded start", 35999.5, 36000, 0},
        {"start at midnight", 0.2, 0, 0},
        {"just before midnight to just after", 0.4, day - 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elapsedSeconds(c.now, c.start), c.elapsed) << c.what;
}
