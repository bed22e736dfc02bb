// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;
class QCoreApplication;

// What every run of the drill sets up once its application exists: the artwork, the style that
// paints buttons in their own colours, the Japanese fonts and Qt's own Japanese texts (はい, いいえ).
void setUpApplication(QApplication& app);

// Qt's own dialogs in Japanese (はい, キャンセル), where Qt's translations are installed.
void installJapaneseQtTexts(QCoreApplication& app);
