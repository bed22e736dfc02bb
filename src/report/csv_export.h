// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report's spreadsheet files: CSV in UTF-8 with a byte-order mark (without it the common
// spreadsheets take the text for the system's code page), every field quoted, CR LF after each
// row.

#include "report/figures.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One quoted field: quotes inside are doubled. A text that begins like a formula (=, +, -, @,
// a tab or a line end) gets a leading apostrophe, so that a spreadsheet shows it and never
// runs it: pupils' names and answers are typed by anyone.
std::string csvField(std::string_view text);

// The class table: name, date last active, then for each level 1 to 10 its problems done, the
// shares right at the first try and given up (percent, one decimal) and the median seconds.
std::string classTableCsv(const std::vector<PupilRow>& rows);

// Every problem of the sets the filter admits, one row each, by pupil, date and time: pupil,
// date, start time of the set, level, problem, tries, each answer, result (○, △, ×, 途中), seconds,
// and the kinds of its wrong answers.
void writeProblemsCsv(std::ostream& out, const std::vector<FolderFile>& files, const Filter& filter);

} // namespace report
