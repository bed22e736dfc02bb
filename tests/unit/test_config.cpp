// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/config.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// One table row: the raw bytes of RECDRV.DAT and the two folders expected from them.
struct ConfigCase {
    const char* what;
    std::string bytes;
    std::string recordDrive;
    std::string copyFolder;
};

// Gives each test its own temporary folder. SetUp fails the test when the folder could not be
// made, shown by an empty path.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        folder = temp.path();
    }

    TempFolder temp{"config"};
    std::filesystem::path folder;
};

} // namespace

TEST(Config, LinesAndTheirEnds)
{
    const ConfigCase cases[] = {
        {"no lines", "", "A:\\", ""},
        {"one line", "C:\\KIROKU\\", "C:\\KIROKU\\", ""},
        {"one line with its end", "X\r\n", "X", ""},
        {"empty second line", "X\r\n\r\n", "X", ""},
        {"empty first line", "\r\n", "", ""},
        {"empty first line, second set", "\r\nY\r\n", "", "Y"},
        {"two lines", "A:\\\r\nD:\\COPY\\\r\n", "A:\\", "D:\\COPY\\"},
        {"last line without end", "X\r\nY", "X", "Y"},
        {"LF", "X\nY\n", "X", "Y"},
        {"CR", "X\rY\r", "X", "Y"},
        {"LF then CR is two ends", "X\n\rY", "X", ""},
        {"third line ignored", "X\r\nY\r\nZ\r\n", "X", "Y"},
        {"no trimming", " C:\\KIROKU \t\r\n D:\\ ", " C:\\KIROKU \t", " D:\\ "},
        {"code page 932 folder", "C:\\\x8B\x4C\x98\x5E\\\r\n", "C:\\記録\\", ""},
    };
    for (const auto& c : cases) {
        const RecordConfig config = parseRecordConfig(c.bytes);
        EXPECT_EQ(config.recordDrive, c.recordDrive) << c.what;
        EXPECT_EQ(config.copyFolder, c.copyFolder) << c.what;
    }
}

TEST(Config, BinaryBytes)
{
    std::string bytes;
    // Every byte value once, in order, to check that only CR and LF end lines and no other byte is
    // dropped or changed.
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    // Byte 0A ends line 1, byte 0D ends line 2.
    const RecordConfig config = parseRecordConfig(bytes);
    EXPECT_EQ(config.recordDrive, std::string("\0\1\2\3\4\5\6\7\b\t", 10));
    EXPECT_EQ(config.copyFolder, "\x0B\x0C");
}

// Which lines a file has, as against lines that are there but empty: a place that sets a line
// hides the places after it, one without it does not.
TEST(Config, LinesThatAreThere)
{
    // recordConfigLines tells a missing line (nullopt) from an empty one (""). "X\r\n" has no
    // second line, but "X\r\n\r\n" has an empty one.
    const struct {
        const char* bytes;
        std::optional<std::string> first, second;
    } cases[] = {
        {"", std::nullopt, std::nullopt}, {"X", "X", std::nullopt},   {"X\r\n", "X", std::nullopt},
        {"X\r\n\r\n", "X", ""},           {"\r\n", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const RecordConfigLines lines = recordConfigLines(c.bytes);
        EXPECT_EQ(lines.recordFolder, c.first) << c.bytes;
        EXPECT_EQ(lines.copyFolder, c.second) << c.bytes;
    }
}

TEST(Config, TheScaleOfASettingsFile)
{
    const struct {
        const char* what;
        std::string bytes;
        // The table's rules for iniValue: a leading byte-order mark is skipped and blanks around
        // the key and value are trimmed. Quotes are stripped. Keys count only outside sections or
        // in [General], comment lines start with ; or #, and the last matching line wins.
        std::optional<std::string> scale;
    } cases[] = {
        {"no file content", "", std::nullopt},
        {"a line", "scale=1\r\n", "1"},
        {"in [General]", "[General]\nscale=0.8\n", "0.8"},
        {"with a byte-order mark", "\xEF\xBB\xBFscale=1.25\r\n", "1.25"},
        {"blanks and quotes", "  scale =  \"fit\" \n", "fit"},
        {"a comma stays for the scale's rule to refuse", "scale=1,5\n", "1,5"},
        {"an empty value is set, and no scale", "scale=\n", ""},
        {"the last line counts", "scale=1\nscale=2\n", "2"},
        {"comments", ";scale=2\n# scale=3\n", std::nullopt},
        {"another section", "[Window]\nscale=2\n", std::nullopt},
        {"back in [General]", "[Window]\nscale=2\n[General]\nscale=3\n", "3"},
        {"another key", "zoom=2\nscales=3\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iniValue(c.bytes, "scale"), c.scale) << c.what;
}

TEST(Config, VeryLongLine)
{
    // A 10 MiB first line must come back whole, so lines have no length limit.
    const std::string line(10 * 1024 * 1024, 'x');
    const RecordConfig config = parseRecordConfig(line + "\r\nY");
    EXPECT_EQ(config.recordDrive, line);
    EXPECT_EQ(config.copyFolder, "Y");
}

TEST_F(ConfigFile, ReadsTheFile)
{
    // Written in binary, so the CP932 bytes and CR LF ends reach the parser unchanged.
    std::ofstream(folder / "RECDRV.DAT", std::ios::binary) << "C:\\\x8B\x4C\x98\x5E\\\r\nD:\\COPY\\\r\n";
    const RecordConfig config = readRecordConfig(folder / "RECDRV.DAT");
    EXPECT_EQ(config.recordDrive, "C:\\記録\\");
    EXPECT_EQ(config.copyFolder, "D:\\COPY\\");
}

// A settings file that is not there is told from one that is there and cannot be read.
TEST_F(ConfigFile, ASettingsFileThereOrNot)
{
    std::filesystem::create_directory(folder / "folder.DAT");
    std::ofstream(folder / "RECDRV.DAT", std::ios::binary) << "X\r\n";
    // A missing file, a directory with the file's name, and a path below a regular file all read
    // as absent. Absent means no bytes and no error.
    for (const auto& missing : {folder / "missing.DAT", folder / "folder.DAT", folder / "RECDRV.DAT" / "below"}) {
        const SettingsFileReading reading = readSettingsFile(missing);
        EXPECT_FALSE(reading.bytes) << missing;
        EXPECT_FALSE(reading.error) << missing << reading.error.message();
    }
    EXPECT_EQ(readSettingsFile(folder / "RECDRV.DAT").bytes, "X\r\n");
}

TEST_F(ConfigFile, UnreadableFileKeepsTheDefaults)
{
    std::filesystem::create_directory(folder / "RECDRV.DAT");
    for (const auto& file : {folder / "missing.DAT", folder / "RECDRV.DAT"}) {
        const RecordConfig config = readRecordConfig(file);
        EXPECT_EQ(config.recordDrive, "A:\\") << file;
        EXPECT_EQ(config.copyFolder, "") << file;
    }
}
