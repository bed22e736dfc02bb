// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Built in place of xlsx_export.cpp where the workbook library is not there: the rules alone,
// built for Windows or fuzzing.
#include "report/xlsx_export.h"

namespace report {

bool writeWorkbook(const std::filesystem::path&, const std::vector<FolderFile>&, const Filter&, const NameOrder&)
{
    return false;
}

bool canWriteWorkbooks() { return false; }

} // namespace report
