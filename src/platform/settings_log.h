// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The settings' log: a setting or a settings file passed over, and why, one line each.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
