// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Repeated measurements of one figure.
class Samples {
public:
    void add(double value) { values_.push_back(value); }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    double median() const;
    double min() const;
    double max() const;

private:
    std::vector<double> values_;
};

enum class Unit { Seconds, Mebibytes, Ratio, Percent };

// The figures of one benchmark run, printed together as one table: what was measured, its
// median, minimum and maximum, the goal, and whether the median meets the goal.
class Table {
public:
    void section(const std::string& title);
    void add(const std::string& figure, const Samples& samples, Unit unit, const std::string& goal,
             std::optional<bool> met = std::nullopt);
    // A figure that is one number (a ratio of two medians, say): only its median column is filled.
    void addSingle(const std::string& figure, double value, Unit unit, const std::string& goal,
                   std::optional<bool> met = std::nullopt);
    // A figure that could not be measured, with the reason in place of the numbers.
    void addMissing(const std::string& figure, const std::string& reason, const std::string& goal);
    void print(std::ostream& out) const;

private:
    enum class Kind { Section, Figure, Missing };
    struct Row {
        Kind kind;
        std::vector<std::string> cells;
    };
    std::vector<Row> rows_;
};

std::string formatValue(double value, Unit unit);
