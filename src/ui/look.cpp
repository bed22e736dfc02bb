// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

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
    // The windows ask for the Windows Japanese fonts by name. Every Japanese Windows has them;
    // their English names find them where the system's language is another, Yu and Meiryo stand
    // in where one has been removed, and last the IPA fonts, of the same widths (half an em for
    // ASCII in the Gothic, a full em for kana and marks), which are all that other systems have.
    struct Substitutes {
        const char* name;
        std::initializer_list<const char*> windows;
        const char* ipa;
    };
    static const Substitutes table[] = {
        {"ＭＳ ゴシック", {"MS Gothic", "Yu Gothic"}, "IPAGothic"},
        {"ＭＳ 明朝", {"MS Mincho", "Yu Mincho"}, "IPAMincho"},
        {"ＭＳ Ｐ明朝", {"MS PMincho", "Yu Mincho"}, "IPAPMincho"},
        {"ＭＳ Ｐゴシック", {"MS PGothic", "Meiryo"}, "IPAPGothic"},
    };
    for (const Substitutes& font : table) {
        QStringList substitutes;
#ifdef Q_OS_WIN
        for (const char* name : font.windows)
            substitutes << QString::fromUtf8(name);
#endif
        substitutes << QString::fromUtf8(font.ipa);
        QFont::insertSubstitutions(QString::fromUtf8(font.name), substitutes);
    }
}
