// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QLineEdit;
class Surface;

// Where a lane's problem is drawn on the surface: fixed offsets from the band top of the lane.
namespace ProblemLayout {
constexpr int kBandHeight = 220;
constexpr int bandTop(int lane) { return lane * kBandHeight; } // lanes 0 to 2, top to bottom
constexpr QRect kPanel{QPoint{20, 60}, QPoint{769, 259}}; // bounding box (20, 60) to (770, 260), far edges excluded
constexpr int kPanelCorner = 30;                          // width and height of the corner ellipse
constexpr QPoint kHeader{30, 75};
constexpr QPoint kPrompt{80, 120};
constexpr QPoint kExpression{150, 160};
constexpr int kAnswerBoxGap = 10; // between the end of the expression and the answer box
constexpr int kAnswerBoxTop = 155;
constexpr QPoint kMark{110, 160}; // the red mark after a check, left of the expression
constexpr int kMarkSize = 26;     // the square wiped after the pause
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
