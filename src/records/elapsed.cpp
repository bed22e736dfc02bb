// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/elapsed.h"

#include <cmath>

namespace {
constexpr std::int32_t kSecondsPerDay = 24 * 60 * 60;
} // namespace

std::int32_t roundSeconds(double seconds)
{
    return std::int32_t(std::nearbyint(seconds)); // the default rounding mode: halves to even
}

std::int32_t elapsedSeconds(double now, std::int32_t start)
{
    // Only the rounded difference wraps: wrapping the raw one would turn "just now" into a day.
    const std::int32_t elapsed = roundSeconds(now - start);
    return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;
}
