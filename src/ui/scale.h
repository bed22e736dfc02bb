// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// The drill's windows are laid out in layout units, the pixels of the client area they were drawn
// for, and shown at one scale, the same for every window. Positions, sizes, font sizes and the
// surface's drawing are multiplied by it; what handlers place and what the problem display
// measures stays in layout units.

double layoutScale();
// For the windows built from now on; rescaleWindow() shows a built one at the new scale.
void setLayoutScale(double scale);

// A length, point, size or rectangle of the layout on the screen. A rectangle's corners are
// scaled, so that controls that meet in the layout still meet.
int scaled(int length);
QPoint scaled(QPoint point);
QSize scaled(QSize size);
QRect scaled(const QRect& rect);
// A font at its pixel size on the screen, rounded down.
QFont scaled(const QFont& font);

// A control's place and font in layout units. The control keeps them, so that it can be shown
// again at another scale.
void placeControl(QWidget& control, const QRect& layoutRect);
void moveControl(QWidget& control, QPoint layoutPos);
void setControlFont(QWidget& control, const QFont& layoutFont);

// Shows the controls of a window (every one placed or given a font above, the panels' frames
// and the surface) at the current scale. The window's own size is its owner's business.
void rescaleWindow(QWidget& window);
