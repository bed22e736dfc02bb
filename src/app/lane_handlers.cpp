// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of the lanes' controls: each hands the press to the lane's model, gives what it
// writes to the writer, and draws what the model reports.
#include "app/main_window.h"
#include "platform/installed_places.h"
#include "platform/platform.h"
#include "platform/record_log.h"
#include "problem_display/problem_display.h"
#include "records/utf8_path.h"
#include "ui/look.h"
#include "ui/scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <string>

Q_LOGGING_CATEGORY(lcDrill, "miruteka.drill")

namespace {

const QString kMenuQuestion = QStringLiteral("メニューへもどります。");
const QString kQuitQuestion = QStringLiteral("「ミルテカ」を終わります。\rみなさん　おわりましたか？");
constexpr std::array<int, 3> kQuotas{5, 8, 10}; // of the name panel's options, top to bottom

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// What a lane shows over its band while its write waits.
const QString kWaitingNote = QStringLiteral("記録しています。まってください。");
const QString kNotAnsweringNote = QStringLiteral("記録をのこすフォルダが応答しません。\n先生に知らせてください。");
// Asked after a failure that a Start afresh may cure: the folder is not there, or has moved.
const QString kBackToNameQuestion = QStringLiteral("名前の画面にもどりますか？");

const LaneWrite& writeOf(const LaneWrite& write) { return write; }
template <typename Press> const LaneWrite& writeOf(const Press& press) { return press.write; }

// The folders a write goes to, one a line.
QString foldersOf(const LaneWrite& write)
{
    QStringList folders;
    for (const std::string& file : {write.files.record, write.files.copy}) {
        const auto path = file.empty() ? std::nullopt : locateRecordFile(file, write.programFolder);
        const QString folder = path ? QString::fromStdString(utf8FromPath(path->parent_path())) : QString();
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders.join(QLatin1Char('\n'));
}

// A Start's folder that lies in a mount point with nothing mounted on it, as the Start's fault:
// what the Start would write there, the school's server would never see.
std::optional<RecordFault> emptyMountPointFault(const LaneWrite& write, Platform& platform)
{
    for (const std::string& file : {write.files.record, write.files.copy}) {
        const auto path = file.empty() ? std::nullopt : locateRecordFile(file, write.programFolder);
        if (path && platform.emptyMountPointOf(path->parent_path()))
            return RecordFault{RecordFault::Step::Unmounted, *path, std::make_error_code(std::errc::no_such_device)};
    }
    return std::nullopt;
}

} // namespace

// Each lane's writer, its note, and what the lane shows while it waits.
void MainWindow::setUpWriters()
{
    for (int lane = 0; lane < kLaneCount; ++lane) {
        auto* writer = new RecordWriter(this);
        writers_[lane] = writer;
        connect(writer, &RecordWriter::waiting, this, [this, lane] { showWaitNote(lane, kWaitingNote); });
        connect(writer, &RecordWriter::notAnswering, this,
                [this, lane] { showWaitNote(lane, kNotAnsweringNote + QLatin1Char('\n') + waitingFolders_[lane]); });
        connect(writer, &RecordWriter::finished, this, [this, lane] { holdLane(lane, false); });

        auto* note = new QLabel(surface);
        note->setObjectName(QStringLiteral("waitNote_%1").arg(lane));
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        note->setFrameStyle(QFrame::Box | QFrame::Plain);
        note->setLineWidth(2);
        note->setMargin(8);
        note->setAutoFillBackground(true);
        QPalette palette = note->palette();
        palette.setColor(QPalette::Window, Colors::kWhite);
        palette.setColor(QPalette::WindowText, Colors::kMarkRed);
        note->setPalette(palette);
        setControlFont(*note, fontFor(FontRole::Medium));
        note->hide();
        lanes[lane].waitNote = note;
    }
}

// The write runs on the lane's writer's thread and comes back here, at once when it is quick.
// The platform's clock is read there too, for the lines that carry the time.
template <typename Press, typename Then> void MainWindow::write(int lane, LaneEvent event, Press press, Then then)
{
    const auto pending = std::make_shared<const Press>(std::move(press));
    const LaneWrite& laneWrite = writeOf(*pending);
    waitingFolders_[lane] = foldersOf(laneWrite);
    std::string what = "lane " + std::to_string(lane + 1) + " " + std::string(eventName(event)) + ": " +
                       utf8FromPath(locateRecordFile(laneWrite.files.record, laneWrite.programFolder)
                                        .value_or(pathFromUtf8(laneWrite.files.record)));
    Platform& platform = platform_;
    writers_[lane]->setTiming(platform_.recordWriteTiming());
    writers_[lane]->start(
        std::move(what),
        [pending, event, &platform] {
            const LaneWrite& write = writeOf(*pending);
            if (event == LaneEvent::Start)
                if (const auto fault = emptyMountPointFault(write, platform))
                    return WriteOutcome{false, {*fault}, write.files.media};
            return writeLaneEvent(write, platform);
        },
        [pending, then](const WriteOutcome& outcome) { then(*pending, outcome); });
    if (writing(lane))
        holdLane(lane, true);
}

void MainWindow::holdLane(int lane, bool held)
{
    const LaneControls& controls = lanes[lane];
    for (QWidget* control :
         {static_cast<QWidget*>(controls.namePanel), static_cast<QWidget*>(controls.levelMenu),
          static_cast<QWidget*>(controls.keypad), static_cast<QWidget*>(controls.answerBox),
          static_cast<QWidget*>(controls.checkButton), static_cast<QWidget*>(controls.menuButton),
          static_cast<QWidget*>(controls.perfectPanel), static_cast<QWidget*>(controls.finishedPanel)})
        control->setEnabled(!held);
    if (!held)
        controls.waitNote->hide();
}

// Centred on the lane's band, four fifths of its width.
void MainWindow::showWaitNote(int lane, const QString& text)
{
    QLabel& note = *lanes[lane].waitNote;
    const QRect band = lanes[lane].levelMenu->geometry();
    note.setText(text);
    note.setFixedWidth(band.width() * 4 / 5);
    note.adjustSize();
    note.move(band.center() - QPoint(note.width() / 2, note.height() / 2));
    note.raise();
    note.show();
}

QRect MainWindow::laneArea(int lane) const
{
    const QWidget& band = *lanes[lane].levelMenu;
    return QRect(band.mapToGlobal(QPoint(0, 0)), band.size());
}

// As when the program started: the name panel over the level menu, nothing of a set showing.
void MainWindow::backToNamePanel(int lane)
{
    const LaneControls& controls = lanes[lane];
    for (QWidget* control : {static_cast<QWidget*>(controls.keypad), static_cast<QWidget*>(controls.answerBox),
                             static_cast<QWidget*>(controls.checkButton), static_cast<QWidget*>(controls.perfectPanel),
                             static_cast<QWidget*>(controls.finishedPanel)})
        control->hide();
    controls.levelMenu->show();
    controls.namePanel->show();
    controls.nameBox->setFocus();
}

// Start: names and starts the lane's files with the header line, takes the set length and
// uncovers the level menu. An existing record file is never emptied: two lanes that start under
// one name in one minute share it, and both keep their lines.
void MainWindow::startPressed(int lane)
{
    if (writing(lane))
        return;
    const std::string name = lanes[lane].nameBox->text().toStdString();
    if (name.empty() || !settingsAllowStart(platform_, installed_, unreadableSettings_))
        return;
    auto press = pressStart(laneStates[lane], name, chosenQuota(lane), folders, platform_.programFolder(), platform_);
    if (!press)
        return;
    write(lane, LaneEvent::Start, std::move(*press),
          [this, lane](const StartPress& press, const WriteOutcome& outcome) {
              if (!startWritten(laneStates[lane], press, outcome))
                  return recordFailed(lane, LaneEvent::Start, press.write.attempts, outcome.faults);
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
    if (writing(lane))
        return;
    LevelPress press = chooseLevel(laneStates[lane], level, platform_.programFolder(), platform_);
    write(lane, LaneEvent::LevelStart, std::move(press),
          [this, lane](const LevelPress& press, const WriteOutcome& outcome) {
              Lane& state = laneStates[lane];
              const bool started = levelWritten(state, press, outcome, platform_, platform_.random());
              if (!started)
                  return recordFailed(lane, LaneEvent::LevelStart, press.write.attempts, outcome.faults);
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
    if (writing(lane))
        return;
    CheckPress press =
        pressCheck(laneStates[lane], lanes[lane].answerBox->text().toStdString(), platform_.programFolder(), platform_);
    write(lane, LaneEvent::Check, std::move(press), [this, lane](const CheckPress& press, const WriteOutcome& outcome) {
        const CheckResult result = answerWritten(laneStates[lane], press, outcome);
        using Outcome = CheckResult::Outcome;
        switch (result.outcome) {
        case Outcome::NotWritten: return recordFailed(lane, LaneEvent::Check, press.write.attempts, outcome.faults);
        case Outcome::NothingTyped: platform_.showMessageOver(laneArea(lane), qText(kNothingTypedMessage)); break;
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
    const SetEnd end = setEnd(laneStates[lane], platform_.programFolder());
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
    if (!writing(lane) && platform_.askYesNoOver(laneArea(lane), kMenuQuestion))
        returnToMenu(lane);
}

// Back to the level menu. A failure to write the line leaves the lane at its problem.
void MainWindow::returnToMenu(int lane)
{
    write(lane, LaneEvent::MenuReturn, ::returnToMenu(laneStates[lane], platform_.programFolder()),
          [this, lane](const LaneWrite& menuLine, const WriteOutcome& outcome) {
              if (!menuWritten(laneStates[lane], outcome))
                  return recordFailed(lane, LaneEvent::MenuReturn, menuLine.attempts, outcome.faults);
              logRecordFaults(eventName(LaneEvent::MenuReturn), outcome.faults);
              lanes[lane].levelMenu->show();
          });
}

// The result panels' menu buttons take the panel away; the level menu lies beneath.
void MainWindow::finishedMenuPressed(int lane)
{
    lanes[lane].finishedPanel->hide();
    closeResultPanel(laneStates[lane]);
}

void MainWindow::perfectMenuPressed(int lane) { lanes[lane].perfectPanel->hide(); }

// Quit ends the program for every lane. Every record line is already on the medium, but for a
// lane's write that still waits for its folder: the program ends without waiting for it.
void MainWindow::quitPressed()
{
    if (platform_.askYesNo(kQuitQuestion))
        platform_.quit();
}

// Every fault goes to the log, with how many attempts the event made; the pupil is told what the
// lane's model says, if anything.
// The message stands over the lane. Where the lane's folder is no longer on the file system of
// its Start (a Start made into a share's empty mount point never will be), only a Start afresh
// gets the lane on: the message offers the way back to the name panel.
void MainWindow::recordFailed(int lane, LaneEvent event, int attempts, const RecordFaults& faults)
{
    std::string name(eventName(event));
    if (attempts > 1)
        name += " (" + std::to_string(attempts) + " attempts)";
    logRecordFaults(name, faults);
    const auto message = failureMessage(event, faults, installed_);
    if (!message)
        return;
    const QString text = QString::fromStdString(*message);
    const RecordFault* stop = firstStop(faults);
    const bool moved = installed_ && stop && stop->step == RecordFault::Step::Moved;
    if (!moved)
        return platform_.showMessageOver(laneArea(lane), text);
    if (platform_.askYesNoOver(laneArea(lane), text + QStringLiteral("\r\r") + kBackToNameQuestion))
        backToNamePanel(lane);
}
