// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application.h"

#include "ui/look.h"
#include "ui/scaled_style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

static void loadArtwork()
{
    // The pictures live in the drill's static library, whose resources need loading by name.
    Q_INIT_RESOURCE(assets);
}

void setUpApplication(QApplication& app)
{
    loadArtwork();
    // Fusion keeps a button's bevel and shows its colour on every platform.
    app.setStyle(new ScaledStyle);
    installFontSubstitutes();
    installJapaneseQtTexts(app);
}

void installJapaneseQtTexts(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
