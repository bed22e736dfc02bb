// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_lines.h"

#include "problems/drill_facts.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

constexpr std::string_view kHeaderStart = "ミルテカ '";
constexpr std::string_view kLevelTag = "レベル";
constexpr std::string_view kLevelStartText = ",'スタート','";
// A menu return always carries the tag of level 1, whatever level the lane was on.
constexpr std::string_view kMenuReturnStart = "レベル01,'メニューへもどる','";
constexpr std::string_view kRecordExtension = ".REC";
constexpr std::string_view kCopyExtension = ".dat";

// Appends a field; a CR or LF in it would end the line early in a reader.
void appendField(std::string& line, std::string_view field)
{
    for (const char c : field) {
        line += (c == '\r' || c == '\n') ? ' ' : c;
    }
}

// Characters that leave the folder or that a file system (FAT or NTFS
// included) refuses in a name. Only ASCII, so a byte-wise test on UTF-8 is safe.
bool unsafeInFileName(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
}

// Names that Windows opens as a device, whatever follows a dot.
constexpr std::string_view kDeviceNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "CONIN$", "CONOUT$", "COM0", "COM1", "COM2", "COM3", "COM4",
    "COM5", "COM6", "COM7", "COM8", "COM9",   "COM¹",    "COM²", "COM³", "LPT0", "LPT1", "LPT2",
    "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",   "LPT8",    "LPT9", "LPT¹", "LPT²", "LPT³",
};

bool isDeviceName(std::string_view part)
{
    // Windows looks at the text before the first dot, with trailing blanks ignored.
    std::string_view base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    const auto sameIgnoringCase = [base](std::string_view device) {
        return std::equal(base.begin(), base.end(), device.begin(), device.end(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        });
    };
    return std::any_of(std::begin(kDeviceNames), std::end(kDeviceNames), sameIgnoringCase);
}

// Cuts UTF-8 text to at most maxBytes without splitting a character.
void capUtf8(std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return;
    }
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

// A file name that Windows would open as a device gets a "_" in front.
std::string notADevice(std::string fileName)
{
    if (isDeviceName(fileName)) {
        fileName.insert(fileName.begin(), '_');
    }
    return fileName;
}

// Characters [pos, pos + count) of text, or what there is of them.
std::string_view piece(std::string_view text, std::size_t pos, std::size_t count)
{
    return pos < text.size() ? text.substr(pos, count) : std::string_view();
}

} // namespace

std::string headerLine(std::string_view name)
{
    std::string line(kHeaderStart);
    appendField(line, name);
    line += '\'';
    return line;
}

std::string levelStartLine(int level, std::string_view timeText)
{
    std::string line(kLevelTag);
    if (level >= 0 && level < 10) {
        line += '0';
    }
    line += std::to_string(level);
    line += kLevelStartText;
    appendField(line, timeText);
    line += '\'';
    return line;
}

std::string menuReturnLine(std::string_view timeText)
{
    std::string line(kMenuReturnStart);
    appendField(line, timeText);
    line += '\'';
    return line;
}

std::string answerLine(std::string_view problemText, std::string_view typed, bool right, long total, long spent)
{
    std::string line = "'";
    appendField(line, problemText);
    line += "','";
    appendField(line, typed);
    line += "',";
    line += right ? kRightAnswerMark : kWrongAnswerMark;
    line += ',';
    line += recordNumber(total);
    line += ',';
    line += recordNumber(spent);
    line += '\'';
    return line;
}

std::string recordNumber(long value)
{
    // The magnitude in unsigned arithmetic, so that the most negative value works too.
    const unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    return std::to_string(magnitude);
}

std::string fileNamePart(std::string_view name)
{
    std::string part;
    part.reserve(name.size() + 1);
    for (const char c : name) {
        part += unsafeInFileName(c) ? '_' : c;
    }
    capUtf8(part, kFileNamePartMaxBytes);
    return part;
}

std::string recordFileName(std::string_view folder, std::string_view name, std::string_view dateText,
                           std::string_view timeText)
{
    const std::size_t dayPos = dateText.size() >= 2 ? dateText.size() - 2 : 0;
    std::string file = fileNamePart(name);
    file += '_';
    file += piece(dateText, 5, 2);      // month
    file += piece(dateText, dayPos, 2); // day
    file += '_';
    file += piece(timeText, 0, 2); // hour
    file += piece(timeText, 3, 2); // minute
    file += kRecordExtension;
    return std::string(folder) + notADevice(std::move(file));
}

std::string copyFileName(std::string_view folder, std::string_view name)
{
    std::string file = fileNamePart(name);
    file += kCopyExtension;
    return std::string(folder) + notADevice(std::move(file));
}
