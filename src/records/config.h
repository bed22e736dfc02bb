// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// RECDRV.DAT, the file beside the program that names the record folder and
// the copy folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The record folder when RECDRV.DAT names none: the floppy drive.
inline const std::string kDefaultRecordDrive = "A:\\";

struct RecordConfig {
    std::string recordDrive = kDefaultRecordDrive; // line 1: the text put in front of every record file name
    std::string copyFolder; // line 2: the text put in front of every copy file name; empty = no copies
};

// The two lines of the file, each nothing when the file has no such line. Reads the file's bytes
// (code page 932). A line ends at CR LF, LF or CR; the last line may lack its end, and a last
// line end starts no further line. Lines are used unchanged; lines after the second are ignored.
struct RecordConfigLines {
    std::optional<std::string> recordFolder;
    std::optional<std::string> copyFolder;
};
RecordConfigLines recordConfigLines(std::string_view bytes);

// The lines as above; a line that is not there leaves its default.
RecordConfig parseRecordConfig(std::string_view bytes);

// The value of key in a settings file in INI form (UTF-8, with or without a byte-order mark):
// a line key=value, before any section or in [General]; blanks around either side and quotes
// around the value are dropped; lines starting with ; or # are comments. The last such line
// counts. Nothing when no line sets the key.
std::optional<std::string> iniValue(std::string_view bytes, std::string_view key);

// A settings file as it was found: its bytes; or nothing, with no error, when it is not there
// (a folder in its place counts as not there); or nothing with the system's error when it is
// there and cannot be read whole (no permission, a read broken off part way, a pipe or a device
// in its place).
struct SettingsFileReading {
    std::optional<std::string> bytes;
    std::error_code error;
};
SettingsFileReading readSettingsFile(const std::filesystem::path& file);

// The file's bytes; nothing when it does not open or is a folder. A read broken off part
// way keeps the lines that were read whole. Never throws.
std::optional<std::string> readConfigBytes(const std::filesystem::path& file);

// Reads the file; any failure (missing, unreadable, a folder) leaves what was
// not read at its default. Never throws.
RecordConfig readRecordConfig(const std::filesystem::path& file);
