// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/random.h"

SeededRandom::SeededRandom(std::uint32_t seed) : engine_(seed) {}

void SeededRandom::seed(std::uint32_t seed) { engine_.seed(seed); }

double SeededRandom::next()
{
    // 27 + 26 random bits fill the 53-bit significand of a double exactly,
    // so the result is k / 2^53 for a whole k below 2^53: always below 1.
    const std::uint64_t high = engine_() >> 5;
    const std::uint64_t low = engine_() >> 6;
    return static_cast<double>((high << 26) | low) / 9007199254740992.0; // 2^53
}
