// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A decimal number held exactly: its value is digits x 10^exponent, negative when asked. The
// digits have no leading and no trailing zero; zero has no digits and is never negative, so
// two decimals are equal exactly when their values are.
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;

    bool operator==(const Decimal&) const = default;
};

// numerator / 10^places, e.g. (271628, 1) -> 27162.8.
Decimal scaledDecimal(std::int64_t numerator, int places);

// The value a text starts with, read exactly: blanks, tabs and line feeds are skipped wherever
// they stand, then the longest leading part that reads as a number (optional sign, digits with
// at most one decimal point, optional exponent with at least one digit); 0 when there is none.
// "2.5.3" -> 2.5, "12a" -> 12, "12e" -> 12, "." -> 0, "25.20000001" -> 25.20000001.
// An exponent beyond 10^18 either way is held at that bound: no answer lies out there.
Decimal leadingDecimal(std::string_view text);

// The exact answer of a problem whose stored single-precision answer is `stored` and whose
// level gives its answers `places` decimal places: the nearest decimal with that many places.
// Every stored answer lies far closer than half a last place to its exact answer.
Decimal exactAnswer(float stored, int places);

// Right when the typed answer's leading number is exactly the expected answer, except that an
// answer starting with a point, or ending in 0 with a point anywhere, is never right (the
// values -999 and -998 it is given in their place equal no answer).
bool isRight(std::string_view typed, const Decimal& expected);
