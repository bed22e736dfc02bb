#include "app/module1.h"

#include "app/form1.h"
#include "platform/platform.h"
#include "problems/display.h"
#include "problems/generator.h"

#include <QLineEdit>

#include <cmath>

namespace {
// The answers of how many problems before a new one it must not repeat.
constexpr int kNoRepeatWindow = 27;
// The header shows the marks of at most this many problems before the current one.
constexpr int kMarksShown = 9;
constexpr int kSecondsPerDay = 24 * 60 * 60;
} // namespace

std::int32_t roundSeconds(double seconds)
{
    return std::int32_t(std::nearbyint(seconds)); // the default rounding mode: halves to even
}

Module1::Module1(Platform& platform, Form1& form) : platform_(platform), form_(form)
{
    for (auto& table : LaneProblems)
        table.assign(kProblemTableSlots, 0.0f);
}

float& Module1::slot(int lane, int s)
{
    auto& table = LaneProblems[lane];
    if (std::size_t(s) >= table.size())
        table.resize(std::max(table.size() * 2, std::size_t(s) + 1), 0.0f);
    return table[s];
}

QString Module1::marksText(int lane, int n)
{
    QString marks;
    if (n > 1)
        for (int i = std::max(1, n - kMarksShown); i <= n; ++i)
            marks += markText(slot(lane, markSlot(i)));
    return marks;
}

void Module1::UpdateElapsed()
{
    // A level that runs past midnight keeps counting: the difference wraps by one day. The start
    // time is rounded, so a difference of up to half a second below zero is just "now".
    std::int32_t elapsed = roundSeconds(platform_.secondsSinceMidnight() - LaneStartTime[CurrentLane]);
    if (elapsed < 0)
        elapsed += kSecondsPerDay;
    LaneElapsed[CurrentLane] = elapsed;
}

void Module1::NextProblem()
{
    const int lane = CurrentLane;
    Surface& surface = *form_.Picture1;
    QLineEdit& answerBox = *form_.Text1[lane - 1];

    LaneRetry[lane] = 0;
    const int level = LaneLevel[lane];
    UpdateElapsed();
    LaneProblemStart[lane] = LaneElapsed[lane];

    ProblemDisplay::clearProblemArea(surface, lane);

    const int n = int(slot(lane, counterSlot())) + 1;
    slot(lane, counterSlot()) = float(n);
    // A new problem starts with no mark and no tries, whatever an earlier set left in its block.
    for (int s = answerSlot(n); s <= triesSlot(n); ++s)
        slot(lane, s) = 0.0f;

    ProblemDisplay::drawHeader(surface, lane, problemHeader(level, n, marksText(lane, n)));

    std::vector<float> earlierAnswers;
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
