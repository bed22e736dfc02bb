// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/report_log.h"

Q_LOGGING_CATEGORY(lcReport, "miruteka.report")
