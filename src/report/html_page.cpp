// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/html_page.h"

#include "report/band_strips.h"
#include "report/class_misses.h"
#include "report/colours.h"
#include "report/mistake_tables.h"
#include "report/report_texts.h"
#include "report/svg_chart.h"

#include <algorithm>

namespace report {

namespace {

// A4 with margins; the colours of cells and charts print as they show. Printed, each pupil
// takes one page: the lists show their latest rows (the rest is counted), table headers repeat
// on every page, a heading stays with what follows it, and long names are cut with an ellipsis.
// On paper without colour, a cell's band shows in the style of its left edge as well.
constexpr std::string_view kStyle = R"(
@page { size: A4; margin: 12mm; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "IPAPGothic", "IPAexGothic", "Noto Sans CJK JP", "Yu Gothic", "Meiryo", sans-serif;
       font-size: 10pt; color: #000; background: #fff; margin: 8px; max-width: 186mm; }
h1 { font-size: 16pt; margin: 0 0 4px; }
h2 { font-size: 13pt; margin: 14px 0 6px; border-bottom: 1px solid #999; }
h3 { font-size: 11pt; margin: 10px 0 4px; }
h3 .aside { font-size: 9pt; font-weight: normal; }
h1, h2, h3 { break-after: avoid; }
p { margin: 2px 0; }
table { border-collapse: collapse; margin: 4px 0; }
thead { display: table-header-group; }
th, td { border: 1px solid #999; padding: 2px 4px; vertical-align: top; }
th { background: #eee; font-weight: normal; }
table.class { table-layout: fixed; width: 186mm; }
table.class td, table.class th { font-size: 6.5pt; padding: 1px 1px; overflow: hidden; white-space: nowrap; }
table.class col.name { width: 22mm; } table.class col.day { width: 17mm; } table.class col.level { width: 14.7mm; }
table.class td.level { white-space: pre-line; text-align: center; border-left-width: 1.2mm; border-left-color: #333; }
.name { display: block; max-width: 100%; overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }
td.number { text-align: right; }
tr, svg, .chart, .keep { break-inside: avoid; }
section.pupil { break-before: page; }
section.pupil h2 { overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }
.columns { display: flex; gap: 4mm; align-items: flex-start; }
.columns > div { flex: 1; min-width: 0; }
.columns table { width: 100%; font-size: 8.5pt; }
.legend span { display: inline-block; padding: 1px 6px; border: 1px solid #999; border-left: 1.2mm solid #333;
               margin-right: 4px; }
.issues li { font-size: 9pt; }
.note { font-size: 8.5pt; color: #333; }
.more-note { display: none; }
svg { display: block; margin: 4px 0; }
@media print {
  body { margin: 0; }
  tr.more { display: none; }
  .more-note { display: block; font-size: 8.5pt; }
  section.pupil .chart svg { width: 160mm; height: auto; }
}
)";

// A band's strip as the style of the cell's left edge.
std::string_view edgeStyle(BandStrip strip)
{
    switch (strip) {
    case BandStrip::Solid: return "solid";
    case BandStrip::Double: return "double";
    case BandStrip::Dashed: return "dashed";
    case BandStrip::Dotted: return "dotted";
    }
    // Reached only for a value outside the four named strips; the cell then gets no left edge
    // style.
    return "none";
}

// How many rows of a pupil's lists fit on the pupil's printed page beside the charts; the screen
// shows them all.
constexpr std::size_t kSetsPrinted = 20, kMistakeExamplesShown = 2, kMissedPrinted = 6;

// Looks up the band holding the share and joins its colour and its strip into one inline style.
// The class table's cells and the legend's spans both use it, so each legend entry is styled the
// same way as the cells of its band.
std::string bandStyle(double rightFirstShare)
{
    const ShareBand& band = shareBand(rightFirstShare);
    return "background:" + hexColour(band.colour) + ";border-left-style:" + std::string(edgeStyle(bandStrip(band)));
}

// Builds <tag attributes>text</tag>. The text is escaped, but the attributes go in as given, so a
// caller must escape any value it puts into them, as nameCell does for the title.
std::string element(std::string_view tag, std::string_view text, std::string_view attributes = {})
{
    std::string html;
    html.append("<").append(tag);
    if (!attributes.empty())
        html.append(" ").append(attributes);
    html.append(">").append(escapeMarkup(text)).append("</").append(tag).append(">");
    return html;
}

// A name that is cut with an ellipsis where it does not fit; the whole name shows on pointing.
std::string nameCell(std::string_view name)
{
    const std::string title = pupilTitle(name);
    // The title attribute keeps the full name, while the span's name class cuts the shown text to
    // the cell's width.
    return "<td>" + element("span", title, "class=\"name\" title=\"" + escapeMarkup(title) + "\"") + "</td>";
}

std::string classTableHtml(const std::vector<PupilRow>& rows)
{
    // One col for the name, one for the last day and one per level; with the fixed table layout
    // these set the column widths.
    std::string html = "<table class=\"class\">\n<colgroup><col class=\"name\"><col class=\"day\">";
    for (int level = 1; level <= kLevels; ++level)
        html += "<col class=\"level\">";
    html += "</colgroup>\n<thead><tr>" + element("th", kNameTitle) + element("th", kLastDayTitle);
    for (int level = 1; level <= kLevels; ++level)
        html += element("th", levelTitle(level));
    html += "</tr></thead>\n<tbody>\n";
    for (const PupilRow& row : rows) {
        html += "<tr>" + nameCell(row.name) + element("td", dateText(row.lastDay));
        for (int level = 1; level <= kLevels; ++level) {
            // levels is indexed by the level number from 1, so index 0 is not read here.
            const LevelFigures& figures = row.levels[static_cast<std::size_t>(level)];
            // A level without done problems gets the no-problems colour and no edge style instead
            // of a band.
            const std::string style = figures.done
                                          ? bandStyle(figures.rightFirstShare())
                                          : "background:" + hexColour(kNoProblemsColour) + ";border-left-style:none";
            // The level class sets pre-line white space, so line breaks in the figures text show
            // as breaks.
            html += element("td", levelFiguresText(figures), "class=\"level\" style=\"" + style + "\"");
        }
        html += "</tr>\n";
    }
    html += "</tbody></table>\n<p class=\"legend\">" + escapeMarkup(std::string(kRightFirstTitle) + ":") + " ";
    // The legend walks the bands from the last to the first, each span styled by bandStyle at the
    // band's own from value.
    for (auto band = kShareBands.rbegin(); band != kShareBands.rend(); ++band)
        html += element("span", band->label, "style=\"" + bandStyle(band->from) + "\"");
    // The legend of the figures text is escaped like any other text.
    html += "</p>\n<p class=\"note\">" + escapeMarkup(levelFiguresLegend()) + "</p>\n";
    return html;
}

// The kinds of mistakes per level, all levels last: how many wrong answers of each kind, and the
// kind that leads, which is what to teach again.
std::string mistakesByLevelHtml(const std::array<MistakeCounts, kLevels + 1>& levels)
{
    // When no level has a wrong answer, mistakesTable gives no rows and one sentence replaces the
    // whole table.
    const std::vector<MistakesRow> rows = mistakesTable(levels);
    if (rows.empty())
        return element("p", kNoMistakesText) + "\n";
    std::string html = "<table class=\"keep\">\n<thead><tr>" + element("th", kLevelTitle) +
                       element("th", kWrongAnswersTitle) + element("th", kLeadingMistakeTitle);
    // One column per kind, in the order of kAllMistakeKinds; each row walks the same order, so
    // headers and cells line up.
    for (const MistakeKind kind : kAllMistakeKinds)
        html += element("th", mistakeTitle(kind));
    html += "</tr></thead>\n<tbody>\n";
    for (const MistakesRow& row : rows) {
        html += "<tr>" + element("td", mistakesRowTitle(row)) +
                element("td", std::to_string(row.counts.total()), "class=\"number\"") +
                element("td", leadingShareText(row));
        for (const MistakeKind kind : kAllMistakeKinds)
            html += element("td", row.counts.of(kind) ? std::to_string(row.counts.of(kind)) : std::string(),
                            "class=\"number\"");
        html += "</tr>\n";
    }
    return html + "</tbody></table>\n";
}

std::string mistakeDefinitionsHtml()
{
    // The keep class holds the list of definitions together on one printed page.
    std::string html = "<ul class=\"note keep\">\n";
    for (const MistakeKind kind : kAllMistakeKinds)
        html += element("li", mistakeTip(kind)) + "\n";
    return html + "</ul>\n";
}

// Rows past the first `shown` are marked, so that print leaves them out and says how many.
std::string rowStart(std::size_t index, std::size_t shown) { return index < shown ? "<tr>" : "<tr class=\"more\">"; }
// Returns nothing when every row fits in print. Otherwise a paragraph, shown only in print by the
// more-note style, counts the rows left out: 26 sets with 20 printed give a note of 6.
std::string moreNote(std::size_t count, std::size_t shown, std::string_view what)
{
    if (count <= shown)
        return {};
    return element("p",
                   "ほか " + std::to_string(count - shown) + std::string(what) + "(画面、CSV、Excelブックにはすべて)",
                   "class=\"more-note\"") +
           "\n";
}

// Rows past printed are marked more. The class lists use the default kMissedMostShown; the pupil
// page passes kMissedPrinted.
std::string problemTable(const std::vector<ProblemCount>& problems, bool withLevel,
                         std::size_t printed = kMissedMostShown)
{
    std::string html = "<table>\n<thead><tr>";
    if (withLevel)
        html += element("th", kLevelTitle);
    html += element("th", kProblemTitle) + element("th", kMissedTitle) + element("th", kShownTitle) +
            element("th", kMissedShareTitle) + "</tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const ProblemCount& problem = problems[i];
        html += rowStart(i, printed);
        // The level column is only for lists that mix levels, such as a pupil's; the class lists
        // come one level at a time.
        if (withLevel)
            html += element("td", std::to_string(problem.level), "class=\"number\"");
        html += element("td", problem.text) + element("td", std::to_string(problem.missed), "class=\"number\"") +
                element("td", std::to_string(problem.done), "class=\"number\"") +
                element("td", shareText(problem.missed, problem.done), "class=\"number\"") + "</tr>\n";
    }
    return html + "</tbody></table>\n" + moreNote(problems.size(), printed, " 問");
}

// A level's misses grouped by the shape of the answers, where problems rarely repeat: the
// shapes that drew misses. The kinds of the level's wrong answers stand in the class's table of
// kinds above.
std::string missesByShapeHtml(const LevelMisses& misses)
{
    std::string html = "<table>\n<thead><tr>" + element("th", "答えの形") + element("th", kMissedTitle) +
                       element("th", kShownTitle) + element("th", "まちがえた割合") + "</tr></thead>\n<tbody>\n";
    // Shapes follow the order of kAnswerGroups, and a shape with no misses is skipped, so the
    // table shows only shapes that drew misses.
    for (const AnswerGroup group : kAnswerGroups) {
        const MissCount& count = misses.of(group);
        if (count.missed == 0)
            continue;
        html += "<tr>" + element("td", answerGroupTitle(group)) +
                element("td", std::to_string(count.missed), "class=\"number\"") +
                element("td", std::to_string(count.done), "class=\"number\"") +
                element("td", shareText(count.missed, count.done), "class=\"number\"") + "</tr>\n";
    }
    return html + "</tbody></table>\n";
}

// A pupil's wrong answers grouped by kind: how many, what share, and the latest examples.
std::string pupilMistakesHtml(const PupilMistakes& mistakes)
{
    // Index 0 holds the counts of all levels together, which is what this table shows.
    const MistakeCounts& all = mistakes.levels[0];
    if (all.total() == 0)
        return element("p", kNoMistakesText) + "\n";
    std::string html = "<table>\n<thead><tr>" + element("th", kMistakesTitle) + element("th", kCountTitle) +
                       element("th", kShareTitle) + element("th", kExamplesTitle) + "</tr></thead>\n<tbody>\n";
    // kindsByCount leaves out kinds without wrong answers and puts the most frequent first.
    for (const MistakeKind kind : kindsByCount(all)) {
        std::string examples;
        for (const WrongAnswer& example : mistakes.examples[std::size_t(kind)])
            examples += (examples.empty() ? "" : "\n") + example.problem + " → " + example.typed;
        html += "<tr>" + element("td", mistakeTitle(kind)) +
                element("td", std::to_string(all.of(kind)), "class=\"number\"") +
                element("td", percentText(all.share(kind)), "class=\"number\"") +
                element("td", examples, "style=\"white-space:pre-line\"") + "</tr>\n";
    }
    return html + "</tbody></table>\n";
}

std::string pupilSection(const PupilReport& report, const PupilMistakes& mistakes)
{
    // Each pupil opens a section that the style starts on a new printed page.
    std::string html = "<section class=\"pupil\">\n" + element("h2", pupilTitle(report.name)) + "\n";
    if (!report.spellings.empty())
        html += element("p", spellingsText(report.spellings), "class=\"note\"") + "\n";
    // Two charts, one of the right-first share and one of the seconds, each kept whole on the
    // printed page.
    html += "<div class=\"chart\">" + progressChartSvg(report, ChartKind::RightFirstShare) + "</div>\n";
    html += "<div class=\"chart\">" + progressChartSvg(report, ChartKind::Seconds) + "</div>\n";

    // The latest sets first, so that a printed page keeps the latest ones.
    html += "<div class=\"columns\">\n<div>" + element("h3", "セット(新しい順)") + "\n<table>\n<thead><tr>" +
            element("th", kDateTitle) + element("th", kStartTitle) + element("th", kLevelTitle) +
            element("th", kMarksTitle) + "</tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < report.sets.size(); ++i) {
        // Walks sets from the back, so the last set in the list is the first row. With 25 sets, i
        // = 0 takes sets[24], and rows 20 to 24 are marked to be left out in print.
        const SetLine& set = report.sets[report.sets.size() - 1 - i];
        std::string marks = set.marks;
        // A nonzero count of unfinished problems is added after the marks, with its number.
        if (set.unfinished)
            marks += " (" + std::string(kUnfinishedText) + " " + std::to_string(set.unfinished) + ")";
        html += rowStart(i, kSetsPrinted) + element("td", dateText(set.day)) +
                element("td", timeText(set.startSecond)) +
                element("td", std::to_string(set.level), "class=\"number\"") + element("td", marks) + "</tr>\n";
    }
    html += "</tbody></table>\n" + moreNote(report.sets.size(), kSetsPrinted, " セット") + "</div>\n<div>";
    html += element("h3", kMistakesTitle) + "\n" + pupilMistakesHtml(mistakes);
    // The missed-most list mixes levels, so it keeps its level column, and only kMissedPrinted
    // rows of it print.
    if (!report.missedMost.empty())
        html += element("h3", kMissedMostTitle) + "\n" + problemTable(report.missedMost, true, kMissedPrinted);
    return html + "</div>\n</div>\n</section>\n";
}

} // namespace

std::string filterText(const Filter& filter)
{
    std::string text = "期間: ";
    // With neither bound set the period reads as all; with only one set, the other side of the ～
    // stays empty.
    if (!filter.firstDay && !filter.lastDay)
        text += "すべて";
    else
        text += (filter.firstDay ? dateText(*filter.firstDay) : "") + " ～ " +
                (filter.lastDay ? dateText(*filter.lastDay) : "");
    text += "　" + std::string(kLevelTitle) + ": ";
    // When as many levels are set as there are levels, the list is skipped and the text reads as
    // all.
    if (filter.levels.count() == kLevels)
        return text + "すべて";
    std::string levels;
    for (int level = 1; level <= kLevels; ++level)
        if (filter.levels.test(static_cast<std::size_t>(level)))
            levels += (levels.empty() ? "" : ", ") + std::to_string(level);
    // An empty selection is named as none rather than left blank.
    return text + (levels.empty() ? "なし" : levels);
}

std::string reportPage(const std::vector<FolderFile>& files, const Filter& filter, std::string_view folderText,
                       const NameOrder& order)
{
    // The style is put inline in the head, so the page needs no other file.
    std::string html = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n" +
                       element("title", kReportTitle) + "\n<style>" + std::string(kStyle) +
                       "</style>\n</head>\n<body>\n";
    html += element("h1", kReportTitle) + "\n";
    html += element("p", "フォルダ: " + std::string(folderText)) + "\n";
    html += element("p", filterText(filter)) + "\n";
    // The summary counts what was read from all the files, before the filter.
    html += element("p", summaryLine(readingTotals(files))) + "\n";

    html += "<section class=\"class\">\n" + element("h2", "クラス") + "\n" +
            classTableHtml(classTable(files, filter, order));
    html += "<div class=\"keep\">" + element("h2", "クラスの" + std::string(kMistakesTitle)) + "\n" +
            mistakesByLevelHtml(classMistakes(files, filter)) + mistakeDefinitionsHtml() + "</div>\n";
    // Both are indexed by level number: missed holds each level's problems missed most, misses its
    // counts by answer shape, which decide how the level is shown.
    const auto missed = classMissedMost(files, filter);
    const auto misses = classMisses(files, filter);
    html += element("h2", "クラスで" + std::string(kMissedMostTitle)) + "\n";
    bool anyMissed = false;
    for (int level = 1; level <= kLevels; ++level) {
        const auto& problems = missed[static_cast<std::size_t>(level)];
        if (problems.empty())
            continue;
        anyMissed = true;
        // A level's heading and its table stay on one page.
        const LevelMisses& levelMisses = misses[static_cast<std::size_t>(level)];
        html += "<div class=\"keep\">";
        // Where problems repeat, the level lists its problems missed most; otherwise a note goes
        // beside the heading and the misses are grouped by answer shape. That heading is built by
        // hand so the aside span can sit inside it, and its text is escaped as element would
        // escape it.
        if (levelMisses.problemsRepeat())
            html += element("h3", levelTitle(level)) + "\n" + problemTable(problems, false);
        else
            html += "<h3>" + escapeMarkup(levelTitle(level)) + "　" +
                    element("span", kRarelyRepeatText, "class=\"aside\"") + "</h3>\n" + missesByShapeHtml(levelMisses);
        html += "</div>\n";
    }
    // anyMissed stays false only when every level's list is empty; then one sentence stands for
    // the whole part.
    if (!anyMissed)
        html += element("p", "まちがえた問題はありません。") + "\n";

    std::string issues;
    // Each file whose reading found issues gets one item with its name, the issues and the advice;
    // the heading is added only when at least one item was made.
    for (const FolderFile& file : files)
        if (file.reading.issues.any())
            issues += element("li", file.name + ": " + issuesText(file.reading.issues) + "。" +
                                        issuesAdvice(file.reading.issues)) +
                      "\n";
    if (!issues.empty())
        html += element("h2", "読めなかった記録") + "\n<ul class=\"issues\">\n" + issues + "</ul>\n";
    html += "</section>\n";

    // Mistakes are collected once for all pupils and keyed by pupilKey; operator[] below inserts a
    // default entry for a name that has none.
    auto mistakes = everyPupilsMistakes(files, filter, kMistakeExamplesShown);
    // Pupil reports come in the given name order, with kMissedMostShown passed as the number of
    // problems missed most to keep.
    for (const PupilReport& report : pupilReports(files, filter, kMissedMostShown, order))
        html += pupilSection(report, mistakes[pupilKey(report.name)]);
    return html + "</body>\n</html>\n";
}

} // namespace report
