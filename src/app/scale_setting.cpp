// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scale_setting.h"

#include "platform/installed_places.h"
#include "platform/platform_log.h"

namespace {

// Parses one candidate; when it is no setting, the warning names the caller's description of where
// the text came from (the option or the settings place), and the empty result lets the caller pass
// it over.
std::optional<ScaleSetting> fromText(const QString& text, const QString& where)
{
    const std::optional<ScaleSetting> setting = readScaleSetting(text.toStdString());
    if (!setting)
        qCWarning(lcSettings).noquote() << where << "is no scale (1, a number from 0.5 to 4, or fit); passed over";
    return setting;
}

} // namespace

ScaleSetting teachersScaleSetting(const std::optional<QString>& option, const ChosenSettings& settings)
{
    if (option) {
        if (const auto setting = fromText(*option, QStringLiteral("--scale=%1").arg(*option)))
            return *setting;
    }
    // Reached when no option was given or the option did not parse, so a bad --scale still falls
    // back to the settings' value.
    if (settings.scale) {
        const QString text = QString::fromStdString(*settings.scale);
        if (const auto setting =
                fromText(text, QStringLiteral("scale=%1 in %2").arg(text, QString::fromStdString(settings.scaleFrom))))
            return *setting;
    }
    return {};
}
