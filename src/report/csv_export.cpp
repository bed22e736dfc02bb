// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csv_export.h"

#include "report/mistakes.h"
#include "report/report_texts.h"

#include <algorithm>
#include <tuple>

namespace report {

namespace {

// Every row ends in CR LF, whatever the platform, and appendRow adds it after the last field.
constexpr std::string_view kRowEnd = "\r\n";

// Joins the fields with commas, each quoted by csvField; an empty vector still gives a row of just
// CR LF.
void appendRow(std::string& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += csvField(fields[i]);
    }
    out += kRowEnd;
}

// The part as a percent of the whole, formatted by decimalText; whole must not be zero, which is
// why classTableCsv checks done before calling it. Example: 7 of 9 gives 77.77…, before
// formatting.
std::string shareField(std::uint32_t part, std::uint32_t whole) { return decimalText(100.0 * part / whole); }

} // namespace

std::string csvField(std::string_view text)
{
    std::string field = "\"";
    // Only the first character is checked, so "a=b" is left alone. The apostrophe goes inside the
    // opening quote, ahead of the text.
    if (!text.empty() && std::string_view("=+-@\t\r\n").find(text.front()) != std::string_view::npos)
        field += '\'';
    for (const char c : text) {
        // Each quote is written twice: the text say "hi" becomes the field "say ""hi""".
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string classTableCsv(const std::vector<PupilRow>& rows)
{
    // The byte-order mark comes before the title row, so it is the first thing in the text.
    std::string out(kByteOrderMark);
    // Two fixed columns, then four per level: the title row has 2 + 4 × kLevels fields. Each pupil
    // row below must push exactly as many, in the same order.
    std::vector<std::string> titles = {std::string(kNameTitle), std::string(kLastDayTitle)};
    for (int level = 1; level <= kLevels; ++level) {
        const std::string prefix = levelTitle(level) + " ";
        titles.push_back(prefix + std::string(kDoneTitle));
        titles.push_back(prefix + std::string(kRightFirstTitle) + "(%)");
        titles.push_back(prefix + std::string(kGivenUpTitle) + "(%)");
        titles.push_back(prefix + std::string(kSecondsTitle));
    }
    appendRow(out, titles);
    for (const PupilRow& row : rows) {
        std::vector<std::string> fields = {row.name, dateText(row.lastDay)};
        for (int level = 1; level <= kLevels; ++level) {
            // The levels array is read from index 1 up; index 0 is never used here.
            const LevelFigures& f = row.levels[static_cast<std::size_t>(level)];
            // With nothing done at a level, four empty fields keep the later levels under their
            // own titles, and shareField is never given a zero whole.
            if (f.done == 0) {
                fields.insert(fields.end(), 4, std::string());
                continue;
            }
            fields.push_back(std::to_string(f.done));
            fields.push_back(shareField(f.rightFirst, f.done));
            fields.push_back(shareField(f.givenUp, f.done));
            fields.push_back(decimalText(f.medianSeconds));
        }
        appendRow(out, fields);
    }
    return out;
}

void writeProblemsCsv(std::ostream& out, const std::vector<FolderFile>& files, const Filter& filter)
{
    struct SetRef {
        const RecordFile* reading;
        const SetEntry* set;
    };
    std::vector<SetRef> sets;
    for (const FolderFile& file : files)
        for (const SetEntry& set : file.reading.sets)
            if (filter.admits(set))
                sets.push_back({&file.reading, &set});
    // Sorted by the name as written, not by pupilKey, so two spellings of one pupil form separate
    // groups. The stable sort keeps file order for sets that tie on pupil, day and start.
    std::stable_sort(sets.begin(), sets.end(), [](const SetRef& a, const SetRef& b) {
        return std::tuple(a.reading->pupil(*a.set), a.set->day, a.set->startSecond) <
               std::tuple(b.reading->pupil(*b.set), b.set->day, b.set->startSecond);
    });

    std::string rows(kByteOrderMark);
    // Twelve titles; each problem row below pushes twelve fields in this order.
    appendRow(rows, {std::string(kNameTitle), std::string(kDateTitle), std::string(kStartTitle),
                     std::string(kLevelTitle), std::string(kProblemTitle), std::string(kTriesTitle),
                     std::string(kAnswerTitle) + "1", std::string(kAnswerTitle) + "2", std::string(kAnswerTitle) + "3",
                     std::string(kResultTitle), std::string(kSecondsColumnTitle), std::string(kMistakesTitle)});
    for (const SetRef& ref : sets) {
        // Worked out once per set and shared by every problem row of that set.
        const std::string name(ref.reading->pupil(*ref.set)), date = dateText(ref.set->day),
                                                              start = timeText(ref.set->startSecond),
                                                              level = std::to_string(ref.set->level);
        for (const ProblemEntry& problem : ref.reading->problemsOf(*ref.set)) {
            std::vector<std::string> fields = {name,
                                               date,
                                               start,
                                               level,
                                               std::string(ref.reading->problemText(problem)),
                                               std::to_string(problem.tries)};
            // Always three answer columns. Example: with 2 tries, answers 0 and 1 are filled and
            // the third is empty. Tries beyond three have no column.
            for (int i = 0; i < 3; ++i)
                fields.push_back(i < problem.tries ? std::string(ref.reading->answer(problem, i)) : std::string());
            const std::string_view mark = markText(problem.outcome);
            // Where markText gives an empty mark, the result column shows kUnfinishedText.
            fields.push_back(std::string(mark.empty() ? kUnfinishedText : mark));
            fields.push_back(std::to_string(problem.seconds));
            fields.push_back(mistakesText(*ref.reading, problem));
            appendRow(rows, fields);
        }
        // Written a set at a time, so that a folder of years never stands in memory as text.
        out << rows;
        // clear keeps the buffer's capacity, so the next set reuses it.
        rows.clear();
    }
    // When no set is admitted, rows still holds the byte-order mark and the title row, so the
    // output always has its header.
    out << rows;
}

} // namespace report
