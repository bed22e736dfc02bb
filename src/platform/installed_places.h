// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/config_places.h"

#include <QLoggingCategory>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

class Platform;

// The settings' log: a settings file (or registry key) that is there but cannot be read, and
// what that leaves unknown.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

// Where a program of the installed drill, standing in programFolder, finds its settings: the
// user's and the computer's settings folders, the home, and on Windows the registry's values of
// group policy and of the installer. Nothing for a program that was built, or copied into a
// folder of its own. Needs the Qt application to exist.
std::optional<InstalledPlaces> installedPlacesOf(const std::filesystem::path& programFolder);

// One line in the settings' log for each place that could not be read: which, why, and what it
// leaves unknown.
void logUnreadableSettings(const std::vector<UnreadableSettings>& unreadable);

// What the drill says at a Start while a settings place cannot be read: the place and why,
// each on a line of its own.
QString unreadableSettingsMessage(const std::vector<UnreadableSettings>& unreadable);

// At a Start of an installed drill whose settings could not all be read: says so, and logs it.
// True when the Start may go on, which it may not while the record folders are unknown. A drill
// copied into a folder of its own answers as it always has: the defaults, nothing shown.
bool settingsAllowStart(Platform& platform, bool installed, const std::vector<UnreadableSettings>& unreadable);
