// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/class_missed_page.h"

#include "report/class_misses.h"
#include "report/report_texts.h"
#include "report_window/figure_tables.h"
#include "report_window/qt_text.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

// Lines across a row span from the text column to the last column, which holds the examples.
constexpr int kTextColumn = 1, kExamplesColumn = 5;

// A line across the row beside its level: what a level's groups mean, or its kinds of mistakes.
void setLine(QTableWidget* table, int row, int level, const QString& text)
{
    setRow(table, row, {QString::number(level), text});
    // With six columns, a line starts at column 1 and spans five columns.
    table->setSpan(row, kTextColumn, 1, table->columnCount() - kTextColumn);
}

// The text and examples columns as wide as their texts, which the lines across leave out.
void fitTexts(QTableWidget* table)
{
    const QFontMetrics metrics = table->fontMetrics();
    for (const int column : {kTextColumn, kExamplesColumn}) {
        int widest = metrics.horizontalAdvance(table->horizontalHeaderItem(column)->text());
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->columnSpan(row, kTextColumn) == 1 && table->item(row, column))
                widest = std::max(widest, metrics.horizontalAdvance(table->item(row, column)->text()));
        // Two average character widths of padding keep each text clear of the column's edges.
        table->setColumnWidth(column, widest + 2 * metrics.averageCharWidth());
    }
}

} // namespace

ClassMissedPage::ClassMissedPage(QWidget* parent) : OnSightPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    table = newTable({qt(report::kLevelTitle), QStringLiteral("問題・答えの形"), qt(report::kMissedTitle),
                      qt(report::kShownTitle), qt(report::kShareTitle), QStringLiteral("例")},
                     {0, 2, 3, 4}, this);
    layout->addWidget(table, 1);
    layout->addWidget(explanationLabel(
        QStringLiteral("クラスで1回目に正解できなかったことの多い問題です。レベルごとに、まちがえた回数の多い順に"
                       "並べました。同じ問題がほとんど出ないレベルでは、まちがえた問題を答えの形ごとにまとめ、"
                       "まちがえた答えの種類をそえています。"),
        this));
}

void ClassMissedPage::fill(const ShownFigures& figures)
{
    const auto missedMost = report::classMissedMost(figures.files(), figures.filter);
    const auto misses = report::classMisses(figures.files(), figures.filter);
    // Spans are cleared before the rows, so an old line's span cannot carry over onto a new row
    // with the same index.
    table->clearSpans();
    table->setRowCount(0);
    // Appends an empty row and returns its index, so rows follow in the order they are written.
    const auto newRow = [this] {
        table->insertRow(table->rowCount());
        return table->rowCount() - 1;
    };
    // The results are indexed directly by level number, from 1 through kLevels.
    for (int level = 1; level <= report::kLevels; ++level) {
        const auto& problems = missedMost[std::size_t(level)];
        const report::LevelMisses& levelMisses = misses[std::size_t(level)];
        if (problems.empty())
            continue;
        // When problems repeat, each problem gets its own row with its misses, the times it was
        // shown, and the share missed.
        if (levelMisses.problemsRepeat()) {
            for (const report::ProblemCount& p : problems)
                setRow(table, newRow(),
                       {QString::number(level), qt(p.text), QString::number(p.missed), QString::number(p.done),
                        qt(report::shareText(p.missed, p.done))});
            continue;
        }
        // Otherwise a line explaining the grouping comes first, then one row for each answer form
        // that has at least one miss.
        setLine(table, newRow(), level, qt(report::kRarelyRepeatText));
        for (const report::AnswerGroup group : report::kAnswerGroups) {
            const report::MissCount& count = levelMisses.of(group);
            if (count.missed == 0)
                continue;
            QStringList examples;
            for (const std::string& example : levelMisses.examplesOf(group))
                examples << qt(example);
            setRow(table, newRow(),
                   {QString::number(level), qt(report::answerGroupTitle(group)), QString::number(count.missed),
                    QString::number(count.done), qt(report::shareText(count.missed, count.done)),
                    examples.join(QStringLiteral("、"))});
        }
        // The line about kinds of mistakes is added only when there is text to show.
        if (const std::string kinds = report::kindsText(levelMisses.kinds); !kinds.empty())
            setLine(table, newRow(), level, qt(report::kKindsLead) + qt(kinds));
    }
    fitColumns(table, -1);
    // This runs after fitColumns, so its widths for the text and examples columns replace those
    // fitColumns set.
    fitTexts(table);
}
