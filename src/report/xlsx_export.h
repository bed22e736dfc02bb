// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report as one Excel workbook: the class table, the kinds of mistakes of the class, every
// problem, and a sheet for each pupil. Unlike a CSV file, it keeps what was typed as typed:
// answers, problems and names are text cells ("37.50" stays 37.50), counts, shares and seconds
// are numbers, and dates are dates. Header rows stay in view while scrolling.

#include "report/figures.h"

#include <filesystem>
#include <vector>

namespace report {

// Writes the workbook of the sets the filter admits; false when the file could not be written.
bool writeWorkbook(const std::filesystem::path& file, const std::vector<FolderFile>& files, const Filter& filter,
                   const NameOrder& order = kanaOrder);

// Whether this build can write workbooks: a build without the workbook library (the rules alone,
// for Windows or fuzzing) cannot, and writeWorkbook then writes nothing and returns false.
bool canWriteWorkbooks();

} // namespace report
