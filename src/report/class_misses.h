// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the class misses at a level where problems rarely come twice. From level 3 up the drill
// draws from so many problems that the problems missed most are problems missed once; what the
// missed problems have in common says more, grouped as a teacher groups them: how their answers
// are written (how many decimal places, a 0 in front of the point, zeros dropped at the end) and
// the kinds of mistake they drew.

#include "report/figures.h"
#include "report/mistakes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// A problem is in one group by the decimal places of its answer, and in the last two as well
// where they fit.
enum class AnswerGroup : std::uint8_t { Whole, OnePlace, TwoPlaces, ThreeOrMorePlaces, BelowOne, ZerosDropped };
inline constexpr std::array<AnswerGroup, 6> kAnswerGroups{AnswerGroup::Whole,     AnswerGroup::OnePlace,
                                                          AnswerGroup::TwoPlaces, AnswerGroup::ThreeOrMorePlaces,
                                                          AnswerGroup::BelowOne,  AnswerGroup::ZerosDropped};
std::string_view answerGroupTitle(AnswerGroup group); // "答えの小数部分が2けた"

// Problems done and missed (done, but not right at the first try).
struct MissCount {
    std::uint32_t done = 0;
    std::uint32_t missed = 0;
    double missedShare() const { return done ? double(missed) / done : 0; }
};

struct LevelMisses {
    MissCount all;
    // The misses of problems done more than once at the level: where they are fewer than half of
    // all misses, a list of the problems missed most lists problems missed once.
    std::uint32_t missedRepeated = 0;
    std::array<MissCount, kAnswerGroups.size()> groups{};
    // A few of each group's missed problems, the most missed first: what the group looks like.
    std::array<std::vector<std::string>, kAnswerGroups.size()> examples;
    MistakeCounts kinds; // every wrong answer at the level, by kind

    bool problemsRepeat() const { return 2 * missedRepeated >= all.missed; }
    const MissCount& of(AnswerGroup group) const { return groups[static_cast<std::size_t>(group)]; }
    const std::vector<std::string>& examplesOf(AnswerGroup group) const
    {
        return examples[static_cast<std::size_t>(group)];
    }
};

inline constexpr std::size_t kGroupExamplesShown = 3;

// [level]: what the class missed there, in the sets the filter admits.
std::array<LevelMisses, kLevels + 1> classMisses(const std::vector<FolderFile>& files, const Filter& filter);

// What a level whose problems rarely repeat shows in place of its list of problems, above the
// shapes of answers that drew misses.
inline constexpr std::string_view kRarelyRepeatText =
    "同じ問題がほとんど出ないレベルなので、まちがえた問題を答えの形ごとにまとめています。";

// The kinds of the level's wrong answers, the most first, with their shares: "小数点の位置 45%、
// 数字のまちがい 30%"; empty without any.
std::string kindsText(const MistakeCounts& kinds);
inline constexpr std::string_view kKindsLead = "まちがえた答えの種類: "; // before the kinds' text

} // namespace report
