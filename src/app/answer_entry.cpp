// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer/keypad.h"
#include "app/form1.h"
#include "problems/display.h"

#include <QLineEdit>

// A digit key appends its digit to the end of its own lane's answer, wherever the cursor stands.
void Form1::Command6_Click(int Index)
{
    const int controlIndex = controlIndexOfDigitKey(Index);
    if (controlIndex < 0)
        return;
    QLineEdit* box = Text1[controlIndex];
    box->setText(box->text() + QString::number(digitOfKey(Index)));
}

// The point key appends a point whatever the text holds; the check judges the result.
void Form1::Command11_Click(int Index) { Text1[Index]->setText(Text1[Index]->text() + QStringLiteral(".")); }

// The erase key clears the whole answer.
void Form1::Command7_Click(int Index) { Text1[Index]->clear(); }

void Form1::Text1_Click(int Index) { ProblemDisplay::colorAnswerBox(*Text1[Index]); }

void Form1::Picture8_Click(int Index) { Text2[Index]->setFocus(); }
