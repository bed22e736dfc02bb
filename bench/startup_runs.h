// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table.h"

#include <string>
#include <vector>

// Where a probe shows its window: the name of the place in the table and the environment
// entries that send Qt there.
struct Screen {
    std::string name;
    std::vector<std::string> environment;
};

// Starts the drill's probe and the floor probe `runs` times each, taking turns, on one
// screen, and adds their start-up times, peak memory and ratios to the table. A probe's
// messages go to errorLog.
void measureStartup(Table& table, const Screen& screen, int runs, const std::string& errorLog);
