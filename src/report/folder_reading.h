// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a whole folder of record files, on several threads, with a cache of the readings
// that is keyed by each file's name, size and time, so that a second opening reads only the
// files that changed.

#include "report/record_reading.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace report {

struct ClassParts; // report/class_parts.h

// One record file of a folder and its reading.
struct FolderFile {
    std::string name; // UTF-8, without the folder
    std::uint64_t size = 0;
    std::int64_t modified = 0; // the file's time in the file system's own ticks
    RecordFile reading;
};

struct FolderReading {
    enum class Status {
        Read,
        Unlisted,  // the folder is missing, not a folder, or cannot be listed
        Cancelled, // stopped on request: files is empty
    };
    Status status = Status::Unlisted;
    std::vector<FolderFile> files; // every .REC file (in any letter case), sorted by name
    std::size_t filesRead = 0;     // read from the disk; the others came from the cache
    bool cacheOutdated = false;    // files were read or are gone: keepInCache has work to do
    // The class's figures by pupil, of every file (Status::Read only): those of the cache, worked
    // out again for the pupils whose files changed.
    std::shared_ptr<const ClassParts> parts;
    // Why a cache file that is there was not used; empty when it was, or when there is none.
    std::string cacheUnused;
};

struct ReadOptions {
    std::filesystem::path cacheFile; // empty: no cache
    unsigned threads = 0;            // 0: two for each processor, as a network folder keeps a thread waiting
    // Called now and then from the reading threads with the files done and the files to read.
    std::function<void(std::size_t done, std::size_t total)> progress;
    const std::atomic<bool>* cancel = nullptr; // set it to stop reading as soon as possible
};

// How long after its last change a file counts as still being written: its last line without an
// end waits for the rest meanwhile, and is read as it is after. Five minutes, as the file's time
// comes from the computer that wrote it, whose clock may be a few minutes off.
inline constexpr std::chrono::minutes kStillBeingWritten{5};

// Lists the folder's record files (entries whose name ends in .rec in any letter case, folders
// left out; the copies, .dat, are not record files), takes each unchanged one from the cache and
// reads the rest. Every entry that cannot be read is listed with its FileTrouble: a broken link, a
// pipe, a file this account may not read, one that is no record file. An entry removed while the
// folder is read is left out.
FolderReading readFolder(const std::filesystem::path& folder, const ReadOptions& options = {});

// Writes the cache anew when the reading changed it. Apart from readFolder, so that the figures
// can show first; a cache that is not written only costs the next opening time. False when it
// had to be written and could not be.
bool keepInCache(const std::filesystem::path& folder, const ReadOptions& options, const FolderReading& reading);

// The names of the folder's record files, sorted, as readFolder lists them; nothing when the
// folder cannot be listed.
std::optional<std::vector<std::string>> recordFileNames(const std::filesystem::path& folder);

// A record file's size now; nothing when it is gone or no regular file.
std::optional<std::uint64_t> recordFileSize(const std::filesystem::path& folder, const std::string& name);

// One file of a folder read again as readFolder reads it, with its bytes and the day it was last
// written, from which lanesAtWork tells what its pupils are doing now.
struct FreshFile {
    FolderFile file;
    std::string bytes;
    std::chrono::year_month_day written;
    bool gone = false; // removed: the folder no longer lists it
};
FreshFile readFolderFile(const std::filesystem::path& folder, const std::string& name);

// Where the readings of a folder are kept in a cache folder: one file per folder, named after
// the folder's full path.
std::filesystem::path cacheFileFor(const std::filesystem::path& cacheFolder, const std::filesystem::path& folder);

} // namespace report
