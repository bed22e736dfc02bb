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
// characters and characters that file systems refuse become "_", a Windows
// device name gets a "_" in front, and the result is at most
// kFileNamePartMaxBytes bytes. The header line keeps the name as typed.
inline constexpr std::size_t kFileNamePartMaxBytes = 150;
std::string fileNamePart(std::string_view name);

// folder + name part + "_" + mmdd + "_" + hhmm + ".REC", joined with no separator.
std::string recordFileName(std::string_view folder, std::string_view name, std::string_view dateText /*yyyy/mm/dd*/,
                           std::string_view timeText /*hh:mm:ss*/);
// folder + name part + ".dat"
std::string copyFileName(std::string_view folder, std::string_view name);
