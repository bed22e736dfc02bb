// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen/window_fit.h"

#include <QStringList>

#include <filesystem>

// The name of the settings file beside the program.
inline constexpr char kSettingsFileName[] = "miruteka.ini";

// The scale the teacher set: the command line's --scale option, else the scale line of
// miruteka.ini in the program's folder, else none (fit the screen). A value that is no setting
// is passed over.
ScaleSetting teachersScaleSetting(const QStringList& arguments, const std::filesystem::path& programFolder);
