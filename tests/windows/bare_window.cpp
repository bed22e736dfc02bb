// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a Qt Widgets program's start-up: a window with one line of Japanese text, built
// and started the same way as the drill, to measure the drill's start-up against.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("小数のかけ算"));
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(320, 120);
    window.show();
    return app.exec();
}
