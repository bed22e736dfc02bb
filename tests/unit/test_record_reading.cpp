// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/cp932.h"
#include "records/record_lines.h"
#include "report/record_reading.h"
#include "report/report_texts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace report;
using namespace std::chrono;

namespace {

std::string right(std::string_view problem, std::string_view typed, long total, long spent)
{
    return answerLine(std::string(problem) + " ", typed, true, total, spent);
}
std::string wrong(std::string_view problem, std::string_view typed, long total, long spent)
{
    return answerLine(std::string(problem) + " ", typed, false, total, spent);
}

// A record file as the drill writes it: code page 932, every line ended by CR LF.
std::string fileOf(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += toCp932(line) + "\r\n";
    return bytes;
}

// Every set of a reading, one line each: date, time, level, pupil, then each problem with its
// answers, mark ("-" when unfinished) and seconds.
std::string summary(const RecordFile& file)
{
    std::string text;
    for (const SetEntry& set : file.sets) {
        text.append(dateText(set.day)).append(" ").append(timeText(set.startSecond));
        text.append(" L").append(std::to_string(set.level)).append(" ").append(file.pupil(set)).append(":");
        for (const ProblemEntry& problem : file.problemsOf(set)) {
            text.append(" [").append(file.problemText(problem)).append("]");
            for (int i = 0; i < problem.tries; ++i)
                text.append(i ? "/" : " ").append(file.answer(problem, i));
            const std::string_view mark = markText(problem.outcome);
            text.append(" ").append(mark.empty() ? "-" : mark).append(std::to_string(problem.seconds));
        }
        text.append("\n");
    }
    return text;
}

constexpr year_month_day kDecember15{2024y, December, 15d};

RecordFile read(const std::vector<std::string>& lines, std::string_view name = "たろう_1211_1015.REC",
                year_month_day modified = kDecember15)
{
    return readRecordFile(name, fileOf(lines), modified);
}

} // namespace

TEST(RecordReading, ProblemsAreRunsOfAnswersToOneShowing)
{
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string sets;
    } cases[] = {
        {"the drill's own example: a miss put right is △",
         {headerLine("たろう"), levelStartLine(1, "10:15:30"), right("3.6 X 7 =", "25.2", 12, 12),
          wrong("4.2 X 8 =", "3.36", 30, 17), right("4.2 X 8 =", "33.6", 41, 28), menuReturnLine("10:18:02")},
         "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○12 [4.2 X 8 =] 3.36/33.6 △28\n"},
        {"three misses give a problem up; the same text again is the next problem",
         {headerLine("たろう"), levelStartLine(2, "10:15:30"), wrong("4.2 X 8 =", "3", 5, 5),
          wrong("4.2 X 8 =", "3", 8, 8), wrong("4.2 X 8 =", "3", 11, 11), right("4.2 X 8 =", "33.6", 20, 7)},
         "2024/12/11 10:15:30 L2 たろう: [4.2 X 8 =] 3/3/3 ×11 [4.2 X 8 =] 33.6 ○7\n"},
        {"the same text after a ○ is a new problem",
         {headerLine("たろう"), levelStartLine(1, "10:15:30"), right("3.6 X 7 =", "25.2", 9, 9),
          right("3.6 X 7 =", "25.2", 15, 4)},
         "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○9 [3.6 X 7 =] 25.2 ○4\n"},
        {"the menu line's level 01 is not the set's level",
         {headerLine("たろう"), levelStartLine(7, "10:16:00"), right("1.234 X 5.6 =", "6.9104", 40, 40),
          menuReturnLine("10:17:00"), levelStartLine(3, "10:17:10"), right("12.3 X 456 =", "5608.8", 30, 30)},
         "2024/12/11 10:16:00 L7 たろう: [1.234 X 5.6 =] 6.9104 ○40\n"
         "2024/12/11 10:17:10 L3 たろう: [12.3 X 456 =] 5608.8 ○30\n"},
        {"a problem left for the menu, for another level, or at the end of the file is unfinished",
         {headerLine("たろう"), levelStartLine(1, "10:15:30"), wrong("3.6 X 7 =", "2", 12, 12),
          menuReturnLine("10:16:00"), levelStartLine(2, "10:16:10"), wrong("4.5 X 6 =", "2", 12, 12),
          wrong("4.5 X 6 =", "2", 15, 15), levelStartLine(3, "10:17:00"), wrong("12.3 X 456 =", "5", 9, 9)},
         "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 2 -12\n"
         "2024/12/11 10:16:10 L2 たろう: [4.5 X 6 =] 2/2 -15\n"
         "2024/12/11 10:17:00 L3 たろう: [12.3 X 456 =] 5 -9\n"},
        {"a level left before any answer makes no set",
         {headerLine("たろう"), levelStartLine(5, "10:15:30"), menuReturnLine("10:15:40"),
          levelStartLine(1, "10:15:50"), right("3.6 X 7 =", "25.2", 3, 3)},
         "2024/12/11 10:15:50 L1 たろう: [3.6 X 7 =] 25.2 ○3\n"},
        {"an apostrophe and a comma in the name and the answer stay as typed",
         {headerLine("O'NEIL, K"), levelStartLine(1, "10:15:30"), wrong("3.6 X 7 =", "2','5", 4, 4),
          right("3.6 X 7 =", "25.2", 9, 9)},
         "2024/12/11 10:15:30 L1 O'NEIL, K: [3.6 X 7 =] 2','5/25.2 △9\n"},
    };
    for (const auto& c : cases) {
        const RecordFile file = read(c.lines);
        EXPECT_EQ(summary(file), c.sets) << c.what;
        EXPECT_FALSE(file.issues.any()) << c.what;
    }
}

TEST(RecordReading, ASetAcrossMidnightKeepsItsDayAndItsSeconds)
{
    // The first drills wrote a negative time as its magnitude: 10 seconds after midnight for a
    // level started at 23:59:50 became 86390. Today's drill writes 10; both read as 10.
    const RecordFile file =
        read({headerLine("たろう"), levelStartLine(4, "23:59:50"), right("1.23 X 4.5 =", "5.535", 86390, 86390),
              levelStartLine(5, "00:00:30"), right("1.23 X 4.5 =", "5.535", 8, 8)},
             "たろう_1231_2359.REC", year_month_day{2025y, January, 3d});
    EXPECT_EQ(summary(file), "2024/12/31 23:59:50 L4 たろう: [1.23 X 4.5 =] 5.535 ○10\n"
                             "2025/01/01 00:00:30 L5 たろう: [1.23 X 4.5 =] 5.535 ○8\n");
    EXPECT_EQ(secondsAcrossMidnight(10), 10);
    EXPECT_EQ(secondsAcrossMidnight(86390), 10);
    // A problem shown at 23:59:50 and answered at 00:00:10 and 00:00:20, by the first drills.
    const RecordFile shownBefore =
        read({headerLine("た"), levelStartLine(1, "23:59:00"), right("3.6 X 7 =", "25.2", 50, 50),
              wrong("4.2 X 8 =", "3", 86330, 86380), right("4.2 X 8 =", "33.6", 86320, 86370)},
             "た_1231_2358.REC", year_month_day{2025y, January, 1d});
    EXPECT_EQ(summary(shownBefore), "2024/12/31 23:59:00 L1 た: [3.6 X 7 =] 25.2 ○50 [4.2 X 8 =] 3/33.6 △30\n");
}

TEST(RecordReading, TwoLanesInOneFileStayApart)
{
    // Two pupils typed the same name and pressed Start in the same minute: the lanes' lines
    // interleave in the order of events. Lane A started level 1 at 10:15:30, lane B level 3 at
    // 10:15:40; each line's seconds count from its own lane's level start.
    const RecordFile file = read({
        headerLine("たろう"),
        headerLine("たろう"),
        levelStartLine(1, "10:15:30"),
        levelStartLine(3, "10:15:40"),
        wrong("3.6 X 7 =", "2.52", 12, 12),    // A, 10:15:42
        wrong("12.3 X 456 =", "56", 5, 5),     // B, 10:15:45
        right("3.6 X 7 =", "25.2", 20, 20),    // A, 10:15:50
        wrong("12.3 X 456 =", "560", 14, 14),  // B, 10:15:54
        right("4.2 X 8 =", "33.6", 30, 8),     // A, 10:16:00
        menuReturnLine("10:16:02"),            // A's set ends right after its ○
        wrong("12.3 X 456 =", "5600", 25, 25), // B, given up
        right("45.6 X 789 =", "35978.4", 40, 13),
        menuReturnLine("10:16:25"), // B asked for the menu
        levelStartLine(2, "10:16:30"),
        right("23.4 X 5 =", "117", 6, 6),
    });
    EXPECT_EQ(summary(file), "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 2.52/25.2 △20 [4.2 X 8 =] 33.6 ○8\n"
                             "2024/12/11 10:15:40 L3 たろう: [12.3 X 456 =] 56/560/5600 ×25 [45.6 X 789 =] "
                             "35978.4 ○13\n"
                             "2024/12/11 10:16:30 L2 たろう: [23.4 X 5 =] 117 ○6\n");
    EXPECT_FALSE(file.issues.any());
}

TEST(RecordReading, AMenuReturnBetweenTwoLanesIsSettledByWhoGoesOn)
{
    // Lane A (level 1 from 10:00:00) and lane B (level 2 from 10:00:20) both have a problem open
    // when a menu return comes; B goes on answering afterwards, so A left.
    const RecordFile file = read(
        {
            headerLine("はな"), headerLine("はな"), levelStartLine(1, "10:00:00"), levelStartLine(2, "10:00:20"),
            wrong("3.6 X 7 =", "2", 30, 30),                                // A, 10:00:30
            wrong("23.4 X 5 =", "1", 15, 15),                               // B, 10:00:35
            menuReturnLine("10:00:40"), right("23.4 X 5 =", "117", 25, 25), // B, 10:00:45
            levelStartLine(1, "10:00:50"),                                  // A again
            right("5.5 X 2 =", "11", 4, 4),                                 // A, 10:00:54
        },
        "はな_1211_1000.REC");
    EXPECT_EQ(summary(file), "2024/12/11 10:00:00 L1 はな: [3.6 X 7 =] 2 -30\n"
                             "2024/12/11 10:00:20 L2 はな: [23.4 X 5 =] 1/117 △25\n"
                             "2024/12/11 10:00:50 L1 はな: [5.5 X 2 =] 11 ○4\n");
}

TEST(RecordReading, BrokenLinesAndBytesAreCountedAndLeftOut)
{
    std::string bytes =
        fileOf({headerLine("たろう"), levelStartLine(1, "10:15:30"), right("3.6 X 7 =", "25.2", 12, 12)});
    bytes += "'4.2 X 8 = ','33.6',\x81\x9B,2\x82\r\n"; // a lead byte with no second byte
    bytes += "\xFF\xFE garbage\r\n";                   // bytes that start no character
    bytes += fileOf({"where did this come from", "レベル11,'スタート','10:17:00'", "レベル02,'スタート','25:00:00'",
                     "'4.2 X 8 = ','33.6',△,30,8'", "'4.2 X 8 = ','33.6',○,30'", right("5.5 X 2 =", "11", 40, 6)});
    bytes += std::string(5, '\0') + "\r\n"; // a block a crash left zeroed
    const RecordFile file = readRecordFile("たろう_1211_1015.REC", bytes, kDecember15);
    EXPECT_EQ(summary(file), "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○12 [5.5 X 2 =] 11 ○6\n");
    EXPECT_EQ(file.issues.brokenBytes, 2u);
    EXPECT_EQ(file.issues.unknownLines, 6u);
    EXPECT_EQ(file.issues.unreadLines(), 8u);
}

TEST(RecordReading, LinesThatHaveNoPlaceAreCountedAndLeftOut)
{
    // No level start: the answers belong to no level, and a menu return changes nothing.
    const RecordFile noLevel =
        read({headerLine("たろう"), right("3.6 X 7 =", "25.2", 12, 12), menuReturnLine("10:16:00")});
    EXPECT_TRUE(noLevel.sets.empty());
    EXPECT_EQ(noLevel.issues.unplacedLines, 1u);
    // Seconds since the level start that run backwards cannot follow the answers before them.
    const RecordFile backwards = read({headerLine("たろう"), levelStartLine(1, "10:15:30"),
                                       right("3.6 X 7 =", "25.2", 50, 50), right("4.2 X 8 =", "33.6", 20, 5)});
    EXPECT_EQ(backwards.issues.unplacedLines, 1u);
    EXPECT_EQ(backwards.problems.size(), 1u);
}

TEST(RecordReading, WhatTheFileAndItsNameLack)
{
    EXPECT_TRUE(readRecordFile("たろう_1211_1015.REC", "", kDecember15).issues.empty);
    // No header: the pupil is named after the file.
    const RecordFile noHeader = read({levelStartLine(1, "10:15:30"), right("3.6 X 7 =", "25.2", 12, 12)});
    EXPECT_TRUE(noHeader.issues.noHeader);
    EXPECT_EQ(summary(noHeader), "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○12\n");
    // No date in the name: the day the file was written.
    const RecordFile undated =
        read({headerLine("たろう"), levelStartLine(1, "10:15:30"), right("3.6 X 7 =", "25.2", 1, 1)}, "kopie.rec");
    EXPECT_TRUE(undated.issues.undated);
    EXPECT_EQ(summary(undated), "2024/12/15 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○1\n");
}

TEST(RecordReading, TheNameGivesDayAndTimeAndTheFileTheYear)
{
    const struct {
        const char* name;
        bool dated;
        unsigned month = 0, day = 0, hour = 0, minute = 0;
    } names[] = {
        {"TARO_1211_1435.REC", true, 12, 11, 14, 35},
        {"taro_0229_0000.rec", true, 2, 29, 0, 0},
        {"a_b_0101_2359.Rec", true, 1, 1, 23, 59},
        {"_0101_0000.REC", true, 1, 1, 0, 0},
        {"TARO_1311_1435.REC", false},
        {"TARO_0230_1435.REC", false},
        {"TARO_1211_2435.REC", false},
        {"TARO_1211_1460.REC", false},
        {"TARO_1211_1435.dat", false},
        {"TARO.REC", false},
        {"TARO-1211-1435.REC", false},
    };
    for (const auto& n : names) {
        const auto parsed = parseRecordFileName(n.name);
        ASSERT_EQ(parsed.has_value(), n.dated) << n.name;
        if (parsed) {
            EXPECT_EQ(std::tuple(parsed->month, parsed->day, parsed->hour, parsed->minute),
                      std::tuple(n.month, n.day, n.hour, n.minute))
                << n.name;
        }
    }
    EXPECT_EQ(dateOnOrBefore(12, 11, {2025y, March, 1d}), (year_month_day{2024y, December, 11d}));
    EXPECT_EQ(dateOnOrBefore(3, 1, {2025y, March, 1d}), (year_month_day{2025y, March, 1d}));
    EXPECT_EQ(dateOnOrBefore(2, 29, {2025y, March, 1d}), (year_month_day{2024y, February, 29d}));
    EXPECT_EQ(dateOnOrBefore(2, 30, {2025y, March, 1d}), (year_month_day{2025y, March, 1d}));
}

TEST(RecordReading, ALastLineWithoutItsEndIsWaitedFor)
{
    const std::string whole =
        fileOf({headerLine("たろう"), levelStartLine(1, "10:15:30"), right("3.6 X 7 =", "25.2", 12, 12)});
    const std::string next = toCp932(right("4.2 X 8 =", "33.6", 30, 18)) + "\r\n";
    // Cut anywhere in the line being written, even between its CR and LF: the file reads as
    // before it, and nothing counts as unreadable.
    for (std::size_t cut = 1; cut < next.size(); ++cut) {
        const RecordFile file = readRecordFile("たろう_1211_1015.REC", whole + next.substr(0, cut), kDecember15);
        const std::string expected = cut < next.size() - 1
                                         ? "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○12\n"
                                         : "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○12 [4.2 X 8 =] 33.6 ○18\n";
        EXPECT_EQ(summary(file), expected) << cut;
        EXPECT_FALSE(file.issues.any()) << cut;
    }
    // A file whose first line is still being written holds nothing yet, and is not empty.
    const RecordFile started = readRecordFile("たろう_1211_1015.REC", toCp932(headerLine("たろう")), kDecember15);
    EXPECT_TRUE(started.sets.empty());
    EXPECT_FALSE(started.issues.any());
    EXPECT_TRUE(started.issues.lastLineWaiting);
}

// In a file no longer being written, a last line without its end lost it (an editor, a cut copy):
// it is read like any other, and a part of a line counts as unreadable.
TEST(RecordReading, ALastLineWithoutItsEndIsReadInAnOldFile)
{
    const std::string whole =
        fileOf({headerLine("たろう"), levelStartLine(1, "10:15:30"), right("3.6 X 7 =", "25.2", 12, 12)});
    const std::string last = toCp932(right("4.2 X 8 =", "33.6", 30, 18));
    const RecordFile file = readRecordFile("たろう_1211_1015.REC", whole + last, kDecember15, LastLine::IsRead);
    EXPECT_EQ(summary(file), "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○12 [4.2 X 8 =] 33.6 ○18\n");
    EXPECT_FALSE(file.issues.any());
    EXPECT_FALSE(file.issues.lastLineWaiting);
    const RecordFile cut =
        readRecordFile("たろう_1211_1015.REC", whole + last.substr(0, 10), kDecember15, LastLine::IsRead);
    EXPECT_EQ(cut.issues.unknownLines, 1u);
    EXPECT_EQ(cut.issues.firstUnreadLines[0], 4u);
}

// The drill ends its lines with CR LF; a file opened and saved by an editor may end them with LF
// or CR alone, or mix them. Each reads the same, and a blank line holds nothing to leave out.
TEST(RecordReading, LinesEndAtCrLfLfOrCr)
{
    const std::vector<std::string> lines = {headerLine("たろう"),
                                            levelStartLine(1, "10:15:30"),
                                            right("3.6 X 7 =", "25.2", 12, 12),
                                            wrong("4.2 X 8 =", "3.36", 30, 17),
                                            right("4.2 X 8 =", "33.6", 41, 28),
                                            menuReturnLine("10:18:02")};
    const auto joined = [&](const std::vector<std::string_view>& ends) {
        std::string bytes;
        for (std::size_t i = 0; i < lines.size(); ++i)
            bytes += toCp932(lines[i]) + std::string(ends[i % ends.size()]);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", joined({"\r\n"})},
        {"LF", joined({"\n"})},
        {"CR", joined({"\r"})},
        {"mixed", joined({"\r\n", "\n", "\r"})},
        {"blank lines between and at the end", joined({"\n\n", "\r\n\r\n"})},
    };
    for (const auto& c : cases) {
        const RecordFile file = readRecordFile("たろう_1211_1015.REC", c.bytes, kDecember15);
        EXPECT_EQ(summary(file), "2024/12/11 10:15:30 L1 たろう: [3.6 X 7 =] 25.2 ○12 [4.2 X 8 =] 3.36/33.6 △28\n")
            << c.what;
        EXPECT_FALSE(file.issues.any()) << c.what;
    }
}

// A file with bytes but no line the drill writes is no record file: it is listed once, as what it
// seems to be, and none of its lines is counted as a line left out.
TEST(RecordReading, AFileWithNoLineOfTheDrillsIsNoRecordFile)
{
    const std::vector<std::string> lines = {headerLine("たろう"), levelStartLine(1, "10:15:30"),
                                            right("3.6 X 7 =", "25.2", 12, 12)};
    std::string inUtf8, binary;
    for (const std::string& line : lines)
        inUtf8 += line + "\r\n";
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37) % 256); // NUL, CR and LF bytes among the rest
    const struct {
        const char* what;
        std::string bytes;
        LastLine lastLine;
        FileTrouble trouble;
    } cases[] = {
        {"NUL bytes only, no longer written", std::string(1000, '\0'), LastLine::IsRead, FileTrouble::Binary},
        {"NUL bytes only, still written: nothing to read yet", std::string(1000, '\0'), LastLine::Waits,
         FileTrouble::None},
        {"a binary file", binary, LastLine::Waits, FileTrouble::Binary},
        {"a record saved in UTF-8", inUtf8, LastLine::Waits, FileTrouble::Utf8Text},
        {"text of another kind", "Dear parents,\r\nthe trip is on Friday.\r\n", LastLine::Waits,
         FileTrouble::NotRecords},
        {"blank lines", "\r\n\r\n\n", LastLine::Waits, FileTrouble::NotRecords},
    };
    for (const auto& c : cases) {
        const RecordFile file = readRecordFile("たろう_1211_1015.REC", c.bytes, kDecember15, c.lastLine);
        EXPECT_EQ(file.issues.trouble, c.trouble) << c.what;
        EXPECT_EQ(file.issues.unreadLines(), 0u) << c.what;
        EXPECT_TRUE(file.sets.empty() && file.starts.empty()) << c.what;
        if (c.trouble != FileTrouble::None) {
            EXPECT_EQ(issuesText(file.issues), "これは記録ファイルではありません") << c.what;
        }
    }
    // A record file that a crash ended in zeroed bytes keeps its lines: only the zeroed one is left out.
    const RecordFile crashed =
        readRecordFile("たろう_1211_1015.REC", fileOf(lines) + std::string(512, '\0'), kDecember15, LastLine::IsRead);
    EXPECT_EQ(crashed.issues.trouble, FileTrouble::None);
    EXPECT_EQ(crashed.issues.unknownLines, 1u);
    EXPECT_EQ(crashed.problems.size(), 1u);
    // The advice fits the file: once for it, and how to mend a record saved in UTF-8.
    const RecordFile utf8 = readRecordFile("たろう_1211_1015.REC", inUtf8, kDecember15);
    EXPECT_NE(issuesAdvice(utf8.issues).find("UTF-8"), std::string::npos);
    EXPECT_EQ(issuesAdvice(utf8.issues).find("その行"), std::string::npos);
}

// A header line is a pupil who started, with nothing done yet perhaps.
TEST(RecordReading, EveryStartIsKept)
{
    const RecordFile file =
        read({headerLine("たろう"), headerLine("はなこ"), levelStartLine(1, "10:15:30"), menuReturnLine("10:15:40")});
    ASSERT_EQ(file.starts.size(), 2u);
    EXPECT_EQ(file.pupil(file.starts[0]), "たろう");
    EXPECT_EQ(file.pupil(file.starts[1]), "はなこ");
    EXPECT_EQ(dateText(file.starts[0].day), "2024/12/11");
    EXPECT_EQ(timeText(file.starts[0].second), "10:15:00"); // the minute of the file's name
    EXPECT_TRUE(file.sets.empty());
}

TEST(RecordReading, LanesAtWorkWhereTheFileEnds)
{
    constexpr std::int64_t kDecember11 =
        std::int64_t(sys_days(2024y / December / 11d).time_since_epoch().count()) * 86400;
    const auto at = [&](int hour, int minute, int second) { return kDecember11 + hour * 3600 + minute * 60 + second; };
    const std::string bytes =
        fileOf({headerLine("たろう"), headerLine("はなこ"), headerLine("じろう"), levelStartLine(3, "10:15:00"),
                right("3.6 X 7 =", "25.2", 12, 12), levelStartLine(5, "10:15:40"), wrong("4.2 X 8 =", "3.36", 5, 5),
                wrong("4.2 X 8 =", "3.3", 8, 8), wrong("4.2 X 8 =", "3", 11, 11), wrong("1.1 X 2 =", "2", 20, 9),
                levelStartLine(1, "10:16:30"), right("1.5 X 2 =", "3", 5, 5), menuReturnLine("10:16:40")});
    const std::vector<LaneAtWork> lanes = lanesAtWork("たろう_1211_1015.REC", bytes, kDecember15);
    ASSERT_EQ(lanes.size(), 2u); // the third lane went back to the menu
    // たろう answered one problem right: the next one showed with that answer.
    EXPECT_EQ(lanes[0].pupil, "たろう");
    EXPECT_EQ(lanes[0].level, 3);
    EXPECT_EQ(lanes[0].levelStart, at(10, 15, 0));
    EXPECT_EQ(lanes[0].problemShown, at(10, 15, 12));
    EXPECT_EQ(lanes[0].done, std::vector<Mark>{Mark::RightFirst});
    EXPECT_EQ(lanes[0].wrongTries, 0);
    // はなこ gave one problem up and has missed the next one once.
    EXPECT_EQ(lanes[1].pupil, "はなこ");
    EXPECT_EQ(lanes[1].level, 5);
    EXPECT_EQ(lanes[1].problemShown, at(10, 15, 40) + 11);
    EXPECT_EQ(lanes[1].lastLine, at(10, 15, 40) + 20);
    EXPECT_EQ(lanes[1].done, std::vector<Mark>{Mark::GivenUp});
    EXPECT_EQ(lanes[1].wrongTries, 1);
    // The reading itself still closes every lane's set where the file ends.
    EXPECT_EQ(readRecordFile("たろう_1211_1015.REC", bytes, kDecember15).sets.size(), 3u);
}
