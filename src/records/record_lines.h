// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lines of a learning-record file and the names of record and copy files.
// Lines come without their line end; a CR or LF inside any field becomes one
// blank, so that a field can never break its line.

#include <string>
#include <string_view>

std::string headerLine(std::string_view name);
std::string levelStartLine(int level, std::string_view timeText); // level 1 to 10
std::string menuReturnLine(std::string_view timeText);
std::string answerLine(std::string_view problemText, std::string_view typed, bool right, long total, long spent);

// Decimal digits with no sign and no padding: a negative value loses its minus.
std::string recordNumber(long value);

// The pupil name made safe as part of one file name: separators, control
// characters and characters that file systems refuse become "_", and the
// result is at most kFileNamePartMaxBytes bytes. The header line keeps the
// name as typed.
inline constexpr std::size_t kFileNamePartMaxBytes = 150;
std::string fileNamePart(std::string_view name);

// The file names are joined to the folder with no separator. A file name that
// Windows would open as a device (CON.dat, CON.X_1211_1435.REC: what stands
// before the first dot is CON, PRN, AUX, NUL, COM1, ...) gets a "_" in front;
// CON_1211_1435.REC is an ordinary name and stays as it is.
// folder + name part + "_" + mmdd + "_" + hhmm + ".REC"
std::string recordFileName(std::string_view folder, std::string_view name, std::string_view dateText /*yyyy/mm/dd*/,
                           std::string_view timeText /*hh:mm:ss*/);
// folder + name part + ".dat"
std::string copyFileName(std::string_view folder, std::string_view name);
