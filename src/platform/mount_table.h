// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

// The mount point that a folder lies in when the system's table of file systems (/etc/fstab)
// names it and nothing is mounted there now (/proc/self/mountinfo): the empty folder a share
// that is not mounted leaves behind. Nothing where the tables cannot tell, and on Windows.
// It looks at the folder, so it may wait for a share that does not answer.
std::optional<std::filesystem::path> emptyMountPointOf(const std::filesystem::path& folder,
                                                       const std::filesystem::path& fstab = "/etc/fstab");
