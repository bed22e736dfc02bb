// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scale_setting.h"

#include <QCommandLineParser>
#include <QSettings>

namespace {

std::optional<ScaleSetting> fromCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption scale(QStringLiteral("scale"), QString(), QStringLiteral("scale"));
    parser.addOption(scale);
    // Options of no meaning here (Qt's own, say) are no reason to refuse the one we know.
    parser.parse(arguments);
    const QStringList values = parser.values(scale);
    if (values.isEmpty())
        return std::nullopt;
    return readScaleSetting(values.last().toStdString());
}

std::optional<ScaleSetting> fromSettingsFile(const std::filesystem::path& programFolder)
{
    const std::filesystem::path file = programFolder / kSettingsFileName;
    if (!std::filesystem::is_regular_file(file))
        return std::nullopt;
    const QSettings settings(QString::fromStdU16String(file.u16string()), QSettings::IniFormat);
    const QVariant scale = settings.value(QStringLiteral("scale"));
    // A value with a comma in it reads as a list, which is no setting.
    if (scale.typeId() != QMetaType::QString)
        return std::nullopt;
    return readScaleSetting(scale.toString().toStdString());
}

} // namespace

ScaleSetting teachersScaleSetting(const QStringList& arguments, const std::filesystem::path& programFolder)
{
    if (const auto setting = fromCommandLine(arguments))
        return *setting;
    if (const auto setting = fromSettingsFile(programFolder))
        return *setting;
    return {};
}
