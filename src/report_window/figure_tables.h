// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tables and lines of explanation that the report's pages share.

#include "report/figures.h"

#include <QList>
#include <QStringList>

#include <vector>

class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

// A read-only table with the given column titles; the columns marked hold numbers, which stand
// right-aligned. Texts never wrap: a problem of level 10 stays on one line.
QTableWidget* newTable(const QStringList& titles, const QList<int>& numberColumns, QWidget* parent);
// Puts a row's texts in place, each whole on pointing at it where its column cuts it.
void setRow(QTableWidget* table, int row, const QStringList& cells);
// Each column as wide as its contents, up to a limit; the stretching column (-1: none) takes
// what room is left, so that no count column takes it.
void fitColumns(QTableWidget* table, int stretchingColumn);
// Makes a cell stand out: what to look at first.
void standOut(QTableWidgetItem* item);

// A page's line of explanation, wrapped to the window's width so that it never holds the window
// wider.
QLabel* explanationLabel(const QString& text, QWidget* parent);

// A table of problems with their counts, and how to fill it: the problem's column takes what
// room is left when asked to (beside a pupil's charts), or the counts stand beside the problems
// and the room stays free (in a page of their own, where a stretched column would part a
// problem from its counts by a screen).
QTableWidget* newProblemsTable(QWidget* parent);
void fillProblems(QTableWidget* table, const std::vector<report::ProblemCount>& problems, bool problemsStretch);
