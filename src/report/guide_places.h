// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the teachers' guide (an HTML page) is found: installed beside the program, or in the
// source tree of a program run from its build folder.

#include <filesystem>
#include <optional>
#include <vector>

namespace report {

// The places to look, in order: the installed guide (../share/doc/miruteka/guide/ from the
// program's folder), a guide/ folder beside the program (a copied or Windows program), and the
// source tree's docs/guide/ when the program knows it (a build).
std::vector<std::filesystem::path> guidePlaces(const std::filesystem::path& programFolder,
                                               const std::optional<std::filesystem::path>& sourceFolder);

// The first of the places that is a file; nothing when none is.
std::optional<std::filesystem::path> findGuide(const std::vector<std::filesystem::path>& places);

} // namespace report
