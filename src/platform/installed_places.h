// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/config_places.h"

#include <filesystem>
#include <optional>
#include <vector>

// Where a program of the installed drill, standing in programFolder, finds its settings: the
// user's and the computer's settings folders, the home, and on Windows the registry's values of
// group policy and of the installer. Nothing for a program that was built, or copied into a
// folder of its own. Needs the Qt application to exist.
std::optional<InstalledPlaces> installedPlacesOf(const std::filesystem::path& programFolder);

// One line in the settings' log for each place that could not be read: which, why, and what it
// leaves unknown.
void logUnreadableSettings(const std::vector<UnreadableSettings>& unreadable);
