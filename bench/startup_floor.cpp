// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the drill's start-up: the least a Qt Widgets window costs, a window with one
// label, ended once it shows painted.
#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    new QLabel(QStringLiteral("Hello"), &window);
    FirstPaintReporter reporter(window);
    window.show();
    return app.exec();
}
