#pragma once

class QApplication;

// What every run of the drill sets up once its application exists: the artwork, the style that
// paints buttons in their own colours, the Japanese fonts and Qt's own Japanese texts (はい, いいえ).
void setUpApplication(QApplication& app);
