// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The drill's own log: failures that the pupil is not told of.
Q_DECLARE_LOGGING_CATEGORY(lcDrill)
