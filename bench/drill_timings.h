// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table.h"

// The drill's own work timed in this process on the offscreen screen: a new problem, the
// problem generator alone, the check without its pause, one record line, a Start, opening a
// large record file in the viewer, and the processor time of one real mark pause. Needs the
// application set up as the drill sets it up.
void measureDrill(Table& table);
