// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/class_table_model.h"

#include "report/band_strips.h"
#include "report/colours.h"
#include "report/report_texts.h"
#include "report_window/qt_text.h"

#include <QBrush>
#include <QColor>
#include <QPainter>

#include <array>

namespace {

QColor qColor(report::Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

const QColor kPatternInk(70, 70, 70);
constexpr int kStripWidth = 8;

// This works only for a reference into report::kShareBands itself, because the index is its
// distance from the array's start. A copy of a band would give a meaningless number.
std::size_t bandIndex(const report::ShareBand& band) { return std::size_t(&band - report::kShareBands.data()); }

// Fills the whole cell with the band's colour, then draws the band's strip marks over it. The
// strip is kStripWidth pixels wide and as high as the cell, each mark offset from the cell's
// top-left corner.
void paintBand(QPainter& painter, const QRect& cell, std::size_t band)
{
    painter.fillRect(cell, qColor(report::kShareBands[band].colour));
    for (const report::StripMark& mark :
         report::stripMarks(report::bandStrip(report::kShareBands[band]), kStripWidth, cell.height()))
        painter.fillRect(QRect(cell.left() + mark.x, cell.top() + mark.y, mark.width, mark.height), kPatternInk);
}

} // namespace

void ClassTableModel::setRows(std::vector<report::PupilRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    // The reset shows the rows in the order given. Sorting again with the remembered column and
    // order keeps the view's sort indicator true for the new rows.
    sort(sortColumn_, sortOrder_);
}

int ClassTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ClassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFirstLevelColumn + report::kLevels;
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const report::PupilRow& row = rows_[std::size_t(index.row())];
    const int column = index.column();
    if (column < kFirstLevelColumn) {
        if (role == Qt::DisplayRole)
            return column == kNameColumn ? qt(report::pupilTitle(row.name)) : qt(report::dateText(row.lastDay));
        // The whole name, where the column cuts it, and every spelling seen of it.
        if (role == Qt::ToolTipRole && column == kNameColumn)
            return qt(report::pupilTitle(row.name)) +
                   (row.spellings.empty() ? QString()
                                          : QStringLiteral("\n") + qt(report::spellingsText(row.spellings)));
        if (role == Qt::TextAlignmentRole && column == kLastDayColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // Level columns map to levels by offset: column 2 (kFirstLevelColumn) reads levels[1], which
    // is level 1, so levels[0] is never shown by a column.
    const report::LevelFigures& figures = row.levels[std::size_t(column - kFirstLevelColumn + 1)];
    switch (role) {
    case Qt::DisplayRole: return qt(report::levelFiguresText(figures));
    case Qt::BackgroundRole:
        // A level with nothing done has no share, so it gets the no-problems colour instead of a
        // band's.
        return QBrush(
            qColor(figures.done ? report::shareBand(figures.rightFirstShare()).colour : report::kNoProblemsColour));
    case Qt::ForegroundRole: return QBrush(Qt::black);
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        // The cell's figures whole, for a column too narrow for them.
        return qt(report::pupilTitle(row.name)) + QStringLiteral(" ") +
               qt(report::levelTitle(column - kFirstLevelColumn + 1)) +
               (figures.done ? QStringLiteral("\n") + qt(report::levelFiguresText(figures)) : QString());
    case kShareBandRole:
        // The band's index goes out as a number for the delegate. An empty QVariant, here and for
        // the name and date columns, makes the delegate paint the cell plainly.
        return figures.done ? QVariant(qulonglong(bandIndex(report::shareBand(figures.rightFirstShare()))))
                            : QVariant();
    default: return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == kNameColumn)
        return qt(report::kNameTitle);
    if (section == kLastDayColumn)
        return qt(report::kLastDayTitle);
    return qt(report::levelTitle(section - kFirstLevelColumn + 1));
}

void ClassTableModel::sort(int column, Qt::SortOrder order)
{
    // The column and order are kept so that setRows, and a change of sort figure in the page, can
    // repeat this sort.
    sortColumn_ = column;
    sortOrder_ = order;
    // For the name column the key keeps its default values. The date and level columns set what
    // they need, and a level column also sets the chosen figure.
    report::SortKey key;
    if (column == kLastDayColumn)
        key.column = report::SortKey::Column::LastDay;
    else if (column >= kFirstLevelColumn) {
        key.column = report::SortKey::Column::Level;
        key.level = column - kFirstLevelColumn + 1;
        key.figure = sortFigure_;
    }
    // The rows are reordered in place, so the views are told the layout changes around the sort.
    emit layoutAboutToBeChanged();
    report::sortClassTable(rows_, key, order == Qt::DescendingOrder, nameOrder_);
    emit layoutChanged();
}

void ClassCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant band = index.data(kShareBandRole);
    // Name and date cells, and level cells with nothing done, carry no band and are painted in the
    // usual way.
    if (!band.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    paintBand(*painter, option.rect, std::size_t(band.toULongLong()));
    painter->restore();
    QStyleOptionViewItem text = option;
    // The text is drawn over the background, shifted right past the strip with 4 pixels spare on
    // the right, so the pattern never runs under the figures.
    text.rect.adjust(kStripWidth, 0, -4, 0);
    QStyledItemDelegate::paint(painter, text, index);
}

QPixmap bandSwatch(const report::ShareBand& band, QSize size)
{
    QPixmap swatch(size);
    QPainter painter(&swatch);
    paintBand(painter, swatch.rect(), bandIndex(band));
    painter.setPen(kPatternInk);
    // The outline is drawn one pixel in on the right and bottom, since a one-pixel outline of the
    // full rectangle would fall partly outside the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return swatch;
}
