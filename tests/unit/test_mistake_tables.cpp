// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds-of-mistakes table that the window, the page and the workbook draw: which rows, in
// which order, with which leading kind, and the texts made from it.
#include "report/mistake_tables.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Sets only the listed kinds, indexing byKind by the enum's value; every other kind keeps what a
// default MistakeCounts holds.
MistakeCounts counts(std::initializer_list<std::pair<MistakeKind, std::uint32_t>> kinds)
{
    MistakeCounts result;
    for (const auto& [kind, count] : kinds)
        result.byKind[std::size_t(kind)] = count;
    return result;
}

} // namespace

TEST(MistakesTable, LevelsWithWrongAnswersInOrderThenAllLevels)
{
    // Index 0 holds the counts over all levels and 1 to kLevels one level each, as the titles
    // below show: level rows come in level order and 全体 comes last.
    std::array<MistakeCounts, kLevels + 1> levels{};
    EXPECT_TRUE(mistakesTable(levels).empty()) << "no wrong answers: no rows, not a row of zeros";

    levels[9] = counts({{MistakeKind::Sum, 2}});
    levels[1] = counts({{MistakeKind::PointPlace, 3}, {MistakeKind::ZeroAfterPoint, 4}, {MistakeKind::Digits, 1}});
    levels[0] = counts({{MistakeKind::PointPlace, 3},
                        {MistakeKind::ZeroAfterPoint, 4},
                        {MistakeKind::Digits, 1},
                        {MistakeKind::Sum, 2}});
    const std::vector<MistakesRow> rows = mistakesTable(levels);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(mistakesRowTitle(rows[0]), "レベル1");
    EXPECT_EQ(mistakesRowTitle(rows[1]), "レベル9");
    EXPECT_EQ(mistakesRowTitle(rows[2]), "全体");
    // The leading kind's share of its own row: in level 1, 4 of 3+4+1 = 8 answers is 50%; over all
    // levels, 4 of 3+4+1+2 = 10 is 40%.
    EXPECT_EQ(leadingShareText(rows[0]), "終わりの0 50%");
    EXPECT_EQ(leadingShareText(rows[1]), "たし算 100%");
    EXPECT_EQ(leadingShareText(rows[2]), "終わりの0 40%");
}

TEST(MistakesTable, KindsMostFrequentFirstTiesInTheKindsOrder)
{
    const MistakeCounts tied = counts({{MistakeKind::Other, 2}, {MistakeKind::Digits, 2}, {MistakeKind::Sum, 5}});
    // Sum leads with 5; Digits and Other tie at 2 and keep the enum's order, so Digits comes
    // before Other.
    EXPECT_EQ(kindsByCount(tied), (std::vector{MistakeKind::Sum, MistakeKind::Digits, MistakeKind::Other}));
    EXPECT_TRUE(kindsByCount({}).empty());
}

TEST(MistakesTable, TheLeadingKindInOneLine)
{
    const std::string line = leadingMistakeLine(counts({{MistakeKind::PointPlace, 3}, {MistakeKind::Sum, 4}}));
    // Sum has 4 of 3+4 = 7, and 4/7 ≈ 57.1 shows as 57%; the line must start with that text and a
    // full-width space, and contain the kind's explanation somewhere after.
    EXPECT_EQ(line.rfind("いちばん多いまちがい: たし算 4回 (57%)　", 0), 0u) << line;
    EXPECT_NE(line.find(mistakeExplanation(MistakeKind::Sum)), std::string::npos);
    EXPECT_EQ(leadingMistakeLine({}), "まちがえた答えはありません。");
}
