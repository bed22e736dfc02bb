// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Times of a set as its answer lines give them: whole seconds since midnight and since the start.

// Whole seconds nearest to a time, halves to the even neighbour.
std::int32_t roundSeconds(double seconds);

// Whole seconds from a start (rounded seconds since midnight) to now (seconds since midnight).
// A set that runs past midnight keeps counting: a negative difference wraps by one day. The
// start is itself rounded, so "now" may lie up to half a second before it: that is no wrap.
std::int32_t elapsedSeconds(double now, std::int32_t start);
