// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/problem_texts.h"

#include <algorithm>

namespace {

// The header shows the marks of at most this many problems before the current one.
constexpr int kMarksShown = 9;

// A number right-aligned in two places; a longer number keeps its last two digits.
std::string twoPlaces(int number)
{
    const std::string digits = std::to_string(number);
    if (digits.size() >= 2)
        return digits.substr(digits.size() - 2);
    return " " + digits;
}

} // namespace

std::string problemHeader(int level, int number, std::string_view marks)
{
    return "レベル" + twoPlaces(level) + " (" + twoPlaces(number) + ")  せいせき：" + std::string(marks);
}

ProblemSpan marksShownFor(int n)
{
    if (n <= 1)
        return {1, 0};
    return {std::max(1, n - kMarksShown), n};
}
