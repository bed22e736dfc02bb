// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/random.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Draws count values in order from the generator's current state, advancing it, so that whole
// sequences can be compared.
std::vector<double> firstValues(SeededRandom& random, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.next());
    return values;
}

// Computed once with this generator; they must come out alike on every platform and compiler.
TEST(SeededRandom, KnownSeedsGivePinnedSequences)
{
    SeededRandom zero(0);
    EXPECT_EQ(firstValues(zero, 4), (std::vector<double>{0.54881350392732475, 0.71518936637241948, 0.60276337607164387,
                                                         0.54488318299689686}));
    SeededRandom highest(5959);
    EXPECT_EQ(firstValues(highest, 4), (std::vector<double>{0.86992129206271107, 0.16722671819010759,
                                                            0.57488051317745137, 0.54294448948296414}));
}

TEST(SeededRandom, ValuesSpreadOverTheHalfOpenUnitInterval)
{
    SeededRandom random(1234);
    double lowest = 1, highest = 0, sum = 0;
    const int count = 200000;
    for (int i = 0; i < count; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        sum += r;
    }
    // Over 200000 draws, both ends of [0, 1) are reached within 0.0001 and the mean falls within
    // 0.005 of 0.5; the seed is fixed, so the outcome is the same on each run.
    EXPECT_LT(lowest, 0.0001);
    EXPECT_GT(highest, 0.9999);
    EXPECT_NEAR(sum / count, 0.5, 0.005);
}

TEST(SeededRandom, ReseedingRestartsTheSequence)
{
    SeededRandom random(77);
    const auto first = firstValues(random, 10);
    // seed restarts the sequence: seeding 77 again repeats the same first ten values.
    random.seed(77);
    EXPECT_EQ(firstValues(random, 10), first);

    SeededRandom other(78);
    EXPECT_NE(firstValues(other, 10), first);
    // A generator started on another seed gives other values, yet after reseeding with 77 it
    // matches, so nothing from its earlier draws carries over.
    other.seed(77);
    EXPECT_EQ(firstValues(other, 10), first);
}

} // namespace
