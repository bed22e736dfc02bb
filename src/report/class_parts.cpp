// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/class_parts.h"

#include "report/class_now.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace report {

namespace {

// Binary search over the pupils, which ClassParts keeps sorted by key. lower_bound gives the first
// part whose key is not less than the one asked for, so the equality check is still needed: for
// "b" among "a" and "c" it lands on "c" and returns null.
const PupilPart* partOf(const ClassParts& parts, const std::string& key)
{
    const auto found = std::lower_bound(parts.pupils.begin(), parts.pupils.end(), key,
                                        [](const PupilPart& part, const std::string& k) { return part.key < k; });
    return found != parts.pupils.end() && found->key == key ? &*found : nullptr;
}

} // namespace

// Every pupil's part with no filter, and with the files each part lies in, which the incremental
// overload below needs later.
ClassParts classParts(const std::vector<FolderFile>& files) { return ClassParts{pupilParts(files, Filter{}, true)}; }

// Recomputes only the pupils named in the changed files, whether in their old or their new
// readings. Each of them is worked out again from every file they lay in before and every changed
// file. Untouched parts are copied as they stand.
ClassParts classParts(const ClassParts& before, const std::vector<FolderFile>& files,
                      const std::vector<const FolderFile*>& changed)
{
    // The pupils named in the changed files, before and after.
    std::unordered_map<std::string_view, bool> seen; // by the name as written
    std::unordered_set<std::string> touched;
    const auto see = [&](std::string_view name) {
        if (seen.emplace(name, true).second)
            touched.insert(pupilKey(name));
    };
    for (const FolderFile* file : changed) {
        for (const SetEntry& set : file->reading.sets)
            see(file->reading.pupil(set));
        for (const StartEntry& start : file->reading.starts)
            see(file->reading.pupil(start));
    }
    // No changed file names anyone, for example when each holds neither sets nor Starts, so
    // nothing is recomputed.
    if (touched.empty())
        return before;

    // Their files: those they were in, and those that changed.
    std::vector<std::string_view> names;
    // A pupil new to the class has no part in before and is found only through the changed files
    // below. The views point into before's strings, which outlive this call.
    for (const std::string& key : touched)
        if (const PupilPart* part = partOf(before, key))
            names.insert(names.end(), part->files.begin(), part->files.end());
    for (const FolderFile* file : changed)
        names.push_back(file->name);
    // A file can be both in a pupil's list and changed, or be shared by two touched pupils.
    // Sorting and removing duplicates reads each file once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<FolderFile> theirFiles;
    // Looked up in the current files, which must be sorted by name. A deleted file is not found,
    // so it drops out of its pupils' figures.
    for (const std::string_view name : names)
        if (const FolderFile* file = fileNamed(files, name))
            theirFiles.push_back(*file);

    ClassParts after;
    for (const PupilPart& part : before.pupils)
        if (!touched.contains(part.key))
            after.pupils.push_back(part);
    // Other pupils who share these files also get parts here, but from only some of their files.
    // Only the touched pupils are kept, because their parts cover all of their files.
    for (PupilPart& part : pupilParts(theirFiles, Filter{}, true))
        if (touched.contains(part.key))
            after.pupils.push_back(std::move(part));
    // The appended parts break the order by key that partOf's binary search relies on, so they are
    // sorted again.
    std::sort(after.pupils.begin(), after.pupils.end(),
              [](const PupilPart& a, const PupilPart& b) { return a.key < b.key; });
    return after;
}

bool admitsEverything(const Filter& filter)
{
    return !filter.firstDay && !filter.lastDay && filter.levels == Filter{}.levels;
}

ReadingTotals readingTotals(const std::vector<FolderFile>& files, const ClassParts& parts)
{
    ReadingTotals totals;
    totals.files = files.size();
    totals.pupils = parts.pupils.size();
    for (const FolderFile& file : files) {
        const RecordFile& reading = file.reading;
        totals.problems += reading.problems.size();
        totals.unreadLines += reading.issues.unreadLines();
        // The bool adds 1 for a file that is unreadable or empty, and 0 otherwise.
        totals.unreadFiles += reading.issues.unreadable() || reading.issues.empty;
    }
    // Every problem a file's reading holds lies in one of its sets.
    for (const PupilPart& part : parts.pupils)
        totals.unfinished += part.unfinished;
    // Since every problem lies in a set, unfinished never exceeds problems. For example, 120
    // problems with 8 unfinished gives 112 done.
    totals.done = totals.problems - totals.unfinished;
    return totals;
}

std::optional<std::pair<std::int32_t, std::int32_t>> setDays(const ClassParts& parts)
{
    std::optional<std::pair<std::int32_t, std::int32_t>> days;
    // Pupils without sets are skipped, because their days hold no level start. Parts with (18995,
    // 19005) and (19000, 19010) give (18995, 19010).
    for (const PupilPart& part : parts.pupils)
        if (part.sets > 0)
            days = days ? std::pair(std::min(days->first, part.firstSetDay), std::max(days->second, part.lastSetDay))
                        : std::pair(part.firstSetDay, part.lastSetDay);
    return days;
}

std::vector<FolderFile> filesOf(const ClassParts& parts, const std::vector<FolderFile>& files, std::string_view name)
{
    std::vector<FolderFile> theirs;
    // The key is pupilKey of the name, so any spelling finds the same part. Files listed in the
    // part but no longer in files are skipped.
    if (const PupilPart* part = partOf(parts, pupilKey(name)))
        for (const std::string& fileName : part->files)
            if (const FolderFile* file = fileNamed(files, fileName))
                theirs.push_back(*file);
    return theirs;
}

} // namespace report
