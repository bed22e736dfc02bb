// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/installed_places.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <shlobj.h>
#endif

Q_LOGGING_CATEGORY(lcSettings, "miruteka.settings")

namespace {

const QString kUnreadableMessage = QStringLiteral("設定ファイルを読めません。\r先生に知らせてください。");

// The system's reason in the words of the message: the usual one plainly, any other as the system says it.
QString reasonText(const std::error_code& error)
{
    const std::error_condition condition = error.default_error_condition();
    if (condition == std::errc::permission_denied || condition == std::errc::operation_not_permitted)
        return QStringLiteral("読む権限がありません");
    return QString::fromStdString(error.message());
}

} // namespace

void logUnreadableSettings(const std::vector<UnreadableSettings>& unreadable)
{
    for (const UnreadableSettings& place : unreadable) {
        const char* unknown = place.folders && place.scale ? "the record and copy folders and the scale are"
                              : place.folders              ? "the record and copy folders are"
                                                           : "the scale is";
        qCWarning(lcSettings).noquote() << QStringLiteral("cannot read %1: %2 unknown until it can be read")
                                               .arg(QString::fromStdString(unreadableText(place)),
                                                    QLatin1String(unknown));
    }
}

QString unreadableSettingsMessage(const std::vector<UnreadableSettings>& unreadable)
{
    QString message = kUnreadableMessage;
    for (const UnreadableSettings& place : unreadable)
        message += QLatin1Char('\r') + QString::fromStdString(place.name) + QStringLiteral(" (") +
                   reasonText(place.error) + QLatin1Char(')');
    return message;
}

#ifdef _WIN32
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

// The values RecordFolder, CopyFolder and Scale (REG_SZ) of a key of the computer's registry,
// which only an administrator may write. An empty RecordFolder or Scale sets nothing; an empty
// CopyFolder means no copies. A key that is there but refuses to be read is unreadable.
SettingsPlace registryPlace(const QString& key)
{
    SettingsPlace place;
    place.name = (QStringLiteral("HKLM\\") + key).toStdString();
    place.foldersInHome = true;
    const QSettings settings(QStringLiteral("HKEY_LOCAL_MACHINE\\") + key, QSettings::NativeFormat);
    if (settings.status() != QSettings::NoError) {
        place.state = SettingsPlace::State::Unreadable;
        place.error = std::make_error_code(std::errc::permission_denied);
        return place;
    }
    const auto value = [&](const char* name, bool emptySets) -> std::optional<std::string> {
        const QVariant value = settings.value(QLatin1String(name));
        if (!value.isValid() || (!emptySets && value.toString().isEmpty()))
            return std::nullopt;
        return value.toString().toStdString();
    };
    place.values = {value("RecordFolder", false), value("CopyFolder", true), value("Scale", false)};
    if (place.values.recordFolder || place.values.copyFolder || place.values.scale)
        place.state = SettingsPlace::State::Read;
    return place;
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
    return InstalledPlaces{*appData / MIRUTEKA_CONFIG_FOLDER, *programData / MIRUTEKA_CONFIG_FOLDER, *documents,
                           registryPlace(QStringLiteral("SOFTWARE\\Policies\\Miruteka")),
                           registryPlace(QStringLiteral("SOFTWARE\\Miruteka"))};
#else
    (void)programFolder;
    return std::nullopt;
#endif
}
