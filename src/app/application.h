#pragma once

#include <QFont>

class QApplication;

// What every run of the drill sets up once its application exists: the style that paints
// buttons in their own colours, the Japanese fonts and Qt's own Japanese texts (はい, いいえ).
void setUpApplication(QApplication& app);

// A font asked for by its Windows Japanese name, in pixels of a 96-dpi screen. Where the name
// has a substitute (Linux), the substitute is asked for directly, which spares font matching.
QFont japaneseFont(const char* family, int pixelSize, bool bold = false);
