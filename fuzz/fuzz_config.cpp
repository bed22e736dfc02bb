// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// RECDRV.DAT reading on arbitrary bytes.

#include "fuzz_support.h"
#include "records/config.h"
#include "records/cp932.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::string_view kLineEnds[] = {"\r\n", "\n", "\r"};

void checkField(const std::string& field)
{
    FUZZ_CHECK(isValidUtf8(field));
    FUZZ_CHECK(field.find_first_of("\r\n") == std::string::npos);
}

// Bytes with every CR and LF taken out: one line's worth.
std::string oneLine(std::string_view bytes)
{
    std::string line;
    for (const char ch : bytes)
        if (ch != '\r' && ch != '\n')
            line += ch;
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = bytesOf(data, size);

    const RecordConfig config = parseRecordConfig(bytes);
    checkField(config.recordDrive);
    checkField(config.copyFolder);
    if (bytes.empty()) {
        FUZZ_CHECK(config.recordDrive == "A:\\");
        FUZZ_CHECK(config.copyFolder.empty());
    }

    // The input cut into two lines, each with any of the line ends, and anything after them:
    // the two lines are read back as written, and what follows them counts for nothing.
    if (size < 3)
        return 0;
    const std::string_view firstEnd = kLineEnds[data[0] % 3];
    const std::string_view secondEnd = kLineEnds[data[1] % 3];
    const std::string_view rest = bytes.substr(2);
    const std::size_t firstSize = data[2] % rest.size();
    const std::size_t secondSize = rest.size() - firstSize;
    const std::string first = oneLine(rest.substr(0, firstSize));
    const std::string second = oneLine(rest.substr(firstSize, secondSize / 2));
    const std::string_view trailer = rest.substr(firstSize + secondSize / 2);
    if (firstEnd == "\r" && second.empty() && secondEnd == "\n")
        return 0; // CR and LF side by side are one line end, not two

    std::string file = first;
    file += firstEnd;
    file += second;
    file += secondEnd;
    file += trailer;
    const RecordConfig read = parseRecordConfig(file);
    FUZZ_CHECK(read.recordDrive == fromCp932(first));
    FUZZ_CHECK(read.copyFolder == fromCp932(second));
    return 0;
}
