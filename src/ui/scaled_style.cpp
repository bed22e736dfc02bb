// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scaled_style.h"

#include "ui/scale.h"

#include <QStyleFactory>

// Fusion is the base style that every metric passes through to; QProxyStyle takes ownership of the
// style it is given.
ScaledStyle::ScaledStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_RadioButtonLabelSpacing:
    // Only the marks' sizes and their gap to the caption follow the layout scale; every other
    // metric stays Fusion's own.
    case PM_CheckBoxLabelSpacing: return scaled(base);
    default: return base;
    }
}
