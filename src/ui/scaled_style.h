// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// Fusion with its option buttons' and check boxes' marks, and their gap to the caption, at the
// layout scale, so that they keep their size beside a scaled caption.
class ScaledStyle : public QProxyStyle {
    Q_OBJECT
public:
    ScaledStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
