// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tables of wrong answers by kind, made once here and drawn by the window, the page and the
// workbook each in its own way.

#include "report/mistakes.h"

#include <array>
#include <string>
#include <vector>

namespace report {

// One row of the table of the kinds of mistakes: a level, or all levels together.
struct MistakesRow {
    int level = 0; // 0: all levels together
    MistakeCounts counts;
    MistakeKind leading = MistakeKind::Other; // the kind with the most wrong answers: what to teach again
};

// The levels with wrong answers in order, then all levels together; nothing without any.
std::vector<MistakesRow> mistakesTable(const std::array<MistakeCounts, kLevels + 1>& levels);

std::string mistakesRowTitle(const MistakesRow& row); // "レベル3", "全体"
// The leading kind and its share: "終わりの0 50%".
std::string leadingShareText(const MistakesRow& row);

// The kinds that wrong answers took, the most frequent first (ties in the order of the kinds).
std::vector<MistakeKind> kindsByCount(const MistakeCounts& counts);

// A kind's title and what it means: "小数点の位置: …".
std::string mistakeTip(MistakeKind kind);

// The leading kind in one line: "いちばん多いまちがい: 小数点の位置 3回 (43%)　…", with what it
// means; "まちがえた答えはありません。" without any.
std::string leadingMistakeLine(const MistakeCounts& counts);

} // namespace report
