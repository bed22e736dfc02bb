// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/class_missed_page.h"

#include "report_window/figure_tables.h"

#include <QBoxLayout>
#include <QTableWidget>

ClassMissedPage::ClassMissedPage(QWidget* parent) : OnSightPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    table = newProblemsTable(this);
    layout->addWidget(table, 1);
}

void ClassMissedPage::fill(const ShownFigures& figures)
{
    std::vector<report::ProblemCount> all;
    for (const auto& level : report::classMissedMost(figures.files(), figures.filter))
        all.insert(all.end(), level.begin(), level.end());
    fillProblems(table, all, false);
}
