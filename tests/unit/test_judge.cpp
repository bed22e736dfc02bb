#include "answer/judge.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct ReadCase {
    std::string text;
    double value;
};

TEST(LeadingNumber, ReadsTheLongestLeadingNumber)
{
    const ReadCase cases[] = {
        {"25.2", 25.2},
        {"025.2", 25.2},
        {"25.2.", 25.2},
        {"5.", 5},
        {".5", 0.5},
        {"2.5.3", 2.5},
        {"12a", 12},
        {"1,5", 1},
        {".", 0},
        {"", 0},
        {"abc", 0},
        // blanks, tabs and line feeds count for nothing, even between digits
        {" 2 5 . 2 ", 25.2},
        {"\t2\n5.\t2\n", 25.2},
        {"- 3", -3},
        // a carriage return is not skipped
        {"2\r5", 2},
        {"-3", -3},
        {"+3", 3},
        {"-.5", -0.5},
        {"+-3", 0},
        {"-", 0},
        {"2.52e1", 25.2},
        {"2.52E+1", 25.2},
        {"2520e-2", 25.2},
        {"12e", 12},
        {"12e+", 12},
        {"12E-x", 12},
        {"1e400", kInfinity},
        {"-1e400", -kInfinity},
        {"0.001e309", 1e306},
        {"1e-400", 0},
        {"1000e-310", 1e-307},
        // no hexadecimal, infinity or not-a-number texts
        {"0x1A", 0},
        {"nan", 0},
        {"inf", 0},
        {"infinity", 0},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingNumber, HandlesAMillionDigits)
{
    const std::string million(1'000'000, '9');
    EXPECT_EQ(leadingNumber(million), kInfinity);
    EXPECT_EQ(leadingNumber("-" + million), -kInfinity);
    EXPECT_EQ(leadingNumber("0." + std::string(1'000'000, '0') + "1"), 0);
    EXPECT_EQ(leadingNumber(std::string(1'000'000, '0') + "25.2"), 25.2);
    EXPECT_EQ(leadingNumber("25.2" + std::string(1'000'000, '0') + "1"), 25.2);
    EXPECT_EQ(leadingNumber("1" + std::string(1'000'000, '0') + "e-1000000"), 1);
    EXPECT_EQ(leadingNumber(std::string(1'000'000, ' ') + "3"), 3);
    EXPECT_EQ(leadingNumber(std::string(1'000'000, '.')), 0);
    EXPECT_EQ(leadingNumber("1e" + million), kInfinity);
    EXPECT_EQ(leadingNumber("1e-" + million), 0);
}

TEST(JudgedValue, LeadingPointAndTrailingZeroAfterAPointCanNeverBeRight)
{
    EXPECT_EQ(judgedValue(".5"), -999);
    EXPECT_EQ(judgedValue(".50"), -999);
    EXPECT_EQ(judgedValue("25.20"), -998);
    EXPECT_EQ(judgedValue("0.50"), -998);
    EXPECT_EQ(judgedValue("3.0"), -998);
    EXPECT_EQ(judgedValue("2.5 0"), -998);
    // the raw text counts: a blank in front hides the point, a zero with no point is a digit
    EXPECT_EQ(judgedValue(" .5"), 0.5);
    EXPECT_EQ(judgedValue("100"), 100);
    EXPECT_EQ(judgedValue("25.2."), 25.2);
}

struct JudgeCase {
    std::string typed;
    float expected;
    bool right;
};

TEST(Judging, TypedAnswersAgainstExpectedAnswers)
{
    const JudgeCase cases[] = {
        {"25.2", 25.2f, true},
        {"025.2", 25.2f, true},
        {"25.2.", 25.2f, true},
        {"25.2 ", 25.2f, true},
        {"2 5.2", 25.2f, true},
        {"2.52e1", 25.2f, true},
        {"25.20", 25.2f, false},
        {"252", 25.2f, false},
        {"25.21", 25.2f, false},
        {"25.2" + std::string(1'000'000, '0') + "1", 25.2f, true},
        {"0.5", 0.5f, true},
        {".5", 0.5f, false},
        {"3", 3.0f, true},
        {"3.", 3.0f, true},
        {"3.0", 3.0f, false},
        {"-3", 3.0f, false},
        {"+3", 3.0f, true},
        {"10", 10.0f, true},
        {"1.0", 1.0f, false},
        {"27162.8", 27162.8f, true},
        {"27162.80078125", 27162.8f, true}, // the stored float itself, written out in full
        {"1e400", 3.0f, false},
        {std::string(1'000'000, '9'), 3.0f, false},
    };
    for (const JudgeCase& c : cases)
        EXPECT_EQ(isRight(judgedValue(c.typed), c.expected), c.right) << '"' << c.typed.substr(0, 40) << '"';
}

TEST(Judging, RoundsTheJudgedValueToTheNearestFloat)
{
    EXPECT_TRUE(isRight(25.2, 25.2f));
    EXPECT_TRUE(isRight(25.2000001, 25.2f));
    EXPECT_FALSE(isRight(25.2001, 25.2f));
    EXPECT_TRUE(isRight(1.41, 1.41f));
    EXPECT_FALSE(isRight(1.4100000858306885, 1.41f)); // one float step above
    EXPECT_FALSE(isRight(1e300, std::numeric_limits<float>::max()));
    EXPECT_FALSE(isRight(-kInfinity, 3.0f));
    EXPECT_FALSE(isRight(-999, 3.0f));
}

} // namespace
