// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look.h"

#include <QString>
#include <QStringList>

QFont fontFor(FontRole role)
{
    const DrillLayout::FontFace font = DrillLayout::fontFace(role);
    return japaneseFont(font.family, font.pixelSize, font.bold);
}

QFont japaneseFont(const char* family, int pixelSize, bool bold)
{
#ifdef Q_OS_WIN
    // The font by its own name, then its substitutes in order where it is missing.
    QFont font(QString::fromUtf8(family));
#else
    // Straight to the substitute: a tenth less start-up work than matching the name first.
    QFont font(QFont::substitute(QString::fromUtf8(family)));
#endif
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void installFontSubstitutes()
{
    // The windows ask for the Windows Japanese fonts by name. Every Japanese Windows has them;
    // their English names find them where the system's language is another, Yu and Meiryo stand
    // in where one has been removed, and last the IPA fonts, which are all that other systems have.
    for (const DrillLayout::FontSubstitutes& font : DrillLayout::fontSubstitutes()) {
        QStringList substitutes;
#ifdef Q_OS_WIN
        for (const char* name : font.windows)
            substitutes << QString::fromUtf8(name);
#endif
        substitutes << QString::fromUtf8(font.ipa);
        QFont::insertSubstitutions(QString::fromUtf8(font.name), substitutes);
    }
}
