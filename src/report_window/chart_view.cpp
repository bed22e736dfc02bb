// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/chart_view.h"

#include "report/svg_chart.h"
#include "report_window/qt_text.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using report::Point;

QColor qColour(report::Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }
QPointF qPoint(Point point) { return {point.x, point.y}; }

// The size is truncated, not rounded: 12.8 gives a 12 px font.
QFont fontOfSize(const QFont& base, double size)
{
    QFont font = base;
    font.setPixelSize(int(size));
    return font;
}

void drawText(QPainter& painter, const report::ChartText& text)
{
    const QString content = qt(text.text);
    // The font is set before measuring, so the width is measured in the text's own size.
    painter.setFont(fontOfSize(painter.font(), text.size));
    const double width = painter.fontMetrics().horizontalAdvance(content);
    // The anchor works like SVG's text-anchor. Middle text 40 px wide, anchored at x 100, starts
    // at 80; the y coordinate is the baseline.
    const double shift = text.anchor == report::Anchor::Start    ? 0
                         : text.anchor == report::Anchor::Middle ? width / 2
                                                                 : width;
    painter.setPen(qColour(report::kChartInk));
    painter.drawText(QPointF(text.at.x - shift, text.at.y), content);
}

QPen linePen(const report::LevelStyle& style, double width)
{
    QPen pen(qColour(style.lineColour), width);
    // Flat caps end each line exactly at its points. Qt reads the dash lengths in units of the
    // pen's width.
    pen.setCapStyle(Qt::FlatCap);
    if (!style.dashes.empty())
        pen.setDashPattern(QList<qreal>(style.dashes.begin(), style.dashes.end()));
    return pen;
}

void drawLine(QPainter& painter, const std::vector<Point>& run, const report::LevelStyle& style, double width)
{
    QPolygonF line;
    for (const Point& at : run)
        line << qPoint(at);
    painter.setPen(linePen(style, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}

void drawMarker(QPainter& painter, Point at, const report::LevelStyle& style, double radius)
{
    // A hollow marker gets a white fill and an outline half the radius wide. A filled marker gets
    // no outline.
    if (style.hollow) {
        painter.setPen(QPen(qColour(style.colour), radius / 2));
        painter.setBrush(Qt::white);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(qColour(style.colour));
    }
    // Circles are drawn directly, and every other shape takes its corners from markerOutline.
    if (style.shape == report::MarkerShape::Circle) {
        painter.drawEllipse(qPoint(at), radius, radius);
        return;
    }
    QPolygonF outline;
    for (const Point& corner : report::markerOutline(style.shape, at, radius))
        outline << qPoint(corner);
    painter.drawPolygon(outline);
}

} // namespace

void paintChart(QPainter& painter, const report::ChartLayout& chart)
{
    // save and restore return the caller's painter as it was, for example when printing several
    // charts with one painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, chart.width, chart.height), Qt::white);
    // The painting order sets what lies on top: the white ground, then the rules and texts, then
    // the legend, and the data series last.
    for (const report::ChartRule& rule : chart.rules) {
        painter.setPen(QPen(qColour(rule.colour), 1));
        painter.drawLine(qPoint(rule.from), qPoint(rule.to));
    }
    for (const report::ChartText& text : chart.texts)
        drawText(painter, text);
    for (const report::LegendEntry& entry : chart.legend) {
        const report::LevelStyle& style = report::levelStyle(entry.level);
        drawLine(painter, {entry.lineFrom, entry.lineTo}, style, chart.lineWidth);
        drawMarker(painter, entry.marker, style, chart.markerRadius);
        drawText(painter, entry.label);
    }
    for (const report::ChartSeries& series : chart.series) {
        const report::LevelStyle& style = report::levelStyle(series.level);
        // A run of a single point has no line to draw, but its marker is still drawn below.
        for (const std::vector<Point>& run : series.runs)
            if (run.size() > 1)
                drawLine(painter, run, style, chart.lineWidth);
        for (const Point& at : series.markers)
            drawMarker(painter, at, style, chart.markerRadius);
    }
    painter.restore();
}

ChartView::ChartView(report::ChartKind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartView::setReport(const report::PupilReport& report)
{
    // Only the name and days are kept, and they are enough to lay out the chart. update schedules
    // a repaint rather than painting now.
    report_.name = report.name;
    report_.days = report.days;
    update();
}

// The layout is computed afresh on every call at the widget's current size, and paintEvent calls
// it on each paint.
report::ChartLayout ChartView::layout() const { return report::chartLayout(report_, kind_, width(), height()); }

QSize ChartView::sizeHint() const { return {report::kChartWidth, report::kChartHeight}; }
QSize ChartView::minimumSizeHint() const { return {320, 200}; }

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintChart(painter, layout());
}
