// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/class_table_model.h"

#include "report/colours.h"
#include "report/report_texts.h"
#include "report_window/qt_text.h"

#include <QBrush>
#include <QColor>

namespace {

QColor qColor(report::Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

} // namespace

void ClassTableModel::setRows(std::vector<report::PupilRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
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
        return {};
    }
    const report::LevelFigures& figures = row.levels[std::size_t(column - kFirstLevelColumn + 1)];
    switch (role) {
    case Qt::DisplayRole: return qt(report::levelFiguresText(figures));
    case Qt::BackgroundRole:
        return QBrush(
            qColor(figures.done ? report::shareBand(figures.rightFirstShare()).colour : report::kNoProblemsColour));
    case Qt::ForegroundRole: return QBrush(Qt::black);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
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
    sortColumn_ = column;
    sortOrder_ = order;
    report::SortKey key;
    if (column == kLastDayColumn)
        key.column = report::SortKey::Column::LastDay;
    else if (column >= kFirstLevelColumn) {
        key.column = report::SortKey::Column::Level;
        key.level = column - kFirstLevelColumn + 1;
        key.figure = sortFigure_;
    }
    emit layoutAboutToBeChanged();
    report::sortClassTable(rows_, key, order == Qt::DescendingOrder);
    emit layoutChanged();
}
