// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report's colours, shared by its window and its page.

#include <array>
#include <string>
#include <string_view>

namespace report {

struct Rgb {
    unsigned char red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A level's dots in the charts; its line is a lighter tint, so that only the dots carry the
// full colour.
Rgb levelColour(int level);
Rgb levelLineColour(int level);

// A cell of the class table, by the share right at the first try, so that a teacher sees at a
// glance who is stuck where. From the lowest band up: under 50 %, 50 % and more, 75 % and more,
// 90 % and more.
struct ShareBand {
    double from; // the lowest share in the band
    Rgb colour;
    std::string_view label;
};
inline constexpr std::array<ShareBand, 4> kShareBands{{
    {0.0, {244, 176, 168}, "50%未満"},
    {0.5, {250, 222, 150}, "50%以上"},
    {0.75, {214, 236, 170}, "75%以上"},
    {0.9, {150, 214, 160}, "90%以上"},
}};
inline constexpr Rgb kNoProblemsColour{255, 255, 255};

const ShareBand& shareBand(double rightFirstShare);

std::string hexColour(Rgb colour); // "#1f77b4"

} // namespace report
