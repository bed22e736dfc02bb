// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/lane_records.h"

#include "records/record_paths.h"
#include "records/utf8_path.h"

namespace {

// Writes a lane's lines to its record file and its optional copy, after checking that each file's
// folder still lies on the file system remembered since the lane's Start. A Start forgets the
// remembered media, writes, then remembers the devices of both folders; an event checks against
// the remembered ones. The record line is written undoably, so a copy that fails can have it cut
// back out of the record. Changes to the media reach the shared LaneMedia only after a write
// succeeds.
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
    const auto file = LaneRecords::locate(fileText, programFolder);
    if (!file) {
        faults.push_back(
            {RecordFault::Step::Open, pathFromUtf8(fileText), std::make_error_code(std::errc::no_such_device)});
        return std::nullopt;
    }
    const auto device = folderDevice(folderOf(*file));
    // Passes when nothing is remembered (before Start, or a folder that could not be looked at),
    // when the folder's device cannot be read, or when it matches.
    if (!medium || !device || *device == *medium)
        return file; // a folder that cannot be looked at fails at the open, which says why
    std::error_code error;
    // On another device, only a regular file already there counts as the medium back, and that
    // device becomes the lane's.
    if (std::filesystem::is_regular_file(*file, error)) {
        medium = device;
        return file;
    }
    faults.push_back({RecordFault::Step::Moved, *file, std::make_error_code(std::errc::no_such_device)});
    return std::nullopt;
}

bool write(const LaneFiles& files, bool start, const std::function<std::string()>& line, RecordFaults& faults)
{
    // A local copy, so a failed write leaves files.media as it was. At Start nothing is
    // remembered, so every folder passes the check.
    LaneMedia media = start ? LaneMedia{} : files.media;
    const auto record = onItsMedium(files.record, files.programFolder, media.record, faults);
    const auto written = record ? appendRecordLineUndoable(*record, line(), &faults) : std::nullopt;
    if (!written)
        return false;
    if (!files.copy.empty()) {
        const auto copy = onItsMedium(files.copy, files.programFolder, media.copy, faults);
        const bool copied =
            copy && (start ? rewriteRecordFile(*copy, line(), &faults) : appendRecordLine(*copy, line(), &faults));
        // False only once the cut-back worked; if the cut-back fails, the line stays in the record
        // alone and the write counts as done.
        if (!copied && undoAppend(*written, &faults))
            return false;
        if (start && copy)
            media.copy = folderDevice(folderOf(*copy));
    }
    if (start)
        media.record = folderDevice(folderOf(*record));
    files.media = media;
    return true;
}

} // namespace

namespace LaneRecords {

std::optional<std::filesystem::path> locate(const std::string& fileText, const std::filesystem::path& programFolder)
{
    return resolveRecordPath(fileText, programFolder);
}

bool writeStart(const LaneFiles& files, const std::function<std::string()>& line, RecordFaults& faults)
{
    return write(files, true, line, faults);
}

bool writeEvent(const LaneFiles& files, const std::function<std::string()>& line, RecordFaults& faults)
{
    return write(files, false, line, faults);
}

bool openRecord(const LaneFiles& files, OpenRecordFile& record, RecordFaults& faults)
{
    // Passes the shared media itself, so a medium found again is remembered at once.
    const auto file = onItsMedium(files.record, files.programFolder, files.media.record, faults);
    return file && record.open(*file, &faults);
}

bool appendCopy(const LaneFiles& files, std::string_view line, RecordFaults& faults)
{
    const auto file = onItsMedium(files.copy, files.programFolder, files.media.copy, faults);
    return file && appendRecordLine(*file, line, &faults);
}

} // namespace LaneRecords
