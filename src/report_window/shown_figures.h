// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/figures.h"
#include "report/folder_reading.h"

#include <memory>
#include <vector>

// What the report's pages show: the folder as last read and the teacher's choice of dates and
// levels. Shared, so that a page that works out its figures only once it is looked at still has
// the reading it was given.
struct ShownFigures {
    std::shared_ptr<const report::FolderReading> reading; // nothing before a folder is read
    report::Filter filter;

    const std::vector<report::FolderFile>& files() const
    {
        static const std::vector<report::FolderFile> none;
        return reading ? reading->files : none;
    }
};
