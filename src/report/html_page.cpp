// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/html_page.h"

#include "report/colours.h"
#include "report/report_texts.h"
#include "report/svg_chart.h"

namespace report {

namespace {

// A4 with margins; the colours of cells and charts print as they show.
constexpr std::string_view kStyle = R"(
@page { size: A4; margin: 12mm; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "IPAPGothic", "IPAexGothic", "Noto Sans CJK JP", "Yu Gothic", "Meiryo", sans-serif;
       font-size: 10pt; color: #000; background: #fff; margin: 8px; max-width: 186mm; }
h1 { font-size: 16pt; margin: 0 0 4px; }
h2 { font-size: 13pt; margin: 14px 0 6px; border-bottom: 1px solid #999; }
h3 { font-size: 11pt; margin: 10px 0 4px; }
p { margin: 2px 0; }
table { border-collapse: collapse; margin: 4px 0; }
th, td { border: 1px solid #999; padding: 2px 4px; vertical-align: top; }
th { background: #eee; font-weight: normal; }
table.class td.level { white-space: pre-line; font-size: 8pt; width: 12mm; text-align: center; }
table.class td, table.class th { font-size: 8pt; }
td.number { text-align: right; }
tr, svg, .chart { break-inside: avoid; }
section.pupil { break-before: page; }
.legend span { display: inline-block; padding: 1px 6px; border: 1px solid #999; margin-right: 4px; }
.issues li { font-size: 9pt; }
svg { display: block; margin: 4px 0; }
)";

std::string element(std::string_view tag, std::string_view text, std::string_view attributes = {})
{
    std::string html;
    html.append("<").append(tag);
    if (!attributes.empty())
        html.append(" ").append(attributes);
    html.append(">").append(escapeMarkup(text)).append("</").append(tag).append(">");
    return html;
}

std::string classTableHtml(const std::vector<PupilRow>& rows)
{
    std::string html = "<table class=\"class\">\n<tr>" + element("th", kNameTitle) + element("th", kLastDayTitle);
    for (int level = 1; level <= kLevels; ++level)
        html += element("th", levelTitle(level));
    html += "</tr>\n";
    for (const PupilRow& row : rows) {
        html += "<tr>" + element("td", pupilTitle(row.name)) + element("td", dateText(row.lastDay));
        for (int level = 1; level <= kLevels; ++level) {
            const LevelFigures& figures = row.levels[static_cast<std::size_t>(level)];
            const Rgb colour = figures.done ? shareBand(figures.rightFirstShare()).colour : kNoProblemsColour;
            html += element("td", levelFiguresText(figures),
                            "class=\"level\" style=\"background:" + hexColour(colour) + "\"");
        }
        html += "</tr>\n";
    }
    html += "</table>\n<p class=\"legend\">" + escapeMarkup(std::string(kRightFirstTitle) + ":") + " ";
    for (auto band = kShareBands.rbegin(); band != kShareBands.rend(); ++band)
        html += element("span", band->label, "style=\"background:" + hexColour(band->colour) + "\"");
    html += "</p>\n<p>" +
            escapeMarkup("各マスは上から、" + std::string(kDoneTitle) + "(○△×のついた問題)、" +
                         std::string(kRightFirstTitle) + "の割合(○)、" + std::string(kGivenUpTitle) +
                         "の割合(3回まちがえた×)、" + std::string(kSecondsTitle) + "。") +
            "</p>\n";
    return html;
}

std::string problemTable(const std::vector<ProblemCount>& problems, bool withLevel)
{
    std::string html = "<table>\n<tr>";
    if (withLevel)
        html += element("th", kLevelTitle);
    html += element("th", kProblemTitle) + element("th", kMissedTitle) + element("th", kShownTitle) + "</tr>\n";
    for (const ProblemCount& problem : problems) {
        html += "<tr>";
        if (withLevel)
            html += element("td", std::to_string(problem.level), "class=\"number\"");
        html += element("td", problem.text) + element("td", std::to_string(problem.missed), "class=\"number\"") +
                element("td", std::to_string(problem.done), "class=\"number\"") + "</tr>\n";
    }
    return html + "</table>\n";
}

std::string pupilSection(const PupilReport& report)
{
    std::string html = "<section class=\"pupil\">\n" + element("h2", pupilTitle(report.name)) + "\n";
    html += "<div class=\"chart\">" + progressChartSvg(report, ChartKind::RightFirstShare) + "</div>\n";
    html += "<div class=\"chart\">" + progressChartSvg(report, ChartKind::Seconds) + "</div>\n";
    html += element("h3", "セット") + "\n<table>\n<tr>" + element("th", kDateTitle) + element("th", kStartTitle) +
            element("th", kLevelTitle) + element("th", kMarksTitle) + "</tr>\n";
    for (const SetLine& set : report.sets) {
        std::string marks = set.marks;
        if (set.unfinished)
            marks += " (" + std::string(kUnfinishedText) + " " + std::to_string(set.unfinished) + ")";
        html += "<tr>" + element("td", dateText(set.day)) + element("td", timeText(set.startSecond)) +
                element("td", std::to_string(set.level), "class=\"number\"") + element("td", marks) + "</tr>\n";
    }
    html += "</table>\n";
    if (!report.missedMost.empty())
        html += element("h3", "まちがいの多い問題") + "\n" + problemTable(report.missedMost, true);
    return html + "</section>\n";
}

} // namespace

std::string filterText(const Filter& filter)
{
    std::string text = "期間: ";
    if (!filter.firstDay && !filter.lastDay)
        text += "すべて";
    else
        text += (filter.firstDay ? dateText(*filter.firstDay) : "") + " ～ " +
                (filter.lastDay ? dateText(*filter.lastDay) : "");
    text += "　" + std::string(kLevelTitle) + ": ";
    if (filter.levels.count() == kLevels)
        return text + "すべて";
    std::string levels;
    for (int level = 1; level <= kLevels; ++level)
        if (filter.levels.test(static_cast<std::size_t>(level)))
            levels += (levels.empty() ? "" : ", ") + std::to_string(level);
    return text + (levels.empty() ? "なし" : levels);
}

std::string reportPage(const std::vector<FolderFile>& files, const Filter& filter, std::string_view folderText)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n" +
                       element("title", kReportTitle) + "\n<style>" + std::string(kStyle) +
                       "</style>\n</head>\n<body>\n";
    html += element("h1", kReportTitle) + "\n";
    html += element("p", "フォルダ: " + std::string(folderText)) + "\n";
    html += element("p", filterText(filter)) + "\n";
    html += element("p", summaryLine(readingTotals(files))) + "\n";

    html += "<section class=\"class\">\n" + element("h2", "クラス") + "\n" + classTableHtml(classTable(files, filter));
    const auto missed = classMissedMost(files, filter);
    html += element("h2", "クラスでまちがいの多い問題") + "\n";
    bool anyMissed = false;
    for (int level = 1; level <= kLevels; ++level) {
        const auto& problems = missed[static_cast<std::size_t>(level)];
        if (problems.empty())
            continue;
        anyMissed = true;
        html += element("h3", levelTitle(level)) + "\n" + problemTable(problems, false);
    }
    if (!anyMissed)
        html += element("p", "まちがえた問題はありません。") + "\n";

    std::string issues;
    for (const FolderFile& file : files)
        if (file.reading.issues.any())
            issues += element("li", file.name + ": " + issuesText(file.reading.issues)) + "\n";
    if (!issues.empty())
        html += element("h2", "読めなかった記録") + "\n<ul class=\"issues\">\n" + issues + "</ul>\n";
    html += "</section>\n";

    for (const PupilReport& report : pupilReports(files, filter))
        html += pupilSection(report);
    return html + "</body>\n</html>\n";
}

} // namespace report
