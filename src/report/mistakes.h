// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What went wrong in a wrong answer, worked out from the problem's text and what was typed, so
// that a teacher sees what to teach again. Each wrong answer gets one kind, the first of these
// that fits:
//
//   1. はじめの0がない  the value is right, but it starts with a point: .5 for 0.5
//   2. 終わりの0        the value is right, but it ends in 0 after a point: 25.20 for 25.2, 3.0 for 3
//   3. そのほか         no plain number (two points, a lone point), a problem text that is none of
//                       the drill's, or the right value judged wrong all the same
//   4. たし算           only where the problem holds a sum (levels 9 and 10): one term alone (the
//                       sum left out), the terms added with their points out of line (3.5 + 9.52
//                       as 35 + 952), or the sum taken before the product ((A + B) X C)
//   5. 小数点の位置     the digits right, the point in the wrong place or left out: 252 or 2.52
//                       for 25.2
//   6. 数字のまちがい   a plain number with other digits: a slip in the working
//
// The first two are the drill's own rule: such an answer holds the right number and is judged
// wrong for its form.

#include "answer/judge.h"
#include "report/figures.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace report {

// In the order a teacher reads them; a tie between kinds goes to the one listed first.
enum class MistakeKind : std::uint8_t { PointPlace, ZeroAfterPoint, LeadingPoint, Digits, Sum, Other };
inline constexpr std::size_t kMistakeKinds = 6;
inline constexpr std::array<MistakeKind, kMistakeKinds> kAllMistakeKinds{
    MistakeKind::PointPlace, MistakeKind::ZeroAfterPoint, MistakeKind::LeadingPoint, MistakeKind::Digits,
    MistakeKind::Sum,        MistakeKind::Other};

// A short title ("小数点の位置") and a line that says what it means, with an example.
std::string_view mistakeTitle(MistakeKind kind);
std::string_view mistakeExplanation(MistakeKind kind);

// The exact value of a problem as the drill shows it ("3.6 X 7 =", "3.5 + 1.3 X 7.2 =",
// "0.2 X 5.6 ＋ 3.4 X 5.6 ="); nothing for a text that is no such expression.
std::optional<Decimal> problemValue(std::string_view problem);

// How a problem's answer is written, beyond the working that finds it.
struct AnswerShape {
    int places = 0;            // decimal places of the answer as written: 25.2 has 1, 1 has none
    bool belowOne = false;     // a 0 goes in front of the point: 0.3 X 0.2 = 0.06
    bool zerosDropped = false; // the working ends in zeros after the point, which the answer drops: 2.5 X 0.4 = 1
    bool operator==(const AnswerShape&) const = default;
};
// Nothing for a text that is no problem of the drill.
std::optional<AnswerShape> answerShape(std::string_view problem);

// The kind of a wrong answer to the problem.
MistakeKind mistakeKind(std::string_view problem, std::string_view typed);

// Wrong answers counted by kind.
struct MistakeCounts {
    std::array<std::uint32_t, kMistakeKinds> byKind{};

    std::uint32_t total() const;
    std::uint32_t of(MistakeKind kind) const { return byKind[static_cast<std::size_t>(kind)]; }
    double share(MistakeKind kind) const { return total() ? double(of(kind)) / total() : 0; }
    // The kind with the most wrong answers (ties: the one listed first); nothing without any.
    std::optional<MistakeKind> dominant() const;
    void add(MistakeKind kind) { ++byKind[static_cast<std::size_t>(kind)]; }
};

// One wrong answer, as an example of its kind.
struct WrongAnswer {
    std::string problem;
    std::string typed;
    int level = 0;
    std::int32_t day = 0;
};

// A pupil's wrong answers: counted per level ([0] all levels together) and by kind, with the
// latest few of each kind as examples.
struct PupilMistakes {
    std::array<MistakeCounts, kLevels + 1> levels{};
    std::array<std::vector<WrongAnswer>, kMistakeKinds> examples;
};
inline constexpr std::size_t kMistakeExamples = 3;

// The wrong answers of one pupil (by any spelling of the name, see samePupil) in the sets the
// filter admits. Every wrong answer counts, each try of a problem apart.
PupilMistakes pupilMistakes(const std::vector<FolderFile>& files, std::string_view name, const Filter& filter,
                            std::size_t examples = kMistakeExamples);

// Every pupil's wrong answers at once, by the key of the name (pupilKey).
std::unordered_map<std::string, PupilMistakes> everyPupilsMistakes(const std::vector<FolderFile>& files,
                                                                   const Filter& filter,
                                                                   std::size_t examples = kMistakeExamples);

// Adds the wrong answers of one set, keeping at most `examples` of each kind, the latest; then
// puts the examples latest first. For a writer that has each pupil's sets at hand already.
void addMistakes(PupilMistakes& mistakes, const RecordFile& reading, const SetEntry& set,
                 std::size_t examples = kMistakeExamples);
void sortExamples(PupilMistakes& mistakes);

// The class's wrong answers per level ([0] all levels together).
std::array<MistakeCounts, kLevels + 1> classMistakes(const std::vector<FolderFile>& files, const Filter& filter);

// The kinds of a problem's wrong answers, in the order typed, joined by "、"; empty for none.
std::string mistakesText(const RecordFile& reading, const ProblemEntry& problem);

} // namespace report
