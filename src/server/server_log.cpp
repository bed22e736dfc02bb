// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_log.h"

Q_LOGGING_CATEGORY(lcServer, "miruteka.server")
