// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "problems/drill_facts.h"
#include "problems/random.h"

#include <span>
#include <string>

// Whole numbers as drawn; the level decides how many decimal places each shows.
struct Operands {
    int a = 0;
    int b = 0;
    int c = 0;
};

struct Problem {
    Operands operands;
    float answer = 0;       // the expected answer
    std::string expression; // UTF-8, exactly as drawn, e.g. "3.6 X 7 =" (no trailing blank)
};

// 2 at levels 1..7, 3 at 8..10.
int operandCount(int level);

// Takes exactly operandCount(level) values from `random`, in the order A, B, C.
Operands drawOperands(int level, RandomSource& random);

// No operand a multiple of 10; level 2: A*B not ending in 0; level 5: A*B ending in 0.
bool passesLevelRules(int level, const Operands& operands);

// The float nearest to the exact decimal value of the shown expression (one rounding).
float expectedAnswer(int level, const Operands& operands);

// How many decimal places the exact answers of a level have (trailing zeros counted): 1 at
// levels 1 to 3, 3 at 4 to 6 and 8, 4 at 7, 2 at 9 and 10.
int answerPlaces(int level);

// The expression as shown, e.g. "0.2 X 5.6 ＋ 3.4 X 5.6 =".
std::string expressionText(int level, const Operands& operands);

// Draws until a draw passes the level's rules and its answer equals none of
// `earlierAnswers` (the answers of the at most 27 problems before it in the run).
Problem generateProblem(int level, RandomSource& random, std::span<const float> earlierAnswers);
