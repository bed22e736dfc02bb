// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "problem_display/problem_display.h"

#include "ui/look.h"
#include "ui/scale.h"
#include "ui/widgets.h"

#include <QLineEdit>

namespace {

// Only the Base role, the background a line edit paints behind its text, is changed, on a copy of
// the box's palette that is then set back so the box repaints with the new colour.
void setBoxColor(QLineEdit& box, const QColor& color)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, color);
    box.setPalette(palette);
}

} // namespace

namespace ProblemDisplay {

using namespace ProblemLayout;

void clearProblemArea(Surface& surface, int lane)
{
    const int t = bandTop(lane);
    surface.setForeColor(Colors::kWhite);
    surface.setFillColor(Colors::kWhite);
    surface.setFillStyle(Surface::Solid);
    // QRect's right() and bottom() are the last pixel inside the panel (left + width - 1), so one
    // is added to each to reach the panel's outer edge.
    surface.roundRect(kPanel.left(), t + kPanel.top(), kPanel.right() + 1, t + kPanel.bottom() + 1, kPanelCorner,
                      kPanelCorner);
    surface.refresh();
}

void drawHeader(Surface& surface, int lane, const QString& header)
{
    surface.setCurrentPosition(kHeader.x(), bandTop(lane) + kHeader.y());
    surface.setForeColor(Colors::kBlack);
    surface.print(header);
}

int drawProblem(Surface& surface, int lane, const QString& prompt, const QString& expression)
{
    const int t = bandTop(lane);
    surface.setFillStyle(Surface::Transparent);
    surface.setCurrentPosition(kPrompt.x(), t + kPrompt.y());
    surface.setForeColor(Colors::kBlack);
    surface.print(prompt);
    surface.setCurrentPosition(kExpression.x(), t + kExpression.y());
    surface.print(expression);
    // The width is measured on the surface that printed the expression, so the box can follow it:
    // an expression at x 40 that is 120 wide, with a gap of 8, puts the box at x 168.
    return surface.textWidth(expression);
}

void placeAnswerBox(QLineEdit& box, int lane, int expressionWidth)
{
    // The box's top is a fixed offset from the lane's band top, not from the text's baseline.
    moveControl(box, {kExpression.x() + expressionWidth + kAnswerBoxGap, bandTop(lane) + kAnswerBoxTop});
}

void colorAnswerBox(QLineEdit& box) { setBoxColor(box, Colors::kAnswerPink); }

void prepareAnswerBox(QLineEdit& box)
{
    // The box is coloured before it is cleared, so a new problem starts pink and empty.
    colorAnswerBox(box);
    box.clear();
}

} // namespace ProblemDisplay
