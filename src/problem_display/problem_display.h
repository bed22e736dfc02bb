// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drill_layout/drill_layout.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QLineEdit;
class Surface;

// Where a lane's problem is drawn on the surface: fixed offsets from the band top of the lane,
// as the layout gives them.
namespace ProblemLayout {
namespace Problem = DrillLayout::Problem;
constexpr QPoint toQPoint(DrillLayout::Point point) { return {point.x, point.y}; }
constexpr int kBandHeight = Problem::kBandHeight;
constexpr int bandTop(int lane) { return Problem::bandTop(lane); } // lanes 0 to 2, top to bottom
constexpr QRect kPanel{toQPoint(Problem::kPanelTopLeft), toQPoint(Problem::kPanelBottomRight)};
constexpr int kPanelCorner = Problem::kPanelCorner; // width and height of the corner ellipse
constexpr QPoint kHeader = toQPoint(Problem::kHeader);
constexpr QPoint kPrompt = toQPoint(Problem::kPrompt);
constexpr QPoint kExpression = toQPoint(Problem::kExpression);
constexpr int kAnswerBoxGap = Problem::kAnswerBoxGap; // between the end of the expression and the answer box
constexpr int kAnswerBoxTop = Problem::kAnswerBoxTop;
constexpr QPoint kMark = toQPoint(Problem::kMark); // the red mark after a check, left of the expression
constexpr int kMarkSize = Problem::kMarkSize;      // the square wiped after the pause
} // namespace ProblemLayout

namespace ProblemDisplay {
// Paints the lane's problem area white and shows it at once.
void clearProblemArea(Surface& surface, int lane);
void drawHeader(Surface& surface, int lane, const QString& header);
// Draws the instruction line and the expression; returns the drawn width of the expression.
int drawProblem(Surface& surface, int lane, const QString& prompt, const QString& expression);
// Puts the answer box just right of the expression.
void placeAnswerBox(QLineEdit& box, int lane, int expressionWidth);
// The answer box's colour while a problem waits for its answer.
void colorAnswerBox(QLineEdit& box);
// A new problem's answer box: pink and empty.
void prepareAnswerBox(QLineEdit& box);
} // namespace ProblemDisplay
