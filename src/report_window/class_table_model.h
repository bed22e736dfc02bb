// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/colours.h"
#include "report/figures.h"
#include "report_window/qt_text.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <vector>

// The role that gives a level cell's band of the share right at the first try (0 for the lowest),
// or nothing where the pupil did nothing.
inline constexpr int kShareBandRole = Qt::UserRole + 1;

// The class table for a view: one row per pupil; the name, the date last active, and a column
// per level whose cell shows its four figures on the colour of its share right at the first
// try. Sorting a level's column sorts by the figure chosen with setSortFigure.
class ClassTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kNameColumn = 0, kLastDayColumn = 1, kFirstLevelColumn = 2;

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<report::PupilRow> rows);
    const std::vector<report::PupilRow>& rows() const { return rows_; }
    void setSortFigure(report::SortKey::Figure figure) { sortFigure_ = figure; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<report::PupilRow> rows_;
    report::SortKey::Figure sortFigure_ = report::SortKey::Figure::RightFirstShare;
    report::NameOrder nameOrder_ = japaneseNameOrder();
    int sortColumn_ = kNameColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// Paints a level cell on its band's colour with the band's pattern in a strip along its left
// edge, so that the bands differ without colour too (printed in black and white, or for an eye
// that tells the colours apart badly).
class ClassCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A band's colour and pattern, as the cells show them, for the legend.
QPixmap bandSwatch(const report::ShareBand& band, QSize size);
