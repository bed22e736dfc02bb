// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/line_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Each case pins where splitRecordLines cuts: CR LF or a lone CR ends a line, a bare LF stays in
// the line's text, and a line end at the very end adds no empty line after it, so "a\r" gives one
// line and "\r" one empty line.
TEST(LineReader, SplitsAtCrAndCrLf)
{
    const struct {
        std::string bytes;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"a\n", {"a\n"}},
        {"a\rb", {"a", "b"}},
        {"a\r", {"a"}},
        {"\r", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\n", {"a", ""}},
        {"a\n\r\n", {"a\n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitRecordLines(c.bytes), c.lines) << c.bytes;
    }
}

TEST(LineReader, ViewerTextEndsEveryLineWithCrLf)
{
    // ミルテカ 'たろう' / レベル01,'スタート','10:15:30' / '3.6 X 7 = ','25.2',○,12,12'
    const std::string file = "\x83\x7E\x83\x8B\x83\x65\x83\x4A '\x82\xBD\x82\xEB\x82\xA4'\r\n"
                             "\x83\x8C\x83\x78\x83\x8B"
                             "01,'\x83\x58\x83\x5E\x81\x5B\x83\x67','10:15:30'\r\n"
                             "'3.6 X 7 = ','25.2',\x81\x9B,12,12'";
    const std::string text = "ミルテカ 'たろう'\r\n"
                             "レベル01,'スタート','10:15:30'\r\n"
                             "'3.6 X 7 = ','25.2',○,12,12'\r\n";
    EXPECT_EQ(viewerText(file), text);
    // Appending CR LF changes nothing, because the split adds no empty last line after a final
    // line end.
    EXPECT_EQ(viewerText(file + "\r\n"), text);
    EXPECT_EQ(viewerText(""), "");
    EXPECT_EQ(viewerText("\r\n"), "\r\n");
    // The bare LF stays inside the first line, while the lone CR ends a line and so comes out as
    // CR LF.
    EXPECT_EQ(viewerText("a\nb\rc"), "a\nb\r\nc\r\n");
}

TEST(LineReader, InvalidBytesKeepTheirNeighbours)
{
    EXPECT_EQ(viewerText("a\x80"
                         "b\r\n\x82"),
              "a\uFFFD"
              "b\r\n\uFFFD\r\n");
    // A lead byte right before a line end does not swallow the end.
    EXPECT_EQ(viewerText("\x82\r\nx"), "\uFFFD\r\nx\r\n");
    // Each undecodable byte becomes one U+FFFD, and the characters on both sides of it still
    // decode whole.
    EXPECT_EQ(viewerText("\x83\x7E\xFF\x83\x7E"), "ミ\uFFFDミ\r\n");
}
