// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drill_log.h"
#include "app/main_window.h"
#include "platform/platform.h"
#include "records/record_folder.h"
#include "records/record_paths.h"
#include "records/utf8_path.h"
#include "records_viewer/records_viewer.h"

#include <QPlainTextEdit>

// Opens the records viewer over the main window and waits until it is hidden again. A record
// folder that cannot be listed (no medium, no such folder) ends it with no viewer and no message,
// and one line in the log.
void MainWindow::recordsPressed()
{
    const std::filesystem::path programFolder = platform_.programFolder();
    const auto folder = resolveRecordPath(folders.record, programFolder);
    if (!folder) {
        qCWarning(lcDrill).noquote()
            << QStringLiteral("records viewer: no such medium here: %1").arg(QString::fromStdString(folders.record));
        return;
    }
    const auto names = recordFileNames(*folder);
    if (!names) {
        qCWarning(lcDrill).noquote() << QStringLiteral("records viewer: cannot list the record folder %1")
                                            .arg(QString::fromStdString(utf8FromPath(*folder)));
        return;
    }

    if (!viewer_)
        viewer_ = std::make_unique<RecordsViewer>(this);
    viewer_->setFolder(folders.record, programFolder, *names);
    viewer_->textView->clear();
    viewer_->exec();
}
