// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The report window's log: what it could not do that the teacher does not see (a cache not kept,
// a guide not found), one line each on standard error and, on a desktop, in the journal.
Q_DECLARE_LOGGING_CATEGORY(lcReport)
