// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/record_file.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The file systems (devices) that a lane's two folders lay on when the lane started: nothing
// before its first Start, or where a folder could not be looked at.
struct LaneMedia {
    std::optional<std::uint64_t> record;
    std::optional<std::uint64_t> copy;
};

// One lane's files as its writers find them: the record file and copy file as configured text
// (folder text + file name), relative texts being taken from the program's folder, and the media
// of its Start. A folder found on another file system than at Start is a medium gone: that is
// what a share that dropped leaves behind, its empty mount point, where a line must not go. It
// counts as back once the lane's file is found in it again (the share mounted again), and that
// file system is the lane's from then on.
struct LaneFiles {
    std::filesystem::path programFolder;
    std::string record;
    std::string copy; // empty: no copies
    LaneMedia& media;
};

// The lanes' record files: each writer adds what went wrong to faults, in the order it happened.
// A text that names a medium this system does not have fails like a missing medium.
namespace LaneRecords {
std::optional<std::filesystem::path> locate(const std::string& fileText, const std::filesystem::path& programFolder);

// Start: the header line goes to the end of the record file (an existing one is never emptied)
// and replaces the copy file's lines; then the lane's media are those of its two folders. True
// when the line stands in both files; false when it stands in neither, as the line the copy
// cannot take is cut back out of the record. Should even that cut fail, it stands in the record
// alone: a copy may lack lines of its record, never hold more.
bool writeStart(const LaneFiles& files, const std::function<std::string()>& line, RecordFaults& faults);

// A level start or a menu return: the line appended to both files, taken back as at Start. The
// line is made afresh for each file.
bool writeEvent(const LaneFiles& files, const std::function<std::string()>& line, RecordFaults& faults);

// The check's two halves: its record file held open, and its line appended to the copy file.
bool openRecord(const LaneFiles& files, OpenRecordFile& record, RecordFaults& faults);
bool appendCopy(const LaneFiles& files, std::string_view line, RecordFaults& faults);
} // namespace LaneRecords
