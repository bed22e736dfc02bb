// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counting what a picture of the report shows: separate patches of one exact colour, such as
// the dots of a chart or the cells of the class table.

#include "report/colours.h"

#include <QImage>

#include <vector>

// The patches (4-connected) of pixels of exactly this colour with at least minPixels pixels;
// smaller ones are the odd pixel where a line's or a letter's edge happens to take the colour.
inline int patchesOf(const QImage& picture, report::Rgb colour, int minPixels = 10)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = qRgb(colour.red, colour.green, colour.blue);
    const int width = image.width(), height = image.height();
    std::vector<char> seen(std::size_t(width) * std::size_t(height), 0);
    const auto matches = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF); };
    int patches = 0;
    std::vector<QPoint> stack;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (seen[std::size_t(y) * std::size_t(width) + std::size_t(x)] || !matches(x, y))
                continue;
            int pixels = 0;
            stack.assign(1, QPoint(x, y));
            seen[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++pixels;
                for (const QPoint next : {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()), QPoint(p.x(), p.y() + 1),
                                          QPoint(p.x(), p.y() - 1)}) {
                    if (next.x() < 0 || next.y() < 0 || next.x() >= width || next.y() >= height)
                        continue;
                    char& mark = seen[std::size_t(next.y()) * std::size_t(width) + std::size_t(next.x())];
                    if (!mark && matches(next.x(), next.y())) {
                        mark = 1;
                        stack.push_back(next);
                    }
                }
            }
            patches += pixels >= minPixels;
        }
    return patches;
}
