// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/beeper.h"

#include <memory>

// The desktop's own beep: the sound theme's "bell" event played through the sound server
// (libcanberra) on Linux, the system's message beep on Windows.
std::unique_ptr<BeepSound> makeSystemSound();
