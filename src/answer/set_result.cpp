// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer/set_result.h"

#include "problems/drill_facts.h"

namespace {

// Joins `times` copies of `text`; a count of zero or less leaves the loop unrun and gives an empty
// string.
std::string repeated(std::string_view text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

std::string setResultText(int problems, int misses)
{
    // Right marks number problems minus misses, so 5 problems with 2 misses give three first-try
    // marks, then two wrong marks.
    return "出題数(" + std::to_string(problems) + ") " + repeated(markText(Mark::RightFirst), problems - misses) +
           repeated(kWrongAnswerMark, misses);
}
