// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/class_now.h"

#include <QWidget>

#include <vector>

class QLabel;
class QTableWidget;

// The class board: the pupils at work now, read from the back of the room on a projector. Its
// type grows with the page (and the window's zoom); those who need the teacher come first and
// stand out by a strong colour, the mark ！ and words, which a projector or a black-and-white
// print keep.
class AtWorkPage : public QWidget {
public:
    explicit AtWorkPage(QWidget* parent = nullptr);

    // pupils: in the order of the board (see report::sortForBoard).
    void showPupils(const std::vector<report::PupilAtWork>& pupils, const report::LevelMedians& classMedians);
    // The tab's title: how many are at work, and how many need the teacher.
    QString title() const { return title_; }
    // The size of the names in pixels, as the page's size and the zoom make it.
    int namePixels() const;
    void setZoom(double zoom);

    QTableWidget* table = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applySizes();
    void fillTable();

    QLabel* explanation_ = nullptr;
    QString title_;
    double zoom_ = 1;
    std::vector<std::string> needing_; // the names of those who needed the teacher at the last showing
    // What the table is to show; drawn only while the page shows (the seconds change every second).
    std::vector<report::PupilAtWork> pupils_;
    report::LevelMedians medians_{};
    bool drawn_ = true;
};
