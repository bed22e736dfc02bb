// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/config.h"

#include "records/cp932.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Takes the next line off the front of rest, without its end; nothing when
// rest is empty, so a last line end adds no empty line.
std::optional<std::string_view> takeLine(std::string_view& rest)
{
    if (rest.empty()) {
        return std::nullopt;
    }
    // Both CR and LF can end a line, so whichever comes first ends this one.
    const std::size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        const std::string_view line = rest;
        rest = {};
        return line;
    }
    const std::string_view line = rest.substr(0, end);
    // A CR followed at once by LF is one line end; any other CR or LF is one end by itself, so
    // "a\r\rb" gives "a", an empty line, then "b".
    const bool crLf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crLf ? 2 : 1));
    return line;
}

} // namespace

RecordConfigLines recordConfigLines(std::string_view bytes)
{
    RecordConfigLines lines;
    // The copy line is looked for only after a first line was found.
    if (const auto line = takeLine(bytes)) {
        lines.recordFolder = fromCp932(*line);
        if (const auto second = takeLine(bytes)) {
            lines.copyFolder = fromCp932(*second);
        }
    }
    return lines;
}

RecordConfig parseRecordConfig(std::string_view bytes)
{
    RecordConfigLines lines = recordConfigLines(bytes);
    RecordConfig config;
    // A first line that is there but empty still replaces the default, so a file holding only
    // "\r\n" gives an empty record drive, not the floppy drive.
    if (lines.recordFolder) {
        config.recordDrive = std::move(*lines.recordFolder);
    }
    if (lines.copyFolder) {
        config.copyFolder = std::move(*lines.copyFolder);
    }
    return config;
}

std::optional<std::string> iniValue(std::string_view bytes, std::string_view key)
{
    // This is the UTF-8 byte-order mark, dropped only at the very start of the bytes.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    constexpr std::string_view kBlanks = " \t";
    // A line of blanks alone trims to an empty view; otherwise the length runs from the first
    // non-blank to the last one.
    const auto trim = [&](std::string_view text) {
        const std::size_t first = text.find_first_not_of(kBlanks);
        if (first == std::string_view::npos) {
            return std::string_view();
        }
        return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    };
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    std::optional<std::string> value;
    // Lines before any section header count as if they were in [General].
    bool inGeneral = true;
    while (const auto rawLine = takeLine(bytes)) {
        const std::string_view line = trim(*rawLine);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // The header is compared whole after trimming, so "[general]" or "[ General ]" starts
            // some other section and its keys are skipped.
            inGeneral = line == "[General]";
            continue;
        }
        const std::size_t equals = line.find('=');
        // The key is compared after trimming and with its case kept.
        if (!inGeneral || equals == std::string_view::npos || trim(line.substr(0, equals)) != key) {
            continue;
        }
        std::string_view text = trim(line.substr(equals + 1));
        // Quotes are dropped only when the value both starts and ends with one; a lone '"' stays
        // as it is.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
            text = text.substr(1, text.size() - 2);
        }
        // Every matching line overwrites the value, which is how the last one counts.
        value = std::string(text);
    }
    return value;
}

SettingsFileReading readSettingsFile(const std::filesystem::path& file)
{
    try {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(file, error);
        // A path that is missing, a non-folder on the way, a status that reads as not found, or a
        // folder all mean the file is not there, so nothing is returned with no error.
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
            (!error && !std::filesystem::exists(status)) || std::filesystem::is_directory(status)) {
            return {};
        }
        if (error) {
            return {std::nullopt, error}; // a folder on the way that may not be searched
        }
        if (!std::filesystem::is_regular_file(status)) {
            // A pipe or a device: opening it could wait for ever.
            return {std::nullopt, std::make_error_code(std::errc::invalid_argument)};
        }
        // errno is cleared first so that a failure is not reported with an older value; EIO stands
        // in when the stream fails and leaves errno at 0.
        errno = 0;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            return {std::nullopt, std::error_code(errno ? errno : EIO, std::generic_category())};
        }
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Only badbit is treated as a failed read; reaching the end of the file is the normal way
        // out.
        if (in.bad()) {
            return {std::nullopt, std::error_code(errno ? errno : EIO, std::generic_category())};
        }
        return {std::move(bytes), {}};
    } catch (...) {
        return {std::nullopt, std::make_error_code(std::errc::io_error)};
    }
}

std::optional<std::string> readConfigBytes(const std::filesystem::path& file)
{
    try {
        std::error_code error;
        // With an error code, a failed check reads as not a folder, and the open below decides
        // instead.
        if (std::filesystem::is_directory(file, error)) {
            return std::nullopt;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            // A read broken off halfway: only the lines that were read whole count.
            const std::size_t lastEnd = bytes.find_last_of("\r\n");
            // Everything up to and including the last line end is kept: "A\r\nB" cut off becomes
            // "A\r\n".
            bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        }
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

RecordConfig readRecordConfig(const std::filesystem::path& file)
{
    try {
        // A file that cannot be read parses as no bytes, which leaves both settings at their
        // defaults.
        return parseRecordConfig(readConfigBytes(file).value_or(std::string()));
    } catch (...) {
        return {};
    }
}
