// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The platform's logs. Warnings reach standard error and, on a desktop, the journal.

// The records' log: so that whoever looks after the computer learns which file failed and why.
Q_DECLARE_LOGGING_CATEGORY(lcRecords)

// The settings' log: a settings file (or registry key) that is there but cannot be read, and
// what that leaves unknown.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
