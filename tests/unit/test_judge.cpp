// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer/judge.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

// Shows a decimal in a failure message as digits and exponent, e.g. -252e-1.
void PrintTo(const Decimal& d, std::ostream* out)
{
    *out << (d.negative ? "-" : "") << (d.digits.empty() ? "0" : d.digits) << "e" << d.exponent;
}

namespace {

struct ReadCase {
    std::string text;
    Decimal value;
};

TEST(LeadingDecimal, ReadsTheLongestLeadingNumberExactly)
{
    const Decimal zero{};
    const ReadCase cases[] = {
        {"25.2", {false, "252", -1}},
        {"025.2", {false, "252", -1}},
        {"25.2.", {false, "252", -1}},
        {"25.20", {false, "252", -1}},
        {"5.", {false, "5", 0}},
        {".5", {false, "5", -1}},
        {"100", {false, "1", 2}},
        {"2.5.3", {false, "25", -1}},
        {"12a", {false, "12", 0}},
        {"1,5", {false, "1", 0}},
        {".", zero},
        {"", zero},
        {"abc", zero},
        {"0.000", zero},
        {"-0", zero},
        // no rounding, however many digits
        {"27162.801", {false, "27162801", -3}},
        {"27162.80078125", {false, "2716280078125", -8}},
        {"17.8000000001", {false, "178000000001", -10}},
        // blanks, tabs and line feeds count for nothing, even between digits
        {" 2 5 . 2 ", {false, "252", -1}},
        {"\t2\n5.\t2\n", {false, "252", -1}},
        {"- 3", {true, "3", 0}},
        // a carriage return is not skipped
        {"2\r5", {false, "2", 0}},
        {"-3", {true, "3", 0}},
        {"+3", {false, "3", 0}},
        {"-.5", {true, "5", -1}},
        {"+-3", zero},
        {"-", zero},
        {"2.52e1", {false, "252", -1}},
        {"2.52E+1", {false, "252", -1}},
        {"2520e-2", {false, "252", -1}},
        {"12e", {false, "12", 0}},
        {"12e+", {false, "12", 0}},
        {"12E-x", {false, "12", 0}},
        {"1e400", {false, "1", 400}},
        {"-1e-400", {true, "1", -400}},
        // no hexadecimal, infinity or not-a-number texts
        {"0x1A", zero},
        {"nan", zero},
        {"inf", zero},
        {"infinity", zero},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(leadingDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingDecimal, HandlesAMillionDigits)
{
    const std::string million(1'000'000, '9');
    EXPECT_EQ(leadingDecimal(million), (Decimal{false, million, 0}));
    EXPECT_EQ(leadingDecimal("0." + std::string(1'000'000, '0') + "1"), (Decimal{false, "1", -1'000'001}));
    EXPECT_EQ(leadingDecimal(std::string(1'000'000, '0') + "25.2"), (Decimal{false, "252", -1}));
    EXPECT_EQ(leadingDecimal("25.2" + std::string(1'000'000, '0') + "1"),
              (Decimal{false, "252" + std::string(1'000'000, '0') + "1", -1'000'002}));
    EXPECT_EQ(leadingDecimal("1" + std::string(1'000'000, '0') + "e-1000000"), (Decimal{false, "1", 0}));
    EXPECT_EQ(leadingDecimal(std::string(1'000'000, ' ') + "3"), (Decimal{false, "3", 0}));
    EXPECT_EQ(leadingDecimal(std::string(1'000'000, '.')), Decimal{});
    // Exponents beyond any answer are held at their bound and stay beyond every answer.
    EXPECT_EQ(leadingDecimal("1e" + million), (Decimal{false, "1", 1'000'000'000'000'000'000}));
    EXPECT_EQ(leadingDecimal("1e-" + million), (Decimal{false, "1", -1'000'000'000'000'000'000}));
    EXPECT_EQ(leadingDecimal("0.5e" + million), (Decimal{false, "5", 1'000'000'000'000'000'000 - 1}));
}

TEST(ScaledDecimal, HoldsTheValueWhateverTheScale)
{
    EXPECT_EQ(scaledDecimal(271628, 1), (Decimal{false, "271628", -1}));
    EXPECT_EQ(scaledDecimal(2520, 2), scaledDecimal(252, 1));
    EXPECT_EQ(scaledDecimal(13160, 3), (Decimal{false, "1316", -2}));
    EXPECT_EQ(scaledDecimal(1800, 2), (Decimal{false, "18", 0}));
    EXPECT_EQ(scaledDecimal(22, 4), (Decimal{false, "22", -4}));
    EXPECT_EQ(scaledDecimal(0, 3), Decimal{});
    EXPECT_EQ(scaledDecimal(-5, 1), (Decimal{true, "5", -1}));
    EXPECT_EQ(scaledDecimal(std::numeric_limits<std::int64_t>::min(), 0), (Decimal{true, "9223372036854775808", 0}));
}

TEST(ExactAnswer, TheNearestDecimalWithTheLevelsPlaces)
{
    EXPECT_EQ(exactAnswer(27162.8f, 1), scaledDecimal(271628, 1)); // stored as 27162.80078125
    EXPECT_EQ(exactAnswer(99800.1f, 1), scaledDecimal(998001, 1));
    EXPECT_EQ(exactAnswer(24.472f, 3), scaledDecimal(24472, 3));
    EXPECT_EQ(exactAnswer(13.16f, 3), scaledDecimal(1316, 2)); // a level with three places, one a zero
    EXPECT_EQ(exactAnswer(0.0022f, 4), scaledDecimal(22, 4));
    EXPECT_EQ(exactAnswer(1.41f, 2), scaledDecimal(141, 2));
}

struct JudgeCase {
    std::string typed;
    Decimal expected;
    bool right;
};

TEST(Judging, TypedAnswersAgainstExactAnswers)
{
    const Decimal d25_2 = scaledDecimal(252, 1);
    const Decimal d3 = scaledDecimal(3, 0);
    const JudgeCase cases[] = {
        {"25.2", d25_2, true},
        {"025.2", d25_2, true},
        {"25.2.", d25_2, true},
        {"25.2 ", d25_2, true},
        {"2 5.2", d25_2, true},
        {"2.52e1", d25_2, true},
        {"252e-1", d25_2, true},
        {"+25.2", d25_2, true},
        {"252", d25_2, false},
        {"25.21", d25_2, false},
        {"-25.2", d25_2, false},
        // a leading point and a trailing zero after a point are never right
        {"25.20", d25_2, false},
        {"2.5 0", scaledDecimal(25, 1), false},
        {".5", scaledDecimal(5, 1), false},
        {".50", scaledDecimal(5, 1), false},
        {"0.5", scaledDecimal(5, 1), true},
        {" .5", scaledDecimal(5, 1), true}, // the raw text counts: a blank in front hides the point
        {"3", d3, true},
        {"3.", d3, true},
        {"3.0", d3, false},
        {"10", scaledDecimal(10, 0), true}, // no point, so the trailing zero is a digit
        {"100", scaledDecimal(100, 0), true},
        {"1.0", scaledDecimal(1, 0), false},
        // wrong answers that lie within a float step of the answer
        {"27162.801", scaledDecimal(271628, 1), false},
        {"27162.80078125", scaledDecimal(271628, 1), false}, // the stored float itself, written out in full
        {"99800.103", scaledDecimal(998001, 1), false},
        {"24.4720001", scaledDecimal(24472, 3), false},
        {"17.8000000001", scaledDecimal(178, 1), false},
        {"25.2" + std::string(1'000'000, '0') + "1", d25_2, false},
        {"1.41", scaledDecimal(141, 2), true},
        {"1.4100001", scaledDecimal(141, 2), false},
        {"1e400", d3, false},
        {"3e" + std::string(1'000'000, '0'), d3, true},
        {std::string(1'000'000, '9'), d3, false},
    };
    for (const JudgeCase& c : cases)
        EXPECT_EQ(isRight(c.typed, c.expected), c.right) << '"' << c.typed.substr(0, 40) << '"';
}

} // namespace
