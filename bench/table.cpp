// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "table.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

double Samples::median() const
{
    // Works on a copy, so the stored order is left unchanged.
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t half = sorted.size() / 2;
    // For {3,1,2}, half is 1 and the median is 2; for {4,1,3,2}, half is 2 and the median is
    // (2+3)/2 = 2.5.
    return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

// Both min and max dereference the first element, so they need nonempty samples; Table::add tests
// for empty before calling them.
double Samples::min() const { return *std::min_element(values_.begin(), values_.end()); }

double Samples::max() const { return *std::max_element(values_.begin(), values_.end()); }

std::string formatValue(double value, Unit unit)
{
    char text[32];
    switch (unit) {
    case Unit::Seconds:
        // For example, 3.456e-6 gives "3.46 µs", 0.0004 gives "400.0 µs", 0.0123 gives "12.30 ms",
        // and 2.5 gives "2.500 s".
        if (value < 10e-6)
            std::snprintf(text, sizeof text, "%.2f µs", value * 1e6);
        else if (value < 1e-3)
            std::snprintf(text, sizeof text, "%.1f µs", value * 1e6);
        else if (value < 1)
            std::snprintf(text, sizeof text, "%.2f ms", value * 1e3);
        else
            std::snprintf(text, sizeof text, "%.3f s", value);
        break;
    case Unit::Mebibytes: std::snprintf(text, sizeof text, "%.1f MiB", value); break;
    case Unit::Ratio: std::snprintf(text, sizeof text, "%.2f×", value); break;
    case Unit::Percent: std::snprintf(text, sizeof text, "%.2f %%", value); break;
    }
    return text;
}

namespace {

// There are seven headings, and every Figure row carries seven cells to match, since print indexes
// widths by cell.
const std::vector<std::string> kHeadings{"figure", "median", "min", "max", "runs", "goal", "met"};

std::string verdict(std::optional<bool> met) { return met ? (*met ? "yes" : "NO") : ""; }

// Columns are as wide as their widest text in characters (every character used here is one
// column wide in a terminal).
std::size_t columnsOf(const std::string& text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per
    // character; "µs" counts as 2 even though it is 3 bytes.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

} // namespace

void Table::section(const std::string& title) { rows_.push_back({Kind::Section, {title}}); }

void Table::add(const std::string& figure, const Samples& samples, Unit unit, const std::string& goal,
                std::optional<bool> met)
{
    // Empty samples become a missing row with a fixed reason, which keeps median, min and max from
    // being called on them.
    if (samples.empty()) {
        addMissing(figure, "no successful run", goal);
        return;
    }
    rows_.push_back({Kind::Figure,
                     {figure, formatValue(samples.median(), unit), formatValue(samples.min(), unit),
                      formatValue(samples.max(), unit), std::to_string(samples.size()), goal, verdict(met)}});
}

void Table::addSingle(const std::string& figure, double value, Unit unit, const std::string& goal,
                      std::optional<bool> met)
{
    rows_.push_back({Kind::Figure, {figure, formatValue(value, unit), "", "", "", goal, verdict(met)}});
}

void Table::addMissing(const std::string& figure, const std::string& reason, const std::string& goal)
{
    // A missing row has three cells (figure, reason, goal); print lays it out by itself instead of
    // by columns.
    rows_.push_back({Kind::Missing, {figure, reason, goal}});
}

void Table::print(std::ostream& out) const
{
    std::vector<std::size_t> widths;
    for (const std::string& heading : kHeadings)
        widths.push_back(columnsOf(heading));
    // Figure rows can widen every column, missing rows only the first one because their reason
    // spans the others, and section titles widen nothing.
    for (const Row& row : rows_) {
        if (row.kind == Kind::Figure)
            for (std::size_t c = 0; c < row.cells.size(); ++c)
                widths[c] = std::max(widths[c], columnsOf(row.cells[c]));
        else if (row.kind == Kind::Missing)
            widths[0] = std::max(widths[0], columnsOf(row.cells[0]));
    }

    // Figures and goals read from the left, numbers line up on the right.
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Clamping at zero keeps the unsigned subtraction from wrapping.
            const std::string pad(widths[c] - std::min(widths[c], columnsOf(cells[c])), ' ');
            // Columns 1 to 4 (median, min, max, runs) are right-aligned.
            const bool numeric = c >= 1 && c <= 4;
            text += c == 0 ? "" : "  ";
            text += numeric ? pad + cells[c] : cells[c] + pad;
        }
        // This trims the padding left by empty trailing cells, such as an empty goal and verdict.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << '\n';
    };
    // The rule's width is the sum of the column widths plus two spaces for each of the six gaps
    // between the seven columns.
    const std::size_t total = std::accumulate(widths.begin(), widths.end(), 2 * (widths.size() - 1));

    line(kHeadings);
    out << std::string(total, '-') << '\n';
    for (const Row& row : rows_) {
        switch (row.kind) {
        case Kind::Section: out << row.cells[0] << '\n'; break;
        case Kind::Figure: line(row.cells); break;
        case Kind::Missing: // the reason runs over the number columns
            out << row.cells[0] << std::string(widths[0] - columnsOf(row.cells[0]) + 2, ' ') << row.cells[1]
                << "  (goal " << row.cells[2] << ")\n";
            break;
        }
    }
}
