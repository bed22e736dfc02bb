// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The class's figures of every set and Start (no filter), pupil by pupil, with the files each
// pupil's records lie in. They are kept in the cache with the readings, so that an opening after
// a few files changed works out again only the pupils of those files; a window with a filter
// works its figures out from the readings.

#include "report/figures.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace report {

// One pupil's part of the class table, and what the summary line and the period need of it.
struct PupilPart {
    std::string key;                                              // pupilKey of its names
    std::vector<std::pair<std::string, std::uint32_t>> spellings; // each name as written, with its sets
    std::int32_t lastDay = 0;
    std::array<LevelFigures, kLevels + 1> levels{}; // [1] to [10]
    std::uint32_t sets = 0;
    std::int32_t firstSetDay = 0, lastSetDay = 0; // of the level starts, where it has sets
    std::uint64_t unfinished = 0;                 // problems of its sets left before they were done
    std::vector<std::string> files;               // the files holding its sets or Starts, sorted
    bool operator==(const PupilPart&) const = default;
};

struct ClassParts {
    std::vector<PupilPart> pupils; // sorted by key
    bool operator==(const ClassParts&) const = default;
};

// The parts of the pupils among the files given (sorted by name), the sets and Starts the filter
// admits; without the files each part lies in, unless withFiles.
std::vector<PupilPart> pupilParts(const std::vector<FolderFile>& files, const Filter& filter, bool withFiles);

// Every pupil's part, of every set and Start.
ClassParts classParts(const std::vector<FolderFile>& files);
// The parts after some files changed: changed holds the readings before and after of every file
// that was added, written again or deleted. Only the pupils named in them are worked out again,
// from their files.
ClassParts classParts(const ClassParts& before, const std::vector<FolderFile>& files,
                      const std::vector<const FolderFile*>& changed);

// Whether the filter admits every set and Start, as the parts count them.
bool admitsEverything(const Filter& filter);

// The class table of every set and Start, as classTable(files, Filter{}, order) makes it.
std::vector<PupilRow> classTable(const ClassParts& parts, const NameOrder& order = kanaOrder);
// The totals of the summary line, as readingTotals(files) makes them.
ReadingTotals readingTotals(const std::vector<FolderFile>& files, const ClassParts& parts);
// The dates of the first and the last level start; nothing without sets.
std::optional<std::pair<std::int32_t, std::int32_t>> setDays(const ClassParts& parts);
// The files that hold the sets or Starts of the pupil of that name (under any of its spellings),
// in the order of files: a pupil's figures from them are those from every file.
std::vector<FolderFile> filesOf(const ClassParts& parts, const std::vector<FolderFile>& files, std::string_view name);

} // namespace report
