// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pupil's progress charts as SVG text: the same text is shown in the window (through Qt's
// SVG module, which reads SVG Tiny, so only its shapes and attributes are used) and put into
// the page as it is. One line per level over the dates the pupil worked at it, a dot for each
// date.

#include "report/colours.h"
#include "report/figures.h"

#include <string>
#include <string_view>

namespace report {

enum class ChartKind {
    RightFirstShare, // share right at the first try, 0 to 100 %
    Seconds,         // median seconds per problem
};

inline constexpr int kChartWidth = 640, kChartHeight = 260;

std::string chartTitle(ChartKind kind);
std::string progressChartSvg(const PupilReport& report, ChartKind kind);

// Text made safe inside XML and HTML: & < > " ' as references.
std::string escapeMarkup(std::string_view text);

} // namespace report
