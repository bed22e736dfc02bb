// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/config_places.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path kProgram = "/opt/drill";
const InstalledPlaces kInstalled{"/home/u/.config/miruteka", "/etc/miruteka", "/home/u"};
const std::filesystem::path kBeside = kProgram / "RECDRV.DAT";
const std::filesystem::path kUser = "/home/u/.config/miruteka/RECDRV.DAT";
const std::filesystem::path kSystem = "/etc/miruteka/RECDRV.DAT";

struct PlacesCase {
    const char* what;
    bool installed;
    std::map<std::filesystem::path, std::string> files; // the files that open, with their bytes
    std::string recordDrive;
    std::string copyFolder;
};

} // namespace

TEST(ConfigPlaces, WhichFileIsReadAndWhatItsLinesName)
{
#ifdef _WIN32
    GTEST_SKIP() << "only a drill installed from the Debian package has these places; the table is in Linux paths";
#endif
    const PlacesCase cases[] = {
        {"built drill without a file: the record disk", false, {}, "A:\\", ""},
        {"built drill: the file beside it, lines as written",
         false,
         {{kBeside, "records/\r\ncopies/\r\n"}},
         "records/",
         "copies/"},
        {"built drill never reads the user's or the administrator's file",
         false,
         {{kUser, "/home/u/kiroku/\r\n"}, {kSystem, "/mnt/class/\r\n"}},
         "A:\\",
         ""},
        {"installed: the file beside the program wins",
         true,
         {{kBeside, "records/\r\n"}, {kUser, "/home/u/kiroku/\r\n"}, {kSystem, "/mnt/class/\r\n"}},
         "records/",
         ""},
        {"installed: the user's file before the administrator's",
         true,
         {{kUser, "/home/u/kiroku/\r\n"}, {kSystem, "/mnt/class/\r\n"}},
         "/home/u/kiroku/",
         ""},
        {"installed: the administrator's class folder",
         true,
         {{kSystem, "/mnt/class/records/\r\n/mnt/class/copies/\r\n"}},
         "/mnt/class/records/",
         "/mnt/class/copies/"},
        {"installed without any file: a folder in the home, no copies", true, {}, "/home/u/miruteka-records/", ""},
        {"installed: relative folders of the user's file lie in the home",
         true,
         {{kUser, "kiroku/\r\ncopies\\\r\n"}},
         "/home/u/kiroku/",
         "/home/u/copies\\"},
        {"installed: an empty first line of the administrator's file is the home itself",
         true,
         {{kSystem, "\r\n"}},
         "/home/u/",
         ""},
        {"installed: a drive letter still names a missing medium", true, {{kSystem, "A:\\\r\n"}}, "A:\\", ""},
        {"installed: a backslash root is a root", true, {{kUser, "\\srv\\class\\\r\n"}}, "\\srv\\class\\", ""},
        {"installed: an empty file that opens wins with the defaults",
         true,
         {{kUser, ""}, {kSystem, "/mnt/class/\r\n"}},
         "A:\\",
         ""},
    };
    for (const auto& c : cases) {
        std::vector<std::filesystem::path> asked;
        const auto read = [&](const std::filesystem::path& file) -> std::optional<std::string> {
            asked.push_back(file);
            const auto found = c.files.find(file);
            return found == c.files.end() ? std::nullopt : std::optional(found->second);
        };
        const RecordConfig config =
            findRecordConfig(kProgram, c.installed ? std::optional(kInstalled) : std::nullopt, read);
        EXPECT_EQ(config.recordDrive, c.recordDrive) << c.what;
        EXPECT_EQ(config.copyFolder, c.copyFolder) << c.what;
        // Files are tried in order and no further than the first that opens.
        const auto order = recordConfigFiles(kProgram, c.installed ? std::optional(kInstalled) : std::nullopt);
        ASSERT_LE(asked.size(), order.size()) << c.what;
        EXPECT_TRUE(std::equal(asked.begin(), asked.end(), order.begin())) << c.what;
    }
}

TEST(ConfigPlaces, SearchOrder)
{
    EXPECT_EQ(recordConfigFiles(kProgram, std::nullopt), std::vector{kBeside});
    EXPECT_EQ(recordConfigFiles(kProgram, kInstalled), (std::vector{kBeside, kUser, kSystem}));
}

class ConfigPlacesOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        root = folder.path();
        places = {root / "config", root / "etc", root / "home"};
        for (const auto& folder : {root / "bin", places.userConfigFolder, places.systemConfigFolder, places.homeFolder})
            std::filesystem::create_directories(folder);
    }
    TempFolder folder{"places"};
    std::filesystem::path root;
    InstalledPlaces places;
};

TEST_F(ConfigPlacesOnDisk, TheHomeRecordFolderIsMadeOnFirstUse)
{
#ifdef _WIN32
    GTEST_SKIP() << "only a drill installed from the Debian package has these places; the table is in Linux paths";
#endif
    const RecordConfig config = loadRecordConfig(root / "bin", places);
    EXPECT_EQ(config.recordDrive, (places.homeFolder / "miruteka-records" / "").string());
    EXPECT_TRUE(std::filesystem::is_directory(places.homeFolder / "miruteka-records"));
    // A second start finds it there.
    EXPECT_EQ(loadRecordConfig(root / "bin", places).recordDrive, config.recordDrive);
}

TEST_F(ConfigPlacesOnDisk, NoHomeFolderIsMadeWhenAFileNamesTheRecords)
{
    std::ofstream(places.systemConfigFolder / "RECDRV.DAT", std::ios::binary) << "/mnt/class/\r\n";
    EXPECT_EQ(loadRecordConfig(root / "bin", places).recordDrive, "/mnt/class/");
    EXPECT_FALSE(std::filesystem::exists(places.homeFolder / "miruteka-records"));
}

TEST_F(ConfigPlacesOnDisk, AFolderNamedLikeTheFileIsPassedOver)
{
    std::filesystem::create_directory(places.userConfigFolder / "RECDRV.DAT");
    std::ofstream(places.systemConfigFolder / "RECDRV.DAT", std::ios::binary) << "/mnt/class/\r\n";
    EXPECT_EQ(loadRecordConfig(root / "bin", places).recordDrive, "/mnt/class/");
}

TEST_F(ConfigPlacesOnDisk, ABuiltDrillMakesNoFolder)
{
    EXPECT_EQ(loadRecordConfig(root / "bin", std::nullopt).recordDrive, "A:\\");
    EXPECT_TRUE(std::filesystem::is_empty(places.homeFolder));
}
