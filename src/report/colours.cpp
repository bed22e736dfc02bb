// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/colours.h"

#include "problems/drill_facts.h"

#include <algorithm>

namespace report {

namespace {

// A colour for each level, all apart from each other, on screen and on paper.
constexpr std::array<Rgb, kLevelCount> kLevelColours{{
    {31, 119, 180},
    {255, 127, 14},
    {44, 160, 44},
    {214, 39, 40},
    {148, 103, 189},
    {140, 86, 75},
    {227, 119, 194},
    {127, 127, 127},
    {188, 189, 34},
    {23, 190, 207},
}};

} // namespace

Rgb levelColour(int level)
{
    // A level outside the known range is clamped to the nearest end, so level 0 gets the lowest
    // level's colour.
    return kLevelColours[static_cast<std::size_t>(std::clamp(level, kLowestLevel, kHighestLevel) - kLowestLevel)];
}

Rgb levelLineColour(int level)
{
    const Rgb full = levelColour(level);
    // Halfway to white, rounding up: 31 becomes (31 + 256) / 2 = 143, and 255 stays 255.
    const auto tint = [](unsigned char c) { return static_cast<unsigned char>((c + 255 + 1) / 2); };
    return {tint(full.red), tint(full.green), tint(full.blue)};
}

const ShareBand& shareBand(double rightFirstShare)
{
    // The bands are in ascending order of from, so the last one matched is the highest band the
    // share reaches. A share of 0.8 gets the 0.75 band. A negative share keeps the first band.
    const ShareBand* band = &kShareBands.front();
    for (const ShareBand& candidate : kShareBands)
        if (rightFirstShare >= candidate.from)
            band = &candidate;
    return *band;
}

std::string hexColour(Rgb colour)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const unsigned char c : {colour.red, colour.green, colour.blue}) {
        // Two lowercase hex digits per channel, the high nibble first: 31 gives "1f".
        text += digits[c >> 4];
        text += digits[c & 0xF];
    }
    return text;
}

} // namespace report
