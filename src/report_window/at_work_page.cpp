// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/at_work_page.h"

#include "report/report_texts.h"
#include "report_window/figure_tables.h"
#include "report_window/qt_text.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

constexpr int kAlertColumn = 6;
const QColor kNeedsTeacherColour(255, 214, 214);

} // namespace

AtWorkPage::AtWorkPage(QWidget* parent) : QWidget(parent), title_(QStringLiteral("いま取り組み中 0人"))
{
    auto* layout = new QVBoxLayout(this);
    table =
        newTable({qt(report::kNameTitle), qt(report::kLevelTitle), QStringLiteral("問題"), QStringLiteral("このセット"),
                  QStringLiteral("この問題の秒数"), QStringLiteral("まちがい"), QStringLiteral("先生へ")},
                 {1, 2, 4, 5}, this);
    // Large enough to read from across the classroom.
    QFont large = table->font();
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.5);
    else
        large.setPixelSize(large.pixelSize() * 3 / 2);
    table->setFont(large);
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(large).height() + 10);
    layout->addWidget(table, 1);
    layout->addWidget(explanationLabel(
        QStringLiteral("記録が書かれると、すぐにここに出ます。先生へ「！」: 2問つづけてあきらめ(×のあとに×)、"
                       "またはこの問題にクラスのふつう(このレベルの秒数の中央値)の%1倍より長く、%2秒より長い。")
            .arg(report::kLongFactor)
            .arg(report::kLongestUsualSeconds),
        this));
}

void AtWorkPage::showPupils(const std::vector<report::PupilAtWork>& pupils, const report::LevelMedians& classMedians)
{
    table->setRowCount(int(pupils.size()));
    int needTeacher = 0;
    for (int row = 0; row < int(pupils.size()); ++row) {
        const report::PupilAtWork& pupil = pupils[std::size_t(row)];
        const QString alert =
            qt(report::alertText(pupil.alert, report::longOnProblemSeconds(classMedians[std::size_t(pupil.level)])));
        setRow(table, row,
               {qt(report::pupilTitle(pupil.name)), QString::number(pupil.level), QString::number(pupil.problem),
                qt(pupil.marks), QString::number(pupil.seconds), QString::number(pupil.wrongTries), alert});
        if (pupil.alert == report::Alert::None)
            continue;
        ++needTeacher;
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem* item = table->item(row, column);
            item->setBackground(kNeedsTeacherColour);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    fitColumns(table, kAlertColumn);
    title_ = QStringLiteral("いま取り組み中 %1人").arg(pupils.size());
    if (needTeacher)
        title_ += QStringLiteral(" ！%1").arg(needTeacher);
}
