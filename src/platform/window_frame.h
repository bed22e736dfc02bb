// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen/window_fit.h"

class QWindow;

// The frame the window system puts round a top-level window that exists, in the logical pixels
// the fit works in.
//
// On Windows it is the frame Windows gives the style the window has, at the dots per inch of its
// screen, border to border. Qt reports a frame less the resize border that Windows 10 and later
// draw invisible round a resizable window, and takes it off a fixed frame too, which has no such
// border: narrower than the frame by a pixel or more on each side but the top. Elsewhere it is
// the frame Qt reports (the window manager's, on X11).
FrameMargins frameMarginsOf(const QWindow& window);
