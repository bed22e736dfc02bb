// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_paths.h"

#include "records/utf8_path.h"

#include <string>

#ifndef _WIN32
namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace
#endif

bool isRelativeRecordText(std::string_view text)
{
#ifdef _WIN32
    const std::filesystem::path path = pathFromUtf8(text);
    return !path.has_root_name() && !path.has_root_directory();
#else
    const bool drive = text.size() >= 2 && isAsciiLetter(text[0]) && text[1] == ':';
    return !drive && (text.empty() || (text[0] != '/' && text[0] != '\\'));
#endif
}

std::optional<std::filesystem::path> resolveRecordPath(std::string_view text,
                                                       const std::filesystem::path& programFolder)
{
    // A NUL would cut the name short in the operating system's calls.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    if (text.empty()) {
        return programFolder;
    }
#ifdef _WIN32
    std::filesystem::path path = pathFromUtf8(text);
    // Drive letters are real here; "A:x" and "\x" keep their drive's meaning.
    return path.is_relative() ? programFolder / path : path;
#else
    if (text.size() >= 2 && isAsciiLetter(text[0]) && text[1] == ':') {
        return std::nullopt;
    }
    std::string native(text);
    for (char& c : native) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::filesystem::path path(native);
    return path.is_absolute() ? path : programFolder / path;
#endif
}
