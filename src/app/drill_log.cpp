// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drill_log.h"

Q_LOGGING_CATEGORY(lcDrill, "miruteka.drill")
