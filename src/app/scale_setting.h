// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/config_places.h"
#include "screen/window_fit.h"

#include <QString>

#include <optional>

// The scale the teacher set: the command line's --scale value, else the scale of the settings
// (the first place that sets one), else none (fit the screen). A value that is no setting is
// passed over, with a warning that names it.
ScaleSetting teachersScaleSetting(const std::optional<QString>& option, const ChosenSettings& settings);
