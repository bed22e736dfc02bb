// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/folder_reading.h"

#include <QWidget>

#include <vector>

class QTableWidget;

// The records that could not be read, file by file, and what to do about each.
class UnreadPage : public QWidget {
public:
    explicit UnreadPage(QWidget* parent = nullptr);

    void setFiles(const std::vector<report::FolderFile>& files);

    QTableWidget* table = nullptr;
};
