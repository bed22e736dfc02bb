// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/class_missed_page.h"

#include "report_window/figure_tables.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTableWidget>

ClassMissedPage::ClassMissedPage(QWidget* parent) : OnSightPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    table = newProblemsTable(this);
    layout->addWidget(table, 1);
    layout->addWidget(explanationLabel(
        QStringLiteral("クラスで1回目に正解できなかったことの多い問題です。レベルごとに、まちがえた回数の多い順に"
                       "並べました。"),
        this));
}

void ClassMissedPage::fill(const ShownFigures& figures)
{
    std::vector<report::ProblemCount> all;
    for (const auto& level : report::classMissedMost(figures.files(), figures.filter))
        all.insert(all.end(), level.begin(), level.end());
    fillProblems(table, all, false);
}
