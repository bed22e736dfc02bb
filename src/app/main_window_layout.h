// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drill_layout/drill_layout.h"
#include "ui/look.h"

#include <QPoint>
#include <QSize>

#include <array>

// Where things stand.
constexpr QPoint kSurfacePos{DrillLayout::kSurfacePos.x, DrillLayout::kSurfacePos.y};
constexpr QSize kSurfaceSize{DrillLayout::kSurfaceSize.width, DrillLayout::kSurfaceSize.height};
constexpr int kPanelLeft = DrillLayout::kPanelLeft;
constexpr std::array<int, 3> kPanelTop = DrillLayout::kPanelTop; // the lane panels stand 220 pixels apart

// The window caption: the title, a run of blanks that pushes the maker's line right, the maker's line.
QString mainWindowCaption();

class MainWindow;
// Creates every control of the main window from the layout table, puts it in its container,
// sets position, size, caption, font, colours and visibility, and stacks them.
void buildMainWindowControls(MainWindow& window);
