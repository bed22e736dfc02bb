// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The records viewer: the record files of the record folder and the text of the one chosen.
class RecordsViewer : public QDialog {
    Q_OBJECT
public:
    explicit RecordsViewer(QWidget* parent = nullptr);

    QPlainTextEdit* textView = nullptr; // the chosen file's text
    QPushButton* backButton = nullptr;  // "もどる"
    QListWidget* fileList = nullptr;    // the record files

    // Size and place: over the main window.
    void placeOverOwner();
    // Shows the file named by the record folder text followed by the chosen name.
    void fileChosen();
    // Hides the viewer; the modal wait of whoever opened it ends.
    void backPressed();

    // Far beyond any real record file (a line is about 40 bytes).
    static constexpr std::size_t kMaxShownBytes = 32u << 20;

    // The record folder text that chosen names are appended to, and the names to list.
    void setFolder(const std::string& recordDrive, const std::filesystem::path& programFolder,
                   const std::vector<std::string>& names);
    // Reads a record file and shows it in textView from its first line, replacing what was shown.
    // A file that cannot be opened shows nothing; one that fails while being read shows what
    // was read. Of a file longer than limit bytes only the whole lines within the limit are
    // shown, so that no file, however large, can hold the viewer up for long.
    void showFile(const std::filesystem::path& file, std::size_t limit = kMaxShownBytes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string recordDrive_;
    std::filesystem::path programFolder_;
    bool readSincePress_ = false;
};
