// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/line_reader.h"

#include "records/cp932.h"

namespace {

// Calls take(line) for every line of bytes; the one place of the rule for what ends a line.
template <typename Take> void forEachRecordLine(std::string_view bytes, Take take)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t cr = bytes.find('\r', start);
        if (cr == std::string_view::npos) {
            take(bytes.substr(start));
            return;
        }
        take(bytes.substr(start, cr - start));
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
}

} // namespace

std::vector<std::string_view> splitRecordLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    forEachRecordLine(bytes, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::string viewerText(std::string_view bytes)
{
    // One decoding pass over the whole file: CR and LF bytes never occur inside
    // a double-byte character of code page 932, so the lines of the decoded
    // text are the decoded lines of the file.
    const std::string decoded = fromCp932(bytes);
    std::string text;
    text.reserve(decoded.size() + decoded.size() / 16 + 2);
    forEachRecordLine(decoded, [&text](std::string_view line) {
        text += line;
        text += "\r\n";
    });
    return text;
}
