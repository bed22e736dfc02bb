// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer's rules: which files it lists, in what order, and where it cuts a long file.
#include "records/record_folder.h"

#include <gtest/gtest.h>

TEST(RecordFolder, ListsRecordFilesInAnyCaseSortedIgnoringCase)
{
    const std::vector<std::string> names = {"b.rec",
                                            "A.REC",
                                            "c.Rec",
                                            "d.dat",
                                            "e.txt",
                                            "f.rec.bak",
                                            "grec",
                                            ".rec",
                                            "a.rec",
                                            "B2.REC",
                                            "たろう_1211_1435.REC"};
    // Only names ending in .rec, in any case, are kept, even .rec alone; .rec.bak, grec and other
    // extensions drop out. The sort ignores case, so b.rec comes before B2.REC because '.' sorts
    // below '2', and the UTF-8 name sorts after every ASCII one.
    EXPECT_EQ(orderedRecordFileNames(names),
              (std::vector<std::string>{".rec", "A.REC", "a.rec", "b.rec", "B2.REC", "c.Rec", "たろう_1211_1435.REC"}));
}

TEST(RecordFolder, EachPupilsFilesStandTogetherInDateOrder)
{
    const std::vector<std::string> names = {"TARO_1211_1435.REC", "hanako_1211_0900.REC", "Taro_1210_0800.REC",
                                            "TARO_1211_0901.REC", "HANAKO_1212_1000.REC"};
    // Each pupil's files stand together whatever the case of the name, hanako before taro. Within
    // one pupil, the date and time parts set the order: Taro_1210 comes before TARO_1211_0901.
    // Plain case-insensitive order already gives this here.
    EXPECT_EQ(orderedRecordFileNames(names),
              (std::vector<std::string>{"hanako_1211_0900.REC", "HANAKO_1212_1000.REC", "Taro_1210_0800.REC",
                                        "TARO_1211_0901.REC", "TARO_1211_1435.REC"}));
}

TEST(RecordFolder, AFolderThatCannotBeListedGivesNothing)
{
    // A folder that cannot be listed gives nullopt rather than a list of names.
    EXPECT_EQ(recordFileNames("/no/such/folder/anywhere"), std::nullopt);
}

TEST(RecordFolder, ALongFileIsCutAfterItsLastWholeLine)
{
    const std::string firstLine = "'4.2 X 8 = ','33.6',\x81\x9B,41,28'";
    const std::string twoLines = firstLine + "\r\nxx\r\n";
    const std::string twoLinesUnended = firstLine + "\r\nxx";
    const std::size_t limit = twoLines.size();
    const struct {
        const char* what;
        std::string bytes;
        std::size_t limit;
        std::string shown;
    } cases[] = {
        {"fits exactly", twoLines, limit, twoLines},
        {"shorter than the limit", "a\r\nb", 10, "a\r\nb"},
        {"a third line beyond the limit", twoLines + "'t", limit, twoLinesUnended},
        {"the cut inside the last line end", twoLines, limit - 1, twoLinesUnended},
        {"the cut inside the last line", twoLines, limit - 3, firstLine},
        {"no line end within the limit", "abcdef", 3, "abc"},
    };
    // Bytes within the limit come back whole, even an unended last line. Otherwise the bytes are
    // cut at the limit and cut back to the last CR LF before the cut, leaving that CR LF out: at
    // limit - 3 the cut falls in "xx", so only the first line is left. With no line end in reach,
    // the plain cut stays.
    for (const auto& c : cases)
        EXPECT_EQ(wholeLinesWithin(c.bytes, c.limit), c.shown) << c.what;
}
