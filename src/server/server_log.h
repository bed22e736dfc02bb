// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The server's log: who could not be served and why, and what it could not keep. Keys never
// appear in it.
Q_DECLARE_LOGGING_CATEGORY(lcServer)
