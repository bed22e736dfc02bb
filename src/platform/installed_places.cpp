// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/installed_places.h"

#include "platform/platform.h"
#include "platform/settings_log.h"

#include <QDir>
#include <QStandardPaths>

#ifdef _WIN32
#include <shlobj.h>

namespace {

std::optional<std::filesystem::path> knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = std::filesystem::path(path);
    CoTaskMemFree(path);
    return folder;
}

// Whether the folder lies in the other or below it; Windows compares names without case.
bool isWithin(const std::filesystem::path& folder, const std::filesystem::path& other)
{
    const QString inner = QDir::cleanPath(QString::fromStdU16String(folder.u16string())) + u'/';
    const QString outer = QDir::cleanPath(QString::fromStdU16String(other.u16string())) + u'/';
    return inner.startsWith(outer, Qt::CaseInsensitive);
}

} // namespace
#endif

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
#elif defined(_WIN32)
    // An installer puts the drill under Program Files, where a teacher cannot write: its settings
    // come from the user's and the administrator's application data, its records go to the
    // user's documents. A drill copied into a folder of its own keeps its folder's rules.
    const std::optional<std::filesystem::path> programFiles = knownFolder(FOLDERID_ProgramFiles);
    if (!programFiles || !isWithin(programFolder, *programFiles))
        return std::nullopt;
    const std::optional<std::filesystem::path> appData = knownFolder(FOLDERID_RoamingAppData);
    const std::optional<std::filesystem::path> programData = knownFolder(FOLDERID_ProgramData);
    const std::optional<std::filesystem::path> documents = knownFolder(FOLDERID_Documents);
    if (!appData || !programData || !documents) {
        qCWarning(lcSettings, "The user's application data, the computer's or the documents folder is unknown: "
                              "the drill keeps the rules of a copied drill");
        return std::nullopt;
    }
    return InstalledPlaces{*appData / MIRUTEKA_CONFIG_FOLDER, *programData / MIRUTEKA_CONFIG_FOLDER, *documents};
#else
    (void)programFolder;
    return std::nullopt;
#endif
}

std::optional<InstalledPlaces> QtPlatform::installedPlaces() { return installedPlacesOf(programFolder()); }
