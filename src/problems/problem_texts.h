// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "problems/drill_facts.h"

#include <string>
#include <string_view>

// The text of a new problem's header (UTF-8): level and number right-aligned in two places
// (a longer number shows its last two digits), then the marks of the earlier problems.
std::string problemHeader(int level, int number, std::string_view marks);

// The problems whose marks the header of problem n shows: first to last, from n - 9 (or 1) to n
// (n's own slot is empty for a new problem). Empty (first > last) for the first problem.
struct ProblemSpan {
    int first;
    int last;
};
ProblemSpan marksShownFor(int n);
