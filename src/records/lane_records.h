// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Platform;

// The record files of the lanes are kept as configured text (folder text + file name);
// these find where such a text lies and write a line there. A text that names a medium this
// system does not have fails like a missing medium.
namespace LaneRecords {
std::optional<std::filesystem::path> locate(const std::string& fileText, Platform& platform);
bool append(const std::string& fileText, std::string_view line, Platform& platform);
bool rewrite(const std::string& fileText, std::string_view line, Platform& platform);

// How an event's line goes into the copy file: after its lines, or in place of them (Start).
enum class CopyWrite { Append, Rewrite };

// Writes one event of a lane: its line to the record file, then (unless copyFileText is empty)
// to the copy file, with the line made afresh for each. True when the event stands in the
// record; false when it stands in neither file, as a line the copy cannot take is cut back out
// of the record. Should even that cut fail, the event stands in the record alone: a copy may
// lack lines of its record, never hold more.
bool writeEvent(const std::string& recordFileText, const std::string& copyFileText, CopyWrite copyWrite,
                const std::function<std::string()>& line, Platform& platform);
} // namespace LaneRecords
