// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mount_table.h"

#include "platform/platform_log.h"
#include "platform/record_log.h"
#include "records/mount_points.h"
#include "records/utf8_path.h"

#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
namespace {

std::optional<std::string> fileText(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

} // namespace
#endif

std::optional<std::filesystem::path> emptyMountPointOf(const std::filesystem::path& folder,
                                                       const std::filesystem::path& fstabFile)
{
#ifdef _WIN32
    (void)folder;
    (void)fstabFile;
    return std::nullopt;
#else
    const auto fstab = fileText(fstabFile);
    if (!fstab)
        return std::nullopt; // no table of file systems: nothing is meant to be mounted
    const auto mountinfo = fileText("/proc/self/mountinfo");
    if (!mountinfo) {
        qCWarning(lcRecords) << "cannot read /proc/self/mountinfo: an empty mount point cannot be told from a folder";
        return std::nullopt;
    }
    // The folder as the tables write it: absolute, its links followed as far as it is there.
    std::error_code error;
    const std::filesystem::path place = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), error);
    if (error)
        return std::nullopt; // a folder that cannot be looked at fails at its open, which says why
    const auto mountPoint = emptyMountPoint(utf8FromPath(place), *fstab, *mountinfo);
    if (!mountPoint)
        return std::nullopt;
    return pathFromUtf8(*mountPoint);
#endif
}
