// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a record or copy file, named by joining a configured folder text and a
// file name, lies on this system.

#include <filesystem>
#include <optional>
#include <string_view>

// True when a folder text names its folder relative to another one: it has no root, and no
// drive letter (which names a medium, here or missing). An empty text is relative: it names
// the other folder itself.
bool isRelativeRecordText(std::string_view text);

// std::nullopt when the text cannot name a file here: it starts with a drive
// letter and a colon ("A:\", "C:\KIROKU\", "A:x") on a system without drive
// letters, so that the medium counts as missing and no file named "A:\..." is
// ever made; or it holds a NUL character. On such a system a backslash is a
// folder separator ("records\" is the folder records). A relative text is
// taken relative to the program's own folder, where RECDRV.DAT lies, not the
// working folder; an empty text is the program's folder itself.
std::optional<std::filesystem::path> resolveRecordPath(std::string_view text,
                                                       const std::filesystem::path& programFolder);
