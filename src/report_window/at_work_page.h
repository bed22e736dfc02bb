// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/class_now.h"

#include <QWidget>

#include <vector>

class QTableWidget;

// The pupils at work now, and who needs the teacher.
class AtWorkPage : public QWidget {
public:
    explicit AtWorkPage(QWidget* parent = nullptr);

    // pupils: in the order to show them.
    void showPupils(const std::vector<report::PupilAtWork>& pupils, const report::LevelMedians& classMedians);
    // The tab's title: how many are at work, and how many need the teacher.
    QString title() const { return title_; }

    QTableWidget* table = nullptr;

private:
    QString title_;
};
