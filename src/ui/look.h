// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drill_layout/drill_layout.h"
#include "screen/window_fit.h"

#include <QColor>
#include <QFont>
#include <QSize>

// The shared look of the drill's windows: colours, fonts and the client size.

inline QColor toQColor(DrillLayout::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// Colours of the windows, each named once (their values are the layout's).
namespace Colors {
inline const QColor kWindowBack = toQColor(DrillLayout::Palette::kWindowBack);
inline const QColor kSurfaceBack = toQColor(DrillLayout::Palette::kSurfaceBack);
inline const QColor kKeyGreen = toQColor(DrillLayout::Palette::kKeyGreen);
inline const QColor kTopBarPink = toQColor(DrillLayout::Palette::kTopBarPink);
inline const QColor kTitleCyan = toQColor(DrillLayout::Palette::kTitleCyan);
inline const QColor kNamePanel = toQColor(DrillLayout::Palette::kNamePanel);
inline const QColor kMenuBlue = toQColor(DrillLayout::Palette::kMenuBlue);
inline const QColor kWhite = toQColor(DrillLayout::Palette::kWhite);
inline const QColor kBlack = toQColor(DrillLayout::Palette::kBlack);
inline const QColor kAnswerPink = toQColor(DrillLayout::Palette::kAnswerPink);
inline const QColor kMarkRed = toQColor(DrillLayout::Palette::kMarkRed);
} // namespace Colors

// The client area of the main window and of the records viewer over it, in layout units: at
// scale 1 with its frame about 1024 x 740, as the classroom screens of old expect.
constexpr QSize kClientSize{kLayoutWidth, kLayoutHeight};

// The fonts of the main window, by role, in layout units: scaled() gives their size on the screen.
using DrillLayout::FontRole;
QFont fontFor(FontRole role);

// A font asked for by its Windows Japanese name, in pixels of a 96-dpi screen. On Windows the
// name itself is asked for, its substitutes standing in where it is missing; elsewhere the first
// substitute is asked for directly, which spares font matching.
QFont japaneseFont(const char* family, int pixelSize, bool bold = false);
// Maps the Windows Japanese names to fonts of the same widths where those are missing.
void installFontSubstitutes();
