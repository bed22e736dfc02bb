// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// On Windows both programs are window programs, which have no console of their own: standard
// output and error go to the console they were started from, when there is one. Elsewhere
// they already do, and this does nothing.
void useParentConsole();

// Whether a window can be shown: on Linux, a display named by DISPLAY or WAYLAND_DISPLAY, or a
// platform chosen by QT_QPA_PLATFORM or Qt's -platform option (offscreen, for instance). Without one, says so in one
// line on standard error, naming the program, and returns false: the program then ends with exit status 1, where Qt
// would abort. So it does when the window would go to an X server that DISPLAY names and that does not answer. Asked
// before the application is made.
bool displayOrSay(const char* program, int argc, char* argv[]);
