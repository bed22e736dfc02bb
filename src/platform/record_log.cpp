// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/record_log.h"

#include "platform/platform_log.h"

// Each fault becomes a warning line of its own: the event's name, then the fault's text. The event
// is read by its size, so it needs no closing null.
void logRecordFaults(std::string_view event, const RecordFaults& faults)
{
    for (const RecordFault& fault : faults)
        qCWarning(lcRecords).noquote() << QString::fromUtf8(event.data(), qsizetype(event.size())) +
                                              QStringLiteral(": ") + QString::fromStdString(faultText(fault));
}
