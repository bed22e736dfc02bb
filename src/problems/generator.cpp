// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/generator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

// draw(span, lowest) = floor(r * span) + lowest: a whole number from lowest to lowest + span - 1,
// shown with `places` decimal places.
struct Draw {
    int span = 0;
    int lowest = 0;
    int places = 0;
};

enum class ProductRule { None, MustNotEndInZero, MustEndInZero };

struct LevelRule {
    int operandCount;
    std::array<Draw, 3> draws; // A, B, C
    ProductRule productRule;   // about A * B
    // The exact answer is numerator / 10^answerPlaces, made from whole numbers only.
    std::int64_t (*numerator)(std::int64_t a, std::int64_t b, std::int64_t c);
    int answerPlaces;
    // The letters A, B and C stand for the operands with their places.
    std::string_view layout;
};

// clang-format off
constexpr std::array<LevelRule, kLevelCount> kLevels{{
    {2, {{{89, 11, 1}, {8, 2, 0}}}, ProductRule::None,
     [](auto a, auto b, auto) { return a * b; }, 1, "A X B ="},
    {2, {{{899, 100, 1}, {8, 2, 0}}}, ProductRule::MustNotEndInZero,
     [](auto a, auto b, auto) { return a * b; }, 1, "A X B ="},
    {2, {{{899, 101, 1}, {899, 101, 0}}}, ProductRule::None,
     [](auto a, auto b, auto) { return a * b; }, 1, "A X B ="},
    {2, {{{899, 101, 2}, {89, 11, 1}}}, ProductRule::None,
     [](auto a, auto b, auto) { return a * b; }, 3, "A X B ="},
    {2, {{{899, 101, 2}, {89, 11, 1}}}, ProductRule::MustEndInZero,
     [](auto a, auto b, auto) { return a * b; }, 3, "A X B ="},
    {2, {{{97, 2, 2}, {89, 11, 1}}}, ProductRule::None,
     [](auto a, auto b, auto) { return a * b; }, 3, "A X B ="},
    {2, {{{997, 2, 3}, {89, 11, 1}}}, ProductRule::None,
     [](auto a, auto b, auto) { return a * b; }, 4, "A X B ="},
    {3, {{{97, 2, 1}, {89, 11, 1}, {89, 11, 1}}}, ProductRule::None,
     [](auto a, auto b, auto c) { return a * b * c; }, 3, "A X B X C ="},
    // A/10 + B*C/100 as one fraction, so that the answer is rounded once only.
    {3, {{{97, 2, 1}, {89, 11, 1}, {89, 11, 1}}}, ProductRule::None,
     [](auto a, auto b, auto c) { return 10 * a + b * c; }, 2, "A + B X C ="},
    {3, {{{97, 2, 1}, {89, 11, 1}, {89, 11, 1}}}, ProductRule::None,
     [](auto a, auto b, auto c) { return (a + b) * c; }, 2, "A X C ＋ B X C ="},
}};
// clang-format on

const LevelRule& levelRule(int level) { return kLevels.at(static_cast<std::size_t>(level - kLowestLevel)); }

int& operandAt(Operands& operands, int index) { return index == 0 ? operands.a : index == 1 ? operands.b : operands.c; }

int operandAt(const Operands& operands, int index)
{
    return index == 0 ? operands.a : index == 1 ? operands.b : operands.c;
}

// numerator / 10^places rounded once to the nearest float: the decimal text "<numerator>e-<places>"
// is exact, and from_chars rounds it correctly whatever the locale.
float nearestFloat(std::int64_t numerator, int places)
{
    const std::string text = std::to_string(numerator) + "e-" + std::to_string(places);
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The operand as shown: exactly `places` digits after the point, a 0 before the point below 1.
std::string shownOperand(int value, int places)
{
    std::string digits = std::to_string(value);
    if (places == 0)
        return digits;
    const auto width = static_cast<std::size_t>(places) + 1;
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(places), 1, '.');
    return digits;
}

} // namespace

int operandCount(int level) { return levelRule(level).operandCount; }

Operands drawOperands(int level, RandomSource& random)
{
    const LevelRule& rule = levelRule(level);
    Operands operands;
    for (int i = 0; i < rule.operandCount; ++i) {
        const Draw& draw = rule.draws[static_cast<std::size_t>(i)];
        operandAt(operands, i) = static_cast<int>(std::floor(random.next() * draw.span)) + draw.lowest;
    }
    return operands;
}

bool passesLevelRules(int level, const Operands& operands)
{
    const LevelRule& rule = levelRule(level);
    for (int i = 0; i < rule.operandCount; ++i)
        if (operandAt(operands, i) % 10 == 0)
            return false;
    const bool productEndsInZero = (operands.a * operands.b) % 10 == 0;
    switch (rule.productRule) {
    case ProductRule::MustNotEndInZero: return !productEndsInZero;
    case ProductRule::MustEndInZero: return productEndsInZero;
    case ProductRule::None: break;
    }
    return true;
}

float expectedAnswer(int level, const Operands& operands)
{
    const LevelRule& rule = levelRule(level);
    return nearestFloat(rule.numerator(operands.a, operands.b, operands.c), rule.answerPlaces);
}

int answerPlaces(int level) { return levelRule(level).answerPlaces; }

std::string expressionText(int level, const Operands& operands)
{
    const LevelRule& rule = levelRule(level);
    std::string text;
    for (const char ch : rule.layout) {
        if (ch >= 'A' && ch <= 'C') {
            const int index = ch - 'A';
            text += shownOperand(operandAt(operands, index), rule.draws[static_cast<std::size_t>(index)].places);
        } else {
            text += ch;
        }
    }
    return text;
}

Problem generateProblem(int level, RandomSource& random, std::span<const float> earlierAnswers)
{
    // Every pass draws completely new operands; the loop ends soon, as each level has hundreds
    // of different answers and at most 27 are excluded.
    for (;;) {
        const Operands operands = drawOperands(level, random);
        if (!passesLevelRules(level, operands))
            continue;
        const float answer = expectedAnswer(level, operands);
        if (std::find(earlierAnswers.begin(), earlierAnswers.end(), answer) != earlierAnswers.end())
            continue;
        return {operands, answer, expressionText(level, operands)};
    }
}
