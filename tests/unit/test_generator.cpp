// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer/judge.h"
#include "problems/generator.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What each level draws and what its answer is, written out here independently of the
// generator's own table: the ranges of A, B and C, and the exact answer as
// numerator / 10^places made from whole numbers.
struct Range {
    int lowest = 0;
    int highest = 0;
};

struct LevelFacts {
    int level;
    std::vector<Range> ranges;
    std::int64_t (*numerator)(std::int64_t a, std::int64_t b, std::int64_t c);
    int places;
    long accepted; // how many operand combinations the level's rules let through
};

// Accepted counts: operands that are multiples of 10 removed (e.g. 809 of 100..998, 810 of
// 101..999, 81 of 11..99, 88 of 2..98, 898 of 2..998); level 2 also loses the 2 x 360 pairs
// whose product ends in 0, level 5 keeps only the 2 x 3240 pairs whose product does.
const std::vector<LevelFacts> kFacts = {
    {1, {{11, 99}, {2, 9}}, [](auto a, auto b, auto) { return a * b; }, 1, 81 * 8},
    {2, {{100, 998}, {2, 9}}, [](auto a, auto b, auto) { return a * b; }, 1, 809 * 8 - 720},
    {3, {{101, 999}, {101, 999}}, [](auto a, auto b, auto) { return a * b; }, 1, 810 * 810},
    {4, {{101, 999}, {11, 99}}, [](auto a, auto b, auto) { return a * b; }, 3, 810 * 81},
    {5, {{101, 999}, {11, 99}}, [](auto a, auto b, auto) { return a * b; }, 3, 2 * 3240},
    {6, {{2, 98}, {11, 99}}, [](auto a, auto b, auto) { return a * b; }, 3, 88 * 81},
    {7, {{2, 998}, {11, 99}}, [](auto a, auto b, auto) { return a * b; }, 4, 898 * 81},
    {8, {{2, 98}, {11, 99}, {11, 99}}, [](auto a, auto b, auto c) { return a * b * c; }, 3, 88 * 81 * 81},
    // A / 10 + B x C / 100 = (10 A + B C) / 100
    {9, {{2, 98}, {11, 99}, {11, 99}}, [](auto a, auto b, auto c) { return 10 * a + b * c; }, 2, 88 * 81 * 81},
    {10, {{2, 98}, {11, 99}, {11, 99}}, [](auto a, auto b, auto c) { return (a + b) * c; }, 2, 88 * 81 * 81},
};

// Calls `visit` for every operand combination of the level's ranges.
void forEachDraw(const LevelFacts& facts, const std::function<void(const Operands&)>& visit)
{
    const Range c = facts.ranges.size() == 3 ? facts.ranges[2] : Range{};
    for (int a = facts.ranges[0].lowest; a <= facts.ranges[0].highest; ++a)
        for (int b = facts.ranges[1].lowest; b <= facts.ranges[1].highest; ++b)
            for (int cc = c.lowest; cc <= c.highest; ++cc)
                visit({a, b, cc});
}

void forEachAccepted(const LevelFacts& facts, const std::function<void(const Operands&)>& visit)
{
    forEachDraw(facts, [&](const Operands& operands) {
        if (passesLevelRules(facts.level, operands))
            visit(operands);
    });
}

std::int64_t exactNumerator(const LevelFacts& facts, const Operands& o) { return facts.numerator(o.a, o.b, o.c); }

// The exact answer as a pupil writes it: no trailing zero after the point, no point when
// nothing follows it, a 0 before the point of a value below 1.
std::string pupilText(std::int64_t numerator, int places)
{
    std::int64_t scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    std::string fraction = std::to_string(numerator % scale);
    fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    const std::string whole = std::to_string(numerator / scale);
    return fraction.empty() ? whole : whole + "." + fraction;
}

float floatOf(const std::string& text)
{
    float value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Hands out scripted values and counts them; running dry is a test failure.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    double next() override
    {
        if (used_ == values_.size())
            throw std::runtime_error("scripted random values used up");
        return values_[used_++];
    }
    std::size_t used() const { return used_; }

private:
    std::vector<double> values_;
    std::size_t used_ = 0;
};

// The value r that makes the level's draw give `operand` for the operand at `index`.
double valueFor(int level, int index, int operand)
{
    const Range range = kFacts[static_cast<std::size_t>(level - 1)].ranges[static_cast<std::size_t>(index)];
    return (operand - range.lowest + 0.5) / (range.highest - range.lowest + 1);
}

std::vector<double> scriptFor(int level, const std::vector<Operands>& passes)
{
    std::vector<double> values;
    for (const Operands& o : passes) {
        const int operands[] = {o.a, o.b, o.c};
        for (int i = 0; i < operandCount(level); ++i)
            values.push_back(valueFor(level, i, operands[i]));
    }
    return values;
}

TEST(Generator, OperandCountPerLevel)
{
    for (const LevelFacts& facts : kFacts)
        EXPECT_EQ(operandCount(facts.level), static_cast<int>(facts.ranges.size())) << "level " << facts.level;
}

TEST(Generator, DrawsSpanTheLevelRangesTakingOneValuePerOperand)
{
    for (const LevelFacts& facts : kFacts) {
        SCOPED_TRACE("level " + std::to_string(facts.level));
        const auto count = facts.ranges.size();
        ScriptedRandom low(std::vector<double>(count, 0.0));
        ScriptedRandom high(std::vector<double>(count, 0.999999));
        const Operands lowest = drawOperands(facts.level, low);
        const Operands highest = drawOperands(facts.level, high);
        EXPECT_EQ(low.used(), count);
        EXPECT_EQ(high.used(), count);
        const int lows[] = {lowest.a, lowest.b, lowest.c};
        const int highs[] = {highest.a, highest.b, highest.c};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(lows[i], i < count ? facts.ranges[i].lowest : 0) << "operand " << i;
            EXPECT_EQ(highs[i], i < count ? facts.ranges[i].highest : 0) << "operand " << i;
        }
    }
}

TEST(Generator, LevelRulesOverTheWholeOperandSpace)
{
    for (const LevelFacts& facts : kFacts) {
        SCOPED_TRACE("level " + std::to_string(facts.level));
        long accepted = 0;
        long violations = 0;
        forEachAccepted(facts, [&](const Operands& o) {
            ++accepted;
            const bool endsInZero = (o.a * o.b) % 10 == 0;
            if (o.a % 10 == 0 || o.b % 10 == 0 || (facts.ranges.size() == 3 && o.c % 10 == 0) ||
                (facts.level == 2 && endsInZero) || (facts.level == 5 && !endsInZero))
                ++violations;
        });
        EXPECT_EQ(violations, 0);
        EXPECT_EQ(accepted, facts.accepted);
    }
}

TEST(Generator, StoredAnswerIsTheFloatNearestTheExactAnswerEverywhere)
{
    for (const LevelFacts& facts : kFacts) {
        SCOPED_TRACE("level " + std::to_string(facts.level));
        long mismatches = 0;
        forEachAccepted(facts, [&](const Operands& o) {
            const std::int64_t numerator = exactNumerator(facts, o);
            if (expectedAnswer(facts.level, o) != floatOf(pupilText(numerator, facts.places)) && ++mismatches <= 5)
                ADD_FAILURE() << o.a << ", " << o.b << ", " << o.c << ": " << pupilText(numerator, facts.places);
        });
        EXPECT_EQ(mismatches, 0);
    }
}

// Level 1 has the fewest different answers; the no-repeat rule leans on there being plenty.
TEST(Generator, LevelOneHas401DifferentAnswers)
{
    std::set<float> answers;
    forEachAccepted(kFacts[0], [&](const Operands& o) { answers.insert(expectedAnswer(1, o)); });
    EXPECT_EQ(answers.size(), 401u);
}

// Over every problem that can come up: the stored answer gives back the exact answer, which
// is right as a pupil writes it and in the other forms the judging rule accepts (a leading
// zero, a trailing point); followed by more digits that change its value, or with its last
// digit changed, it is wrong. At level 9 this needs the answer rounded once, not as the
// rounded sum of two rounded quotients.
TEST(Generator, ExactAnswerIsRightAndEveryNearMissWrongEverywhere)
{
    for (const LevelFacts& facts : kFacts) {
        SCOPED_TRACE("level " + std::to_string(facts.level));
        long failures = 0;
        forEachAccepted(facts, [&](const Operands& o) {
            const std::int64_t numerator = exactNumerator(facts, o);
            const Decimal expected = exactAnswer(expectedAnswer(facts.level, o), answerPlaces(facts.level));
            const std::string text = pupilText(numerator, facts.places);
            const std::string point = text.find('.') == std::string::npos ? "." : "";
            std::string otherLast = text;
            otherLast.back() = otherLast.back() == '9' ? '8' : static_cast<char>(otherLast.back() + 1);
            const std::string wrong[] = {text + point + "000000001", text + point + "01", otherLast};
            std::string fault;
            if (expected != scaledDecimal(numerator, facts.places))
                fault = "the stored answer does not give back the exact answer";
            for (const std::string& right : {text, "0" + text, text + "."})
                if (!isRight(right, expected))
                    fault += " " + right + " judged wrong";
            for (const std::string& typed : wrong)
                if (isRight(typed, expected))
                    fault += " " + typed + " judged right";
            if (!fault.empty() && ++failures <= 5)
                ADD_FAILURE() << o.a << ", " << o.b << ", " << o.c << " (" << text << "):" << fault;
        });
        EXPECT_EQ(failures, 0);
    }
}

TEST(Generator, LevelNineRoundsItsAnswerOnce)
{
    const Operands o{2, 11, 11}; // 0.2 + 1.1 X 1.1 = 1.41
    const float answer = expectedAnswer(9, o);
    EXPECT_EQ(answer, 1.41f);
    EXPECT_EQ(static_cast<double>(answer), 1.40999996662139892578125);
    const float twoRoundings = 0.2f + 1.21f;
    EXPECT_NE(answer, twoRoundings);
    EXPECT_TRUE(isRight("1.41", exactAnswer(answer, answerPlaces(9))));
}

struct Example {
    int level;
    Operands operands;
    const char* expression;
    float answer;
};

TEST(Generator, ExpressionTextsAndAnswers)
{
    const Example examples[] = {
        {1, {36, 7, 0}, "3.6 X 7 =", 25.2f},
        {2, {176, 8, 0}, "17.6 X 8 =", 140.8f},
        {3, {436, 623, 0}, "43.6 X 623 =", 27162.8f},
        {4, {437, 56, 0}, "4.37 X 5.6 =", 24.472f},
        {5, {235, 56, 0}, "2.35 X 5.6 =", 13.16f},
        {6, {37, 27, 0}, "0.37 X 2.7 =", 0.999f},
        {6, {5, 11, 0}, "0.05 X 1.1 =", 0.055f},
        {7, {354, 68, 0}, "0.354 X 6.8 =", 2.4072f},
        {7, {2, 11, 0}, "0.002 X 1.1 =", 0.0022f},
        {8, {43, 62, 45}, "4.3 X 6.2 X 4.5 =", 119.97f},
        {9, {35, 13, 72}, "3.5 + 1.3 X 7.2 =", 12.86f},
        {10, {2, 34, 56}, "0.2 X 5.6 ＋ 3.4 X 5.6 =", 20.16f},
    };
    for (const Example& e : examples) {
        EXPECT_EQ(expressionText(e.level, e.operands), e.expression);
        EXPECT_EQ(expectedAnswer(e.level, e.operands), e.answer) << e.expression;
    }
    EXPECT_EQ(static_cast<double>(expectedAnswer(3, {436, 623, 0})), 27162.80078125);
}

struct GenerationCase {
    const char* name;
    int level;
    std::vector<float> earlier;
    std::vector<Operands> passes; // the last one is the one taken
    const char* expression;
};

TEST(Generator, RejectedPassesAreDrawnAgainFromScratch)
{
    const GenerationCase cases[] = {
        {"repeat, then a multiple of 10", 1, {25.2f}, {{36, 7, 0}, {40, 3, 0}, {12, 6, 0}}, "1.2 X 6 ="},
        {"same answer from other operands", 1, {9.9f, 7.2f}, {{24, 3, 0}, {36, 7, 0}}, "3.6 X 7 ="},
        {"level 2 product ending in 0", 2, {}, {{125, 8, 0}, {176, 8, 0}}, "17.6 X 8 ="},
        {"level 5 product not ending in 0", 5, {}, {{437, 56, 0}, {235, 56, 0}}, "2.35 X 5.6 ="},
        {"three operands, C a multiple of 10", 8, {}, {{43, 62, 50}, {43, 62, 45}}, "4.3 X 6.2 X 4.5 ="},
        {"level 10 repeat, then C a multiple of 10",
         10,
         {20.16f},
         {{2, 34, 56}, {2, 34, 50}, {3, 34, 56}},
         "0.3 X 5.6 ＋ 3.4 X 5.6 ="},
    };
    for (const GenerationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random(scriptFor(c.level, c.passes));
        const Problem problem = generateProblem(c.level, random, c.earlier);
        EXPECT_EQ(random.used(), c.passes.size() * static_cast<std::size_t>(operandCount(c.level)));
        EXPECT_EQ(problem.expression, c.expression);
        const Operands& taken = c.passes.back();
        EXPECT_EQ(problem.operands.a, taken.a);
        EXPECT_EQ(problem.operands.b, taken.b);
        EXPECT_EQ(problem.operands.c, taken.c);
        EXPECT_EQ(problem.answer, expectedAnswer(c.level, taken));
    }
}

// A run of problems with the no-repeat window of the 27 before, as the lanes use it.
std::vector<Problem> run(int level, std::uint32_t seed, int count)
{
    SeededRandom random(seed);
    std::vector<Problem> problems;
    std::vector<float> answers;
    for (int n = 0; n < count; ++n) {
        const std::size_t from = answers.size() > 27 ? answers.size() - 27 : 0;
        problems.push_back(generateProblem(level, random, std::span(answers).subspan(from)));
        answers.push_back(problems.back().answer);
    }
    return problems;
}

TEST(Generator, SameSeedGivesSameProblems)
{
    for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
        const auto first = run(level, 4321, 40);
        const auto second = run(level, 4321, 40);
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].expression, second[i].expression);
            EXPECT_EQ(first[i].answer, second[i].answer);
        }
        // No answer repeats one of the 27 before it.
        for (std::size_t i = 0; i < first.size(); ++i)
            for (std::size_t j = i >= 27 ? i - 27 : 0; j < i; ++j)
                EXPECT_NE(first[i].answer, first[j].answer) << "level " << level << ", problems " << j << " and " << i;
    }
    // Pinned from one run, so that a change of generator or draw shows.
    const auto pinned = run(9, 42, 3);
    EXPECT_EQ(pinned[0].expression, "3.8 + 9.5 X 7.6 =");
    EXPECT_EQ(pinned[1].expression, "0.7 + 8.8 X 6.4 =");
    EXPECT_EQ(pinned[2].expression, "8.2 + 2.9 X 2.7 =");
}

} // namespace
