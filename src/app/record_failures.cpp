// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "platform/platform.h"
#include "platform/record_log.h"
#include "records/utf8_path.h"

namespace {

const QString kFloppyMessage = QStringLiteral("データ記録用フロッピーディスクをセットしてください。");
// What an installed drill says instead, followed by the folder: it has no record disk to ask for.
const QString kFolderGoneMessage = QStringLiteral("記録をのこすフォルダが見つかりません。\r先生に知らせてください。");
const QString kFolderRefusedMessage =
    QStringLiteral("記録をのこすフォルダに書きこめません。\r先生に知らせてください。");
const QString kFileRefusedMessage = QStringLiteral("記録のファイルに書きこめません。\r先生に知らせてください。");
const QString kFolderFullMessage = QStringLiteral("記録をのこすフォルダがいっぱいです。\r先生に知らせてください。");

QString installedMessage(const RecordFault& fault)
{
    const QString folder = QString::fromStdString(utf8FromPath(fault.file.parent_path()));
    switch (faultKind(fault)) {
    case FaultKind::Refused: return kFolderRefusedMessage + QLatin1Char('\r') + folder;
    case FaultKind::FileRefused:
        return kFileRefusedMessage + QLatin1Char('\r') + QString::fromStdString(utf8FromPath(fault.file));
    case FaultKind::Full: return kFolderFullMessage + QLatin1Char('\r') + folder;
    case FaultKind::Gone: break;
    }
    return kFolderGoneMessage + QLatin1Char('\r') + folder;
}

} // namespace

LaneFiles Form1::laneFiles(int lane)
{
    return {platform_.programFolder(), module1.LaneRecordFile[lane],
            module1.CopyFolder.empty() ? std::string() : module1.LaneCopyFile[lane], module1.LaneRecordMedia[lane]};
}

// Every fault goes to the log. A drill copied into a folder of its own answers as it always has:
// the record disk is asked for where the event asks for it, else nothing is shown. An installed
// drill has no record disk: it tells which folder failed and how, whatever the event.
void Form1::recordFailed(std::string_view event, const RecordFaults& faults, OnFailure answer)
{
    logRecordFaults(event, faults);
    if (installed_ && !faults.empty())
        platform_.showMessage(installedMessage(faults.front()));
    else if (answer == OnFailure::FloppyMessage)
        platform_.showMessage(kFloppyMessage);
}
