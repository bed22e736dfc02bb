// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report_window/on_sight_page.h"

class QTableWidget;

// The class's wrong answers per level, all levels last: how many, the leading kind, and the count
// of each kind, with what each kind means beneath.
class ClassMistakesPage : public OnSightPage {
public:
    explicit ClassMistakesPage(QWidget* parent = nullptr);

    QTableWidget* table = nullptr;

protected:
    void fill(const ShownFigures& figures) override;
};
