// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report's texts are UTF-8 in its rules; Qt's are QString.

#include "report/figures.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <memory>
#include <string_view>

inline QString qt(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Names in Japanese order, by the collation of the Japanese language (ICU's in Debian's Qt: kana
// in the order of the syllabary, kanji by their common reading, numbers by their value), for the
// report's rules.
inline report::NameOrder japaneseNameOrder()
{
    auto collator = std::make_shared<QCollator>(QLocale(QLocale::Japanese, QLocale::Japan));
    collator->setNumericMode(true); // せいと2 before せいと10
    return [collator](std::string_view a, std::string_view b) {
        const int order = collator->compare(qt(a), qt(b));
        return order != 0 ? order < 0 : a < b;
    };
}
