// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_paths.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

// Off Windows, any text that begins with a letter and a colon names nothing and resolves to no
// path, while "1:x" is an ordinary name; backslashes become slashes, relative text joins the
// program folder, and empty text gives that folder itself.
TEST(RecordPaths, ResolvesOnASystemWithoutDriveLetters)
{
#ifdef _WIN32
    GTEST_SKIP() << "drive letters are real on Windows";
#else
    const std::filesystem::path program = "/opt/miruteka";
    const struct {
        std::string text;
        // An empty optional means the text is refused, as with the embedded NUL, which the length
        // 11 keeps in the string.
        std::optional<std::filesystem::path> path;
    } cases[] = {
        {"A:\\TARO_1211_1435.REC", std::nullopt},
        {"A:\\", std::nullopt},
        {"C:\\KIROKU\\TARO.dat", std::nullopt},
        {"a:x", std::nullopt},
        {"A:", std::nullopt},
        {std::string("rec\0x/T.REC", 11), std::nullopt},
        {"/tmp/r/TARO.REC", "/tmp/r/TARO.REC"},
        {"records\\TARO.REC", "/opt/miruteka/records/TARO.REC"},
        {"records\\", "/opt/miruteka/records/"},
        {"TARO_1211_1435.REC", "/opt/miruteka/TARO_1211_1435.REC"},
        {"..\\up\\T.REC", "/opt/miruteka/../up/T.REC"},
        {"1:x", "/opt/miruteka/1:x"},
        {"", "/opt/miruteka"},
    };
    for (const auto& c : cases) {
        // Comparing the optionals checks both whether a path came back and which one.
        EXPECT_EQ(resolveRecordPath(c.text, program), c.path) << c.text;
    }
#endif
}

// On Windows, drive letters stay as written, a leading backslash takes the program's drive, and
// UTF-8 text becomes the matching wide name.
TEST(RecordPaths, ResolvesOnASystemWithDriveLetters)
{
#ifndef _WIN32
    GTEST_SKIP() << "drive letters name nothing on this system";
#else
    const std::filesystem::path program = L"C:\\miruteka";
    const struct {
        std::string text;
        std::optional<std::filesystem::path> path;
    } cases[] = {
        {"A:\\TARO_1211_1435.REC", L"A:\\TARO_1211_1435.REC"},
        {"A:\\", L"A:\\"},
        {"C:\\KIROKU\\TARO.dat", L"C:\\KIROKU\\TARO.dat"},
        {"records\\TARO.REC", L"C:\\miruteka\\records\\TARO.REC"},
        {"records/TARO.REC", L"C:\\miruteka\\records\\TARO.REC"},
        {"TARO_1211_1435.REC", L"C:\\miruteka\\TARO_1211_1435.REC"},
        {"", L"C:\\miruteka"},
        // the drive's own meanings: its working folder, the program's drive
        {"A:x", L"A:x"},
        {"\\x\\T.REC", L"C:\\x\\T.REC"},
        // UTF-8 text becomes the wide name Windows knows
        {"C:\\記録\\たろう_1211_1435.REC", L"C:\\記録\\たろう_1211_1435.REC"},
        {std::string("rec\0x\\T.REC", 11), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto path = resolveRecordPath(c.text, program);
        EXPECT_EQ(path.has_value(), c.path.has_value()) << c.text;
        if (path && c.path) {
            // Both sides are lexically normalised first, so "records/TARO.REC" and its backslash
            // spelling compare equal.
            EXPECT_EQ(path->lexically_normal().wstring(), c.path->lexically_normal().wstring()) << c.text;
        }
    }
#endif
}
