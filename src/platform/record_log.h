// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/record_file.h"

#include <QLoggingCategory>

#include <string_view>

// The records' log: warnings reach standard error and, on a desktop, the journal, so that whoever
// looks after the computer learns which file failed and why.
Q_DECLARE_LOGGING_CATEGORY(lcRecords)

// One line for each fault: the event that failed, what failed, the file, the system's error.
void logRecordFaults(std::string_view event, const RecordFaults& faults);
