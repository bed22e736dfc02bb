// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/config_places.h"

#include <filesystem>
#include <optional>

// Where a program of the installed drill, standing in programFolder, finds its settings: the
// user's and the administrator's configuration folders and the home. Nothing for a program that
// was built, or copied into a folder of its own. Needs the Qt application to exist.
std::optional<InstalledPlaces> installedPlacesOf(const std::filesystem::path& programFolder);
