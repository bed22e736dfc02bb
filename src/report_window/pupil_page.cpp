// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window/pupil_page.h"

#include "report/class_parts.h"
#include "report/mistake_tables.h"
#include "report/report_texts.h"
#include "report_window/chart_view.h"
#include "report_window/figure_tables.h"
#include "report_window/qt_text.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>

namespace {

// The narrowest the lists beside the charts get, so that a problem of level 10 shows beside its
// counts on a screen 1024 pixels wide; the charts take the rest.
constexpr int kNarrowestLists = 420;

// The examples column, fourth of the mistakes table's titles, takes the room left and gets a
// tooltip of its own below.
constexpr int kMistakeExamplesColumn = 3;

// A pupil's wrong answers, the most frequent kind first: how many, what share, and the latest
// examples; what a kind means shows on pointing at its name, and the leading kind stands out.
void fillMistakes(QTableWidget* table, QLabel* leading, const report::PupilMistakes& mistakes)
{
    // levels[0] holds the counts over all levels, and those are what the table shows.
    const report::MistakeCounts& all = mistakes.levels[0];
    const std::vector<report::MistakeKind> kinds = report::kindsByCount(all);
    table->setRowCount(int(kinds.size()));
    for (int row = 0; row < int(kinds.size()); ++row) {
        const report::MistakeKind kind = kinds[std::size_t(row)];
        QStringList examples;
        // examples is indexed by the kind's number. Each example reads as the problem, an arrow
        // and what was typed.
        for (const report::WrongAnswer& example : mistakes.examples[std::size_t(kind)])
            examples << qt(example.problem + " → " + example.typed);
        setRow(table, row,
               {qt(report::mistakeTitle(kind)), QString::number(all.of(kind)),
                qt(report::shareText(all.of(kind), all.total())), examples.join(QStringLiteral("、 "))});
        // These override the tooltips setRow gave: the kind's name shows what the kind means, and
        // the examples cell lists them one per line instead of joined by commas.
        table->item(row, 0)->setToolTip(qt(report::mistakeTip(kind)));
        table->item(row, kMistakeExamplesColumn)->setToolTip(examples.join(QLatin1Char('\n')));
        // Every cell of the dominant kind's row is highlighted, not only its name.
        if (kind == all.dominant())
            for (int column = 0; column < table->columnCount(); ++column)
                standOut(table->item(row, column));
    }
    fitColumns(table, kMistakeExamplesColumn);
    leading->setText(qt(report::leadingMistakeLine(all)));
    leading->setToolTip(leading->text());
}

} // namespace

PupilPage::PupilPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    choice = new QComboBox(this);
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(16); // a long name is cut, not the window widened
    spellingsLabel = new QLabel(this);
    // Takes the room left and cuts what does not fit, rather than widening the window.
    spellingsLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(new QLabel(QStringLiteral("児童:"), this));
    choiceRow->addWidget(choice);
    choiceRow->addSpacing(12);
    choiceRow->addWidget(spellingsLabel, 1);
    layout->addLayout(choiceRow);

    // The charts take the room the window gives, the lists beside them.
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* charts = new QWidget(split);
    auto* chartsLayout = new QVBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    shareChart = new ChartView(report::ChartKind::RightFirstShare, charts);
    secondsChart = new ChartView(report::ChartKind::Seconds, charts);
    chartsLayout->addWidget(shareChart, 1);
    chartsLayout->addWidget(secondsChart, 1);
    auto* lists = new QWidget(split);
    lists->setMinimumWidth(kNarrowestLists);
    auto* listsLayout = new QVBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    // Only the level column, index 2, holds a number; showPupil makes the marks column stretch.
    setsTable =
        newTable({qt(report::kDateTitle), qt(report::kStartTitle), qt(report::kLevelTitle), qt(report::kMarksTitle)},
                 {2}, lists);
    mistakesTable = newTable(
        {qt(report::kMistakesTitle), qt(report::kCountTitle), qt(report::kShareTitle), qt(report::kExamplesTitle)},
        {1, 2}, lists);
    leadingMistakeLabel = new QLabel(lists);
    leadingMistakeLabel->setWordWrap(true);
    QFont bold = leadingMistakeLabel->font();
    bold.setBold(true);
    leadingMistakeLabel->setFont(bold);
    missedTable = newProblemsTable(lists);
    listsLayout->addWidget(new QLabel(QStringLiteral("セット(新しい順)"), lists));
    listsLayout->addWidget(setsTable, 1);
    listsLayout->addWidget(new QLabel(qt(report::kMistakesTitle), lists));
    listsLayout->addWidget(leadingMistakeLabel);
    listsLayout->addWidget(mistakesTable, 1);
    listsLayout->addWidget(new QLabel(qt(report::kMissedMostTitle), lists));
    listsLayout->addWidget(missedTable, 1);
    split->addWidget(charts);
    split->addWidget(lists);
    // Equal stretch factors make the charts and the lists share added width evenly, while the
    // lists never go below kNarrowestLists.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    layout->addWidget(
        explanationLabel(QStringLiteral("選んだ児童の、日ごと・レベルごとの1回目で正解の割合と1問の秒数、"
                                        "やったセット(新しい順)、まちがいの種類、まちがいの多い問題です。"),
                         this));

    // Each change of the chosen pupil redraws the page. setFigures blocks this while it refills
    // the choice.
    connect(choice, &QComboBox::currentIndexChanged, this, &PupilPage::showPupil);
}

void PupilPage::setFigures(const ShownFigures& figures, const std::vector<report::PupilRow>& rows)
{
    figures_ = figures;
    // The chosen pupil's title is kept so that the same pupil stays chosen when the rows change.
    const QString chosen = choice->currentText();
    {
        // Signals are blocked while the list is rebuilt, so clearing and adding do not run
        // showPupil at each step. It runs once below instead.
        const QSignalBlocker block(choice);
        choice->clear();
        for (const report::PupilRow& row : rows)
            choice->addItem(qt(report::pupilTitle(row.name)), qt(row.name));
        // If the pupil is no longer in the rows, findText gives -1, which max turns into the first
        // pupil. With no rows at all the index stays -1.
        choice->setCurrentIndex(std::max(0, choice->findText(chosen)));
    }
    showPupil();
}

// Selects the item whose text equals title. A changed index then shows that pupil through the
// connection in the constructor, and a title not in the list changes nothing.
void PupilPage::choose(const QString& title) { choice->setCurrentText(title); }

void PupilPage::showPupil()
{
    // With no pupil chosen, as when the rows are empty, every chart, table and line is emptied.
    if (choice->currentIndex() < 0) {
        shareChart->setReport({});
        secondsChart->setReport({});
        setsTable->setRowCount(0);
        missedTable->setRowCount(0);
        mistakesTable->setRowCount(0);
        leadingMistakeLabel->clear();
        spellingsLabel->clear();
        return;
    }
    const std::string name = choice->currentData().toString().toStdString();
    // The pupil's files alone, where the reading tells which they are, give the same figures.
    const report::ClassParts* parts = figures_.reading ? figures_.reading->parts.get() : nullptr;
    const std::vector<report::FolderFile> theirs =
        parts ? report::filesOf(*parts, figures_.files(), name) : std::vector<report::FolderFile>();
    const std::vector<report::FolderFile>& files = parts ? theirs : figures_.files();
    const report::PupilReport pupil = report::pupilReport(files, name, figures_.filter);
    spellingsLabel->setText(pupil.spellings.empty() ? QString() : qt(report::spellingsText(pupil.spellings)));
    spellingsLabel->setToolTip(spellingsLabel->text());
    shareChart->setReport(pupil);
    secondsChart->setReport(pupil);
    // The latest sets first, as on paper.
    setsTable->setRowCount(int(pupil.sets.size()));
    for (int row = 0; row < int(pupil.sets.size()); ++row) {
        // Row 0 takes the last set: with three sets, rows 0, 1 and 2 show sets 2, 1 and 0.
        const report::SetLine& set = pupil.sets[pupil.sets.size() - 1 - std::size_t(row)];
        QString marks = qt(set.marks);
        if (set.unfinished)
            marks += QStringLiteral(" (%1 %2)").arg(qt(report::kUnfinishedText)).arg(set.unfinished);
        setRow(
            setsTable, row,
            {qt(report::dateText(set.day)), qt(report::timeText(set.startSecond)), QString::number(set.level), marks});
    }
    fitColumns(setsTable, 3);
    fillProblems(missedTable, pupil.missedMost, true);
    // The mistakes come from the same files and filter as the charts and the sets, so the whole
    // page tells of one pupil's records.
    fillMistakes(mistakesTable, leadingMistakeLabel, report::pupilMistakes(files, name, figures_.filter));
}
