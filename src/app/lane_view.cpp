// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/lane_view.h"

#include "platform/installed_places.h"
#include "platform/platform.h"
#include "platform/record_log.h"
#include "platform/record_writer.h"
#include "problem_display/problem_display.h"
#include "records/utf8_path.h"
#include "ui/look.h"
#include "ui/scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

const QString kMenuQuestion = QStringLiteral("メニューへもどります。");
constexpr std::array<int, 3> kQuotas{5, 8, 10}; // of the name panel's options, top to bottom

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// What a lane shows over its band while its write waits.
const QString kWaitingNote = QStringLiteral("記録しています。まってください。");
const QString kNotAnsweringNote = QStringLiteral("記録をのこすフォルダが応答しません。\n先生に知らせてください。");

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

} // namespace

Platform& LaneView::platform() const { return *surroundings_->platform; }

bool LaneView::writing() const { return writer_->pending(); }

// The writer, its note, and what the lane shows while it waits; the controls' handlers.
void LaneView::setUp(int index, QWidget& window, const LaneSurroundings& surroundings)
{
    index_ = index;
    surroundings_ = &surroundings;

    const auto onClick = [this](QPushButton* button, auto handler) {
        QObject::connect(button, &QPushButton::clicked, button, handler);
    };
    onClick(controls.startButton, [this] { startPressed(); });
    for (int level = kLowestLevel; level <= kHighestLevel; ++level)
        onClick(controls.levelButton(level), [this, level] { levelPressed(level); });
    for (int digit = 0; digit <= 9; ++digit)
        onClick(controls.digitKeys[digit], [this, digit] { digitPressed(digit); });
    onClick(controls.pointKey, [this] { pointPressed(); });
    onClick(controls.eraseKey, [this] { erasePressed(); });
    onClick(controls.checkButton, [this] { checkPressed(); });
    onClick(controls.menuButton, [this] { menuPressed(); });
    onClick(controls.finishedMenuButton, [this] { finishedMenuPressed(); });
    onClick(controls.perfectMenuButton, [this] { perfectMenuPressed(); });
    QObject::connect(controls.namePanel, &Panel::clicked, controls.namePanel, [this] { namePanelClicked(); });

    writer_ = new RecordWriter(&window);
    QObject::connect(writer_, &RecordWriter::waiting, writer_, [this] { showWaitNote(kWaitingNote); });
    QObject::connect(writer_, &RecordWriter::notAnswering, writer_,
                     [this] { showWaitNote(kNotAnsweringNote + QLatin1Char('\n') + waitingFolders_); });
    QObject::connect(writer_, &RecordWriter::finished, writer_, [this] { hold(false); });

    auto* note = new QLabel(surroundings.surface);
    note->setObjectName(QStringLiteral("waitNote_%1").arg(index));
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
    controls.waitNote = note;
}

// The write runs on the writer's thread and comes back here, at once when it is quick. The
// platform's clock and its mount table are read there too.
template <typename Press, typename Then> void LaneView::write(LaneEvent event, Press press, Then then)
{
    const auto pending = std::make_shared<const Press>(std::move(press));
    const LaneWrite& laneWrite = writeOf(*pending);
    waitingFolders_ = foldersOf(laneWrite);
    std::string what = "lane " + std::to_string(index_ + 1) + " " + std::string(eventName(event)) + ": " +
                       utf8FromPath(locateRecordFile(laneWrite.files.record, laneWrite.programFolder)
                                        .value_or(pathFromUtf8(laneWrite.files.record)));
    Platform& platform = this->platform();
    writer_->setTiming(platform.recordWriteTiming());
    writer_->start(
        std::move(what),
        [pending, &platform] {
            const auto isEmptyMountPoint = [&platform](const std::filesystem::path& folder) {
                return platform.emptyMountPointOf(folder).has_value();
            };
            return writeLaneEvent(writeOf(*pending), platform, isEmptyMountPoint);
        },
        [pending, then](const WriteOutcome& outcome) { then(*pending, outcome); });
    if (writing())
        hold(true);
}

void LaneView::hold(bool held)
{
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
void LaneView::showWaitNote(const QString& text)
{
    QLabel& note = *controls.waitNote;
    const QRect band = controls.levelMenu->geometry();
    note.setText(text);
    note.setFixedWidth(band.width() * 4 / 5);
    note.adjustSize();
    note.move(band.center() - QPoint(note.width() / 2, note.height() / 2));
    note.raise();
    note.show();
}

QRect LaneView::area() const
{
    const QWidget& band = *controls.levelMenu;
    return QRect(band.mapToGlobal(QPoint(0, 0)), band.size());
}

// The panels as the model has them. Each step shows and hides no more than the window always has:
// the problem's controls stay beneath a level menu that covers them, and keep their place in
// the focus chain.
void LaneView::drawPanel()
{
    switch (lane.panel) {
    case LanePanel::Name:
        // As when the program started: the name panel over the level menu, nothing of a set showing.
        for (QWidget* control :
             {static_cast<QWidget*>(controls.keypad), static_cast<QWidget*>(controls.answerBox),
              static_cast<QWidget*>(controls.checkButton), static_cast<QWidget*>(controls.perfectPanel),
              static_cast<QWidget*>(controls.finishedPanel)})
            control->hide();
        controls.levelMenu->show();
        controls.namePanel->show();
        controls.nameBox->setFocus();
        return;
    case LanePanel::Levels:
        controls.namePanel->hide();
        controls.perfectPanel->hide();
        controls.finishedPanel->hide();
        controls.levelMenu->show();
        return;
    case LanePanel::Problem:
        controls.perfectPanel->hide();
        controls.finishedPanel->hide();
        controls.answerBox->show();
        controls.checkButton->show();
        controls.keypad->show();
        controls.levelMenu->hide();
        return;
    case LanePanel::Perfect:
    case LanePanel::Finished:
        // The level menu beneath shows once the set's menu line is written.
        (lane.panel == LanePanel::Perfect ? controls.perfectPanel : controls.finishedPanel)->show();
        if (lane.beneathResult == LanePanel::Levels)
            controls.levelMenu->show();
        return;
    }
}

// Start: names and starts the lane's files with the header line, takes the set length and
// uncovers the level menu. An existing record file is never emptied: two lanes that start under
// one name in one minute share it, and both keep their lines.
void LaneView::startPressed()
{
    if (writing())
        return;
    const std::string name = controls.nameBox->text().toStdString();
    if (name.empty())
        return;
    const SettingsAtStart settings = settingsAtStart(surroundings_->installed, surroundings_->unreadableSettings);
    if (settings.message) {
        logUnreadableSettings(surroundings_->unreadableSettings);
        platform().showMessage(QString::fromStdString(*settings.message));
    }
    if (!settings.mayStart)
        return;
    auto press = pressStart(lane, name, chosenQuota(), *surroundings_->folders, platform().programFolder(), platform());
    if (!press)
        return;
    write(LaneEvent::Start, std::move(*press), [this](const StartPress& press, const WriteOutcome& outcome) {
        if (!startWritten(lane, press, outcome))
            return recordFailed(LaneEvent::Start, press.write.attempts, outcome.faults);
        logRecordFaults(eventName(LaneEvent::Start), outcome.faults); // a line the copy missed
        drawPanel();
    });
}

int LaneView::chosenQuota() const
{
    for (std::size_t i = 0; i < kQuotas.size(); ++i)
        if (controls.quotaOptions[i]->isChecked())
            return kQuotas[i];
    return lane.quota;
}

// A level button: the start line, a fresh set, its first problem, and the keypad.
void LaneView::levelPressed(int level)
{
    if (writing())
        return;
    LevelPress press = chooseLevel(lane, level, platform().programFolder(), platform());
    write(LaneEvent::LevelStart, std::move(press), [this](const LevelPress& press, const WriteOutcome& outcome) {
        if (!levelWritten(lane, press, outcome, platform(), platform().random()))
            return recordFailed(LaneEvent::LevelStart, press.write.attempts, outcome.faults);
        logRecordFaults(eventName(LaneEvent::LevelStart), outcome.faults);
        drawProblem();
        drawPanel();
    });
}

void LaneView::showNextProblem()
{
    nextProblem(lane, platform(), platform().random());
    drawProblem();
}

// The problem on screen: its header, the prompt and the expression, and an empty answer box
// right of it.
void LaneView::drawProblem()
{
    Surface& surface = *surroundings_->surface;
    QLineEdit& answerBox = *controls.answerBox;
    ProblemDisplay::clearProblemArea(surface, index_);
    ProblemDisplay::drawHeader(surface, index_, QString::fromStdString(problemHeader(lane)));
    const QString expression = qText(lane.problems.back().expression());
    const int width = ProblemDisplay::drawProblem(surface, index_, qText(kProblemPrompt), expression);
    ProblemDisplay::placeAnswerBox(answerBox, index_, width);
    ProblemDisplay::prepareAnswerBox(answerBox);
}

// A digit key appends its digit to the end of the answer, wherever the cursor stands.
void LaneView::digitPressed(int digit)
{
    controls.answerBox->setText(controls.answerBox->text() + QString::number(digit));
}

// The point key appends a point whatever the text holds; the check judges the result.
void LaneView::pointPressed() { controls.answerBox->setText(controls.answerBox->text() + QStringLiteral(".")); }

// The erase key clears the whole answer.
void LaneView::erasePressed() { controls.answerBox->clear(); }

void LaneView::answerBoxClicked() { ProblemDisplay::colorAnswerBox(*controls.answerBox); }

void LaneView::namePanelClicked() { controls.nameBox->setFocus(); }

// Check: judges the answer and writes its line; shows the mark for a moment, then the same
// problem again, the next one, or the end of the set: its result panel, and the level menu
// beneath it once the menu line is written, asked for no confirmation.
void LaneView::checkPressed()
{
    if (writing())
        return;
    CheckPress press =
        pressCheck(lane, controls.answerBox->text().toStdString(), platform().programFolder(), platform());
    write(LaneEvent::Check, std::move(press), [this](const CheckPress& press, const WriteOutcome& outcome) {
        const CheckResult result = answerWritten(lane, press, outcome);
        using Outcome = CheckResult::Outcome;
        switch (result.outcome) {
        case Outcome::NotWritten: return recordFailed(LaneEvent::Check, press.write.attempts, outcome.faults);
        case Outcome::NothingTyped: platform().showMessageOver(area(), qText(kNothingTypedMessage)); break;
        case Outcome::Right:
        case Outcome::Wrong:
            showMark(result.mark);
            markPause();
            if (result.outcome == Outcome::Wrong)
                controls.answerBox->clear();
            if (result.then == CheckResult::Then::NextProblem)
                showNextProblem();
            if (result.setEnd) {
                drawPanel();
                if (!result.setEnd->perfect) {
                    controls.resultCount->setText(QString::fromStdString(result.setEnd->count));
                    controls.resultCount->adjustSize();
                }
                writeMenuReturn(result.setEnd->menuReturn);
            }
            break;
        }
        logRecordFaults(eventName(LaneEvent::Check), outcome.faults); // a line the copy lacks, if any
    });
}

void LaneView::showMark(std::string_view mark)
{
    Surface& surface = *surroundings_->surface;
    const QPoint markAt = ProblemLayout::kMark + QPoint(0, ProblemLayout::bandTop(index_));
    surface.setCurrentPosition(markAt.x(), markAt.y());
    surface.setForeColor(Colors::kMarkRed);
    surface.print(qText(mark));
}

// The mark shows at once with a beep, stays for one to two seconds, then is wiped.
void LaneView::markPause()
{
    Surface& surface = *surroundings_->surface;
    const QPoint markAt = ProblemLayout::kMark + QPoint(0, ProblemLayout::bandTop(index_));
    surface.refresh();
    platform().beep();
    platform().markPause();
    surface.fillRect(markAt.x(), markAt.y(), markAt.x() + ProblemLayout::kMarkSize,
                     markAt.y() + ProblemLayout::kMarkSize, Colors::kWhite);
}

// The menu button asks first.
void LaneView::menuPressed()
{
    if (!writing() && platform().askYesNoOver(area(), kMenuQuestion))
        writeMenuReturn(returnToMenu(lane, platform().programFolder()));
}

// Back to the level menu. A failure to write the line leaves the lane at its problem.
void LaneView::writeMenuReturn(LaneWrite menuReturn)
{
    write(LaneEvent::MenuReturn, std::move(menuReturn), [this](const LaneWrite& menuLine, const WriteOutcome& outcome) {
        if (!menuWritten(lane, outcome))
            return recordFailed(LaneEvent::MenuReturn, menuLine.attempts, outcome.faults);
        logRecordFaults(eventName(LaneEvent::MenuReturn), outcome.faults);
        drawPanel();
    });
}

// The result panels' menu buttons take the panel away.
void LaneView::finishedMenuPressed()
{
    closeResultPanel(lane);
    drawPanel();
}

void LaneView::perfectMenuPressed()
{
    closeResultPanel(lane);
    drawPanel();
}

// Every fault goes to the log, with how many attempts the event made; the pupil is told what the
// model says, if anything, over the lane: a message, or the question whether to go back to the
// name panel.
void LaneView::recordFailed(LaneEvent event, int attempts, const RecordFaults& faults)
{
    std::string name(eventName(event));
    if (attempts > 1)
        name += " (" + std::to_string(attempts) + " attempts)";
    logRecordFaults(name, faults);
    const RecordFailure failure = recordFailure(event, faults, surroundings_->installed);
    if (!failure.message)
        return;
    const QString text = QString::fromStdString(*failure.message);
    if (!failure.offersWayBack)
        return platform().showMessageOver(area(), text);
    if (platform().askYesNoOver(area(), text)) {
        backToNamePanel(lane);
        drawPanel();
    }
}
