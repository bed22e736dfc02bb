// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/config_places.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using State = SettingsPlace::State;

// A place as the rule sees it: what it may hold, what it sets or why it could not be read.
SettingsPlace place(std::string name, State state, SettingsValues values = {}, bool inHome = true)
{
    SettingsPlace p;
    p.name = std::move(name);
    p.state = state;
    p.values = std::move(values);
    p.foldersInHome = inHome;
    // Only unreadable places get an error, permission_denied, so a chosen result can name why the
    // place failed.
    if (state == State::Unreadable)
        p.error = std::make_error_code(std::errc::permission_denied);
    return p;
}
SettingsPlace file(std::string name, State state, SettingsValues values = {}, bool inHome = true)
{
    // place takes the name by value, so name here is still whole for the checks below.
    SettingsPlace p = place(name, state, std::move(values), inHome);
    // Which settings a file may hold comes from its name alone: RECDRV.DAT for folders,
    // miruteka.ini for the scale.
    p.mayHoldFolders = name.ends_with("RECDRV.DAT");
    p.mayHoldScale = name.ends_with("miruteka.ini");
    return p;
}

// The home passed in for an installed drill. Relative folders from places with foldersInHome are
// joined to it.
const std::filesystem::path kHome = "/home/u";

struct ChoiceCase {
    const char* what;
    std::vector<SettingsPlace> places;
    bool installed;
    std::string recordDrive;
    std::string copyFolder;
    std::optional<std::string> scale;
    // The table's rows pair the places, whether the drill is installed, and the expected folders,
    // scale and unreadable place names.
    std::vector<std::string> unreadable; // the places named as unreadable, in order
};

} // namespace

TEST(ChooseSettings, EachSettingFromTheFirstPlaceThatSetsIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "the table is in Linux paths, where a drive letter names a missing medium";
#endif
    // A place that sets none of the three settings.
    const SettingsValues none;
    const ChoiceCase cases[] = {
        {"a copied drill with nothing set: the record disk", {}, false, "A:\\", "", std::nullopt, {}},
        {"an installed one: a folder in the home, no copies", {}, true, "/home/u/miruteka-records/", "", {}, {}},
        {"places that are not there are passed over",
         {place("policy", State::Absent), file("/etc/miruteka/RECDRV.DAT", State::Absent),
          file("/u/RECDRV.DAT", State::Read, {"/mnt/mine/", "/mnt/copies/", {}})},
         true,
         "/mnt/mine/",
         "/mnt/copies/",
         {},
         {}},
        {"the policy's folder over the user's, the user's copies where the policy sets none",
         {place("HKLM\\SOFTWARE\\Policies\\Miruteka", State::Read, {"/srv/class/", {}, {}}),
          file("/u/RECDRV.DAT", State::Read, {"/home/u/elsewhere/", "/home/u/copies/", {}})},
         true,
         "/srv/class/",
         "/home/u/copies/",
         {},
         {}},
        {"policy over everything, each setting on its own",
         {place("HKLM\\SOFTWARE\\Policies\\Miruteka", State::Read, {{}, {}, "1"}),
          place("HKLM\\SOFTWARE\\Miruteka", State::Read, {"\\\\server\\kiroku\\", "", "2"}),
          file("/u/RECDRV.DAT", State::Read, {"mine/", "copies/", {}})},
         true,
         "\\\\server\\kiroku\\",
         "",
         "1",
         {}},
        {"an empty copy line of the administrator's means no copies, whatever the user's says",
         {file("/etc/miruteka/RECDRV.DAT", State::Read, {"/srv/class/", "", {}}),
          file("/u/RECDRV.DAT", State::Read, {"/x/", "/home/u/copies/", {}})},
         true,
         "/srv/class/",
         "",
         {},
         {}},
        {"relative folders of a computer's or user's place lie in the home",
         {file("/u/RECDRV.DAT", State::Read, {"kiroku/", "copies\\", {}})},
         true,
         "/home/u/kiroku/",
         "/home/u/copies\\",
         {},
         {}},
        {"an empty record line is the home itself",
         {file("/etc/miruteka/RECDRV.DAT", State::Read, {"", {}, {}})},
         true,
         "/home/u/",
         "",
         {},
         {}},
        {"the files beside the program keep their lines as written",
         {file("/usr/bin/RECDRV.DAT", State::Read, {"records/", "copies/", {}}, false)},
         true,
         "records/",
         "copies/",
         {},
         {}},
        {"an empty file sets nothing: the next place's folders",
         {file("/etc/miruteka/RECDRV.DAT", State::Read, none), file("/u/RECDRV.DAT", State::Read, {"/x/", {}, {}})},
         true,
         "/x/",
         "",
         {},
         {}},
        {"the administrator's file unreadable: the folders are unknown, never the user's taken",
         {file("/etc/miruteka/RECDRV.DAT", State::Unreadable),
          file("/etc/miruteka/miruteka.ini", State::Read, {{}, {}, "1.5"}),
          file("/u/RECDRV.DAT", State::Read, {"/home/u/mine/", {}, {}})},
         true,
         "A:\\",
         "",
         "1.5",
         {"/etc/miruteka/RECDRV.DAT"}},
        {"the same in a copied drill: the record disk",
         {file("/opt/drill/RECDRV.DAT", State::Unreadable, {}, false)},
         false,
         "A:\\",
         "",
         {},
         {"/opt/drill/RECDRV.DAT"}},
        {"a place below the one that set both folders is never asked",
         {file("/etc/miruteka/RECDRV.DAT", State::Read, {"/srv/class/", "/srv/copies/", {}}),
          file("/u/RECDRV.DAT", State::Unreadable)},
         true,
         "/srv/class/",
         "/srv/copies/",
         {},
         {}},
        {"but it is, for a copy folder that none above set",
         {place("HKLM\\SOFTWARE\\Policies\\Miruteka", State::Read, {"/srv/class/", {}, {}}),
          file("/u/RECDRV.DAT", State::Unreadable)},
         true,
         "A:\\",
         "",
         {},
         {"/u/RECDRV.DAT"}},
        {"an unreadable settings file leaves the scale unknown, not the folders",
         {place("policy", State::Absent), file("/etc/miruteka/miruteka.ini", State::Unreadable),
          file("/u/miruteka.ini", State::Read, {{}, {}, "2"}), file("/u/RECDRV.DAT", State::Read, {"/x/", {}, {}})},
         true,
         "/x/",
         "",
         std::nullopt,
         {"/etc/miruteka/miruteka.ini"}},
        {"an unreadable registry key stops every setting it may hold",
         {place("HKLM\\SOFTWARE\\Policies\\Miruteka", State::Unreadable),
          file("/u/RECDRV.DAT", State::Read, {"/x/", {}, {}}), file("/u/miruteka.ini", State::Read, {{}, {}, "2"})},
         true,
         "A:\\",
         "",
         std::nullopt,
         {"HKLM\\SOFTWARE\\Policies\\Miruteka"}},
    };
    for (const auto& c : cases) {
        // Only an installed drill has a home to place relative folders and the default record
        // folder in.
        const ChosenSettings chosen = chooseSettings(c.places, c.installed ? std::optional(kHome) : std::nullopt);
        EXPECT_EQ(chosen.records.recordDrive, c.recordDrive) << c.what;
        EXPECT_EQ(chosen.records.copyFolder, c.copyFolder) << c.what;
        EXPECT_EQ(chosen.scale, c.scale) << c.what;
        std::vector<std::string> unreadable;
        for (const UnreadableSettings& u : chosen.unreadable)
            unreadable.push_back(u.name);
        EXPECT_EQ(unreadable, c.unreadable) << c.what;
        // foldersUnknown must be true exactly when some unreadable entry is flagged as stopping
        // the folders.
        EXPECT_EQ(chosen.foldersUnknown(),
                  std::any_of(chosen.unreadable.begin(), chosen.unreadable.end(), [](auto& u) { return u.folders; }))
            << c.what;
    }
}

TEST(SettingsPlaces, TheAdministratorsPlacesComeBeforeTheUsers)
{
    const std::filesystem::path program = "/usr/bin";
    // The fields in order are the user's config folder, the system config folder and the home.
    InstalledPlaces installed{"/home/u/.config/miruteka", "/etc/miruteka", "/home/u"};
    installed.policy.name = "policy";
    installed.installer.name = "installer";
    const auto names = [](const std::vector<SettingsPlace>& places) {
        std::vector<std::string> found;
        for (const SettingsPlace& p : places)
            found.push_back(p.file.empty() ? p.name : p.file.generic_string() + (p.foldersInHome ? " (home)" : ""));
        return found;
    };
    // A built drill has only the two files beside the program. An installed one has the policy and
    // installer places first, then the program's files, then the system's and then the user's
    // files. The last four resolve relative folders in the home.
    EXPECT_EQ(names(settingsPlaces(program, std::nullopt)),
              (std::vector<std::string>{"/usr/bin/RECDRV.DAT", "/usr/bin/miruteka.ini"}));
    EXPECT_EQ(names(settingsPlaces(program, installed)),
              (std::vector<std::string>{"policy", "installer", "/usr/bin/RECDRV.DAT", "/usr/bin/miruteka.ini",
                                        "/etc/miruteka/RECDRV.DAT (home)", "/etc/miruteka/miruteka.ini (home)",
                                        "/home/u/.config/miruteka/RECDRV.DAT (home)",
                                        "/home/u/.config/miruteka/miruteka.ini (home)"}));
}

// The files as they are read: RECDRV.DAT's lines, a first line setting both folders (the copies
// of a class's records never go where a pupil's own file says), miruteka.ini's scale, and a file
// that cannot be read stopping what it may set.
TEST(SettingsPlaces, FilesAreReadInTheirOwnForms)
{
#ifdef _WIN32
    GTEST_SKIP() << "the table is in Linux paths";
#endif
    const InstalledPlaces installed{"/home/u/.config/miruteka", "/etc/miruteka", "/home/u"};
    std::map<std::filesystem::path, SettingsFileReading> files{
        {"/etc/miruteka/RECDRV.DAT", {"/srv/class/\r\n", {}}},
        {"/etc/miruteka/miruteka.ini", {"; comment\n[General]\nscale = 1.5\n", {}}},
        {"/home/u/.config/miruteka/RECDRV.DAT", {"mine/\r\ncopies/\r\n", {}}},
    };
    // Serves file contents from the map. Any path not in it reads as an empty SettingsFileReading,
    // an absent file.
    const auto read = [&](const std::filesystem::path& file) {
        const auto found = files.find(file);
        return found == files.end() ? SettingsFileReading{} : found->second;
    };
    ChosenSettings chosen = findSettings("/usr/bin", installed, read);
    EXPECT_EQ(chosen.records.recordDrive, "/srv/class/");
    // The administrator's first line sets both folders. The copy folder stays empty even though
    // the user's file has a second line.
    EXPECT_EQ(chosen.records.copyFolder, "");
    EXPECT_EQ(chosen.scale, "1.5");
    EXPECT_EQ(chosen.scaleFrom, "/etc/miruteka/miruteka.ini");
    EXPECT_TRUE(chosen.unreadable.empty());

    // An empty administrator's file sets nothing. The user's two lines then apply, both joined to
    // the home.
    files["/etc/miruteka/RECDRV.DAT"] = {"", {}};
    chosen = findSettings("/usr/bin", installed, read);
    EXPECT_EQ(chosen.records.recordDrive, "/home/u/mine/");
    EXPECT_EQ(chosen.records.copyFolder, "/home/u/copies/");

    // Unreadable beside the program, this file leaves the scale unknown. It is the only unreadable
    // entry, flagged for the scale but not the folders.
    files["/usr/bin/miruteka.ini"] = {std::nullopt, std::make_error_code(std::errc::permission_denied)};
    chosen = findSettings("/usr/bin", installed, read);
    EXPECT_EQ(chosen.scale, std::nullopt);
    ASSERT_EQ(chosen.unreadable.size(), 1u);
    // The text names the file, then a colon and the error's message.
    EXPECT_EQ(unreadableText(chosen.unreadable[0]),
              "/usr/bin/miruteka.ini: " + std::make_error_code(std::errc::permission_denied).message());
    EXPECT_TRUE(chosen.unreadable[0].scale);
    EXPECT_FALSE(chosen.foldersUnknown());
}

class ConfigPlacesOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        root = folder.path();
        places = {root / "config", root / "etc", root / "home"};
        // Makes the program folder and the three installed folders under one temporary root, each
        // test starting with an empty home.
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
    // With no settings anywhere, the installed default is miruteka-records in the home with a
    // trailing separator; appending "" adds it. The folder is made on this call.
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
    // The system file names the records, so no default folder is made in the home.
    EXPECT_FALSE(std::filesystem::exists(places.homeFolder / "miruteka-records"));
}

TEST_F(ConfigPlacesOnDisk, AFolderNamedLikeTheFileIsPassedOver)
{
    // A directory where the system file would be counts as absent, so the user's file sets the
    // record folder.
    std::filesystem::create_directory(places.systemConfigFolder / "RECDRV.DAT");
    std::ofstream(places.userConfigFolder / "RECDRV.DAT", std::ios::binary) << "/mnt/class/\r\n";
    EXPECT_EQ(loadRecordConfig(root / "bin", places).recordDrive, "/mnt/class/");
}

TEST_F(ConfigPlacesOnDisk, ABuiltDrillMakesNoFolder)
{
    EXPECT_EQ(loadRecordConfig(root / "bin", std::nullopt).recordDrive, "A:\\");
    EXPECT_TRUE(std::filesystem::is_empty(places.homeFolder));
}

#ifndef _WIN32
// What root's umask 077 makes of an administrator's file, read by a pupil's account; and a pipe
// in the file's place, which no read may wait on. Neither is passed over for the user's file.
TEST_F(ConfigPlacesOnDisk, AnAdministratorsFileThatCannotBeReadIsNeverPassedOver)
{
    std::ofstream(places.userConfigFolder / "RECDRV.DAT", std::ios::binary) << "/home/u/mine/\r\n";
    // A FIFO in the administrator's file's place. Reading must report it unreadable rather than
    // block.
    ASSERT_EQ(::mkfifo((places.systemConfigFolder / "RECDRV.DAT").c_str(), 0644), 0);
    ChosenSettings chosen = loadSettings(root / "bin", places);
    // Since the administrator's place is unreadable, the user's file is not used: folders are
    // unknown, the drive is A:\, and no home folder is made.
    EXPECT_TRUE(chosen.foldersUnknown());
    EXPECT_EQ(chosen.records.recordDrive, "A:\\");
    EXPECT_FALSE(std::filesystem::exists(places.homeFolder / "miruteka-records"));

    // The rest reads the files as another account, which only root can switch to.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to read as another account";
    std::filesystem::remove(places.systemConfigFolder / "RECDRV.DAT");
    std::ofstream(places.systemConfigFolder / "RECDRV.DAT", std::ios::binary) << "/srv/class/\r\n";
    // The administrator's file becomes 0600, readable only by its owner, root. The folders are
    // opened to 0755 and the user's file to 0644, so only that one file is refused to another
    // account.
    ASSERT_EQ(::chmod((places.systemConfigFolder / "RECDRV.DAT").c_str(), 0600), 0);
    for (const auto& folder : {root, places.systemConfigFolder, places.userConfigFolder})
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((places.userConfigFolder / "RECDRV.DAT").c_str(), 0644), 0);
    // The account switch happens in a forked child so the test process keeps root.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is dropped before the user id, because once setuid gives up root the process
        // can no longer change its group.
        const bool became = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        const ChosenSettings asPupil = findSettings(root / "bin", places, readSettingsFile);
        // The child passes only if exactly one place failed, the administrator's file, with
        // permission_denied, and the folders are unknown.
        const bool refused = asPupil.foldersUnknown() && asPupil.unreadable.size() == 1 &&
                             asPupil.unreadable[0].error == std::errc::permission_denied &&
                             asPupil.unreadable[0].name == (places.systemConfigFolder / "RECDRV.DAT").string();
        ::_exit(became && refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child's result is known only through its exit status: normal exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif
