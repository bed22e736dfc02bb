// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/chart_layout.h"

#include <QWidget>

class QPainter;

// Draws a chart layout: the same texts, rules, lines, markers and legend as the page's SVG.
void paintChart(QPainter& painter, const report::ChartLayout& chart);

// One of a pupil's progress charts, laid out afresh for the widget's size, so that it grows with
// the window.
class ChartView : public QWidget {
    Q_OBJECT
public:
    ChartView(report::ChartKind kind, QWidget* parent = nullptr);

    void setReport(const report::PupilReport& report);
    // The layout as painted at the widget's present size.
    report::ChartLayout layout() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    report::ChartKind kind_;
    report::PupilReport report_;
};
