// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/record_file.h"

#include <string_view>

// One line for each fault: the event that failed, what failed, the file, the system's error.
void logRecordFaults(std::string_view event, const RecordFaults& faults);
