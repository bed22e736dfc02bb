// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scale.h"

#include "screen/window_fit.h"
#include "ui/widgets.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double currentScale = 1.0;

// Where a control keeps its place and font in layout units.
constexpr char kLayoutRect[] = "layoutRect";
constexpr char kLayoutFont[] = "layoutFont";

} // namespace

double layoutScale() { return currentScale; }

void setLayoutScale(double scale) { currentScale = scale; }

int scaled(int length) { return scaledLength(length, currentScale); }

QPoint scaled(QPoint point) { return {scaled(point.x()), scaled(point.y())}; }

QSize scaled(QSize size) { return {scaled(size.width()), scaled(size.height())}; }

QRect scaled(const QRect& rect)
{
    const QPoint topLeft = scaled(rect.topLeft());
    const QPoint farCorner = scaled(rect.topLeft() + QPoint(rect.width(), rect.height()));
    return {topLeft, QSize(farCorner.x() - topLeft.x(), farCorner.y() - topLeft.y())};
}

QFont scaled(const QFont& font)
{
    QFont onScreen = font;
    // Rounded down, so that no text grows past its box: a font has whole pixel sizes only.
    if (font.pixelSize() > 0)
        onScreen.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * currentScale + 1e-9))));
    return onScreen;
}

void placeControl(QWidget& control, const QRect& layoutRect)
{
    control.setProperty(kLayoutRect, layoutRect);
    control.setGeometry(scaled(layoutRect));
}

void moveControl(QWidget& control, QPoint layoutPos)
{
    const QVariant placed = control.property(kLayoutRect);
    if (!placed.isValid()) {
        control.move(scaled(layoutPos));
        return;
    }
    // Its corners scaled where it stands now: its size on the screen may differ by a pixel.
    placeControl(control, QRect(layoutPos, placed.toRect().size()));
}

void setControlFont(QWidget& control, const QFont& layoutFont)
{
    control.setProperty(kLayoutFont, layoutFont);
    control.setFont(scaled(layoutFont));
}

void rescaleWindow(QWidget& window)
{
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        const QVariant font = widget->property(kLayoutFont);
        if (font.isValid())
            widget->setFont(scaled(font.value<QFont>()));
        const QVariant rect = widget->property(kLayoutRect);
        if (rect.isValid())
            widget->setGeometry(scaled(rect.toRect()));
        if (auto* panel = qobject_cast<Panel*>(widget))
            panel->showAtScale();
    }
}
