// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A share that is not mounted leaves its mount point behind as an empty folder like any other:
// a record written there starts a file that the school's server never sees, hidden as soon as
// the share is mounted again. Where the system's table of file systems (fstab) names the mount
// point, that can be known before anything is written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mount points a table names, unescaped (\040 is a blank): the second field of each line of
// an fstab, the fifth of each line of /proc/self/mountinfo. Comments, blank lines and entries
// that mount nowhere (swap) are left out.
std::vector<std::string> fstabMountPoints(std::string_view fstab);
std::vector<std::string> mountinfoMountPoints(std::string_view mountinfo);

// The mount point that `folder` (absolute, without . or .. or links) lies in, or is, when the
// table of file systems names it and it is not mounted now: the innermost mount point of the
// fstab that holds the folder, unless a file system is mounted there or deeper above the
// folder. Nothing when the folder lies where it should.
std::optional<std::string> emptyMountPoint(std::string_view folder, std::string_view fstab, std::string_view mountinfo);
