// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/cp932.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Code page 932 bytes taken from the code table by hand.
struct KnownText {
    const char* utf8;
    std::string cp932;
};

const KnownText kKnownTexts[] = {
    {"TARO 3.6 X 7 = ", "TARO 3.6 X 7 = "},
    {"○", "\x81\x9B"},
    {"×", "\x81\x7E"},
    {"＋", "\x81\x7B"},
    {"～", "\x81\x60"},
    {"ﾁ", "\xC1"},
    {"ミルテカ", "\x83\x7E\x83\x8B\x83\x65\x83\x4A"},
    {"たろう", "\x82\xBD\x82\xEB\x82\xA4"},
    {"記録", "\x8B\x4C\x98\x5E"},
};

} // namespace

TEST(Cp932, EncodesAndDecodesKnownCharacters)
{
    for (const auto& [utf8, cp932] : kKnownTexts) {
        EXPECT_EQ(toCp932(utf8), cp932) << utf8;
        EXPECT_EQ(fromCp932(cp932), utf8) << utf8;
    }
}

TEST(Cp932, NulBytesPassBothWays)
{
    const std::string text("a\0b", 3);
    EXPECT_EQ(toCp932(text), text);
    EXPECT_EQ(fromCp932(text), text);
}

TEST(Cp932, CharactersItLacksBecomeOneQuestionMarkEach)
{
    EXPECT_EQ(toCp932("た𠮷ろ😀う"), "\x82\xBD?\x82\xEB?\x82\xA4");
    EXPECT_EQ(toCp932("😀😀"), "??");
}

// Characters that code page 932 holds only as the look-alike of another, or that only one
// system's table gives a byte that starts no character.
TEST(Cp932, LookAlikesBecomeQuestionMarks)
{
    EXPECT_EQ(toCp932("¥100"), "?100"); // not 5C, the backslash
    EXPECT_EQ(toCp932("a‾b"), "a?b");   // not 7E, the tilde
    EXPECT_EQ(toCp932("\\~"), "\\~");
    EXPECT_EQ(toCp932("¢£¬—‖−〜"), "???????");
    EXPECT_EQ(toCp932("￠￡￢―∥－～"), "\x81\x91\x81\x92\x81\xCA\x81\x5C\x81\x61\x81\x7C\x81\x60");
    EXPECT_EQ(toCp932("\u0080\uF8F0\uF8F1\uF8F2\uF8F3"), "?????");
}

// Over every character of the first plane, the one code page 932 lives in: each either comes
// back from its bytes unchanged or becomes "?", and as many come back on every system.
TEST(Cp932, EveryCharacterComesBackOrBecomesAQuestionMark)
{
    int heldCharacters = 0;
    int faults = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string utf8;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        const std::string bytes = toCp932(utf8);
        if (bytes == "?" && c != U'?')
            continue;
        ++heldCharacters;
        if (fromCp932(bytes) != utf8 && ++faults <= 5)
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " comes back as " << fromCp932(bytes);
    }
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(heldCharacters, 9396); // U+0000 aside
}

TEST(Cp932, InvalidUtf8BecomesOneQuestionMarkPerByte)
{
    EXPECT_EQ(toCp932("a\xFF"
                      "b"),
              "a?b");
    EXPECT_EQ(toCp932("a\xE3\x81"), "a??"); // a character cut off at the end
    EXPECT_EQ(toCp932("\xE3\x81"
                      "b"),
              "??b");
}

TEST(Cp932, InvalidBytesBecomeReplacementCharacterEach)
{
    EXPECT_EQ(fromCp932("a\x80"
                        "b"),
              "a\uFFFD"
              "b");
    EXPECT_EQ(fromCp932("\xA0\xFD\xFE\xFF"), "\uFFFD\uFFFD\uFFFD\uFFFD");
    // A lead byte without a valid trail byte: the byte after it is kept.
    EXPECT_EQ(fromCp932("\x82 x"), "\uFFFD x");
    EXPECT_EQ(fromCp932("\x82\xBD\x82"), "た\uFFFD"); // cut off at the end
}

TEST(Cp932, LargeTextConvertsWhole)
{
    std::string utf8;
    std::string cp932;
    for (int i = 0; i < 100000; ++i) {
        utf8 += "ﾁ○a\xFF";
        cp932 += "\xC1\x81\x9B"
                 "a?";
    }
    EXPECT_EQ(toCp932(utf8), cp932);

    cp932.back() = '\x80';
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        expected += "ﾁ○a?";
    }
    expected.replace(expected.size() - 1, 1, "\uFFFD");
    EXPECT_EQ(fromCp932(cp932), expected);
}
