// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pupil's progress charts as SVG text for the page, drawn from the chart layout that the
// window paints too.

#include "report/chart_layout.h"

#include <string>
#include <string_view>

namespace report {

// The size of the charts on the page.
inline constexpr int kChartWidth = 640, kChartHeight = 260;

std::string chartSvg(const ChartLayout& chart);
std::string progressChartSvg(const PupilReport& report, ChartKind kind);

// Text made safe inside XML and HTML: & < > " ' as references.
std::string escapeMarkup(std::string_view text);

} // namespace report
