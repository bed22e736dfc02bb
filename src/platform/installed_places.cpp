// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/installed_places.h"

#include "platform/platform.h"

#include <QDir>
#include <QStandardPaths>

std::optional<InstalledPlaces> installedPlacesOf(const std::filesystem::path& programFolder)
{
#ifdef MIRUTEKA_DESKTOP_ENTRY_FROM_BIN
    // An install puts the drill's desktop entry into the share folder beside its bin folder; a
    // drill that was built, or copied into a folder of its own, has none there.
    std::error_code error;
    if (!std::filesystem::is_regular_file(programFolder / MIRUTEKA_DESKTOP_ENTRY_FROM_BIN, error))
        return std::nullopt;
    const auto folder = [](const QString& path) { return std::filesystem::path(path.toStdU16String()); };
    return InstalledPlaces{
        folder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) / MIRUTEKA_CONFIG_FOLDER,
        std::filesystem::path(MIRUTEKA_SYSTEM_CONFIG_FOLDER),
        folder(QDir::homePath()),
    };
#else
    (void)programFolder;
    return std::nullopt;
#endif
}

std::optional<InstalledPlaces> QtPlatform::installedPlaces() { return installedPlacesOf(programFolder()); }
