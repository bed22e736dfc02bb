// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lane/lane.h"

#include "answer/set_result.h"
#include "problems/generator.h"
#include "problems/problem_texts.h"
#include "records/elapsed.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"

#include <algorithm>
#include <system_error>

namespace {

// A new problem repeats the answer of none of this many problems before it.
constexpr int kNoRepeatWindow = 27;
// A check that keeps failing (say the record medium is gone) gives up silently after this many
// attempts.
constexpr int kCheckAttempts = 10;

// Levels whose start time is taken once their start line is written; the others take it before.
constexpr bool startTimeAfterTheLine(int level) { return level == 1; }

// Given for Start and level start whenever no folder message applies, that is when the drill is
// not installed or no fault stopped the write.
const std::string kFloppyMessage = "データ記録用フロッピーディスクをセットしてください。";
// What an installed drill says instead, followed by the folder: it has no record disk to ask for.
const std::string kFolderGoneMessage = "記録をのこすフォルダが見つかりません。\r先生に知らせてください。";
// In failureMessage each of these is followed by a carriage return and the folder or file
// concerned, the same separator used inside them.
const std::string kFolderRefusedMessage = "記録をのこすフォルダに書きこめません。\r先生に知らせてください。";
const std::string kFileRefusedMessage = "記録のファイルに書きこめません。\r先生に知らせてください。";
const std::string kFolderFullMessage = "記録をのこすフォルダがいっぱいです。\r先生に知らせてください。";
const std::string kUnreadableSettingsMessage = "設定ファイルを読めません。\r先生に知らせてください。";

// The system's reason in the words of the message: the usual one plainly, any other as the system
// says it.
std::string reasonText(const std::error_code& error)
{
    // Compared through the portable condition, so the platform's own permission codes match too;
    // those take the fixed wording, and any other error takes the system's message.
    const std::error_condition condition = error.default_error_condition();
    if (condition == std::errc::permission_denied || condition == std::errc::operation_not_permitted)
        return "読む権限がありません";
    return error.message();
}

// The common part of every write: the lane's current file names are copied in, so the line goes to
// the files the lane already holds; callers add the line itself.
LaneWrite writeOf(const Lane& lane, LaneWrite::Kind kind, std::filesystem::path programFolder)
{
    LaneWrite write;
    write.kind = kind;
    write.programFolder = std::move(programFolder);
    write.files = lane.files;
    return write;
}

std::int32_t secondsIntoLevel(const Lane& lane, Clock& clock)
{
    return elapsedSeconds(clock.secondsSinceMidnight(), lane.startTime);
}

} // namespace

// MenuReturn leaves the switch, so it and any value outside the enumeration share the last return.
std::string_view eventName(LaneEvent event)
{
    switch (event) {
    case LaneEvent::Start: return "Start";
    case LaneEvent::LevelStart: return "level start";
    case LaneEvent::Check: return "check";
    case LaneEvent::MenuReturn: break;
    }
    return "menu return";
}

// Example: installed, with two unreadable places of which one holds the folders, gives the header
// plus two lines of name and reason, and mayStart false. Not installed, or nothing unreadable,
// gives the default answer.
SettingsAtStart settingsAtStart(bool installed, const std::vector<UnreadableSettings>& unreadable)
{
    if (!installed || unreadable.empty())
        return {};
    SettingsAtStart answer{kUnreadableSettingsMessage, true};
    for (const UnreadableSettings& place : unreadable) {
        *answer.message += '\r' + place.name + " (" + reasonText(place.error) + ')';
        if (place.folders)
            answer.mayStart = false;
    }
    return answer;
}

// An empty name is refused before the clock is read. Nothing on the lane changes here;
// startWritten applies the press once the write has been tried, and an empty copy folder leaves
// the copy name empty.
std::optional<StartPress> pressStart(const Lane& lane, std::string_view name, int quota, const RecordFolders& folders,
                                     std::filesystem::path programFolder, Clock& clock)
{
    if (name.empty())
        return std::nullopt;
    StartPress press{{}, quota, std::string(name)};
    press.write.kind = LaneWrite::Kind::Start;
    press.write.programFolder = std::move(programFolder);
    // The clock is read once, so the name's minute and hour always belong together.
    press.write.files.record = recordFileName(folders.record, name, clock.dateText(), clock.timeText());
    press.write.files.copy = folders.copy.empty() ? std::string() : copyFileName(folders.copy, name);
    press.write.files.media = lane.files.media;
    press.write.line = headerLine(name);
    return press;
}

// The file names and medium are kept even when the write failed; the name, quota and switch to the
// level menu follow only a written line.
bool startWritten(Lane& lane, const StartPress& press, const WriteOutcome& outcome)
{
    lane.files.record = press.write.files.record;
    if (!press.write.files.copy.empty())
        lane.files.copy = press.write.files.copy;
    lane.files.media = outcome.media;
    if (!outcome.written)
        return false;
    lane.quota = press.quota;
    lane.name = press.name;
    lane.panel = LanePanel::Levels;
    return true;
}

// Level 1 takes its start time in levelWritten, after its line is written; other levels take it
// here, before the write, so their time includes the write. The level is set at once, even if the
// write then fails.
LevelPress chooseLevel(Lane& lane, int level, std::filesystem::path programFolder, Clock& clock)
{
    if (!startTimeAfterTheLine(level))
        lane.startTime = roundSeconds(clock.secondsSinceMidnight());
    lane.level = level;
    LevelPress press{writeOf(lane, LaneWrite::Kind::Event, std::move(programFolder)), level};
    // The time text is supplied when the line is made, so no time is read here.
    press.write.timedLine = [level](std::string_view time) { return levelStartLine(level, time); };
    return press;
}

bool levelWritten(Lane& lane, const LevelPress& press, const WriteOutcome& outcome, Clock& clock, RandomSource& random)
{
    lane.files.media = outcome.media;
    if (!outcome.written)
        return false;
    // A new set starts with no problems and no misses, whatever the previous set left.
    lane.problems.clear();
    lane.misses = 0; // also after a set left early through the menu
    if (startTimeAfterTheLine(press.level))
        lane.startTime = roundSeconds(clock.secondsSinceMidnight());
    nextProblem(lane, clock, random);
    lane.panel = LanePanel::Problem;
    return true;
}

const SetProblem& nextProblem(Lane& lane, Clock& clock, RandomSource& random)
{
    lane.retry = false;
    lane.problemStart = secondsIntoLevel(lane, clock);

    std::vector<float> earlierAnswers;
    // Takes the answers of at most the last 27 problems: with 30 made, earliest is 3 and problems
    // 3 to 29 count; with 5 made, all five count.
    const auto earliest = lane.problems.size() - std::min<std::size_t>(lane.problems.size(), kNoRepeatWindow);
    for (auto i = earliest; i < lane.problems.size(); ++i)
        earlierAnswers.push_back(lane.problems[i].generatedAnswer);
    const Problem problem = generateProblem(lane.level, random, earlierAnswers);

    // The returned reference points into lane.problems and holds only until that vector grows
    // again.
    SetProblem& made = lane.problems.emplace_back();
    made.text = problem.expression + " ";
    made.generatedAnswer = problem.answer;
    made.answer = exactAnswer(problem.answer, answerPlaces(lane.level));
    return made;
}

std::string problemHeader(const Lane& lane)
{
    const int n = lane.problemNumber();
    std::string marks;
    const ProblemSpan shown = marksShownFor(n);
    for (int i = shown.first; i <= shown.last; ++i)
        marks += markText(lane.problems[std::size_t(i - 1)].mark);
    return problemHeader(lane.level, n, marks);
}

CheckPress pressCheck(const Lane& lane, std::string_view typed, std::filesystem::path programFolder, Clock& clock)
{
    // total is seconds since the level's start, spent that minus the problem's start: 95 and 80
    // give 15 seconds on this problem.
    const long total = secondsIntoLevel(lane, clock);
    const long spent = total - lane.problemStart;
    // An empty entry leaves the line unset, which answerWritten takes as nothing typed; the write
    // is still tried, up to kCheckAttempts times.
    CheckPress press{writeOf(lane, LaneWrite::Kind::Answer, std::move(programFolder)), !typed.empty(), false};
    press.write.attempts = kCheckAttempts;
    if (press.typed && !lane.problems.empty()) {
        const SetProblem& problem = lane.problems.back();
        press.right = isRight(typed, problem.answer);
        press.write.line = answerLine(problem.text, typed, press.right, total, spent);
    }
    return press;
}

CheckResult answerWritten(Lane& lane, const CheckPress& press, const WriteOutcome& outcome)
{
    using Outcome = CheckResult::Outcome;
    using Then = CheckResult::Then;
    lane.files.media = outcome.media;
    // Order matters: a failed write returns first, and only then is a missing line taken as
    // nothing typed, so neither counts a try.
    if (!outcome.written)
        return {Outcome::NotWritten, Then::SameProblem, {}, {}};
    if (!press.write.line)
        return {Outcome::NothingTyped, Then::SameProblem, {}, {}};

    // A try counts once its line stands in the record: a press that could write nothing leaves
    // the problem as it was.
    SetProblem& problem = lane.problems.back();
    problem.tries += 1;
    if (press.right) {
        problem.mark = problem.tries == 1 ? Mark::RightFirst : Mark::RightLater;
        // With a quota of 5, right answers on problems 1 to 4 go on; a right answer on problem 5
        // or any later one ends the set.
        if (lane.problemNumber() < lane.quota)
            return {Outcome::Right, Then::NextProblem, kRightAnswerMark, {}};
        SetEnd end = setEnd(lane, press.write.programFolder);
        lane.panel = end.perfect ? LanePanel::Perfect : LanePanel::Finished;
        // The problem panel stays beneath the result until menuWritten or closeResultPanel changes
        // it.
        lane.beneathResult = LanePanel::Problem;
        return {Outcome::Right, Then::EndOfSet, kRightAnswerMark, std::move(end)};
    }
    // retry makes misses count problems missed, not wrong tries: three wrong tries on one problem
    // add one miss, and nextProblem clears it.
    if (!lane.retry) {
        lane.misses += 1;
        lane.retry = true;
    }
    // A problem given up goes on to the next one even past the set's length: the set ends only
    // with a right answer at or past its last problem.
    if (problem.tries >= kTriesPerProblem) {
        problem.mark = Mark::GivenUp;
        return {Outcome::Wrong, Then::NextProblem, kWrongAnswerMark, {}};
    }
    return {Outcome::Wrong, Then::SameProblem, kWrongAnswerMark, {}};
}

SetEnd setEnd(const Lane& lane, std::filesystem::path programFolder)
{
    LaneWrite menuReturn = returnToMenu(lane, std::move(programFolder));
    // A set without a miss is perfect and has no result text; either end carries the menu-return
    // write.
    if (lane.misses == 0)
        return {true, {}, std::move(menuReturn)};
    return {false, setResultText(lane.problemNumber(), lane.misses), std::move(menuReturn)};
}

LaneWrite returnToMenu(const Lane& lane, std::filesystem::path programFolder)
{
    LaneWrite write = writeOf(lane, LaneWrite::Kind::Event, std::move(programFolder));
    write.timedLine = [](std::string_view time) { return menuReturnLine(time); };
    return write;
}

bool menuWritten(Lane& lane, const WriteOutcome& outcome)
{
    lane.files.media = outcome.media;
    if (!outcome.written)
        return false;
    // While a result panel is up, only the panel beneath it changes, so closing the result shows
    // the level menu.
    if (lane.panel == LanePanel::Perfect || lane.panel == LanePanel::Finished)
        lane.beneathResult = LanePanel::Levels;
    else
        lane.panel = LanePanel::Levels;
    return true;
}

void closeResultPanel(Lane& lane)
{
    // misses is cleared as the result panel closes, as levelWritten also does for a new set.
    lane.misses = 0;
    lane.panel = lane.beneathResult;
}

void backToNamePanel(Lane& lane)
{
    // beneathResult is reset so that a later result panel closes onto the level menu.
    lane.panel = LanePanel::Name;
    lane.beneathResult = LanePanel::Levels;
}

std::optional<std::string> failureMessage(LaneEvent event, const RecordFaults& faults, bool installed)
{
    // Only an installed drill with a stopping fault gets a folder message; it names the faulted
    // file's folder, or for FileRefused the file itself.
    if (const RecordFault* stop = firstStop(faults); installed && stop) {
        const RecordFault& fault = *stop;
        const std::string folder = utf8FromPath(fault.file.parent_path());
        switch (faultKind(fault)) {
        case FaultKind::Refused: return kFolderRefusedMessage + '\r' + folder;
        case FaultKind::FileRefused: return kFileRefusedMessage + '\r' + utf8FromPath(fault.file);
        case FaultKind::Full: return kFolderFullMessage + '\r' + folder;
        // Gone, and any kind not listed, fall through to the folder-gone message.
        case FaultKind::Gone: break;
        }
        return kFolderGoneMessage + '\r' + folder;
    }
    if (event == LaneEvent::Start || event == LaneEvent::LevelStart)
        return kFloppyMessage;
    return std::nullopt;
}

RecordFailure recordFailure(LaneEvent event, const RecordFaults& faults, bool installed)
{
    RecordFailure failure{failureMessage(event, faults, installed), false};
    const RecordFault* stop = firstStop(faults);
    // The way back to the name panel is offered only for an installed drill whose stopping fault
    // came at the Moved step; the question follows a blank line.
    if (failure.message && installed && stop && stop->step == RecordFault::Step::Moved) {
        failure.offersWayBack = true;
        *failure.message += "\r\r" + std::string(kBackToNameQuestion);
    }
    return failure;
}
