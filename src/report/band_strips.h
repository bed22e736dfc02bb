// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a cell of the class table shows its band without colour: a strip down its left edge, the
// same for the same band in the window, on paper and in the workbook, so that one legend reads
// everywhere, in black and white too. The fewer problems right at the first try, the heavier the
// strip: the eye finds first who needs help.

#include "report/colours.h"

#include <array>
#include <cstdint>
#include <vector>

namespace report {

enum class BandStrip : std::uint8_t {
    Solid,  // one full bar
    Double, // two thin bars
    Dashed, // bars as long as two widths, a width apart
    Dotted, // squares of half the width, half a width apart
};

// One for each band of kShareBands, from the lowest up.
inline constexpr std::array<BandStrip, kShareBands.size()> kBandStrips{BandStrip::Solid, BandStrip::Double,
                                                                       BandStrip::Dashed, BandStrip::Dotted};

BandStrip bandStrip(const ShareBand& band);

// The inked parts of a strip `width` wide and `height` high, for a window to fill.
struct StripMark {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const StripMark&) const = default;
};
std::vector<StripMark> stripMarks(BandStrip strip, int width, int height);

} // namespace report
