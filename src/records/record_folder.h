// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Reading the record folder back, for the records viewer.

// A record file is one whose name ends in ".rec" in any letter case.
bool isRecordFileName(std::string_view name);

// The record file names among names, sorted by name ignoring case, so that each pupil's files
// stand together in the order of their date and time (NAME_MMDD_HHMM).
std::vector<std::string> orderedRecordFileNames(std::vector<std::string> names);

// The names (UTF-8, without folder) of the record files in a folder, ordered as above.
// std::nullopt when the folder cannot be listed.
std::optional<std::vector<std::string>> recordFileNames(const std::filesystem::path& folder);

// At most limit bytes of a file: what could be read, with error set when not all of it could
// (empty when the file cannot be opened; not_supported when it is not a regular file). Only a
// regular file is opened, so a name that meanwhile became a pipe or a device cannot block.
std::string readUpTo(const std::filesystem::path& file, std::size_t limit, std::error_code& error);

// The bytes shown of a file read up to limit + 1 bytes: all of them when they fit in limit,
// else the whole lines (up to the last CR) within limit.
std::string_view wholeLinesWithin(std::string_view bytes, std::size_t limit);
