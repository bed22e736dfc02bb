// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look.h"

#include <QString>

namespace {

// Font sizes are pixel sizes of a 96-dpi screen, so text widths match the pixel layout on any screen.
struct FontSpec {
    const char* family;
    int pixelSize;
    bool bold;
};

FontSpec fontSpec(FontRole role)
{
    switch (role) {
    case FontRole::Window: return {"ＭＳ Ｐ明朝", 35, true};         // 26.25 pt
    case FontRole::Surface: return {"ＭＳ ゴシック", 32, false};     // 24 pt
    case FontRole::Title: return {"ＭＳ Ｐ明朝", 32, true};          // 24 pt
    case FontRole::ViewRecords: return {"ＭＳ Ｐ明朝", 21, true};    // 15.75 pt
    case FontRole::Large: return {"ＭＳ Ｐ明朝", 29, true};          // 21.75 pt
    case FontRole::Medium: return {"ＭＳ Ｐ明朝", 24, true};         // 18 pt
    case FontRole::MediumGothic: return {"ＭＳ ゴシック", 24, true}; // 18 pt
    case FontRole::Small: return {"ＭＳ Ｐ明朝", 19, true};          // 14.25 pt
    }
    return {"ＭＳ Ｐ明朝", 35, true};
}

} // namespace

QFont fontFor(FontRole role)
{
    const FontSpec font = fontSpec(role);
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
#ifdef Q_OS_WIN
    // Every Japanese Windows has these fonts; their English names also find them where the
    // system's language is another, and Yu and Meiryo stand in where one has been removed.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {QStringLiteral("MS Gothic"), QStringLiteral("Yu Gothic")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), {QStringLiteral("MS Mincho"), QStringLiteral("Yu Mincho")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), {QStringLiteral("MS PMincho"), QStringLiteral("Yu Mincho")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), {QStringLiteral("MS PGothic"), QStringLiteral("Meiryo")});
#else
    // The windows ask for the Windows Japanese fonts by name; elsewhere the IPA fonts have the
    // same widths (half an em for ASCII in the Gothic, a full em for kana and marks).
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
#endif
}
