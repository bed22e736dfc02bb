// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report_window/on_sight_page.h"

class QTableWidget;

// The problems the class missed most, level by level.
class ClassMissedPage : public OnSightPage {
public:
    explicit ClassMissedPage(QWidget* parent = nullptr);

    QTableWidget* table = nullptr;

protected:
    void fill(const ShownFigures& figures) override;
};
