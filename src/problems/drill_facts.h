// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The facts of the drill that its windows, its record files and the teacher's report all rest
// on: the lanes, the levels, the tries a problem allows, and the marks a problem ends with.

#include <cstdint>
#include <string_view>

// The lanes of the window, one per pupil, numbered 0 to 2 from the top.
inline constexpr int kLaneCount = 3;

// The levels, 1 to 10.
inline constexpr int kLowestLevel = 1, kHighestLevel = 10;
inline constexpr int kLevelCount = kHighestLevel - kLowestLevel + 1;

// A problem allows this many tries; a wrong answer at the last one gives it up.
inline constexpr int kTriesPerProblem = 3;

// How a problem ended, by the mark the drill shows for it in the problem's header.
enum class Mark : std::uint8_t {
    Unfinished = 0, // no mark: still on screen, or left before it was done
    RightFirst = 1, // ○ right at the first try
    RightLater = 2, // △ right at a later try
    GivenUp = 3,    // × wrong at the last try
};

// "○", "△", "×"; nothing for an unfinished problem.
constexpr std::string_view markText(Mark mark)
{
    switch (mark) {
    case Mark::RightFirst: return "○";
    case Mark::RightLater: return "△";
    case Mark::GivenUp: return "×";
    case Mark::Unfinished: break;
    }
    return {};
}

// The mark of one answer, written in its record line and shown in the lane for a moment: ○ right,
// × wrong.
inline constexpr std::string_view kRightAnswerMark = "○", kWrongAnswerMark = "×";
