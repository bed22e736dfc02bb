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

} // namespace LaneRecords
