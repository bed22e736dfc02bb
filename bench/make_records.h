// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A realistic folder of record files for the report's benchmark: a school of 600 pupils (or as
// many as asked) over two school years, one file per Start, as the drill writes them (its own line writers, problem
// generator and code page 932). Each Start holds one to four sets of 5, 8 or 10 problems at a
// level that rises with the pupil's progress; a pupil gets fewer problems right at the first try
// at the higher levels and takes longer. One file in a thousand ends with a line of broken
// bytes, as a damaged medium leaves them. Starts of one pupil in the same minute share a file,
// as in the drill, so a few files fewer than asked for may result.

#include <cstdint>
#include <filesystem>

inline constexpr int kSchoolPupils = 600;

// Writes count files into folder (made if missing); returns the bytes written.
std::size_t makeRecords(const std::filesystem::path& folder, std::size_t count, std::uint32_t seed,
                        int pupils = kSchoolPupils);
