// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen/window_fit.h"

#include <QColor>
#include <QFont>
#include <QSize>

// The shared look of the drill's windows: colours, fonts and the client size.

// Colours of the windows, each named once.
namespace Colors {
inline const QColor kWindowBack{192, 255, 192};  // margins round the surface
inline const QColor kSurfaceBack{255, 255, 192}; // light yellow surface
inline const QColor kKeyGreen{192, 255, 192};    // Start, level buttons, keys, Check, result menus
inline const QColor kTopBarPink{255, 192, 192};  // top-bar buttons
inline const QColor kTitleCyan{192, 255, 255};   // title line
inline const QColor kNamePanel{255, 224, 192};   // name panel, its frame and options
inline const QColor kMenuBlue{192, 192, 255};    // the menu button beside the keypad
inline const QColor kWhite{255, 255, 255};
inline const QColor kBlack{0, 0, 0};
inline const QColor kAnswerPink{255, 200, 200}; // answer box of a new problem
inline const QColor kMarkRed{255, 0, 0};        // the mark after a check
} // namespace Colors

// The client area of the main window and of the records viewer over it, in layout units: at
// scale 1 with its frame about 1024 x 740, as the classroom screens of old expect.
constexpr QSize kClientSize{kLayoutWidth, kLayoutHeight};

// The fonts of the main window, by role, in layout units: scaled() gives their size on the screen.
enum class FontRole { Window, Surface, Title, ViewRecords, Large, Medium, MediumGothic, Small };
QFont fontFor(FontRole role);

// A font asked for by its Windows Japanese name, in pixels of a 96-dpi screen. On Windows the
// name itself is asked for, its substitutes standing in where it is missing; elsewhere the first
// substitute is asked for directly, which spares font matching.
QFont japaneseFont(const char* family, int pixelSize, bool bold = false);
// Maps the Windows Japanese names to fonts of the same widths where those are missing.
void installFontSubstitutes();
