// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_lines.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

TEST(RecordLines, LineKinds)
{
    EXPECT_EQ(headerLine("たろう"), "ミルテカ 'たろう'");
    // The level is padded to two digits: 1 gives 01, 9 gives 09, and 10 stays 10.
    EXPECT_EQ(levelStartLine(1, "10:15:30"), "レベル01,'スタート','10:15:30'");
    EXPECT_EQ(levelStartLine(9, "10:15:30"), "レベル09,'スタート','10:15:30'");
    EXPECT_EQ(levelStartLine(10, "23:59:59"), "レベル10,'スタート','23:59:59'");
    // menuReturnLine takes no level, and the line it gives reads レベル01.
    EXPECT_EQ(menuReturnLine("10:18:02"), "レベル01,'メニューへもどる','10:18:02'");
    // A right answer is marked ○ and a wrong one ×; the two numbers follow unquoted, and a single
    // quote closes the line.
    EXPECT_EQ(answerLine("3.6 X 7 = ", "25.2", true, 12, 12), "'3.6 X 7 = ','25.2',○,12,12'");
    EXPECT_EQ(answerLine("4.2 X 8 = ", "3.36", false, 30, 17), "'4.2 X 8 = ','3.36',×,30,17'");
    EXPECT_EQ(answerLine("0.2 X 5.6 ＋ 3.4 X 5.6 = ", "20.16", true, 86400, 0),
              "'0.2 X 5.6 ＋ 3.4 X 5.6 = ','20.16',○,86400,0'");
}

TEST(RecordLines, FieldsGoInUnchangedExceptLineBreaks)
{
    // Quotes and commas in a field go in as they are, unescaped.
    EXPECT_EQ(headerLine("O'NEIL"), "ミルテカ 'O'NEIL'");
    EXPECT_EQ(headerLine("a,b"), "ミルテカ 'a,b'");
    // Each CR and each LF becomes one blank, so CR LF becomes two blanks, and no field can end a
    // record line early.
    EXPECT_EQ(headerLine("TA\r\nRO\rX\nY"), "ミルテカ 'TA  RO X Y'");
    EXPECT_EQ(answerLine("1 X 2 = ", "2\r", false, 1, 1), "'1 X 2 = ','2 ',×,1,1'");
    EXPECT_EQ(answerLine("1 X 2 = ", "\n2", true, 1, 1), "'1 X 2 = ',' 2',○,1,1'");
}

TEST(RecordLines, NumbersAreBareDigits)
{
    EXPECT_EQ(recordNumber(0), "0");
    EXPECT_EQ(recordNumber(12), "12");
    EXPECT_EQ(recordNumber(86400), "86400");
    EXPECT_EQ(recordNumber(-5), "5"); // a level run across midnight
    // The sign is dropped even for LONG_MIN, whose magnitude no long can hold; the expected text
    // is its decimal form without the minus.
    EXPECT_EQ(recordNumber(LONG_MIN), std::to_string(LONG_MIN).substr(1));
    // Both numbers of an answer line follow the same rule: -86390 and -3 are written as 86390 and
    // 3.
    EXPECT_EQ(answerLine("1 X 2 = ", "2", true, -86390, -3), "'1 X 2 = ','2',○,86390,3'");
}

TEST(RecordLines, FileNamePartIsOneSafeName)
{
    const struct {
        const char* name;
        const char* part;
    } cases[] = {
        {"TARO", "TARO"},
        {"たろう", "たろう"},
        {"O'NEIL", "O'NEIL"},
        {"../x", ".._x"},
        {"..", ".."}, // always followed by more text, so never the parent folder
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"\t\x01\x1F\x7F", "____"},
        {"CON", "CON"}, // a device name only as a whole file name: see below
        {"", ""},
    };
    // Each / and \, each of : * ? " < > |, and each control character including DEL becomes one _,
    // one for one. Dots and all other characters stay, so ../x becomes .._x.
    for (const auto& c : cases) {
        EXPECT_EQ(fileNamePart(c.name), c.part) << c.name;
    }
}

TEST(RecordLines, FileNamePartIsCutOnACharacterBoundary)
{
    std::string name = "a";
    for (int i = 0; i < 10000; ++i) {
        name += "あ";
    }
    const std::string part = fileNamePart(name);
    EXPECT_EQ(part.size(), 148u); // "a" and 49 characters of three bytes; a 50th would pass 150
    EXPECT_EQ(part, name.substr(0, 148));

    const std::string ascii(10000, 'x');
    // For one-byte characters, the cut falls exactly at kFileNamePartMaxBytes.
    EXPECT_EQ(fileNamePart(ascii), ascii.substr(0, kFileNamePartMaxBytes));
}

TEST(RecordLines, RecordAndCopyFileNames)
{
    const struct {
        const char* folder;
        const char* name;
        const char* date;
        const char* time;
        const char* file;
    } cases[] = {
        {"A:\\", "TARO", "2026/12/11", "14:35:07", "A:\\TARO_1211_1435.REC"},
        {"C:\\KIROKU", "TARO", "2026/12/11", "14:35:07", "C:\\KIROKUTARO_1211_1435.REC"},
        {"", "TARO", "2027/01/05", "09:03:59", "TARO_0105_0903.REC"},
        {"A:\\", "たろう", "2026/12/11", "00:00:00", "A:\\たろう_1211_0000.REC"},
        {"A:\\", "../x", "2026/12/11", "14:35:07", "A:\\.._x_1211_1435.REC"},
    };
    // The folder text is put in front unchanged, with no separator added, so C:\KIROKU runs
    // straight into the name. After an underscore each, the date gives its month and day and the
    // time its hours and minutes: 2026/12/11 14:35:07 gives _1211_1435, with the year and seconds
    // dropped.
    for (const auto& c : cases) {
        EXPECT_EQ(recordFileName(c.folder, c.name, c.date, c.time), c.file) << c.name;
    }
    EXPECT_EQ(copyFileName("D:\\COPY\\", "TARO"), "D:\\COPY\\TARO.dat");
    // The copy name is the safe name part plus .dat, so a\b becomes a_b.dat.
    EXPECT_EQ(copyFileName("D:\\COPY\\", "a\\b"), "D:\\COPY\\a_b.dat");
}

// Windows opens a name as a device when what stands before its first dot, blanks at its end
// aside, is a device's name. Only such a file name gets a "_" in front; the folder never does.
TEST(RecordLines, OnlyAFileNameThatIsADeviceGetsAMark)
{
    const struct {
        const char* name;
        const char* record; // started 12/11 at 14:35
        const char* copy;
    } cases[] = {
        {"CON", "CON_1211_1435.REC", "_CON.dat"},
        {"con", "con_1211_1435.REC", "_con.dat"},
        {"Nul", "Nul_1211_1435.REC", "_Nul.dat"},
        {"COM1", "COM1_1211_1435.REC", "_COM1.dat"},
        {"lpt9", "lpt9_1211_1435.REC", "_lpt9.dat"},
        {"COM¹", "COM¹_1211_1435.REC", "_COM¹.dat"},
        {"CONIN$", "CONIN$_1211_1435.REC", "_CONIN$.dat"},
        {"AUX.x", "_AUX.x_1211_1435.REC", "_AUX.x.dat"},
        {"PRN .x", "_PRN .x_1211_1435.REC", "_PRN .x.dat"},
        {"CON ", "CON _1211_1435.REC", "_CON .dat"},
        {"CONSOLE", "CONSOLE_1211_1435.REC", "CONSOLE.dat"},
        {"COM10", "COM10_1211_1435.REC", "COM10.dat"},
        {"XCON", "XCON_1211_1435.REC", "XCON.dat"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordFileName("A:\\", c.name, "2026/12/11", "14:35:07"), std::string("A:\\") + c.record) << c.name;
        EXPECT_EQ(copyFileName("D:\\CON\\", c.name), std::string("D:\\CON\\") + c.copy) << c.name;
    }
    const std::string ascii(10000, 'x');
    // The name part is cut to kFileNamePartMaxBytes, keeping CON. and kFileNamePartMaxBytes - 4
    // x's. The mark then comes on top of that cut, one byte beyond it.
    EXPECT_EQ(copyFileName("", "CON." + ascii), "_CON." + ascii.substr(0, kFileNamePartMaxBytes - 4) + ".dat");
}

TEST(RecordLines, ShortDateAndTimeTextsDoNotBreakTheName)
{
    // Empty date and time texts leave the underscores with nothing between them. One-character
    // texts go in whole in place of the usual month-day and hour-minute digits.
    EXPECT_EQ(recordFileName("A:\\", "TARO", "", ""), "A:\\TARO__.REC");
    EXPECT_EQ(recordFileName("A:\\", "TARO", "1", "1"), "A:\\TARO_1_1.REC");
}
