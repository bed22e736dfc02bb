// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/class_mistakes_page.h"

#include "report/mistake_tables.h"
#include "report/report_texts.h"
#include "report_window/figure_tables.h"
#include "report_window/qt_text.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

namespace {

constexpr int kLeadingColumn = 2, kFirstKindColumn = 3;
// A kind's column: the kinds stand in the order of kAllMistakeKinds, which is the enum's.
int kindColumn(report::MistakeKind kind) { return kFirstKindColumn + int(kind); }

QTableWidget* newMistakesTable(QWidget* parent)
{
    QStringList titles = {qt(report::kLevelTitle), qt(report::kWrongAnswersTitle), qt(report::kLeadingMistakeTitle)};
    QList<int> numbers = {1};
    for (const report::MistakeKind kind : report::kAllMistakeKinds) {
        titles << qt(report::mistakeTitle(kind));
        numbers << kindColumn(kind);
    }
    auto* table = newTable(titles, numbers, parent);
    for (const report::MistakeKind kind : report::kAllMistakeKinds)
        table->horizontalHeaderItem(kindColumn(kind))->setToolTip(qt(report::mistakeTip(kind)));
    return table;
}

// Every kind's name and what it means, one line each.
QString mistakeDefinitions()
{
    QStringList lines;
    for (const report::MistakeKind kind : report::kAllMistakeKinds)
        lines << qt(report::mistakeTip(kind));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ClassMistakesPage::ClassMistakesPage(QWidget* parent) : OnSightPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    table = newMistakesTable(this);
    auto* definitions = new QLabel(mistakeDefinitions(), this);
    definitions->setWordWrap(true);
    definitions->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(
        explanationLabel(QStringLiteral("クラスのまちがえた答えを、レベルごとに、まちがいの種類に分けて数えました。"
                                        "いちばん多いまちがいが、もう一度教えたいところです。"),
                         this));
    layout->addWidget(table, 1);
    layout->addWidget(definitions);
    layout->addStretch(0);
}

void ClassMistakesPage::fill(const ShownFigures& figures)
{
    const std::vector<report::MistakesRow> rows =
        report::mistakesTable(report::classMistakes(figures.files(), figures.filter));
    table->setRowCount(int(rows.size()));
    for (int index = 0; index < int(rows.size()); ++index) {
        const report::MistakesRow& row = rows[std::size_t(index)];
        QStringList cells = {qt(report::mistakesRowTitle(row)), QString::number(row.counts.total()),
                             qt(report::leadingShareText(row))};
        for (const report::MistakeKind kind : report::kAllMistakeKinds)
            cells << (row.counts.of(kind) ? QString::number(row.counts.of(kind)) : QString());
        setRow(table, index, cells);
        table->item(index, kLeadingColumn)->setToolTip(qt(report::mistakeTip(row.leading)));
        standOut(table->item(index, kLeadingColumn));
        standOut(table->item(index, kindColumn(row.leading)));
    }
    // Columns as narrow as their contents, none taking the room left; the kinds' columns alike,
    // so that their counts read as a grid. The table is no taller than its rows, with the
    // kinds' meanings right beneath it.
    fitColumns(table, -1);
    int kindWidth = 0;
    for (int column = kFirstKindColumn; column < table->columnCount(); ++column)
        kindWidth = std::max(kindWidth, table->columnWidth(column));
    for (int column = kFirstKindColumn; column < table->columnCount(); ++column)
        table->setColumnWidth(column, kindWidth);
    table->setMaximumHeight(table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() +
                            2 * table->frameWidth() + table->horizontalScrollBar()->sizeHint().height());
}
