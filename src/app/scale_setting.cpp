// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scale_setting.h"

#include <QLoggingCategory>
#include <QSettings>

// The teacher's settings that the drill passes over, each with why.
Q_LOGGING_CATEGORY(lcSettings, "miruteka.settings")

namespace {

std::optional<ScaleSetting> fromText(const QString& text, const QString& where)
{
    const std::optional<ScaleSetting> setting = readScaleSetting(text.toStdString());
    if (!setting)
        qCWarning(lcSettings).noquote() << where << "is no scale (1, a number from 0.5 to 4, or fit); passed over";
    return setting;
}

std::optional<ScaleSetting> fromSettingsFile(const std::filesystem::path& file)
{
    const QString name = QString::fromStdU16String(file.u16string());
    const QSettings settings(name, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        qCWarning(lcSettings).noquote() << name << "cannot be read; its scale is passed over";
    const QVariant scale = settings.value(QStringLiteral("scale"));
    if (!scale.isValid())
        return std::nullopt;
    // A value with a comma in it reads as a list, which is no setting.
    const QString text = scale.typeId() == QMetaType::QString ? scale.toString() : scale.toStringList().join(u',');
    return fromText(text, QStringLiteral("scale=%1 in %2").arg(text, name));
}

} // namespace

ScaleSetting teachersScaleSetting(const std::optional<QString>& option,
                                  const std::vector<std::filesystem::path>& settingsFiles)
{
    if (option) {
        if (const auto setting = fromText(*option, QStringLiteral("--scale=%1").arg(*option)))
            return *setting;
    }
    for (const std::filesystem::path& file : settingsFiles) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        // The first file found is the one read, as for RECDRV.DAT.
        if (const auto setting = fromSettingsFile(file))
            return *setting;
        break;
    }
    return {};
}
