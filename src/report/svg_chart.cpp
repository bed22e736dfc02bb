// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/svg_chart.h"

#include "report/report_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace report {

namespace {

// The plot area inside the chart, in pixels.
constexpr double kLeft = 56, kRight = kChartWidth - 16, kTop = 52, kBottom = kChartHeight - 36;
constexpr double kDotRadius = 4;
constexpr const char* kFont = "font-family=\"sans-serif\"";
constexpr std::string_view kAxisColour = "#666666", kGridColour = "#dddddd";

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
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

std::string axisLabel(double value, ChartKind kind)
{
    return kind == ChartKind::RightFirstShare ? percentText(value) : decimalText(value) + "秒";
}

std::string text(double x, double y, std::string_view content, std::string_view anchor = "start",
                 std::string_view size = "12")
{
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" " + kFont + " font-size=\"" + std::string(size) +
           "\" fill=\"#000000\" text-anchor=\"" + std::string(anchor) + "\">" + escapeMarkup(content) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, std::string_view colour)
{
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
           "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1\"/>\n";
}

} // namespace

std::string escapeMarkup(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string chartTitle(ChartKind kind)
{
    return kind == ChartKind::RightFirstShare ? std::string(kRightFirstTitle) + "の割合" : std::string(kSecondsTitle);
}

std::string progressChartSvg(const PupilReport& report, ChartKind kind)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" width=\"" +
                      std::to_string(kChartWidth) + "\" height=\"" + std::to_string(kChartHeight) +
                      "\" viewBox=\"0 0 " + std::to_string(kChartWidth) + " " + std::to_string(kChartHeight) + "\">\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(kChartWidth) + "\" height=\"" +
           std::to_string(kChartHeight) + "\" fill=\"#ffffff\"/>\n";
    svg += text(8, 18, chartTitle(kind), "start", "14");

    // The dates of the x axis: every date with a problem done at a level the chart shows.
    std::set<std::int32_t> daySet;
    for (const auto& days : report.days)
        for (const DayFigures& point : days)
            daySet.insert(point.day);
    const std::vector<std::int32_t> days(daySet.begin(), daySet.end());
    const double top = axisTop(report, kind);
    const auto xOf = [&](std::int32_t day) {
        const auto index = std::lower_bound(days.begin(), days.end(), day) - days.begin();
        return kLeft + (double(index) + 0.5) * (kRight - kLeft) / double(days.size());
    };
    const auto yOf = [&](double value) { return kBottom - std::min(value, top) / top * (kBottom - kTop); };

    for (int step = 0; step <= 4; ++step) {
        const double value = top * step / 4, y = yOf(value);
        svg += line(kLeft, y, kRight, y, step == 0 ? kAxisColour : kGridColour);
        svg += text(kLeft - 6, y + 4, axisLabel(value, kind), "end", "11");
    }
    // Every date labelled when they fit, else every n-th; the year with the first label and
    // wherever it changes.
    const std::size_t labelEvery = std::max<std::size_t>(1, (days.size() + 9) / 10);
    std::string year;
    for (std::size_t i = 0; i < days.size(); i += labelEvery) {
        const std::string date = dateText(days[i]), dateYear = date.substr(0, 4);
        svg += text(xOf(days[i]), kBottom + 16, dateYear == year ? shortDateText(days[i]) : date, "middle", "11");
        year = dateYear;
    }
    if (days.empty())
        svg += text((kLeft + kRight) / 2, (kTop + kBottom) / 2, "この期間の記録はありません", "middle");

    double legendX = kLeft;
    for (int level = 1; level <= kLevels; ++level) {
        const auto& points = report.days[static_cast<std::size_t>(level)];
        if (points.empty())
            continue;
        // The legend: a swatch in the line's tint and the level's name.
        svg += "<rect x=\"" + number(legendX) + "\" y=\"30\" width=\"14\" height=\"8\" fill=\"" +
               hexColour(levelLineColour(level)) + "\"/>\n";
        svg += text(legendX + 18, 38, levelTitle(level), "start", "11");
        legendX += 72;

        std::string coordinates;
        for (const DayFigures& point : points)
            coordinates += number(xOf(point.day)) + "," + number(yOf(valueOf(point.figures, kind))) + " ";
        if (points.size() > 1) {
            coordinates.pop_back();
            svg += "<polyline points=\"" + coordinates + "\" fill=\"none\" stroke=\"" +
                   hexColour(levelLineColour(level)) + "\" stroke-width=\"2\"/>\n";
        }
        for (const DayFigures& point : points)
            svg += "<circle cx=\"" + number(xOf(point.day)) + "\" cy=\"" + number(yOf(valueOf(point.figures, kind))) +
                   "\" r=\"" + number(kDotRadius) + "\" fill=\"" + hexColour(levelColour(level)) + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace report
