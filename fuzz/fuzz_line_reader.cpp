// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer's line reader and code page 932 decoding on arbitrary file bytes.

#include "fuzz_support.h"
#include "records/cp932.h"
#include "records/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The file with every CR LF pair made a lone CR, so that each CR is exactly one line end.
std::string crEnds(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += bytes[i];
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = bytesOf(data, size);
    const std::vector<std::string_view> lines = splitRecordLines(bytes);

    // One line per CR, plus the last line when it lacks its end; and the lines, joined by
    // CR, give back the file with its CR LF pairs made lone CRs.
    const std::string ends = crEnds(bytes);
    const bool lastUnended = !ends.empty() && ends.back() != '\r';
    const auto crCount = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r'));
    FUZZ_CHECK(lines.size() == crCount + (lastUnended ? 1 : 0));
    std::string joined;
    for (const std::string_view line : lines) {
        FUZZ_CHECK(line.find('\r') == std::string_view::npos);
        joined += line;
        joined += '\r';
    }
    if (lastUnended)
        joined.pop_back();
    FUZZ_CHECK(joined == ends);

    // The viewer's text is the decoded lines, each followed by CR LF: decoding the whole file
    // at once must give what decoding line by line gives.
    const std::string text = viewerText(bytes);
    FUZZ_CHECK(isValidUtf8(text));
    std::string byLine;
    for (const std::string_view line : lines) {
        byLine += fromCp932(line);
        byLine += "\r\n";
    }
    FUZZ_CHECK(text == byLine);
    FUZZ_CHECK(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) == lines.size());
    return 0;
}
