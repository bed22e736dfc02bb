// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook read back: an .xlsx file is a zip of XML sheets, opened here with unzip. What was
// typed stays text ("37.50" keeps its zero), figures are numbers, dates are dates, and the header
// rows are frozen where they head every row below.
#include "records/utf8_path.h"
#include "report/class_misses.h"
#include "report/folder_reading.h"
#include "report/xlsx_export.h"
#include "report_sample.h"
#include "temp_folder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <string>

using namespace report;

namespace {

#ifndef _WIN32
// One part of the zip, or nothing when it cannot be read.
std::string partOf(const std::filesystem::path& zip, const std::string& part)
{
    const std::string command = "unzip -p '" + zip.string() + "' '" + part + "'";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// The XML of the cell at a reference ("G2") in a sheet.
std::string cellAt(const std::string& sheet, const std::string& reference)
{
    const std::size_t start = sheet.find("<c r=\"" + reference + "\"");
    if (start == std::string::npos)
        return {};
    const std::size_t closed = sheet.find('>', start);
    if (sheet[closed - 1] == '/')
        return sheet.substr(start, closed - start + 1);
    return sheet.substr(start, sheet.find("</c>", start) + 4 - start);
}

// The left border of a cell's style in styles.xml: the style's index s picks an xf of cellXfs,
// whose borderId picks a border.
std::string leftBorderOf(const std::string& styles, const std::string& cell)
{
    std::smatch found;
    if (!std::regex_search(cell, found, std::regex(" s=\"(\\d+)\"")))
        return "no style";
    const auto nth = [](const std::string& text, const std::string& tag, std::size_t n) {
        std::size_t at = 0;
        for (std::size_t i = 0; i <= n && at != std::string::npos; ++i)
            at = text.find("<" + tag + " ", at + 1);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('>', at) - at);
    };
    const std::string xfs = styles.substr(styles.find("<cellXfs"));
    std::smatch border;
    const std::string xf = nth(xfs, "xf", std::stoul(found[1]));
    if (!std::regex_search(xf, border, std::regex("borderId=\"(\\d+)\"")))
        return "none";
    const std::string borders = styles.substr(styles.find("<borders"));
    std::size_t at = borders.find("<border");
    for (std::size_t i = 0; i <= std::stoul(border[1]); ++i)
        at = borders.find("<border", at + 1);
    std::smatch left;
    const std::string entry = borders.substr(at, borders.find("</border>", at) - at);
    return std::regex_search(entry, left, std::regex("<left style=\"(\\w+)\"")) ? left[1].str() : "none";
}
#endif

} // namespace

TEST(Workbook, KeepsTypedAnswersAsTextAndFiguresAsNumbers)
{
#ifdef _WIN32
    GTEST_SKIP() << "read back with unzip, which only the Linux build has";
#else
    if (!canWriteWorkbooks() || std::system("unzip -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no workbook library or no unzip (scripts/test installs both)";
    TempFolder temporary("workbook");
    const std::filesystem::path folder = temporary.path() / "records";
    std::filesystem::create_directory(folder);
    report_sample::writeSampleFolder(folder);
    // A pupil whose wrong answer is right but for its last zero.
    report_sample::writeFile(folder / pathFromUtf8("みか_1205_1000.REC"),
                             report_sample::recordBytes({headerLine("みか"), levelStartLine(1, "10:00:00"),
                                                         answerLine("7.5 X 5 = ", "37.50", false, 12, 12),
                                                         answerLine("7.5 X 5 = ", "37.5", true, 20, 20)}));
    const FolderReading reading = readFolder(folder);
    const std::filesystem::path book = temporary.path() / pathFromUtf8("まとめ.xlsx");
    ASSERT_TRUE(writeWorkbook(book, reading.files, Filter{}));

    const std::string workbook = partOf(book, "xl/workbook.xml");
    std::string sheets;
    const std::regex sheetName("<sheet name=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(workbook.begin(), workbook.end(), sheetName); it != std::sregex_iterator();
         ++it)
        sheets += (*it)[1].str() + " ";
    EXPECT_EQ(sheets, "クラス まちがいの種類 まちがいの多い問題 すべての問題 あきら さくら たけし みか ");

    // Every problem: みか's row is the last. Name, answers and problem are text; the date is a
    // date (a number in a date format), level, tries and seconds are numbers.
    const std::string problems = partOf(book, "xl/worksheets/sheet4.xml");
    EXPECT_NE(problems.find("state=\"frozen\""), std::string::npos);
    EXPECT_NE(problems.find("<col min=\"5\" max=\"5\" width=\"26"), std::string::npos); // the problem's column
    const std::string row = "27"; // the titles, then the 25 problems of the sample before it
    EXPECT_EQ(cellAt(problems, "A" + row), "<c r=\"A" + row + "\" t=\"inlineStr\"><is><t>みか</t></is></c>");
    EXPECT_EQ(cellAt(problems, "G" + row), "<c r=\"G" + row + "\" t=\"inlineStr\"><is><t>37.50</t></is></c>");
    EXPECT_EQ(cellAt(problems, "H" + row), "<c r=\"H" + row + "\" t=\"inlineStr\"><is><t>37.5</t></is></c>");
    EXPECT_EQ(cellAt(problems, "E" + row), "<c r=\"E" + row + "\" t=\"inlineStr\"><is><t>7.5 X 5 =</t></is></c>");
    EXPECT_EQ(cellAt(problems, "L" + row), "<c r=\"L" + row + "\" t=\"inlineStr\"><is><t>終わりの0</t></is></c>");
    EXPECT_EQ(cellAt(problems, "D" + row), "<c r=\"D" + row + "\"><v>1</v></c>");
    EXPECT_EQ(cellAt(problems, "F" + row), "<c r=\"F" + row + "\"><v>2</v></c>");
    EXPECT_EQ(cellAt(problems, "K" + row), "<c r=\"K" + row + "\"><v>20</v></c>");
    // 2024/12/05 is day 45631 of the spreadsheets' calendar, 10:00:00 five twelfths of a day.
    EXPECT_TRUE(std::regex_match(cellAt(problems, "B" + row), std::regex("<c r=\"B27\" s=\"\\d+\"><v>45631</v></c>")))
        << cellAt(problems, "B" + row);
    EXPECT_TRUE(
        std::regex_match(cellAt(problems, "C" + row), std::regex("<c r=\"C27\" s=\"\\d+\"><v>0\\.41666\\d*</v></c>")))
        << cellAt(problems, "C" + row);
    EXPECT_NE(partOf(book, "xl/styles.xml").find("formatCode=\"yyyy/mm/dd\""), std::string::npos);

    // The class table: あきら's shares are numbers (80 % right at the first try at level 1).
    const std::string classSheet = partOf(book, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(cellAt(classSheet, "A3"), "<c r=\"A3\" t=\"inlineStr\"><is><t>あきら</t></is></c>");
    EXPECT_EQ(cellAt(classSheet, "E3"), "<c r=\"E3\"><v>10</v></c>");
    EXPECT_TRUE(std::regex_match(cellAt(classSheet, "F3"), std::regex("<c r=\"F3\" s=\"\\d+\"><v>0\\.8</v></c>")))
        << cellAt(classSheet, "F3");
    EXPECT_EQ(cellAt(classSheet, "D3"), "<c r=\"D3\" t=\"inlineStr\"><is><t>数字のまちがい</t></is></c>");
    // Its titles in two rows: each level whole above its own columns (shown across them), the
    // figures' titles below; both rows and the names stay in view.
    EXPECT_TRUE(std::regex_match(cellAt(classSheet, "E1"),
                                 std::regex("<c r=\"E1\" s=\"\\d+\" t=\"inlineStr\"><is><t>レベル1</t></is></c>")))
        << cellAt(classSheet, "E1");
    EXPECT_TRUE(std::regex_match(cellAt(classSheet, "I1"), std::regex("<c r=\"I1\" s=\"\\d+\"/>")))
        << cellAt(classSheet, "I1");
    EXPECT_NE(cellAt(classSheet, "J1").find("<t>レベル2</t>"), std::string::npos);
    EXPECT_NE(cellAt(classSheet, "AX1").find("<t>レベル10</t>"), std::string::npos);
    EXPECT_NE(cellAt(classSheet, "E2").find("<t>問題数</t>"), std::string::npos);
    EXPECT_NE(cellAt(classSheet, "J2").find("<t>問題数</t>"), std::string::npos);
    const std::string styles = partOf(book, "xl/styles.xml");
    EXPECT_NE(styles.find("horizontal=\"centerContinuous\""), std::string::npos);
    // Each share right at the first try carries its band's strip as its left border: さくら's
    // 20 % the heaviest, あきら's 80 % a dashed one; the legend above the names shows them all.
    EXPECT_EQ(leftBorderOf(styles, cellAt(classSheet, "F3")), "mediumDashed");
    EXPECT_EQ(leftBorderOf(styles, cellAt(classSheet, "F4")), "thick");
    EXPECT_NE(cellAt(classSheet, "D1").find("<t>○ 50%未満</t>"), std::string::npos) << cellAt(classSheet, "D1");
    EXPECT_EQ(leftBorderOf(styles, cellAt(classSheet, "D1")), "thick");
    EXPECT_EQ(leftBorderOf(styles, cellAt(classSheet, "A1")), "dotted");
    EXPECT_NE(classSheet.find("<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" "
                              "state=\"frozen\"/>"),
              std::string::npos)
        << classSheet.substr(0, 1200);

    // Frozen titles only where they stand over every row below: not over a pupil's sheet of three
    // tables, nor over what the kinds of mistakes mean.
    EXPECT_EQ(partOf(book, "xl/worksheets/sheet5.xml").find("<pane"), std::string::npos);
    EXPECT_EQ(partOf(book, "xl/worksheets/sheet2.xml").find("<pane"), std::string::npos);

    // The problems the class missed: listed at level 1, where they come again; at level 3, where
    // each came once, grouped by the shape of their answers.
    const std::string missed = partOf(book, "xl/worksheets/sheet3.xml");
    EXPECT_NE(missed.find("<t>6.1 X 3 =</t>"), std::string::npos);
    EXPECT_EQ(missed.find("<t>34.5 X 678 =</t>"), std::string::npos);
    EXPECT_NE(missed.find("<t>" + std::string(kRarelyRepeatText) + "</t>"), std::string::npos);
    EXPECT_NE(missed.find("<t>" + std::string(answerGroupTitle(AnswerGroup::ZerosDropped)) + "</t>"),
              std::string::npos);
    EXPECT_EQ(missed.find("<pane"), std::string::npos);

    // みか's own sheet names the kind of her mistake.
    EXPECT_NE(partOf(book, "xl/worksheets/sheet8.xml").find("<t>終わりの0</t>"), std::string::npos);
#endif
}

TEST(Workbook, AFileThatCannotBeWrittenFails)
{
    TempFolder temporary("workbook");
    EXPECT_FALSE(writeWorkbook(temporary.path() / "no" / "such" / "a.xlsx", {}, Filter{}));
}
