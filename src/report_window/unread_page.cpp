// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/unread_page.h"

#include "report/report_texts.h"
#include "report_window/figure_tables.h"
#include "report_window/qt_text.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

constexpr int kAdviceColumn = 2;
// The most files with something unreadable whose advice wraps (measured: 5,000 took 1.2 s of
// processor time each time the table was shown or resized, against 0.1 s on one line each).
constexpr int kMostWrappedIssues = 300;

} // namespace

UnreadPage::UnreadPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    table = newTable({QStringLiteral("ファイル"), QStringLiteral("読めなかったもの"), QStringLiteral("どうするか")}, {},
                     this);
    table->setWordWrap(true);
    table->verticalHeader()->setMinimumSectionSize(table->verticalHeader()->defaultSectionSize());
    layout->addWidget(table, 1);
    layout->addWidget(explanationLabel(
        QStringLiteral("フォルダの記録ファイルのうち、読めなかったファイルや行と、どうすればよいかです。"
                       "ここにあるものは、ほかのページの数に入っていません。"),
        this));
}

void UnreadPage::setFiles(const std::vector<report::FolderFile>& files)
{
    table->setRowCount(0);
    for (const report::FolderFile& file : files) {
        if (!file.reading.issues.any())
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        setRow(table, row,
               {qt(file.name), qt(report::issuesText(file.reading.issues)),
                qt(report::issuesAdvice(file.reading.issues))});
    }
    fitColumns(table, kAdviceColumn);
    // The advice wraps onto the lines it needs. Measuring each row takes a moment, so a folder
    // of many damaged files keeps a line a file, the advice whole on pointing at it.
    table->verticalHeader()->setSectionResizeMode(
        table->rowCount() <= kMostWrappedIssues ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}
