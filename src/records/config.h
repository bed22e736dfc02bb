// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// RECDRV.DAT, the file beside the program that names the record folder and
// the copy folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The record folder when RECDRV.DAT names none: the floppy drive.
inline const std::string kDefaultRecordDrive = "A:\\";

struct RecordConfig {
    std::string recordDrive = kDefaultRecordDrive; // line 1: the text put in front of every record file name
    std::string copyFolder; // line 2: the text put in front of every copy file name; empty = no copies
};

// Reads the file's bytes (code page 932). A line ends at CR LF, LF or CR; the
// last line may lack its end. Lines are used unchanged; a line that is not
// there leaves its default, and lines after the second are ignored.
RecordConfig parseRecordConfig(std::string_view bytes);

// The file's bytes; nothing when it does not open or is a folder. A read broken off part
// way keeps the lines that were read whole. Never throws.
std::optional<std::string> readConfigBytes(const std::filesystem::path& file);

// Reads the file; any failure (missing, unreadable, a folder) leaves what was
// not read at its default. Never throws.
RecordConfig readRecordConfig(const std::filesystem::path& file);
