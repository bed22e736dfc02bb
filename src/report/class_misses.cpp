// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/class_misses.h"

#include "report/report_texts.h"

#include <algorithm>
#include <unordered_map>

namespace report {

namespace {

// Indexed by the AnswerGroup value, so the titles keep the order of kAnswerGroups.
constexpr std::array<std::string_view, kAnswerGroups.size()> kGroupTitles{
    "答えが整数",
    "答えの小数部分が1けた",
    "答えの小数部分が2けた",
    "答えの小数部分が3けた以上",
    "答えが1より小さい(0.06 のように0を書きたす)",
    "終わりの0を消す答え(2.5 X 0.4 = 1 など)",
};

AnswerGroup placesGroup(int places)
{
    // Zero or fewer places count as whole; 3 or more share one group.
    return places <= 0   ? AnswerGroup::Whole
           : places == 1 ? AnswerGroup::OnePlace
           : places == 2 ? AnswerGroup::TwoPlaces
                         : AnswerGroup::ThreeOrMorePlaces;
}

void add(MissCount& count, const MissCount& more)
{
    count.done += more.done;
    count.missed += more.missed;
}

} // namespace

std::string_view answerGroupTitle(AnswerGroup group) { return kGroupTitles[static_cast<std::size_t>(group)]; }

// The first pass goes over the admitted sets: it sorts every wrong answer by kind and counts each
// finished problem under its text. The second pass folds those per-text counts into the level's
// totals, groups and examples. The byText keys are views into the readings, and the examples are
// copied out as strings.
std::array<LevelMisses, kLevels + 1> classMisses(const std::vector<FolderFile>& files, const Filter& filter)
{
    // Each problem text's count once, then its answer's shape once per text.
    std::array<std::unordered_map<std::string_view, MissCount>, kLevels + 1> byText;
    std::array<LevelMisses, kLevels + 1> levels{};
    for (const FolderFile& file : files)
        for (const SetEntry& set : file.reading.sets) {
            if (!filter.admits(set))
                continue;
            LevelMisses& level = levels[set.level];
            for (const ProblemEntry& problem : file.reading.problemsOf(set)) {
                const std::string_view text = file.reading.problemText(problem);
                const bool right = problem.outcome == Mark::RightFirst || problem.outcome == Mark::RightLater;
                // A right problem's last try was the right one, so only the tries before it are
                // wrong answers: RightLater with 3 tries classifies answers 0 and 1. For any other
                // outcome, every try is classified.
                for (int i = 0; i < problem.tries - (right ? 1 : 0); ++i)
                    level.kinds.add(mistakeKind(text, file.reading.answer(problem, i)));
                // Unfinished problems still add their wrong answers to the kinds, but not to done
                // or missed.
                if (problem.outcome == Mark::Unfinished)
                    continue;
                MissCount& count = byText[set.level][text];
                ++count.done;
                // Any finished outcome other than RightFirst counts as a miss.
                count.missed += problem.outcome != Mark::RightFirst;
            }
        }
    // Slot 0 is left as it started, with nothing counted.
    for (int level = 1; level <= kLevels; ++level) {
        LevelMisses& misses = levels[static_cast<std::size_t>(level)];
        std::array<std::vector<std::pair<std::string_view, std::uint32_t>>, kAnswerGroups.size()> missedIn;
        const auto addTo = [&](AnswerGroup group, std::string_view text, const MissCount& count) {
            add(misses.groups[static_cast<std::size_t>(group)], count);
            if (count.missed > 0)
                missedIn[static_cast<std::size_t>(group)].emplace_back(text, count.missed);
        };
        for (const auto& [text, count] : byText[static_cast<std::size_t>(level)]) {
            add(misses.all, count);
            // Only texts met more than once add to missedRepeated: done 3 times and missed 2 adds
            // 2, while done once and missed once adds nothing. problemsRepeat weighs this against
            // all misses.
            if (count.done > 1)
                misses.missedRepeated += count.missed;
            const auto shape = answerShape(text);
            // A text whose answer shape cannot be read still counts in all, but in no group.
            if (!shape)
                continue;
            // Each text falls in exactly one places group and possibly in BelowOne and
            // ZerosDropped too, so the groups can sum to more than all.
            addTo(placesGroup(shape->places), text, count);
            if (shape->belowOne)
                addTo(AnswerGroup::BelowOne, text, count);
            if (shape->zerosDropped)
                addTo(AnswerGroup::ZerosDropped, text, count);
        }
        // The most missed first, then in the order of their texts, so that the same records
        // always give the same examples.
        for (std::size_t group = 0; group < kAnswerGroups.size(); ++group) {
            auto& missed = missedIn[group];
            // Only the first kGroupExamplesShown entries get ordered; the rest stay unsorted.
            const auto shown = std::min(missed.size(), kGroupExamplesShown);
            std::partial_sort(missed.begin(), missed.begin() + std::ptrdiff_t(shown), missed.end(),
                              [](const auto& a, const auto& b) {
                                  // For example, (A,2), (B,5) and (C,2) come out as B, A, C.
                                  return a.second != b.second ? a.second > b.second : a.first < b.first;
                              });
            for (std::size_t i = 0; i < shown; ++i)
                misses.examples[group].emplace_back(missed[i].first);
        }
    }
    return levels;
}

std::string kindsText(const MistakeCounts& kinds)
{
    // The stable sort keeps the order of kAllMistakeKinds among kinds with equal counts. Kinds
    // with no count are skipped, and 、 separates the rest.
    std::vector<MistakeKind> order(kAllMistakeKinds.begin(), kAllMistakeKinds.end());
    std::stable_sort(order.begin(), order.end(),
                     [&](MistakeKind a, MistakeKind b) { return kinds.of(a) > kinds.of(b); });
    std::string text;
    for (const MistakeKind kind : order)
        if (kinds.of(kind) > 0)
            text += (text.empty() ? "" : "、") + std::string(mistakeTitle(kind)) + " " + percentText(kinds.share(kind));
    return text;
}

} // namespace report
