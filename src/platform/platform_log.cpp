// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform_log.h"

Q_LOGGING_CATEGORY(lcRecords, "miruteka.records")
Q_LOGGING_CATEGORY(lcSettings, "miruteka.settings")
