// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/module1.h"

#include "app/form1.h"
#include "platform/platform.h"
#include "problems/display.h"
#include "problems/generator.h"
#include "problems/problem_texts.h"
#include "records/elapsed.h"

#include <QLineEdit>

namespace {
// The answers of how many problems before a new one it must not repeat.
constexpr int kNoRepeatWindow = 27;
} // namespace

// Every lane's table, entry 0 included, starts with kProblemTableSlots zeros.
Module1::Module1(Platform& platform, Form1& form) : platform_(platform), form_(form)
{
    for (auto& table : LaneProblems)
        table.assign(kProblemTableSlots, 0.0f);
}

float& Module1::slot(int lane, int s)
{
    // The table grows to twice its size or to s + 1, whichever is larger: size 200 and s = 450
    // give 451. A growth moves the table, so a reference returned earlier must not be kept across
    // a later call.
    auto& table = LaneProblems[lane];
    if (std::size_t(s) >= table.size())
        table.resize(std::max(table.size() * 2, std::size_t(s) + 1), 0.0f);
    return table[s];
}

std::string Module1::marksText(int lane, int n)
{
    std::string marks;
    const ProblemSpan shown = marksShownFor(n);
    // Concatenates the mark of each problem in the span that marksShownFor gives for n, oldest
    // first.
    for (int i = shown.first; i <= shown.last; ++i)
        marks += markText(markOf(slot(lane, markSlot(i))));
    return marks;
}

void Module1::UpdateElapsed()
{
    LaneElapsed[CurrentLane] = elapsedSeconds(platform_.secondsSinceMidnight(), LaneStartTime[CurrentLane]);
}

void Module1::NextProblem()
{
    const int lane = CurrentLane;
    Surface& surface = *form_.Picture1;
    // Module1 numbers lanes from 1, the form's control arrays from 0.
    QLineEdit& answerBox = *form_.Text1[lane - 1];

    LaneRetry[lane] = 0;
    const int level = LaneLevel[lane];
    UpdateElapsed();
    LaneProblemStart[lane] = LaneElapsed[lane];

    ProblemDisplay::clearProblemArea(surface, lane);

    // The counter slot holds the number of the last problem made, so n is the new problem's
    // number.
    const int n = int(slot(lane, counterSlot())) + 1;
    slot(lane, counterSlot()) = float(n);
    // A new problem starts with no mark and no tries, whatever an earlier set left in its block.
    for (int s = answerSlot(n); s <= triesSlot(n); ++s)
        slot(lane, s) = 0.0f;

    ProblemDisplay::drawHeader(surface, lane, QString::fromStdString(problemHeader(level, n, marksText(lane, n))));

    std::vector<float> earlierAnswers;
    // Up to 27 earlier answers are passed: n = 30 gives problems 3 to 29, n = 1 gives none.
    for (int i = std::max(1, n - kNoRepeatWindow); i < n; ++i)
        earlierAnswers.push_back(slot(lane, answerSlot(i)));
    const Problem problem = generateProblem(level, platform_.random(), earlierAnswers);
    slot(lane, answerSlot(n)) = problem.answer;

    PromptText = QStringLiteral("次の計算をしましょう。");
    const QString expression = QString::fromStdString(problem.expression);
    const int width = ProblemDisplay::drawProblem(surface, lane, PromptText, expression);
    LaneProblemText[lane] = problem.expression + " ";
    ProblemDisplay::placeAnswerBox(answerBox, lane, width);

    ProblemDisplay::prepareAnswerBox(answerBox);
}
