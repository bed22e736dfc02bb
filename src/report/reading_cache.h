// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cache of a folder's readings: one binary file that holds every file's name, size, time
// and reading, and the class's figures by pupil made of them, so that a second opening of a
// large folder reads and works out only what changed. It is only a copy: a cache that is
// missing, of another folder, of another build or damaged in any way is simply not used.

#include "report/class_parts.h"
#include "report/folder_reading.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace report {

// Writes the cache through a temporary file that replaces the old one whole. False when it
// could not be written; nothing else depends on it.
bool saveReadingCache(const std::filesystem::path& cacheFile, const std::filesystem::path& folder,
                      const std::vector<FolderFile>& files, const ClassParts& parts);

struct CachedReading {
    std::vector<FolderFile> files;           // sorted by name
    std::shared_ptr<const ClassParts> parts; // of those files; nothing when the cache is not used
    std::string unused;                      // why a cache that is there was not used
};

// What is kept for this folder, or nothing.
CachedReading loadReadingCache(const std::filesystem::path& cacheFile, const std::filesystem::path& folder);

} // namespace report
