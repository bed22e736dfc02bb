// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer/judge.h"
#include "answer/set_result.h"
#include "app/form1.h"
#include "platform/platform.h"
#include "platform/record_log.h"
#include "problems/display.h"
#include "problems/generator.h"
#include "records/lane_records.h"
#include "records/record_file.h"
#include "records/record_lines.h"
#include "ui/look.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <string>

namespace {

const QString kEmptyAnswerMessage = QStringLiteral("こたえをタイプしてください。");
// A check that keeps failing (say the record medium is gone) gives up silently after this many attempts.
constexpr int kCheckAttempts = 10;

} // namespace

// What earlier attempts of one check have already done, so that trying again never writes a
// line twice or counts a try twice.
struct Form1::CheckProgress {
    int tries = 0;                          // the problem's tries, this one included, once its line is written
    std::optional<AppendedLine> recordLine; // the answer line, while it stands in the record
    bool copyWritten = false;
    bool tryCounted = false;
    RecordFaults faults; // what went wrong in the latest attempt
};

// Check: judges the lane's answer, writes the answer line, shows the mark, and moves on.
void Form1::Command5_Click(int Index)
{
    const int lane = Index + 1;
    module1.CurrentLane = std::int16_t(lane);
    module1.UpdateElapsed();
    const long total = module1.LaneElapsed[lane];
    const long spent = module1.LaneElapsed[lane] - module1.LaneProblemStart[lane];

    CheckProgress progress;
    for (int attempt = 1; attempt <= kCheckAttempts; ++attempt) {
        progress.faults.clear();
        if (checkAttempt(Index, total, spent, progress)) {
            logRecordFaults("check", progress.faults); // a line the copy lacks, if any
            return;
        }
    }
    // The last attempt's faults stand for all of them: one press, one account of why.
    recordFailed("check (" + std::to_string(kCheckAttempts) + " attempts)", progress.faults, OnFailure::Silent);
}

// One attempt of the check; false when the record could not be written and the check should
// be tried again.
bool Form1::checkAttempt(int Index, long total, long spent, CheckProgress& progress)
{
    const int lane = Index + 1;
    OpenRecordFile record;
    if (!LaneRecords::openRecord(laneFiles(lane), record, progress.faults))
        return false;

    const QString typed = Text1[Index]->text();
    if (typed.isEmpty()) {
        platform_.showMessage(kEmptyAnswerMessage);
        return true;
    }
    const std::string answer = typed.toStdString();

    const int n = int(module1.slot(lane, counterSlot()));
    const Decimal expected = exactAnswer(module1.slot(lane, answerSlot(n)), answerPlaces(module1.LaneLevel[lane]));
    const bool right = isRight(answer, expected);

    const std::string line = answerLine(module1.LaneProblemText[lane], answer, right, total, spent);
    if (!progress.recordLine) {
        progress.recordLine = record.appendLine(line, &progress.faults);
        if (!progress.recordLine)
            return false;
    }
    if (!module1.CopyFolder.empty() && !progress.copyWritten) {
        // The answer goes into both files or into neither, as every event does: a line the copy
        // cannot take is taken back out of the record, and the next attempt or press writes it
        // again. Should even that cut fail, it stands in the record alone.
        if (!LaneRecords::appendCopy(laneFiles(lane), line, progress.faults) &&
            undoAppend(*progress.recordLine, &progress.faults)) {
            progress.recordLine.reset();
            return false;
        }
        progress.copyWritten = true;
    }
    if (!progress.tryCounted) {
        // A try counts once its line stands in the record: a press that could write nothing
        // leaves the problem as it was.
        progress.tries = int(module1.slot(lane, triesSlot(n)) += 1.0f);
        progress.tryCounted = true;
    }

    const QPoint markAt = ProblemLayout::kMark + QPoint(0, ProblemLayout::bandTop(lane));
    Picture1->setCurrentPosition(markAt.x(), markAt.y());
    Picture1->setForeColor(Colors::kMarkRed);
    const std::string_view mark = right ? kRightAnswerMark : kWrongAnswerMark;
    Picture1->print(QString::fromUtf8(mark.data(), qsizetype(mark.size())));

    if (right) {
        markPause(markAt);
        module1.slot(lane, markSlot(n)) = float(progress.tries == 1 ? Mark::RightFirst : Mark::RightLater);
        record.close();
        if (n < module1.LaneQuota[lane])
            module1.NextProblem();
        else
            endOfSet(Index, n);
        return true;
    }

    if (module1.LaneRetry[lane] == 0) {
        module1.LaneMisses[lane] += 1;
        module1.LaneRetry[lane] = 1;
    }
    markPause(markAt);
    Text1[Index]->clear();
    if (progress.tries >= kTriesPerProblem) {
        module1.slot(lane, markSlot(n)) = float(Mark::GivenUp);
        module1.NextProblem();
    }
    return true;
}

// The mark shows at once with a beep, stays for one to two seconds, then is wiped.
void Form1::markPause(QPoint markAt)
{
    Picture1->refresh();
    platform_.beep();
    platform_.markPause();
    Picture1->fillRect(markAt.x(), markAt.y(), markAt.x() + ProblemLayout::kMarkSize,
                       markAt.y() + ProblemLayout::kMarkSize, Colors::kWhite);
}

// The result panel of the set, then the lane's level menu beneath it, asked for no confirmation.
void Form1::endOfSet(int Index, int n)
{
    const int lane = Index + 1;
    const int misses = module1.LaneMisses[lane];
    if (misses == 0) {
        Picture9[Index]->show();
    } else {
        Picture7[Index]->show();
        Label2[Index]->setText(QString::fromStdString(setResultText(n, misses)));
        Label2[Index]->adjustSize();
    }
    module1.AutoMenu = 1;
    Command18_Click(Index);
    module1.AutoMenu = 0;
}
