// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/class_page.h"

#include "report/colours.h"
#include "report/report_texts.h"
#include "report_window/class_table_model.h"
#include "report_window/figure_tables.h"
#include "report_window/qt_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {

// The figure a level's column sorts by, in the order of the choice's entries.
constexpr report::SortKey::Figure kSortFigures[] = {
    report::SortKey::Figure::RightFirstShare,
    report::SortKey::Figure::GivenUpShare,
    report::SortKey::Figure::Done,
    report::SortKey::Figure::MedianSeconds,
};

} // namespace

ClassPage::ClassPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* sortRow = new QHBoxLayout;
    sortFigureChoice = new QComboBox(this);
    sortFigureChoice->addItems(
        {qt(report::kRightFirstTitle), qt(report::kGivenUpTitle), qt(report::kDoneTitle), qt(report::kSecondsTitle)});
    sortRow->addWidget(new QLabel(QStringLiteral("レベルの列で並べかえる数:"), this));
    sortRow->addWidget(sortFigureChoice);
    sortRow->addStretch(1);
    sortRow->addWidget(new QLabel(qt(report::kRightFirstTitle) + QStringLiteral(":"), this));
    // The bands are walked from the end of report::kShareBands back to its start. Each gets a
    // swatch one text line high, painted as the cells paint it.
    for (auto band = report::kShareBands.rbegin(); band != report::kShareBands.rend(); ++band) {
        auto* swatch = new QLabel(this);
        swatch->setPixmap(bandSwatch(*band, QSize(28, fontMetrics().height())));
        sortRow->addWidget(swatch);
        sortRow->addWidget(new QLabel(qt(band->label), this));
    }
    layout->addLayout(sortRow);

    model = new ClassTableModel(this);
    view = new QTableView(this);
    view->setModel(model);
    view->setSortingEnabled(true);
    // With sorting enabled this calls the model's own sort, so the rows start in name order, the
    // column the model remembers by default.
    view->sortByColumn(ClassTableModel::kNameColumn, Qt::AscendingOrder);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->setVisible(false);
    view->setItemDelegate(new ClassCellDelegate(view));
    // The level columns share the width the window gives; the name column cuts a long name.
    QHeaderView* header = view->horizontalHeader();
    header->setMinimumSectionSize(64);
    header->setSectionResizeMode(QHeaderView::Stretch);
    // The name and date columns stay Interactive so that the widths fitToFont sets hold. A Stretch
    // section would override them.
    header->setSectionResizeMode(ClassTableModel::kNameColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(ClassTableModel::kLastDayColumn, QHeaderView::Interactive);
    fitToFont();
    layout->addWidget(view, 1);
    layout->addWidget(explanationLabel(qt(report::levelFiguresLegend()) +
                                           QStringLiteral("名前をダブルクリックすると、その児童のページを開きます。"),
                                       this));

    connect(sortFigureChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // When the choice is emptied its index is -1, which clamps to the first figure. The clamp
        // also keeps any index inside kSortFigures' four entries.
        model->setSortFigure(kSortFigures[std::clamp(index, 0, 3)]);
        const QHeaderView* header = view->horizontalHeader();
        // setSortFigure only stores the figure, so the rows are sorted again here by the view's
        // current column and order. A level column then reorders by the new figure at once.
        model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    });
    connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The model sorts its own rows, so the view's row number indexes rows() directly. A double
        // click on any cell of the row emits that pupil, not only a click on the name.
        emit pupilChosen(qt(report::pupilTitle(model->rows()[std::size_t(index.row())].name)));
    });
}

void ClassPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // view is null until the constructor has made it, so a font change arriving before then is
    // skipped. The constructor calls fitToFont itself.
    if (event->type() == QEvent::FontChange && view)
        fitToFont();
}

// The sizes that follow the type: the name's and the date's columns, and a level's five lines.
void ClassPage::fitToFont()
{
    const QFontMetrics metrics = view->fontMetrics();
    view->setColumnWidth(ClassTableModel::kNameColumn,
                         160 * metrics.height() / QFontMetrics(QApplication::font()).height());
    view->setColumnWidth(ClassTableModel::kLastDayColumn, metrics.horizontalAdvance(QStringLiteral("2024/12/31")) + 16);
    view->verticalHeader()->setDefaultSectionSize(5 * metrics.height() + 6); // levelFiguresText's lines
}

void ClassPage::setRows(std::vector<report::PupilRow> rows) { model->setRows(std::move(rows)); }
