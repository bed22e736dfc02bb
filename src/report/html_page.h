// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report as one self-contained HTML page: the class table, the problems the class missed
// most, the kinds of mistakes, what could not be read, and a page for each pupil with its charts
// (inline SVG), its sets, its mistakes by kind and its problems missed most. It needs nothing but
// a browser, and prints on A4 with each pupil on one page of its own.

#include "report/figures.h"

#include <string>
#include <string_view>

namespace report {

// folderText names the folder read, as the teacher chose it.
std::string reportPage(const std::vector<FolderFile>& files, const Filter& filter, std::string_view folderText,
                       const NameOrder& order = kanaOrder);

// What the filter admits, in words: "期間: すべて　レベル: 1, 2, 3".
std::string filterText(const Filter& filter);

} // namespace report
