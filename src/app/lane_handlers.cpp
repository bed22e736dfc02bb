// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of the lanes' controls: each hands the press to the lane's model, gives what it
// writes to the writer, and draws what the model reports.
#include "app/main_window.h"
#include "platform/installed_places.h"
#include "platform/platform.h"
#include "platform/record_log.h"
#include "problem_display/problem_display.h"
#include "ui/look.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

Q_LOGGING_CATEGORY(lcDrill, "miruteka.drill")

namespace {

const QString kMenuQuestion = QStringLiteral("メニューへもどります。");
const QString kQuitQuestion = QStringLiteral("「ミルテカ」を終わります。\rみなさん　おわりましたか？");
constexpr std::array<int, 3> kQuotas{5, 8, 10}; // of the name panel's options, top to bottom

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

const LaneWrite& writeOf(const LaneWrite& write) { return write; }
template <typename Press> const LaneWrite& writeOf(const Press& press) { return press.write; }

} // namespace

// The writer runs here and now; the outcome is drawn as soon as it comes back.
template <typename Press, typename Then> void MainWindow::write(Press press, Then then)
{
    const WriteOutcome outcome = writeLaneEvent(writeOf(press), platform_);
    then(press, outcome);
}

// Start: names and starts the lane's files with the header line, takes the set length and
// uncovers the level menu. An existing record file is never emptied: two lanes that start under
// one name in one minute share it, and both keep their lines.
void MainWindow::startPressed(int lane)
{
    const std::string name = lanes[lane].nameBox->text().toStdString();
    if (name.empty() || !settingsAllowStart(platform_, installed_, unreadableSettings_))
        return;
    auto press = pressStart(laneStates[lane], name, chosenQuota(lane), folders, platform_.programFolder(), platform_);
    if (!press)
        return;
    write(std::move(*press), [this, lane](const StartPress& press, const WriteOutcome& outcome) {
        if (!startWritten(laneStates[lane], press, outcome))
            return recordFailed(LaneEvent::Start, press.write.attempts, outcome.faults);
        logRecordFaults(eventName(LaneEvent::Start), outcome.faults); // a line the copy missed
        lanes[lane].namePanel->hide();
    });
}

int MainWindow::chosenQuota(int lane) const
{
    for (std::size_t i = 0; i < kQuotas.size(); ++i)
        if (lanes[lane].quotaOptions[i]->isChecked())
            return kQuotas[i];
    return laneStates[lane].quota;
}

// A level button: the start line, a fresh set, its first problem, and the keypad.
void MainWindow::levelPressed(int lane, int level)
{
    LevelPress press = chooseLevel(laneStates[lane], level, platform_.programFolder(), platform_);
    write(std::move(press), [this, lane](const LevelPress& press, const WriteOutcome& outcome) {
        Lane& state = laneStates[lane];
        const bool started = levelWritten(state, press, outcome, platform_, platform_.random());
        if (!started)
            return recordFailed(LaneEvent::LevelStart, press.write.attempts, outcome.faults);
        logRecordFaults(eventName(LaneEvent::LevelStart), outcome.faults);
        drawProblem(lane);
        const LaneControls& controls = lanes[lane];
        controls.answerBox->show();
        controls.checkButton->show();
        controls.keypad->show();
        controls.levelMenu->hide();
    });
}

void MainWindow::showNextProblem(int lane)
{
    nextProblem(laneStates[lane], platform_, platform_.random());
    drawProblem(lane);
}

// The problem on screen: its header, the prompt and the expression, and an empty answer box
// right of it.
void MainWindow::drawProblem(int lane)
{
    const Lane& state = laneStates[lane];
    QLineEdit& answerBox = *lanes[lane].answerBox;
    ProblemDisplay::clearProblemArea(*surface, lane);
    ProblemDisplay::drawHeader(*surface, lane, QString::fromStdString(problemHeader(state)));
    const QString expression = qText(state.problems.back().expression());
    const int width = ProblemDisplay::drawProblem(*surface, lane, qText(kProblemPrompt), expression);
    ProblemDisplay::placeAnswerBox(answerBox, lane, width);
    ProblemDisplay::prepareAnswerBox(answerBox);
}

// A digit key appends its digit to the end of its own lane's answer, wherever the cursor stands.
void MainWindow::digitPressed(int lane, int digit)
{
    QLineEdit* box = lanes[lane].answerBox;
    box->setText(box->text() + QString::number(digit));
}

// The point key appends a point whatever the text holds; the check judges the result.
void MainWindow::pointPressed(int lane)
{
    QLineEdit* box = lanes[lane].answerBox;
    box->setText(box->text() + QStringLiteral("."));
}

// The erase key clears the whole answer.
void MainWindow::erasePressed(int lane) { lanes[lane].answerBox->clear(); }

void MainWindow::answerBoxClicked(int lane) { ProblemDisplay::colorAnswerBox(*lanes[lane].answerBox); }

void MainWindow::namePanelClicked(int lane) { lanes[lane].nameBox->setFocus(); }

// Check: judges the answer and writes its line; shows the mark for a moment, then the same
// problem again, the next one, or the end of the set.
void MainWindow::checkPressed(int lane)
{
    CheckPress press =
        pressCheck(laneStates[lane], lanes[lane].answerBox->text().toStdString(), platform_.programFolder(), platform_);
    write(std::move(press), [this, lane](const CheckPress& press, const WriteOutcome& outcome) {
        const CheckResult result = answerWritten(laneStates[lane], press, outcome);
        using Outcome = CheckResult::Outcome;
        switch (result.outcome) {
        case Outcome::NotWritten: return recordFailed(LaneEvent::Check, press.write.attempts, outcome.faults);
        case Outcome::NothingTyped: platform_.showMessage(qText(kNothingTypedMessage)); break;
        case Outcome::Right:
        case Outcome::Wrong:
            showMark(lane, result.mark);
            markPause(lane);
            if (result.outcome == Outcome::Wrong)
                lanes[lane].answerBox->clear();
            if (result.then == CheckResult::Then::NextProblem)
                showNextProblem(lane);
            else if (result.then == CheckResult::Then::EndOfSet)
                endOfSet(lane);
            break;
        }
        logRecordFaults(eventName(LaneEvent::Check), outcome.faults); // a line the copy lacks, if any
    });
}

void MainWindow::showMark(int lane, std::string_view mark)
{
    const QPoint markAt = ProblemLayout::kMark + QPoint(0, ProblemLayout::bandTop(lane));
    surface->setCurrentPosition(markAt.x(), markAt.y());
    surface->setForeColor(Colors::kMarkRed);
    surface->print(qText(mark));
}

// The mark shows at once with a beep, stays for one to two seconds, then is wiped.
void MainWindow::markPause(int lane)
{
    const QPoint markAt = ProblemLayout::kMark + QPoint(0, ProblemLayout::bandTop(lane));
    surface->refresh();
    platform_.beep();
    platform_.markPause();
    surface->fillRect(markAt.x(), markAt.y(), markAt.x() + ProblemLayout::kMarkSize,
                      markAt.y() + ProblemLayout::kMarkSize, Colors::kWhite);
}

// The result panel of the set, then the lane's level menu beneath it, asked for no confirmation.
void MainWindow::endOfSet(int lane)
{
    const SetEnd end = setEnd(laneStates[lane]);
    const LaneControls& controls = lanes[lane];
    if (end.perfect) {
        controls.perfectPanel->show();
    } else {
        controls.finishedPanel->show();
        controls.resultCount->setText(QString::fromStdString(end.count));
        controls.resultCount->adjustSize();
    }
    returnToMenu(lane);
}

// The menu button asks first.
void MainWindow::menuPressed(int lane)
{
    if (platform_.askYesNo(kMenuQuestion))
        returnToMenu(lane);
}

// Back to the level menu. A failure to write the line leaves the lane at its problem.
void MainWindow::returnToMenu(int lane)
{
    write(::returnToMenu(laneStates[lane], platform_.programFolder()),
          [this, lane](const LaneWrite& menuLine, const WriteOutcome& outcome) {
              if (!menuWritten(laneStates[lane], outcome))
                  return recordFailed(LaneEvent::MenuReturn, menuLine.attempts, outcome.faults);
              logRecordFaults(eventName(LaneEvent::MenuReturn), outcome.faults);
              lanes[lane].levelMenu->show();
          });
}

// The result panels' menu buttons take the panel away; the level menu lies beneath.
void MainWindow::finishedMenuPressed(int lane)
{
    lanes[lane].finishedPanel->hide();
    closeFinishedPanel(laneStates[lane]);
}

void MainWindow::perfectMenuPressed(int lane) { lanes[lane].perfectPanel->hide(); }

// Quit ends the program for every lane; every record line is already on the medium.
void MainWindow::quitPressed()
{
    if (platform_.askYesNo(kQuitQuestion))
        platform_.quit();
}

// Every fault goes to the log, with how many attempts the event made; the pupil is told what the
// lane's model says, if anything.
void MainWindow::recordFailed(LaneEvent event, int attempts, const RecordFaults& faults)
{
    std::string name(eventName(event));
    if (attempts > 1)
        name += " (" + std::to_string(attempts) + " attempts)";
    logRecordFaults(name, faults);
    if (const auto message = failureMessage(event, faults, installed_))
        platform_.showMessage(QString::fromStdString(*message));
}
