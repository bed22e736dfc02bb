// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/mistake_tables.h"

#include "report/report_texts.h"

#include <algorithm>

namespace report {

std::vector<MistakesRow> mistakesTable(const std::array<MistakeCounts, kLevels + 1>& levels)
{
    std::vector<MistakesRow> rows;
    // Runs one step past kLevels, and that last step reads index 0, the counts of all levels, so
    // the row for all levels comes last.
    for (int level = 1; level <= kLevels + 1; ++level) {
        const int index = level <= kLevels ? level : 0; // all levels last
        const MistakeCounts& counts = levels[std::size_t(index)];
        // A level without wrong answers has no leading kind and gets no row.
        if (const auto leading = counts.dominant())
            rows.push_back({index, counts, *leading});
    }
    return rows;
}

std::string mistakesRowTitle(const MistakesRow& row)
{
    // Level 0 is the row for all levels together.
    return row.level ? levelTitle(row.level) : std::string(kAllLevelsTitle);
}

std::string leadingShareText(const MistakesRow& row)
{
    return std::string(mistakeTitle(row.leading)) + " " + shareText(row.counts.of(row.leading), row.counts.total());
}

std::vector<MistakeKind> kindsByCount(const MistakeCounts& counts)
{
    std::vector<MistakeKind> kinds;
    for (const MistakeKind kind : kAllMistakeKinds)
        if (counts.of(kind))
            kinds.push_back(kind);
    // The stable sort keeps the kinds' own order among equal counts: with counts 3, 5, 3, the
    // second kind comes first, then the first, then the third.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [&counts](MistakeKind a, MistakeKind b) { return counts.of(a) > counts.of(b); });
    return kinds;
}

std::string mistakeTip(MistakeKind kind)
{
    return std::string(mistakeTitle(kind)) + ": " + std::string(mistakeExplanation(kind));
}

std::string leadingMistakeLine(const MistakeCounts& counts)
{
    const auto leading = counts.dominant();
    // Without any wrong answer the line is the sentence for no mistakes.
    if (!leading)
        return std::string(kNoMistakesText);
    return std::string(kLeadingMistakeTitle) + ": " + std::string(mistakeTitle(*leading)) + " " +
           std::to_string(counts.of(*leading)) + "回 (" + shareText(counts.of(*leading), counts.total()) + ")　" +
           std::string(mistakeExplanation(*leading));
}

} // namespace report
