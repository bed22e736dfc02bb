// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/figures.h"

#include <QWidget>

#include <vector>

class ClassTableModel;
class QComboBox;
class QTableView;

// The class: a row a pupil, a column a level, each cell on the colour of its share right at the
// first try; sorted by any column, a double click on a name opens that pupil.
class ClassPage : public QWidget {
    Q_OBJECT
public:
    explicit ClassPage(QWidget* parent = nullptr);

    void setRows(std::vector<report::PupilRow> rows);

    QComboBox* sortFigureChoice = nullptr; // the figure a level's column sorts by
    QTableView* view = nullptr;
    ClassTableModel* model = nullptr;

signals:
    void pupilChosen(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitToFont();
};
