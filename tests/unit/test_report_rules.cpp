// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report's rules for a teacher's reading: what kind of mistake each wrong answer is, one
// pupil under names written in different widths, names in the order of the syllabary, and the
// day a set across midnight ended.
#include "records/cp932.h"
#include "records/record_lines.h"
#include "report/band_strips.h"
#include "report/class_misses.h"
#include "report/figures.h"
#include "report/mistakes.h"
#include "report/report_texts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace report;
using namespace std::chrono;

namespace {

std::string answer(std::string_view problem, std::string_view typed, bool right, long total)
{
    return answerLine(std::string(problem) + " ", typed, right, total, total);
}

// A folder of readings made in memory: one file per pupil name, each holding the lines given.
FolderFile fileOf(const std::string& name, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += toCp932(line) + "\r\n";
    return {name, bytes.size(), 0, readRecordFile(name, bytes, year_month_day{2024y, December, 15d})};
}

std::string namesOf(const std::vector<PupilRow>& rows)
{
    std::string text;
    for (const PupilRow& row : rows)
        text += row.name + " ";
    return text;
}

} // namespace

// One row per kind for each family of levels: one decimal times a whole number (1 to 3), two
// decimals (4 to 7), three factors (8), and a sum (9, 10).
TEST(MistakeKinds, OneRowPerKindPerLevelFamily)
{
    using K = MistakeKind;
    const struct {
        const char* problem;
        const char* typed;
        MistakeKind kind;
        const char* why;
    } cases[] = {
        // Levels 1 to 3: 3.6 X 7 = 25.2
        {"3.6 X 7 =", "252", K::PointPlace, "the point left out"},
        {"3.6 X 7 =", "2.52", K::PointPlace, "the point one place off"},
        {"3.6 X 7 =", ".252", K::PointPlace, "a leading point, but the value is not the answer's"},
        {"3.6 X 7 =", "2520", K::PointPlace, "the digits right, a zero more and no point"},
        {"3.6 X 7 =", "25.20", K::ZeroAfterPoint, "the right value with its zero kept"},
        {"3.6 X 7 =", "25.3", K::Digits, "a slip in the working"},
        {"3.6 X 7 =", "2.5.2", K::Other, "two points: no number"},
        {"3.6 X 7 =", ".", K::Other, "a point alone"},
        {"43.6 X 623 =", "27162.80", K::ZeroAfterPoint, "level 3's large answers"},
        // Levels 4 to 7: 0.37 X 2.7 = 0.999, 2.35 X 5.6 = 13.16
        {"0.37 X 2.7 =", ".999", K::LeadingPoint, "the 0 before the point left out"},
        {"0.37 X 2.7 =", ".9990", K::LeadingPoint, "the leading point goes first"},
        {"0.37 X 2.7 =", "0.9990", K::ZeroAfterPoint, "a zero kept at the end"},
        {"2.35 X 5.6 =", "13.160", K::ZeroAfterPoint, "level 5's products end in 0"},
        {"0.37 X 2.7 =", "9.99", K::PointPlace, "the point one place off"},
        {"0.354 X 6.8 =", "24.072", K::PointPlace, "level 7: places counted wrong"},
        {"0.37 X 2.7 =", "0.989", K::Digits, "a slip in the working"},
        {"0.37 X 2.7 =", "0..999", K::Other, "two points"},
        // Level 8: 43.6 X 6.2 X 4.5 = 1216.44
        {"43.6 X 6.2 X 4.5 =", "121644", K::PointPlace, "the point left out"},
        {"43.6 X 6.2 X 4.5 =", "12.1644", K::PointPlace, "the point two places off"},
        {"43.6 X 6.2 X 4.5 =", "1216.440", K::ZeroAfterPoint, "a zero kept at the end"},
        {"43.6 X 6.2 X 4.5 =", "1216.45", K::Digits, "a slip in the working"},
        {"43.6 X 6.2 X 4.5 =", "1216.4.4", K::Other, "two points"},
        // Level 9: 3.5 + 1.3 X 7.2 = 3.5 + 9.36 = 12.86
        {"3.5 + 1.3 X 7.2 =", "9.36", K::Sum, "the product alone: the sum left out"},
        {"3.5 + 1.3 X 7.2 =", "3.5", K::Sum, "the first term alone"},
        {"3.5 + 1.3 X 7.2 =", "9.71", K::Sum, "3.5 + 9.36 added as 35 + 936"},
        {"3.5 + 1.3 X 7.2 =", "34.56", K::Sum, "the sum taken first: (3.5 + 1.3) X 7.2"},
        {"3.5 + 1.3 X 7.2 =", "128.6", K::PointPlace, "the point one place off"},
        {"3.5 + 1.3 X 7.2 =", "12.860", K::ZeroAfterPoint, "a zero kept at the end"},
        {"3.5 + 1.3 X 7.2 =", "12.87", K::Digits, "a slip in the working"},
        {"0.2 + 1.1 X 1.1 =", "1.41", K::Other, "the right value, judged wrong by the drill's rounding"},
        // Level 10: 0.2 X 5.6 ＋ 3.4 X 5.6 = 1.12 + 19.04 = 20.16; 0.5 X 2.4 ＋ 3.1 X 2.4 = 1.2 + 7.44 = 8.64
        {"0.2 X 5.6 ＋ 3.4 X 5.6 =", "19.04", K::Sum, "one product alone"},
        {"0.5 X 2.4 ＋ 3.1 X 2.4 =", "7.56", K::Sum, "1.2 + 7.44 added as 12 + 744"},
        {"0.2 X 5.6 ＋ 3.4 X 5.6 =", "2016", K::PointPlace, "the point left out (not a sum fault: the places agree)"},
        {"0.2 X 5.6 ＋ 3.4 X 5.6 =", "20.160", K::ZeroAfterPoint, "a zero kept at the end"},
        {"0.2 X 5.6 ＋ 3.4 X 5.6 =", "20.26", K::Digits, "a slip in the working"},
        {"0.2 X 5.6 ＋ 3.4 X 5.6 =", "20.1.6", K::Other, "two points"},
        // Problems that are none of the drill's.
        {"", "1", K::Other, "no problem"},
        {"3.6 X 7", "25.2", K::Other, "no equals sign"},
        {"3.6 X 7 X 2 X 2 =", "100", K::Other, "four factors"},
        {"1.1 X 2 ＋ 1.1 X 2 ＋ 1 =", "5", K::Other, "five operands"},
        {"1234567 X 2 =", "2469134", K::Other, "an operand longer than the drill's"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mistakeTitle(mistakeKind(c.problem, c.typed)), mistakeTitle(c.kind))
            << c.problem << " " << c.typed << ": " << c.why;
}

TEST(MistakeKinds, ProblemValuesAreExact)
{
    const struct {
        const char* problem;
        std::optional<Decimal> value;
    } cases[] = {
        {"3.6 X 7 =", scaledDecimal(252, 1)},
        {"0.354 X 6.8 =", scaledDecimal(24072, 4)},
        {"43.6 X 6.2 X 4.5 =", scaledDecimal(121644, 2)},
        {"0.2 + 1.1 X 1.1 =", scaledDecimal(141, 2)},
        {"0.2 X 5.6 ＋ 3.4 X 5.6 =", scaledDecimal(2016, 2)},
        {"3.6 X 7 = ", scaledDecimal(252, 1)}, // the blank the drill writes after a problem
        {"3.6 X =", std::nullopt},
        {"3.6 X 7", std::nullopt},
        {"3.6 x 7 =", std::nullopt},
        {"=", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problemValue(c.problem), c.value) << c.problem;
}

TEST(MistakeKinds, CountsPickTheDominantKind)
{
    MistakeCounts counts;
    EXPECT_EQ(counts.dominant(), std::nullopt);
    counts.add(MistakeKind::Digits);
    counts.add(MistakeKind::Sum);
    EXPECT_EQ(counts.dominant(), MistakeKind::Digits); // a tie goes to the kind listed first
    counts.add(MistakeKind::Sum);
    EXPECT_EQ(counts.dominant(), MistakeKind::Sum);
    EXPECT_EQ(counts.total(), 3u);
    EXPECT_DOUBLE_EQ(counts.share(MistakeKind::Sum), 2.0 / 3);
}

// Every wrong answer counts, each try apart, by the level of its set; the examples are the
// latest of each kind.
TEST(MistakeKinds, PerPupilAndPerClass)
{
    const std::vector<FolderFile> files = {
        fileOf("ゆい_1210_1000.REC", {headerLine("ゆい"), levelStartLine(1, "10:00:00"),
                                      answer("3.6 X 7 =", "252", false, 10), answer("3.6 X 7 =", "2.52", false, 20),
                                      answer("3.6 X 7 =", "25.2", true, 30), answer("4.2 X 8 =", "33.60", false, 40),
                                      answer("4.2 X 8 =", "33.6", true, 50), menuReturnLine("10:01:00"),
                                      levelStartLine(9, "10:02:00"), answer("3.5 + 1.3 X 7.2 =", "9.36", false, 10)}),
        fileOf("けん_1211_1000.REC", {headerLine("けん"), levelStartLine(1, "10:00:00"),
                                      answer("5.5 X 2 =", "1.1", false, 10), answer("5.5 X 2 =", "11", true, 20)}),
    };
    const PupilMistakes yui = pupilMistakes(files, "ゆい", Filter{});
    EXPECT_EQ(yui.levels[0].total(), 4u);
    EXPECT_EQ(yui.levels[1].of(MistakeKind::PointPlace), 2u);
    EXPECT_EQ(yui.levels[1].of(MistakeKind::ZeroAfterPoint), 1u);
    EXPECT_EQ(yui.levels[9].dominant(), MistakeKind::Sum);
    EXPECT_EQ(yui.levels[0].dominant(), MistakeKind::PointPlace);
    ASSERT_EQ(yui.examples[std::size_t(MistakeKind::PointPlace)].size(), 2u);
    EXPECT_EQ(yui.examples[std::size_t(MistakeKind::PointPlace)][0].typed, "252");

    const auto classCounts = classMistakes(files, Filter{});
    EXPECT_EQ(classCounts[1].of(MistakeKind::PointPlace), 3u);
    EXPECT_EQ(classCounts[0].total(), 5u);
    EXPECT_EQ(classCounts[2].total(), 0u);
    EXPECT_EQ(mistakesText(files[0].reading, files[0].reading.problems[0]), "小数点の位置、小数点の位置");
}

TEST(PupilNames, SpellingsThatDifferOnlyInWidthOrSpacesAreOnePupil)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"たなか ゆい", "たなか　ゆい", true}, // an ideographic space
        {"たなか ゆい", "たなかゆい", true},
        {" たなか\tゆい ", "たなかゆい", true},
        {"ＴＡＲＯ１", "TARO1", true},
        {"ﾀﾛｳ", "タロウ", true},
        {"ｶﾞｯｺｳ", "ガッコウ", true},
        {"ﾊﾟﾝ ﾋﾞｰﾙ", "パンビール", true},
        {"ｳﾞｨ", "ヴィ", true},
        {"ﾝﾞ", "ン゛", true}, // a voiced mark that joins nothing stays a mark
        {"たろう", "タロウ", false},
        {"taro", "TARO", false},
        {"たなか ゆい", "たなか ゆう", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pupilKey(c.a) == pupilKey(c.b), c.same) << c.a << " / " << c.b;

    const std::vector<FolderFile> files = {
        fileOf("a_1210_1000.REC",
               {headerLine("たなか ゆい"), levelStartLine(1, "10:00:00"), answer("3.6 X 7 =", "25.2", true, 10),
                menuReturnLine("10:00:20"), levelStartLine(1, "10:01:00"), answer("4.2 X 8 =", "3.36", false, 10)}),
        fileOf("b_1211_1000.REC",
               {headerLine("たなか　ゆい"), levelStartLine(1, "10:00:00"), answer("5.5 X 2 =", "11", true, 10)}),
    };
    const std::vector<PupilRow> rows = classTable(files, Filter{});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "たなか ゆい"); // written in two sets, the other spelling in one
    EXPECT_EQ(rows[0].spellings, (std::vector<std::string>{"たなか ゆい", "たなか　ゆい"}));
    EXPECT_EQ(rows[0].levels[1].done, 2u);
    EXPECT_EQ(readingTotals(files).pupils, 1u);
    const PupilReport report = pupilReport(files, "たなか　ゆい", Filter{});
    EXPECT_EQ(report.sets.size(), 3u);
    EXPECT_EQ(report.name, "たなか ゆい");
    EXPECT_EQ(pupilReports(files, Filter{}).size(), 1u);
}

TEST(PupilNames, KanaInTheOrderOfTheSyllabary)
{
    std::vector<std::string> names = {"きよし", "カナ", "あきら", "ＴＡＲＯ", "いちろう", "がく", "かな"};
    std::sort(names.begin(), names.end(), kanaOrder);
    // Hiragana and katakana alike (かな before カナ when the rest is alike); a voiced kana after its
    // plain one; letters before kana, as in code order.
    EXPECT_EQ(names, (std::vector<std::string>{"ＴＡＲＯ", "あきら", "いちろう", "かな", "カナ", "がく", "きよし"}));

    // The class table takes the order given, here the reverse of code order.
    std::vector<FolderFile> files;
    for (const char* name : {"あきら", "さくら"})
        files.push_back(fileOf(std::string(name) + "_1210_1000.REC", {headerLine(name), levelStartLine(1, "10:00:00"),
                                                                      answer("3.6 X 7 =", "25.2", true, 10)}));
    EXPECT_EQ(namesOf(classTable(files, Filter{})), "あきら さくら ");
    EXPECT_EQ(namesOf(classTable(files, Filter{}, [](std::string_view a, std::string_view b) { return a > b; })),
              "さくら あきら ");
}

// 最後の日 is the day of a set's last line: a set from 23:58 to 00:02 ends on the next day.
TEST(LastDay, ASetAcrossMidnightEndsTheNextDay)
{
    const std::vector<FolderFile> files = {fileOf(
        "よる_1211_2358.REC", {headerLine("よる"), levelStartLine(1, "23:58:30"), answer("3.6 X 7 =", "25.2", true, 60),
                               answer("4.2 X 8 =", "33.6", true, 200), menuReturnLine("00:02:10")})};
    ASSERT_EQ(files[0].reading.sets.size(), 1u);
    const SetEntry& set = files[0].reading.sets[0];
    EXPECT_EQ(dateText(set.day), "2024/12/11");
    EXPECT_EQ(dateText(set.lastDay()), "2024/12/12");
    EXPECT_EQ(dateText(classTable(files, Filter{}).at(0).lastDay), "2024/12/12");

    // The menu return alone after midnight moves the day too.
    const std::vector<FolderFile> late = {
        fileOf("よる_1211_2358.REC", {headerLine("よる"), levelStartLine(1, "23:58:30"),
                                      answer("3.6 X 7 =", "25.2", true, 60), menuReturnLine("00:00:10")})};
    EXPECT_EQ(dateText(classTable(late, Filter{}).at(0).lastDay), "2024/12/12");
}

TEST(UnreadLines, NumberedWithAdvice)
{
    const FolderFile file = fileOf("x_1210_1000.REC", {headerLine("x"), "ごみ", answer("3.6 X 7 =", "25.2", true, 10),
                                                       levelStartLine(1, "10:00:00"), "ごみ", "ごみ", "ごみ"});
    EXPECT_EQ(issuesText(file.reading.issues), "読めない行 4、レベルの開始がない答え 1 (2, 3, 5行目 ほか)");
    EXPECT_NE(issuesAdvice(file.reading.issues).find("数えていません"), std::string::npos);
    EXPECT_EQ(issuesAdvice(FileIssues{}), "");
}

// Everyone who pressed Start has a row, with every level empty until something is done; with
// levels chosen, the table shows who worked at them.
TEST(ClassTable, EveryoneWhoStartedHasARow)
{
    const std::vector<FolderFile> files = {
        fileOf("あき_1210_1000.REC", {headerLine("あき")}),
        fileOf("いと_1210_1000.REC", {headerLine("いと"), levelStartLine(2, "10:00:10"),
                                      answer("12.3 X 4 =", "49.2", true, 10), menuReturnLine("10:00:30")}),
    };
    const std::vector<PupilRow> rows = classTable(files, Filter{});
    ASSERT_EQ(namesOf(rows), "あき いと ");
    EXPECT_TRUE(std::all_of(rows[0].levels.begin(), rows[0].levels.end(),
                            [](const LevelFigures& level) { return level.done == 0; }));
    EXPECT_EQ(dateText(rows[0].lastDay), "2024/12/10");
    EXPECT_EQ(readingTotals(files).pupils, 2u);

    Filter level2;
    level2.levels.reset().set(2);
    EXPECT_EQ(namesOf(classTable(files, level2)), "いと ");
    Filter later;
    later.firstDay = rows[0].lastDay + 1;
    EXPECT_EQ(namesOf(classTable(files, later)), "");
}

// One strip per band, the same in the window, on paper and in the workbook: the fewer right at
// the first try, the more ink, and every mark inside the strip.
TEST(BandStrips, TheFewerRightTheHeavierTheStrip)
{
    constexpr int kWidth = 8, kHeight = 77;
    int lastInk = kWidth * kHeight + 1;
    for (const ShareBand& band : kShareBands) {
        int ink = 0;
        for (const StripMark& mark : stripMarks(bandStrip(band), kWidth, kHeight)) {
            EXPECT_TRUE(mark.x >= 0 && mark.y >= 0 && mark.width > 0 && mark.height > 0 &&
                        mark.x + mark.width <= kWidth && mark.y + mark.height <= kHeight)
                << band.label;
            ink += mark.width * mark.height;
        }
        EXPECT_LT(ink, lastInk) << band.label;
        lastInk = ink;
    }
    EXPECT_EQ(bandStrip(shareBand(0.2)), BandStrip::Solid);
    EXPECT_EQ(bandStrip(shareBand(0.95)), BandStrip::Dotted);
    EXPECT_EQ(stripMarks(BandStrip::Solid, kWidth, kHeight), (std::vector<StripMark>{{0, 0, kWidth, kHeight}}));
    EXPECT_TRUE(stripMarks(BandStrip::Dashed, 0, kHeight).empty());
}

// How an answer is written, beyond the working: its decimal places, a 0 in front of the point,
// zeros of the working dropped at the end.
TEST(ClassMisses, TheShapeOfAnAnswer)
{
    const struct {
        const char* problem;
        std::optional<AnswerShape> shape;
    } cases[] = {
        {"3.6 X 7 =", AnswerShape{1, false, false}},
        {"12.3 X 456 =", AnswerShape{1, false, false}},
        {"1.23 X 4.5 =", AnswerShape{3, false, false}},
        {"0.3 X 0.2 =", AnswerShape{2, true, false}},
        {"2.5 X 0.4 =", AnswerShape{0, false, true}},
        {"1.25 X 0.8 =", AnswerShape{0, false, true}},
        {"0.5 X 0.3 =", AnswerShape{2, true, false}},
        {"0.25 X 0.2 =", AnswerShape{2, true, true}},
        {"0.2 X 5.6 ＋ 3.4 X 5.6 =", AnswerShape{2, false, false}},
        {"どこかの問題", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerShape(c.problem), c.shape) << c.problem;
}

// Where each problem is missed once, the level says so and groups its misses by the shape of the
// answers; where problems come again, the list of problems stays.
TEST(ClassMisses, GroupedWhereProblemsRarelyRepeat)
{
    const auto set = [](int level, const std::vector<std::pair<std::string, std::vector<std::string>>>& problems) {
        std::vector<std::string> lines = {levelStartLine(level, "10:00:00")};
        long total = 0;
        for (const auto& [problem, answers] : problems)
            for (const std::string& typed : answers) {
                total += 5;
                const bool right = &typed == &answers.back() && answers.size() < 3;
                lines.push_back(answer(problem, typed, right, total));
            }
        lines.push_back(menuReturnLine("10:10:00"));
        return lines;
    };
    std::vector<std::string> lines = {headerLine("まき")};
    for (const auto& part :
         {set(1, {{"3.6 X 7 =", {"2.52", "25.2"}}, {"3.6 X 7 =", {"252", "25.2"}}, {"4.2 X 8 =", {"33.6"}}}),
          set(4, {{"0.3 X 0.2 =", {"0.6", "0.06"}},
                  {"2.5 X 0.4 =", {"1.0", "1"}},
                  {"0.5 X 0.3 =", {".15", "0.15"}},
                  {"1.23 X 4.5 =", {"5.535"}},
                  {"1.5 X 3 =", {"4.5"}}})})
        lines.insert(lines.end(), part.begin(), part.end());
    const std::vector<FolderFile> files = {fileOf("まき_1210_1000.REC", lines)};
    const auto misses = classMisses(files, Filter{});

    EXPECT_TRUE(misses[1].problemsRepeat());
    EXPECT_EQ(misses[1].all.missed, 2u);

    const LevelMisses& level4 = misses[4];
    EXPECT_FALSE(level4.problemsRepeat());
    EXPECT_EQ(level4.all.done, 5u);
    EXPECT_EQ(level4.all.missed, 3u);
    const auto counted = [&](AnswerGroup group) {
        return std::to_string(level4.of(group).missed) + "/" + std::to_string(level4.of(group).done);
    };
    EXPECT_EQ(counted(AnswerGroup::BelowOne), "2/2");
    EXPECT_EQ(counted(AnswerGroup::ZerosDropped), "1/1");
    EXPECT_EQ(counted(AnswerGroup::Whole), "1/1");
    EXPECT_EQ(counted(AnswerGroup::OnePlace), "0/1");
    EXPECT_EQ(counted(AnswerGroup::TwoPlaces), "2/2");
    EXPECT_EQ(counted(AnswerGroup::ThreeOrMorePlaces), "0/1");
    // Each group's missed problems stand as its examples; a group without misses has none.
    EXPECT_EQ(level4.examplesOf(AnswerGroup::BelowOne), (std::vector<std::string>{"0.3 X 0.2 =", "0.5 X 0.3 ="}));
    EXPECT_EQ(level4.examplesOf(AnswerGroup::Whole), std::vector<std::string>{"2.5 X 0.4 ="});
    EXPECT_TRUE(level4.examplesOf(AnswerGroup::OnePlace).empty());
    EXPECT_EQ(kindsText(level4.kinds), "小数点の位置 33%、終わりの0 33%、はじめの0がない 33%");
    EXPECT_EQ(kindsText(MistakeCounts{}), "");
}
