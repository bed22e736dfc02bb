// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lane/clock.h"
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

// One lane's files: the record file and copy file as configured text (folder text + file name),
// relative texts being taken from the program's folder, and the media of its Start. A folder
// found on another file system than at Start is a medium gone: that is what a share that dropped
// leaves behind, its empty mount point, where a line must not go. It counts as back once the
// lane's file is found in it again (the share mounted again), and that file system is the lane's
// from then on.
struct LaneFiles {
    std::string record;
    std::string copy; // empty: no copies
    LaneMedia media;
};

// What one event of a lane writes: one line, to the end of the record file and of the copy file.
// Both files get it or neither does: a line the copy cannot take is taken back out of the record.
// Should even that fail, it stands in the record alone: a copy may lack lines of its record,
// never hold more. An existing record file is never emptied.
struct LaneWrite {
    enum class Kind {
        Start,  // the copy file is emptied before its line, and the lane's media are noted afresh
        Event,  // a level start or a menu return
        Answer, // the record file is opened first and held open for the line
    };
    Kind kind = Kind::Event;
    // The line; for an answer with nothing typed, none: the record file is only opened, so
    // that a missing medium fails the press whatever was typed.
    std::optional<std::string> line;
    // A line that carries the time of day instead: made for each file from the clock as that
    // file is written, so that each file's line tells when it was written there.
    std::function<std::string(std::string_view timeOfDay)> timedLine;
    int attempts = 1; // a write that fails is made again, up to this many times in all
    std::filesystem::path programFolder;
    LaneFiles files;
};

// What came of a write, for the lane to take back.
struct WriteOutcome {
    bool written = false;
    // Of the last attempt: after a success, what the copy lacks, if anything; last, a lock on the
    // record file that could not be had.
    RecordFaults faults;
    LaneMedia media; // the lane's media from now on
};

// Writes one event's line into both of the lane's files or into neither. It touches nothing but
// the two files and what it is given, so that it may run wherever the files can be waited for.
// A text that names a medium this system does not have fails like a missing medium.
WriteOutcome writeLaneEvent(const LaneWrite& write, Clock& clock);

// Whether a folder lies in a mount point that the system names and that has nothing mounted on it
// now; the platform knows its mount table. Called where the write runs.
using EmptyMountPointTest = std::function<bool(const std::filesystem::path& folder)>;

// A Start's folder that lies in an empty mount point, as the Start's fault: what the Start would
// write there, the school's server would never see.
std::optional<RecordFault> emptyMountPointFault(const LaneWrite& write, const EmptyMountPointTest& isEmptyMountPoint);

// As above, a Start into an empty mount point failing with its fault and writing nothing. Every
// view of a lane writes through this one.
WriteOutcome writeLaneEvent(const LaneWrite& write, Clock& clock, const EmptyMountPointTest& isEmptyMountPoint);

// The file a configured text names, relative texts being taken from the program's folder.
std::optional<std::filesystem::path> locateRecordFile(const std::string& fileText,
                                                      const std::filesystem::path& programFolder);
