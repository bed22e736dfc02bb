// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The result panel's count of a set finished with misses (UTF-8): "出題数(n) ", then a ○ for
// each problem right without a miss and a × for each missed one.
std::string setResultText(int problems, int misses);
