// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report's reading of a record file on arbitrary file bytes: whatever the bytes, every set
// and problem it gives is whole and consistent, and every line is either read or counted.

#include "fuzz_support.h"
#include "records/line_reader.h"
#include "report/record_reading.h"

#include <chrono>
#include <cstdint>

// The lines of a record file as the report reads them: each ends at CR LF, LF or CR.
std::size_t reportLineCount(std::string_view bytes)
{
    std::size_t lines = 0, start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        ++lines;
        if (end == std::string_view::npos)
            break;
        start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace std::chrono;
    const std::string_view bytes = bytesOf(data, size);
    const report::RecordFile file =
        report::readRecordFile("たろう_1231_2359.REC", bytes, year_month_day{2025y, January, 3d});

    std::size_t problems = 0, answerLines = 0;
    for (const report::SetEntry& set : file.sets) {
        FUZZ_CHECK(set.level >= 1 && set.level <= 10);
        FUZZ_CHECK(set.startSecond >= 0 && set.startSecond < 86400);
        FUZZ_CHECK(set.problemCount > 0);
        FUZZ_CHECK(std::size_t(set.firstProblem) + set.problemCount <= file.problems.size());
        FUZZ_CHECK(std::size_t(set.pupilStart) + set.pupilLength <= file.text.size());
        FUZZ_CHECK(isValidUtf8(file.pupil(set)));
        problems += set.problemCount;
        for (const report::ProblemEntry& problem : file.problemsOf(set)) {
            FUZZ_CHECK(problem.tries >= 1 && problem.tries <= 3);
            // A mark agrees with the tries: ○ at the first, × only at the third.
            FUZZ_CHECK(problem.outcome != Mark::RightFirst || problem.tries == 1);
            FUZZ_CHECK(problem.outcome != Mark::RightLater || problem.tries > 1);
            FUZZ_CHECK(problem.outcome != Mark::GivenUp || problem.tries == 3);
            FUZZ_CHECK(problem.seconds <= 43200);
            FUZZ_CHECK(isValidUtf8(file.problemText(problem)));
            for (int i = 0; i < problem.tries; ++i)
                FUZZ_CHECK(isValidUtf8(file.answer(problem, i)));
            answerLines += problem.tries;
        }
    }
    // Every problem belongs to exactly one set.
    FUZZ_CHECK(problems == file.problems.size());
    // No line counts twice: the answers read and the lines left out are lines of the file.
    FUZZ_CHECK(answerLines + file.issues.unreadLines() <= reportLineCount(bytes));
    FUZZ_CHECK(file.issues.empty == bytes.empty());
    return 0;
}
