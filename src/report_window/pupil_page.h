// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report_window/shown_figures.h"

#include <QWidget>

class ChartView;
class QComboBox;
class QLabel;
class QTableWidget;

// One pupil: the charts of the share right at the first try and of the seconds, beside the sets,
// the kinds of mistakes and the problems missed most.
class PupilPage : public QWidget {
    Q_OBJECT
public:
    explicit PupilPage(QWidget* parent = nullptr);

    // The pupils to choose from are the class table's rows; the one chosen stays chosen.
    void setFigures(const ShownFigures& figures, const std::vector<report::PupilRow>& rows);
    // Shows the pupil of that title (the name, or (名前なし)).
    void choose(const QString& title);

    QComboBox* choice = nullptr;
    QLabel* spellingsLabel = nullptr; // the spellings seen of the pupil's name, when more than one
    ChartView* shareChart = nullptr;
    ChartView* secondsChart = nullptr;
    QTableWidget* setsTable = nullptr;
    QLabel* leadingMistakeLabel = nullptr; // the kind of mistake the pupil makes most
    QTableWidget* mistakesTable = nullptr; // the pupil's wrong answers by kind
    QTableWidget* missedTable = nullptr;

private:
    void showPupil();

    ShownFigures figures_;
};
