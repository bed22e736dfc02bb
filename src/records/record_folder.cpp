// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_folder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

// Lowers only A to Z, so the bytes of a multibyte UTF-8 character pass through unchanged.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), asciiLower);
    return text;
}

} // namespace

// The last four bytes are compared with ".rec" after lowering each, so "TARO_1211_1435.REC"
// matches; a name shorter than the extension never does.
bool isRecordFileName(std::string_view name)
{
    constexpr std::string_view extension = ".rec";
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                      [](char want, char c) { return want == asciiLower(c); });
}

std::vector<std::string> orderedRecordFileNames(std::vector<std::string> names)
{
    // Each name with its sort key: the name in lower case, then the name itself.
    std::vector<std::pair<std::string, std::string>> keyed;
    for (std::string& name : names)
        if (isRecordFileName(name))
            keyed.emplace_back(lowerCase(name), std::move(name));
    // Pairs sort by the lower-case key first, keeping "Abc" and "abc" together; the name itself
    // then breaks ties in a fixed order.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> ordered;
    for (auto& [key, name] : keyed)
        ordered.push_back(std::move(name));
    return ordered;
}

std::optional<std::vector<std::string>> recordFileNames(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    std::vector<std::string> names;
    // An error while stepping through the folder makes the whole listing fail below, not just a
    // shorter list.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code unreadable; // an entry that cannot be examined is left out
        if (!entries->is_regular_file(unreadable))
            continue;
        // u8string gives the name in UTF-8 on every system, copied byte for byte into the
        // std::string.
        const std::u8string name = entries->path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    if (error)
        return std::nullopt;
    return orderedRecordFileNames(std::move(names));
}

std::string readUpTo(const std::filesystem::path& file, std::size_t limit, std::error_code& error)
{
    std::string bytes;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error)
        return bytes;
    if (!std::filesystem::is_regular_file(status)) {
        error = std::make_error_code(std::errc::not_supported);
        return bytes;
    }
    // Cleared so that a leftover errno is not reported; EIO stands in when opening sets none.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::error_code(errno ? errno : EIO, std::generic_category());
        return bytes;
    }
    std::error_code sizeError;
    // The size only reserves room; if it cannot be had, reading goes on anyway, and a file that
    // grew meanwhile still stops at limit.
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    if (!sizeError)
        bytes.reserve(std::size_t(std::min<std::uintmax_t>(size, limit)));
    std::array<char, 1 << 16> chunk;
    while (bytes.size() < limit) {
        // Each read asks for no more than is left below limit: a limit of 100001 reads 65536
        // bytes, then 34465.
        in.read(chunk.data(), std::streamsize(std::min(chunk.size(), limit - bytes.size())));
        bytes.append(chunk.data(), std::size_t(in.gcount()));
        if (in.bad())
            error = std::make_error_code(std::errc::io_error);
        // End of file sets failbit too, ending the loop with no error; only badbit is reported as
        // io_error.
        if (!in)
            break;
    }
    return bytes;
}

std::string_view wholeLinesWithin(std::string_view bytes, std::size_t limit)
{
    if (bytes.size() <= limit)
        return bytes;
    const std::string_view within = bytes.substr(0, limit);
    // With limit 10, "ab\r\ncd\r\nefgh" is cut to "ab\r\ncd\r\nef", whose last CR stands at 6,
    // giving "ab\r\ncd"; with no CR the cut stays at limit.
    const std::size_t lastCr = within.rfind('\r');
    return lastCr == std::string_view::npos ? within : within.substr(0, lastCr);
}
