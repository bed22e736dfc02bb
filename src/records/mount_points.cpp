// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/mount_points.h"

#include <algorithm>

namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Both tables write a blank, a tab, a line end and a backslash inside a field as \ and three
// octal digits.
std::string unescaped(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            text += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// A folder without a slash at its end, the root excepted.
std::string withoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

// The given field of each line, as a folder; comment lines and lines too short left out.
std::vector<std::string> mountPointField(std::string_view table, std::size_t index)
{
    std::vector<std::string> points;
    std::size_t at = 0;
    while (at <= table.size()) {
        const std::size_t end = std::min(table.find('\n', at), table.size());
        const auto fields = fieldsOf(table.substr(at, end - at));
        at = end + 1;
        if (fields.size() <= index || fields.front().front() == '#')
            continue;
        std::string point = unescaped(fields[index]);
        if (point.front() == '/')
            points.push_back(withoutTrailingSlash(std::move(point)));
    }
    return points;
}

bool holds(const std::string& mountPoint, const std::string& folder)
{
    if (mountPoint == "/")
        return true;
    return folder == mountPoint ||
           (folder.size() > mountPoint.size() && folder.starts_with(mountPoint) && folder[mountPoint.size()] == '/');
}

// The longest mount point of the list that holds the folder; empty when none does.
std::string innermost(const std::vector<std::string>& points, const std::string& folder)
{
    std::string found;
    for (const std::string& point : points)
        if (holds(point, folder) && point.size() > found.size())
            found = point;
    return found;
}

} // namespace

std::vector<std::string> fstabMountPoints(std::string_view fstab) { return mountPointField(fstab, 1); }

std::vector<std::string> mountinfoMountPoints(std::string_view mountinfo) { return mountPointField(mountinfo, 4); }

std::optional<std::string> emptyMountPoint(std::string_view folder, std::string_view fstab, std::string_view mountinfo)
{
    const std::string place = withoutTrailingSlash(std::string(folder));
    const std::string configured = innermost(fstabMountPoints(fstab), place);
    if (configured.empty())
        return std::nullopt;
    const std::string mounted = innermost(mountinfoMountPoints(mountinfo), place);
    if (mounted.size() >= configured.size())
        return std::nullopt; // mounted where the table says, or deeper still
    return configured;
}
