// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/svg_chart.h"

#include <cstdio>

namespace report {

namespace {

// These font families are given in order of preference, ending with the generic sans-serif, so the
// Japanese text still finds a font where the first ones are absent.
constexpr std::string_view kFont =
    "font-family=\"IPAPGothic, IPAexGothic, 'Noto Sans CJK JP', 'Yu Gothic', Meiryo, sans-serif\"";

std::string number(double value)
{
    char text[32];
    // Every number in the SVG is written with exactly one decimal place, for example 12 as "12.0".
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string attribute(std::string_view name, double value)
{
    std::string text(" ");
    // The leading space lets attributes be chained straight after an element name, as in "<text
    // x=\"3.0\"".
    text.append(name).append("=\"").append(number(value)).append("\"");
    return text;
}

std::string text(const ChartText& t)
{
    // The array is indexed by the anchor's underlying value, taken as start, middle and end in
    // that order.
    constexpr std::string_view anchors[] = {"start", "middle", "end"};
    return "<text" + attribute("x", t.at.x) + attribute("y", t.at.y) + " " + std::string(kFont) +
           attribute("font-size", t.size) + " fill=\"" + hexColour(kChartInk) + "\" text-anchor=\"" +
           std::string(anchors[int(t.anchor)]) + "\">" + escapeMarkup(t.text) + "</text>\n";
}

std::string points(const std::vector<Point>& corners)
{
    std::string list;
    for (const Point& p : corners)
        list.append(list.empty() ? "" : " ").append(number(p.x)).append(",").append(number(p.y));
    return list;
}

std::string dashArray(const LevelStyle& style, double lineWidth)
{
    // A style with no dashes gives no attribute at all, so its line is drawn solid.
    if (style.dashes.empty())
        return {};
    std::string list;
    for (const double dash : style.dashes)
        list.append(list.empty() ? "" : " ").append(number(dash * lineWidth));
    return " stroke-dasharray=\"" + list + "\"";
}

std::string line(const std::vector<Point>& run, const LevelStyle& style, double lineWidth)
{
    return "<polyline points=\"" + points(run) + "\" fill=\"none\" stroke=\"" + hexColour(style.lineColour) + "\"" +
           attribute("stroke-width", lineWidth) + dashArray(style, lineWidth) + "/>\n";
}

std::string marker(Point at, const LevelStyle& style, double radius)
{
    // A hollow marker is white inside with a coloured outline half the radius wide. Any other
    // marker is filled with the style's colour.
    const std::string paint = style.hollow ? " fill=\"#ffffff\" stroke=\"" + hexColour(style.colour) + "\"" +
                                                 attribute("stroke-width", radius / 2)
                                           : " fill=\"" + hexColour(style.colour) + "\"";
    if (style.shape == MarkerShape::Circle)
        return "<circle" + attribute("cx", at.x) + attribute("cy", at.y) + attribute("r", radius) + paint + "/>\n";
    // Every shape but a circle is drawn as a polygon along the corners that markerOutline gives.
    return "<polygon points=\"" + points(markerOutline(style.shape, at, radius)) + "\"" + paint + "/>\n";
}

} // namespace

std::string escapeMarkup(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Escaping works byte by byte. The bytes of multibyte UTF-8 characters are all 0x80 or above,
    // so they pass through unchanged.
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

std::string chartSvg(const ChartLayout& chart)
{
    // The viewBox has the same size as the width and height, so the layout's coordinates map one
    // to one onto the drawing.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"" + attribute("width", chart.width) +
                      attribute("height", chart.height) + " viewBox=\"0 0 " + number(chart.width) + " " +
                      number(chart.height) + "\">\n";
    svg += "<rect x=\"0\" y=\"0\"" + attribute("width", chart.width) + attribute("height", chart.height) +
           " fill=\"#ffffff\"/>\n";
    // Elements are written in painting order, so later ones cover earlier ones: white background,
    // rules, texts, legend, and the series last, on top.
    for (const ChartRule& rule : chart.rules)
        svg += "<line" + attribute("x1", rule.from.x) + attribute("y1", rule.from.y) + attribute("x2", rule.to.x) +
               attribute("y2", rule.to.y) + " stroke=\"" + hexColour(rule.colour) + "\" stroke-width=\"1\"/>\n";
    for (const ChartText& t : chart.texts)
        svg += text(t);
    for (const LegendEntry& entry : chart.legend) {
        const LevelStyle& style = levelStyle(entry.level);
        svg += line({entry.lineFrom, entry.lineTo}, style, chart.lineWidth);
        svg += marker(entry.marker, style, chart.markerRadius);
        svg += text(entry.label);
    }
    for (const ChartSeries& series : chart.series) {
        const LevelStyle& style = levelStyle(series.level);
        // A run of a single point draws no line, but that point is still drawn as a marker in the
        // loop below.
        for (const std::vector<Point>& run : series.runs)
            if (run.size() > 1)
                svg += line(run, style, chart.lineWidth);
        for (const Point& at : series.markers)
            svg += marker(at, style, chart.markerRadius);
    }
    return svg + "</svg>\n";
}

std::string progressChartSvg(const PupilReport& report, ChartKind kind)
{
    // Charts on the page always use the fixed kChartWidth by kChartHeight size.
    return chartSvg(chartLayout(report, kind, kChartWidth, kChartHeight));
}

} // namespace report
