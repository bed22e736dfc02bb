// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pupil's progress chart laid out once, in pixels, for two painters: the SVG text of the page
// and the window's painter draw exactly these texts, rules, lines, markers and legend entries.
// One line per level over the dates on a time axis (an absence shows as a gap), a marker for each
// date; each level has its own colour, dash pattern and marker, so that the lines stay apart in
// black and white too.

#include "report/colours.h"
#include "report/figures.h"

#include <string>
#include <string_view>
#include <vector>

namespace report {

enum class ChartKind {
    RightFirstShare, // share right at the first try, 0 to 100 %
    Seconds,         // median seconds per problem
};

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(const Box& other) const;
    bool overlaps(const Box& other) const;
};

enum class MarkerShape { Circle, Square, Diamond, TriangleUp, TriangleDown };

// How a level's line and markers look, in both painters.
struct LevelStyle {
    Rgb colour;                 // the markers
    Rgb lineColour;             // the line: a lighter tint
    std::vector<double> dashes; // dash, gap, dash, gap … in line widths; empty for a solid line
    MarkerShape shape = MarkerShape::Circle;
    bool hollow = false; // a white inside with an outline in the colour
};
const LevelStyle& levelStyle(int level); // levels 1 to 10

// The corners of a marker other than a circle, around its centre.
std::vector<Point> markerOutline(MarkerShape shape, Point centre, double radius);

enum class Anchor { Start, Middle, End };

// A text with its baseline at `at`.
struct ChartText {
    Point at;
    std::string text;
    Anchor anchor = Anchor::Start;
    double size = 11; // pixels
};

struct ChartRule {
    Point from, to;
    Rgb colour;
};

struct ChartSeries {
    int level = 0;
    std::vector<std::vector<Point>> runs; // each run joined by a line; a long absence breaks the line
    std::vector<Point> markers;           // one for each date
};

struct LegendEntry {
    int level = 0;
    Box box;                // the whole entry: sample and text
    Point lineFrom, lineTo; // the line's sample
    Point marker;           // the marker's sample, on the line
    ChartText label;        // "レベル3"
};

struct ChartLayout {
    double width = 0, height = 0;
    Box plot;
    double lineWidth = 2, markerRadius = 4;
    std::vector<ChartText> texts; // title, axis labels, the note when there is nothing
    std::vector<ChartRule> rules; // axes, grid and ticks
    std::vector<ChartSeries> series;
    std::vector<LegendEntry> legend;
};

inline constexpr Rgb kChartInk{0, 0, 0}, kAxisColour{102, 102, 102}, kGridColour{221, 221, 221};
inline constexpr double kTitleSize = 14, kLabelSize = 11;
// Dates closer than this are joined by the line; a longer absence leaves a gap.
inline constexpr int kLongestJoinDays = 7;

std::string chartTitle(ChartKind kind);

// The chart of a pupil's report in a width × height box. The legend runs in rows above the plot
// and wraps, so that every level's entry lies inside the chart.
ChartLayout chartLayout(const PupilReport& report, ChartKind kind, double width, double height);

// The widest a text in the chart's faces may be drawn at this pixel size: half an em for each
// ASCII character and a whole em for any other, which holds for the Japanese faces used (their
// digits and letters are narrower than half an em, their kana an em).
double textWidth(std::string_view utf8, double size);

} // namespace report
