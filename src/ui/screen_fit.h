// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen/window_fit.h"

class QWidget;

// The drill's windows on the screen: the layout scale they show at and where the main window
// stands. The teacher's setting decides: a given scale, or (the default) the main window as large
// as the screen it opens on allows.

// Before the windows are built: the scale on the primary screen, its frame not known yet.
void chooseLayoutScale(const ScaleSetting& setting);

// Gives the main window a fixed frame: a title bar with the close box, no minimise or maximise
// button, and no edge to resize it by. Windows gives a window an edge to resize it by unless
// it asks for a dialog's fixed frame, whatever its fixed size.
void setFixedFrame(QWidget& window);

// Sizes the main window (fixed) and places it on its screen. Once the window system tells its
// real frame (when it makes the window, or when a window manager puts it in its frame), the
// window fits again and its controls show at the scale that gives; that happens before its
// first paint.
void fitToScreen(QWidget& window);
