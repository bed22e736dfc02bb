// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen/window_fit.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

// The name of the teacher's settings file, looked for where RECDRV.DAT is (settingsFiles).
inline constexpr char kSettingsFileName[] = "miruteka.ini";

// The scale the teacher set: the command line's --scale value, else the scale line of the first
// of the settings files that exists, else none (fit the screen). A value that is no setting is
// passed over, with a warning that names it.
ScaleSetting teachersScaleSetting(const std::optional<QString>& option,
                                  const std::vector<std::filesystem::path>& settingsFiles);
