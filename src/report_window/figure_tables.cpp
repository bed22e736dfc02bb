// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/figure_tables.h"

#include "report/report_texts.h"
#include "report_window/qt_text.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

// The widest a text column grows to fit its contents; a longer text is cut with "…".
constexpr int kWidestColumn = 320;

} // namespace

// The table starts with no rows. The number columns are stored on the table as a property, so that
// setRow can right-align their cells later without being told again.
QTableWidget* newTable(const QStringList& titles, const QList<int>& numberColumns, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(titles.size()), parent);
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setProperty("numberColumns", QVariant::fromValue(numberColumns));
    for (const int column : numberColumns)
        table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return table;
}

// The table must already have the row. Each call puts a new item in every given cell, with the
// full text as its tooltip for when the column cuts it.
void setRow(QTableWidget* table, int row, const QStringList& cells)
{
    const auto numbers = table->property("numberColumns").value<QList<int>>();
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setToolTip(cells[column]);
        if (numbers.contains(column))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
}

void fitColumns(QTableWidget* table, int stretchingColumn)
{
    QHeaderView* header = table->horizontalHeader();
    // Otherwise the last column would take the leftover room whatever stretchingColumn says.
    header->setStretchLastSection(false);
    table->resizeColumnsToContents();
    for (int column = 0; column < table->columnCount(); ++column) {
        header->setSectionResizeMode(column,
                                     column == stretchingColumn ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (column != stretchingColumn)
            table->setColumnWidth(column, std::min(table->columnWidth(column), kWidestColumn));
    }
}

void standOut(QTableWidgetItem* item)
{
    static const QColor kStandOutColour(205, 225, 250);
    item->setBackground(kStandOutColour);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
}

QLabel* explanationLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QTableWidget* newProblemsTable(QWidget* parent)
{
    // The level, missed, shown and share columns are numbers; only the problem's text stays
    // left-aligned.
    return newTable({qt(report::kLevelTitle), qt(report::kProblemTitle), qt(report::kMissedTitle),
                     qt(report::kShownTitle), qt(report::kShareTitle)},
                    {0, 2, 3, 4}, parent);
}

void fillProblems(QTableWidget* table, const std::vector<report::ProblemCount>& problems, bool problemsStretch)
{
    table->setRowCount(int(problems.size()));
    for (int row = 0; row < int(problems.size()); ++row) {
        const report::ProblemCount& p = problems[std::size_t(row)];
        setRow(table, row,
               {QString::number(p.level), qt(p.text), QString::number(p.missed), QString::number(p.done),
                qt(report::shareText(p.missed, p.done))});
    }
    // With problemsStretch the problem column (1) stretches. Otherwise -1 matches no column and
    // the free room stays to the right of the counts.
    fitColumns(table, problemsStretch ? 1 : -1);
}
