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

#include <algorithm>
#include <cmath>

namespace {

// The enum's order must match the order of the titles passed to newTable in the constructor,
// because applySizes and fillTable choose fonts and colours by these indices.
enum Column { kName, kLevel, kProblem, kMarks, kSeconds, kWrongTries, kAlert };

// A dark red that stays dark grey in black and white, under white type: a pupil who needs the
// teacher reads apart from the white rows on any projector and on paper.
const QColor kNeedsTeacherColour(176, 0, 32);
const QColor kNeedsTeacherText(255, 255, 255);

// The names' size against the page: a board of about fifteen rows for the page's height, and no
// wider than the columns let a page 1024 pixels wide hold; never smaller than the window's type.
constexpr double kRowsPerPage = 15, kNameSizesPerWidth = 31, kRowHeight = 1.3;
// The other columns' size against the names'.
constexpr double kAlertSize = 0.7, kFiguresSize = 0.55;

// Works on a copy of the font. The pixel size is rounded and kept at least 1, so a computed 0.4 px
// still gives a 1 px font.
QFont sized(QFont font, double pixels, bool bold)
{
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

} // namespace

// The title shows a zero count until showPupils runs for the first time.
AtWorkPage::AtWorkPage(QWidget* parent) : QWidget(parent), title_(QStringLiteral("いま取り組み中 0人"))
{
    auto* layout = new QVBoxLayout(this);
    table =
        newTable({qt(report::kNameTitle), qt(report::kLevelTitle), QStringLiteral("問題"), QStringLiteral("このセット"),
                  QStringLiteral("この問題の秒数"), QStringLiteral("まちがい"), QStringLiteral("先生へ")},
                 {kLevel, kProblem, kSeconds, kWrongTries}, this);
    // The board is only for reading: no cell can be selected or take keyboard focus.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // Stretch factor 1 gives the table all spare height, and the explanation keeps its natural
    // height.
    layout->addWidget(table, 1);
    // The numbers in the text come from the same report constants that decide the alert, so the
    // text and the rule cannot disagree.
    explanation_ = explanationLabel(
        QStringLiteral("記録が書かれると、すぐにここに出ます。「！」の児童は先生を待っています: "
                       "2問つづけてあきらめたとき(×のあとに×)、または1つの問題に、クラスのふつう"
                       "(このレベルの1問の秒数の中央値)の%1倍より長く、しかも%2秒より長くかかっているとき。"
                       "F11で画面いっぱいに、Ctrl＋プラス・マイナスで文字の大きさを変えられます。")
            .arg(report::kLongFactor)
            .arg(report::kLongestUsualSeconds),
        this);
    layout->addWidget(explanation_);
}

int AtWorkPage::namePixels() const
{
    // If the font is set in points, it is converted at 4/3 pixels per point, so 12 pt gives 16 px.
    const double base = font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF() * 4 / 3;
    // For a 1024×900 page: 900/15 = 60 and 1024/31 ≈ 33, and the smaller value, 33, wins.
    const double fits = std::min(height() / kRowsPerPage, width() / kNameSizesPerWidth);
    // The zoom applies after the floor, so a zoom below 1 can make the names smaller than the
    // window's type. For example, base 16, fits 33 and zoom 1.2 give 40 px.
    return int(std::lround(std::max(base, fits) * zoom_));
}

void AtWorkPage::setZoom(double zoom)
{
    zoom_ = zoom;
    applySizes();
}

void AtWorkPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // namePixels depends on the page's width and height, so every resize recomputes all sizes.
    applySizes();
}

void AtWorkPage::applySizes()
{
    const double name = namePixels();
    table->horizontalHeader()->setFont(sized(font(), name * kFiguresSize, false));
    // The row height is 1.3 times the name size, so 33 px names give rows of 43 px.
    table->verticalHeader()->setDefaultSectionSize(int(std::lround(name * kRowHeight)));
    // Every cell that exists is resized. Names and alerts are bold. With 33 px names, alerts get
    // 23 px and figures 18 px; empty cells are skipped.
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            if (QTableWidgetItem* item = table->item(row, column))
                item->setFont(sized(font(),
                                    column == kName    ? name
                                    : column == kAlert ? name * kAlertSize
                                                       : name * kFiguresSize,
                                    column == kName || column == kAlert));
    // This runs after the fonts change, so the column widths are measured with the new type.
    fitColumns(table, kAlert);
}

void AtWorkPage::showPupils(const std::vector<report::PupilAtWork>& pupils, const report::LevelMedians& classMedians)
{
    pupils_ = pupils;
    medians_ = classMedians;
    std::vector<std::string> needing;
    for (const report::PupilAtWork& pupil : pupils)
        if (pupil.alert != report::Alert::None)
            needing.push_back(pupil.name);
    // std::includes needs both ranges sorted. needing_ was sorted the same way at the previous
    // call.
    std::sort(needing.begin(), needing.end());
    // Someone new needs the teacher: back to the top of the board, where they stand.
    const bool someoneNew = !std::includes(needing_.begin(), needing_.end(), needing.begin(), needing.end());
    needing_ = std::move(needing);
    title_ = QStringLiteral("いま取り組み中 %1人").arg(pupils.size());
    if (!needing_.empty())
        title_ += QStringLiteral(" ！%1").arg(needing_.size());
    // The stored data is now newer than the table. A hidden page redraws in showEvent instead of
    // every second.
    drawn_ = false;
    if (isVisible())
        fillTable();
    if (someoneNew)
        table->scrollToTop();
}

void AtWorkPage::showEvent(QShowEvent* event)
{
    // drawn_ starts true, so a page that has never been given pupils is not filled when shown.
    if (!drawn_)
        fillTable();
    QWidget::showEvent(event);
}

void AtWorkPage::fillTable()
{
    drawn_ = true;
    table->setRowCount(int(pupils_.size()));
    for (int row = 0; row < int(pupils_.size()); ++row) {
        const report::PupilAtWork& pupil = pupils_[std::size_t(row)];
        const QString alert =
            qt(report::alertText(pupil.alert, report::longOnProblemSeconds(medians_[std::size_t(pupil.level)])));
        setRow(table, row,
               {qt(report::pupilTitle(pupil.name)), QString::number(pupil.level), QString::number(pupil.problem),
                qt(pupil.marks), QString::number(pupil.seconds), QString::number(pupil.wrongTries), alert});
        // Only rows of pupils who need the teacher get the red background and white text.
        if (pupil.alert == report::Alert::None)
            continue;
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem* item = table->item(row, column);
            item->setBackground(kNeedsTeacherColour);
            item->setForeground(kNeedsTeacherText);
        }
    }
    // Sizes are applied after filling, so the newly set items get the board's fonts.
    applySizes();
}
