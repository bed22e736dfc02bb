// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "platform/platform.h"
#include "records/form2.h"
#include "records/record_folder.h"
#include "records/record_paths.h"

#include <QPlainTextEdit>

// Opens the records viewer over the main window and waits until it is hidden again. A record
// folder that cannot be listed (no medium, no such folder) ends it silently, with no viewer.
void Form1::Command20_Click()
{
    const std::filesystem::path programFolder = platform_.programFolder();
    const auto folder = resolveRecordPath(module1.RecordDrive, programFolder);
    if (!folder)
        return;
    const auto names = recordFileNames(*folder);
    if (!names)
        return;

    if (!form2_)
        form2_ = std::make_unique<Form2>(this);
    form2_->setFolder(module1.RecordDrive, programFolder, *names);
    form2_->Text1->clear();
    form2_->exec();
}
