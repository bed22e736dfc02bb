// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// On Windows both programs are window programs, which have no console of their own: standard
// output and error go to the console they were started from, when there is one. Elsewhere
// they already do, and this does nothing.
void useParentConsole();
