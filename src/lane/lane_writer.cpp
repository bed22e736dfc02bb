// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lane/lane_writer.h"

#include "records/record_paths.h"
#include "records/utf8_path.h"

namespace {

std::filesystem::path folderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The file, when its folder still lies on the file system of the lane's Start (or on a new one
// that holds the file again, which then becomes the lane's).
std::optional<std::filesystem::path> onItsMedium(const std::string& fileText,
                                                 const std::filesystem::path& programFolder,
                                                 std::optional<std::uint64_t>& medium, RecordFaults& faults)
{
    const auto file = locateRecordFile(fileText, programFolder);
    if (!file) {
        faults.push_back(
            {RecordFault::Step::Open, pathFromUtf8(fileText), std::make_error_code(std::errc::no_such_device)});
        return std::nullopt;
    }
    const auto device = folderDevice(folderOf(*file));
    if (!medium || !device || *device == *medium)
        return file; // a folder that cannot be looked at fails at the open, which says why
    std::error_code error;
    if (std::filesystem::is_regular_file(*file, error)) {
        medium = device;
        return file;
    }
    faults.push_back({RecordFault::Step::Moved, *file, std::make_error_code(std::errc::no_such_device)});
    return std::nullopt;
}

// The event's line for one file: a line that carries the time reads the clock now, into `made`.
std::string_view lineFor(const LaneWrite& write, Clock& clock, std::string& made)
{
    if (!write.timedLine)
        return *write.line;
    made = write.timedLine(clock.timeText());
    return made;
}

// The record file's line: appended to the end of the file, or, for an answer, to the file held
// open from before the line was made.
std::optional<AppendedLine> writeRecordLine(const LaneWrite& write, const std::filesystem::path& record,
                                            OpenRecordFile& held, Clock& clock, RecordFaults& faults)
{
    std::string made;
    const std::string_view line = lineFor(write, clock, made);
    if (write.kind == LaneWrite::Kind::Answer)
        return held.appendLine(line, &faults);
    return appendRecordLineUndoable(record, line, &faults);
}

bool writeOnce(const LaneWrite& write, LaneMedia& media, Clock& clock, RecordFaults& faults, RecordFaults& lockFaults)
{
    const bool start = write.kind == LaneWrite::Kind::Start;
    const bool answer = write.kind == LaneWrite::Kind::Answer;
    // An answer's press keeps what it learns of the media even when it fails; the other events
    // keep only a write that succeeded, and a Start looks at the media afresh.
    LaneMedia tried = start ? LaneMedia{} : media;
    LaneMedia& seen = answer ? media : tried;

    const auto record = onItsMedium(write.files.record, write.programFolder, seen.record, faults);
    if (!record)
        return false;
    // Held from the record line until the copy line is written or the record line taken back, so
    // that two computers writing one pupil's files keep one order; without it the event goes on.
    const RecordFileLock lock(*record);
    if (lock.error())
        lockFaults.push_back({RecordFault::Step::Lock, *record, lock.error()});
    OpenRecordFile held;
    if (answer && !held.open(*record, &faults))
        return false;
    if (answer && !write.line)
        return true;
    const auto written = writeRecordLine(write, *record, held, clock, faults);
    if (!written)
        return false;
    if (!write.files.copy.empty()) {
        const auto copy = onItsMedium(write.files.copy, write.programFolder, seen.copy, faults);
        std::string made;
        const bool copied = copy && (start ? rewriteRecordFile(*copy, lineFor(write, clock, made), &faults)
                                           : appendRecordLine(*copy, lineFor(write, clock, made), &faults));
        if (!copied && undoAppend(*written, &faults))
            return false;
        if (start && copy)
            seen.copy = folderDevice(folderOf(*copy));
    }
    if (start)
        seen.record = folderDevice(folderOf(*record));
    media = seen;
    return true;
}

} // namespace

std::optional<std::filesystem::path> locateRecordFile(const std::string& fileText,
                                                      const std::filesystem::path& programFolder)
{
    return resolveRecordPath(fileText, programFolder);
}

WriteOutcome writeLaneEvent(const LaneWrite& write, Clock& clock)
{
    WriteOutcome outcome;
    outcome.media = write.files.media;
    for (int attempt = 1; attempt <= write.attempts && !outcome.written; ++attempt) {
        outcome.faults.clear();
        RecordFaults lockFaults;
        outcome.written = writeOnce(write, outcome.media, clock, outcome.faults, lockFaults);
        // After the faults of the write itself, which say what the pupil is told.
        outcome.faults.insert(outcome.faults.end(), lockFaults.begin(), lockFaults.end());
    }
    return outcome;
}

std::optional<RecordFault> emptyMountPointFault(const LaneWrite& write, const EmptyMountPointTest& isEmptyMountPoint)
{
    if (write.kind != LaneWrite::Kind::Start)
        return std::nullopt;
    for (const std::string& file : {write.files.record, write.files.copy}) {
        const auto path = file.empty() ? std::nullopt : locateRecordFile(file, write.programFolder);
        if (path && isEmptyMountPoint(path->parent_path()))
            return RecordFault{RecordFault::Step::Unmounted, *path, std::make_error_code(std::errc::no_such_device)};
    }
    return std::nullopt;
}

WriteOutcome writeLaneEvent(const LaneWrite& write, Clock& clock, const EmptyMountPointTest& isEmptyMountPoint)
{
    if (const auto fault = emptyMountPointFault(write, isEmptyMountPoint))
        return WriteOutcome{false, {*fault}, write.files.media};
    return writeLaneEvent(write, clock);
}
