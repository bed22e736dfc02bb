// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/lane_records.h"

#include "platform/platform.h"
#include "records/record_file.h"
#include "records/record_paths.h"

namespace LaneRecords {

std::optional<std::filesystem::path> locate(const std::string& fileText, Platform& platform)
{
    return resolveRecordPath(fileText, platform.programFolder());
}

bool append(const std::string& fileText, std::string_view line, Platform& platform)
{
    const auto file = locate(fileText, platform);
    return file && appendRecordLine(*file, line);
}

bool rewrite(const std::string& fileText, std::string_view line, Platform& platform)
{
    const auto file = locate(fileText, platform);
    return file && rewriteRecordFile(*file, line);
}

bool writeEvent(const std::string& recordFileText, const std::string& copyFileText, CopyWrite copyWrite,
                const std::function<std::string()>& line, Platform& platform)
{
    const auto record = locate(recordFileText, platform);
    const auto written = record ? appendRecordLineUndoable(*record, line()) : std::nullopt;
    if (!written)
        return false;
    if (copyFileText.empty())
        return true;
    const bool copied = copyWrite == CopyWrite::Append ? append(copyFileText, line(), platform)
                                                       : rewrite(copyFileText, line(), platform);
    return copied || !undoAppend(*written);
}

} // namespace LaneRecords
