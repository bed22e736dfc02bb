// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/config.h"

#include "records/cp932.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace {

// Takes the next line off the front of rest, without its end; nothing when
// rest is empty, so a last line end adds no empty line.
std::optional<std::string_view> takeLine(std::string_view& rest)
{
    if (rest.empty()) {
        return std::nullopt;
    }
    const std::size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        const std::string_view line = rest;
        rest = {};
        return line;
    }
    const std::string_view line = rest.substr(0, end);
    const bool crLf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crLf ? 2 : 1));
    return line;
}

} // namespace

RecordConfig parseRecordConfig(std::string_view bytes)
{
    RecordConfig config;
    if (const auto line = takeLine(bytes)) {
        config.recordDrive = fromCp932(*line);
        if (const auto second = takeLine(bytes)) {
            config.copyFolder = fromCp932(*second);
        }
    }
    return config;
}

std::optional<std::string> readConfigBytes(const std::filesystem::path& file)
{
    try {
        std::error_code error;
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
        return parseRecordConfig(readConfigBytes(file).value_or(std::string()));
    } catch (...) {
        return {};
    }
}
