// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/chart_layout.h"

#include "problems/drill_facts.h"
#include "report/report_texts.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace report {

namespace {

using namespace std::chrono;

// The chart's margins and spacings, in pixels.
constexpr double kMargin = 8, kTitleBaseline = 18, kLegendTop = 28, kLegendRowHeight = 16, kLegendGap = 14,
                 kSampleWidth = 26, kSampleGap = 4, kPlotGapBelowLegend = 10, kRightMargin = 16, kAxisLabelGap = 6,
                 kDateLabelsHeight = 22, kTickLength = 4, kLabelSpacing = 10;
constexpr int kValueSteps = 4; // the value axis: 0, ¼, ½, ¾ and the top

// A style for each level that stays apart without colour: five shapes, filled for levels 1 to 5
// and hollow for 6 to 10, each level with its own dash pattern.
const std::array<LevelStyle, kLevelCount>& levelStyles()
{
    static const std::array<LevelStyle, kLevelCount> styles = [] {
        const std::array<std::vector<double>, kLevelCount> dashes{{
            {},
            {4, 2},
            {1, 1.5},
            {4, 1.5, 1, 1.5},
            {7, 2},
            {2, 2},
            {6, 1.5, 1, 1.5, 1, 1.5},
            {1, 3},
            {7, 2, 2, 2},
            {3, 1},
        }};
        constexpr std::array<MarkerShape, 5> shapes{MarkerShape::Circle, MarkerShape::Square, MarkerShape::Diamond,
                                                    MarkerShape::TriangleUp, MarkerShape::TriangleDown};
        std::array<LevelStyle, kLevelCount> all;
        for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
            const auto index = std::size_t(level - kLowestLevel);
            LevelStyle& style = all[index];
            style.colour = levelColour(level);
            style.lineColour = levelLineColour(level);
            style.dashes = dashes[index];
            style.shape = shapes[index % shapes.size()];
            style.hollow = index >= shapes.size();
        }
        return all;
    }();
    return styles;
}

double valueOf(const LevelFigures& figures, ChartKind kind)
{
    return kind == ChartKind::RightFirstShare ? figures.rightFirstShare() : figures.medianSeconds;
}

// The top of the value axis: 100 % for shares; for seconds the first of 10, 20, 30, 60, 120, ...
// (then steps of 60) that holds the largest value, so that the grid falls on round numbers.
double axisTop(const PupilReport& report, ChartKind kind)
{
    if (kind == ChartKind::RightFirstShare)
        return 1;
    double largest = 0;
    for (const auto& days : report.days)
        for (const DayFigures& point : days)
            largest = std::max(largest, point.figures.medianSeconds);
    for (const double top : {10.0, 20.0, 30.0, 60.0, 120.0})
        if (largest <= top)
            return top;
    return std::ceil(largest / 60) * 60;
}

std::string valueLabel(double value, ChartKind kind)
{
    return kind == ChartKind::RightFirstShare ? percentText(value) : decimalText(value) + "秒";
}

// The dates that get a tick: every day, every other day, Mondays, every other Monday, the first
// of every month, of every other or third month, or of every year: the finest step whose
// labels fit side by side.
std::vector<std::int32_t> tickDays(std::int32_t first, std::int32_t last, double plotWidth, double labelWidth)
{
    const double span = double(last - first + 1);
    const auto fits = [&](double step) { return labelWidth * span / step <= plotWidth; };
    std::vector<std::int32_t> ticks;
    for (const int step : {1, 2}) {
        if (fits(step)) {
            for (std::int32_t day = first; day <= last; day += step)
                ticks.push_back(day);
            return ticks;
        }
    }
    for (const int weeks : {1, 2}) {
        if (fits(7.0 * weeks)) {
            // 1970-01-01 was a Thursday: day 4 a Monday.
            std::int32_t day = first + ((4 - first) % 7 + 7) % 7;
            for (; day <= last; day += 7 * weeks)
                ticks.push_back(day);
            return ticks;
        }
    }
    int months = 1;
    for (const int step : {1, 2, 3, 6, 12}) {
        months = step;
        if (fits(30.4 * step))
            break;
    }
    year_month_day date{sys_days(days(first))};
    year_month month = date.year() / date.month();
    if (date.day() != day(1))
        month += std::chrono::months(1);
    while (month.month() != std::chrono::month(1) && (unsigned(month.month()) - 1) % unsigned(months) != 0)
        month += std::chrono::months(1);
    for (;; month += std::chrono::months(months)) {
        const std::int32_t day = std::int32_t(sys_days(month / 1).time_since_epoch().count());
        if (day > last)
            break;
        ticks.push_back(day);
    }
    return ticks;
}

} // namespace

bool Box::contains(const Box& other) const
{
    return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
}

bool Box::overlaps(const Box& other) const
{
    return other.x < right() && x < other.right() && other.y < bottom() && y < other.bottom();
}

const LevelStyle& levelStyle(int level)
{
    return levelStyles()[std::size_t(std::clamp(level, kLowestLevel, kHighestLevel) - kLowestLevel)];
}

std::vector<Point> markerOutline(MarkerShape shape, Point c, double r)
{
    switch (shape) {
    case MarkerShape::Square: {
        const double s = r * 0.85;
        return {{c.x - s, c.y - s}, {c.x + s, c.y - s}, {c.x + s, c.y + s}, {c.x - s, c.y + s}};
    }
    case MarkerShape::Diamond: {
        const double s = r * 1.2;
        return {{c.x, c.y - s}, {c.x + s, c.y}, {c.x, c.y + s}, {c.x - s, c.y}};
    }
    case MarkerShape::TriangleUp: {
        const double s = r * 1.25;
        return {{c.x, c.y - s}, {c.x + s, c.y + s * 0.8}, {c.x - s, c.y + s * 0.8}};
    }
    case MarkerShape::TriangleDown: {
        const double s = r * 1.25;
        return {{c.x - s, c.y - s * 0.8}, {c.x + s, c.y - s * 0.8}, {c.x, c.y + s}};
    }
    case MarkerShape::Circle: break;
    }
    return {};
}

double textWidth(std::string_view utf8, double size)
{
    double ems = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            ems += 0.65; // ASCII, with room for a face whose digits are wider than half an em
        else if (byte >= 0xC0)
            ems += 1; // the first byte of any other character
    }
    return ems * size;
}

std::string chartTitle(ChartKind kind)
{
    return kind == ChartKind::RightFirstShare ? std::string(kRightFirstTitle) + "の割合" : std::string(kSecondsTitle);
}

ChartLayout chartLayout(const PupilReport& report, ChartKind kind, double width, double height)
{
    ChartLayout chart;
    chart.width = width;
    chart.height = height;
    chart.texts.push_back({{kMargin, kTitleBaseline}, chartTitle(kind), Anchor::Start, kTitleSize});

    // The legend: an entry for each level drawn, in rows that wrap at the chart's right edge.
    const double legendRight = width - kMargin;
    Point next{kMargin, kLegendTop};
    for (int level = 1; level <= kLevels; ++level) {
        if (report.days[std::size_t(level)].empty())
            continue;
        LegendEntry entry;
        entry.level = level;
        const std::string label = levelTitle(level);
        const double entryWidth = kSampleWidth + kSampleGap + textWidth(label, kLabelSize);
        if (next.x > kMargin && next.x + entryWidth > legendRight)
            next = {kMargin, next.y + kLegendRowHeight};
        entry.box = {next.x, next.y, entryWidth, kLegendRowHeight};
        const double middle = next.y + kLegendRowHeight / 2;
        entry.lineFrom = {next.x, middle};
        entry.lineTo = {next.x + kSampleWidth, middle};
        entry.marker = {next.x + kSampleWidth / 2, middle};
        entry.label = {
            {next.x + kSampleWidth + kSampleGap, middle + kLabelSize * 0.4}, label, Anchor::Start, kLabelSize};
        chart.legend.push_back(entry);
        next.x += entryWidth + kLegendGap;
    }
    const double legendBottom = chart.legend.empty() ? kLegendTop : chart.legend.back().box.bottom();

    // The value axis: its labels decide the plot's left edge.
    const double top = axisTop(report, kind);
    double widestValue = 0;
    for (int step = 0; step <= kValueSteps; ++step)
        widestValue = std::max(widestValue, textWidth(valueLabel(top * step / kValueSteps, kind), kLabelSize));
    const double left = kMargin + widestValue + kAxisLabelGap;
    chart.plot = {left, legendBottom + kPlotGapBelowLegend, std::max(0.0, width - kRightMargin - left), 0};
    chart.plot.height = std::max(0.0, height - kDateLabelsHeight - chart.plot.y);
    const Box& plot = chart.plot;
    const auto yOf = [&](double value) { return plot.bottom() - std::min(value, top) / top * plot.height; };
    for (int step = 0; step <= kValueSteps; ++step) {
        const double value = top * step / kValueSteps, y = yOf(value);
        chart.rules.push_back({{plot.x, y}, {plot.right(), y}, step == 0 ? kAxisColour : kGridColour});
        chart.texts.push_back(
            {{plot.x - kAxisLabelGap, y + kLabelSize * 0.35}, valueLabel(value, kind), Anchor::End, kLabelSize});
    }

    // The time axis: from the first date drawn to the last, half a day of room at each end.
    std::int32_t first = 0, last = -1;
    for (const auto& points : report.days)
        for (const DayFigures& point : points) {
            first = last < first ? point.day : std::min(first, point.day);
            last = std::max(last, point.day);
        }
    if (last < first) {
        chart.texts.push_back(
            {{plot.x + plot.width / 2, plot.y + plot.height / 2}, "この期間の記録はありません", Anchor::Middle, 12});
        return chart;
    }
    const double dayWidth = plot.width / double(last - first + 1);
    const auto xOf = [&](std::int32_t day) { return plot.x + (double(day - first) + 0.5) * dayWidth; };

    // The ticks, labelled with the month and day; the year with the first label and wherever it
    // changes.
    // Room for a short label beside a long one, which only the first and a new year's are.
    const double labelWidth =
        (textWidth("2024/12/31", kLabelSize) + textWidth("12/31", kLabelSize)) / 2 + kLabelSpacing;
    std::string year;
    for (const std::int32_t day : tickDays(first, last, plot.width, labelWidth)) {
        const double x = xOf(day);
        chart.rules.push_back({{x, plot.bottom()}, {x, plot.bottom() + kTickLength}, kAxisColour});
        const std::string date = dateText(day), dateYear = date.substr(0, 4);
        const std::string label = dateYear == year ? shortDateText(day) : date;
        // Centred under its tick, or moved in so that it stays inside the chart.
        const double half = textWidth(label, kLabelSize) / 2;
        chart.texts.push_back(
            {{std::clamp(x, half, std::max(half, width - half)), plot.bottom() + kTickLength + kLabelSize + 2},
             label,
             Anchor::Middle,
             kLabelSize});
        year = dateYear;
    }

    for (int level = 1; level <= kLevels; ++level) {
        const auto& points = report.days[std::size_t(level)];
        if (points.empty())
            continue;
        ChartSeries& series = chart.series.emplace_back();
        series.level = level;
        std::int32_t previous = 0;
        for (const DayFigures& point : points) {
            const Point at{xOf(point.day), yOf(valueOf(point.figures, kind))};
            if (series.runs.empty() || point.day - previous > kLongestJoinDays)
                series.runs.emplace_back();
            series.runs.back().push_back(at);
            series.markers.push_back(at);
            previous = point.day;
        }
    }
    return chart;
}

} // namespace report
