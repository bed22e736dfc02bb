// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/band_strips.h"

#include <algorithm>

namespace report {

// The band's index is found from its address within kShareBands, so band must be an element of
// kShareBands itself and not a copy; kBandStrips holds the strips in the same order.
BandStrip bandStrip(const ShareBand& band) { return kBandStrips[std::size_t(&band - kShareBands.data())]; }

std::vector<StripMark> stripMarks(BandStrip strip, int width, int height)
{
    std::vector<StripMark> marks;
    // A strip with no width or height has nothing to ink, so the list stays empty.
    if (width <= 0 || height <= 0)
        return marks;
    // Marks down the strip, each `length` long with `gap` between, `across` wide and centred.
    const auto repeated = [&](int length, int gap, int across) {
        const int x = (width - across) / 2;
        for (int y = 0; y < height; y += length + gap)
            marks.push_back({x, y, across, std::min(length, height - y)});
    };
    // At least 1, so a strip one pixel wide still gets dots and each dot step still moves down.
    const int half = std::max(1, width / 2);
    switch (strip) {
    case BandStrip::Solid: marks.push_back({0, 0, width, height}); break;
    case BandStrip::Double: {
        // With width 8 the bars are 3 wide, at x 0 and 5, leaving 2 between them.
        const int bar = std::max(1, (width * 3) / 8);
        marks.push_back({0, 0, bar, height});
        marks.push_back({width - bar, 0, bar, height});
        break;
    }
    case BandStrip::Dashed: repeated(2 * width, width, width); break;
    case BandStrip::Dotted: repeated(half, half, half); break;
    }
    return marks;
}

} // namespace report
