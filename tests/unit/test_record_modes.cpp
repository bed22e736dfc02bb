// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Modes by the system's rules: record and copy files are made with 0666 less the umask, so that
// class accounts sharing a folder (umask 002, a setgid folder of their group) go on writing each
// other's files; the record folder an installed drill makes in a home is its owner's alone.
#include "records/config_places.h"
#include "records/record_file.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

#ifndef _WIN32
namespace {

mode_t modeOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// Runs an action under a umask, putting the old one back afterwards.
template <typename Action> auto underUmask(mode_t mask, Action&& action)
{
    const mode_t old = ::umask(mask);
    auto result = action();
    ::umask(old);
    return result;
}

} // namespace

TEST(RecordModes, NewFilesTakeTheUmask)
{
    TempFolder temp("modes");
    ASSERT_FALSE(temp.path().empty());
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{002, 0664}, {022, 0644}, {077, 0600}};
    for (const auto& c : cases) {
        const fs::path record = temp.path() / ("R" + std::to_string(c.umask) + ".REC");
        const fs::path copy = temp.path() / ("C" + std::to_string(c.umask) + ".dat");
        EXPECT_TRUE(underUmask(c.umask, [&] { return appendRecordLine(record, "header"); }));
        EXPECT_TRUE(underUmask(c.umask, [&] { return rewriteRecordFile(copy, "header"); }));
        EXPECT_EQ(modeOf(record), c.mode) << "umask " << c.umask;
        EXPECT_EQ(modeOf(copy), c.mode) << "umask " << c.umask;
    }
}

// The home folder an installed drill makes when it finds no RECDRV.DAT: 0700 whatever the umask;
// one that is already there keeps its mode.
TEST(RecordModes, TheHomeRecordFolderIsPrivate)
{
    TempFolder temp("modes");
    ASSERT_FALSE(temp.path().empty());
    const InstalledPlaces places{temp.path() / "config", temp.path() / "etc", temp.path() / "home"};
    const RecordConfig config = underUmask(002, [&] { return loadRecordConfig(temp.path() / "bin", places); });
    const fs::path folder = temp.path() / "home" / "miruteka-records";
    EXPECT_EQ(config.recordDrive, (folder / "").string());
    EXPECT_EQ(modeOf(folder), 0700u);

    fs::permissions(folder, fs::perms(0750));
    loadRecordConfig(temp.path() / "bin", places);
    EXPECT_EQ(modeOf(folder), 0750u);
}

namespace {

constexpr gid_t kClassGroup = 47110;

// Runs the action as an account of the class group, in a forked child, under the umask given;
// true when it succeeded.
template <typename Action> bool asAccount(uid_t uid, mode_t mask, Action action)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t groups[] = {kClassGroup};
        const bool became = ::setgroups(1, groups) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
        ::umask(mask);
        ::_exit(became && action() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder of the class group with the setgid bit, that every account of the group may write.
fs::path classFolder(const TempFolder& temp)
{
    const fs::path shared = temp.path() / "class5";
    fs::create_directory(shared);
    if (::chown(shared.c_str(), 0, kClassGroup) != 0 || ::chmod(shared.c_str(), 02775) != 0 ||
        ::chmod(temp.path().c_str(), 0755) != 0)
        return {};
    return shared;
}

} // namespace

// Two class accounts in one group share a setgid folder, each with umask 002: the second goes on
// writing the copy file the first one made (a Start under the same name), and adds to the
// first one's record file. Each account is a forked child that takes its own user and group.
TEST(RecordModes, ASecondAccountOfTheGroupGoesOnWritingTheFirstOnesFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as two other accounts";
    TempFolder temp("modes");
    ASSERT_FALSE(temp.path().empty());
    const fs::path shared = classFolder(temp);
    ASSERT_FALSE(shared.empty());
    const fs::path copy = shared / "TARO.dat";
    const fs::path record = shared / "TARO_1211_1000.REC";
    EXPECT_TRUE(asAccount(47111, 002, [&] {
        return appendRecordLine(record, "first account") && rewriteRecordFile(copy, "first account");
    }));
    EXPECT_EQ(modeOf(copy), 0664u);
    EXPECT_TRUE(asAccount(47112, 002, [&] {
        return appendRecordLine(record, "second account") && rewriteRecordFile(copy, "second account") &&
               appendRecordLine(copy, "level");
    }));
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), std::string("second account\r\nlevel\r\n").size());
    EXPECT_EQ(fs::file_size(record), std::string("first account\r\nsecond account\r\n").size());
}

// A folder with the setgid bit is a group's by intent: what is made there is the group's to write,
// whatever one session's umask; an ordinary folder keeps the umask's mode.
TEST(RecordModes, ASetgidFolderMakesGroupWritableFilesWhateverTheUmask)
{
    TempFolder temp("modes");
    ASSERT_FALSE(temp.path().empty());
    const fs::path group = temp.path() / "group";
    fs::create_directory(group);
    ASSERT_EQ(::chmod(group.c_str(), 02775), 0);
    const struct {
        mode_t umask;
        mode_t inGroupFolder;
    } cases[] = {{022, 0664}, {077, 0660}, {002, 0664}};
    for (const auto& c : cases) {
        const std::string tag = std::to_string(c.umask);
        EXPECT_TRUE(underUmask(c.umask, [&] { return appendRecordLine(group / ("R" + tag + ".REC"), "header"); }));
        EXPECT_TRUE(underUmask(c.umask, [&] { return rewriteRecordFile(group / ("C" + tag + ".dat"), "header"); }));
        OpenRecordFile held;
        EXPECT_TRUE(underUmask(c.umask, [&] { return held.open(group / ("H" + tag + ".REC")); }));
        for (const char* name : {"R", "C", "H"})
            EXPECT_EQ(modeOf(group / (name + tag + (name[0] == 'C' ? ".dat" : ".REC"))), c.inGroupFolder)
                << name << " under umask " << c.umask;
    }
    // A file that was there keeps its mode: it is its owner's.
    const fs::path old = group / "OLD.dat";
    ASSERT_TRUE(underUmask(022, [&] { return appendRecordLine(temp.path() / "OLD.dat", "x"); }));
    fs::rename(temp.path() / "OLD.dat", old);
    EXPECT_TRUE(rewriteRecordFile(old, "y"));
    EXPECT_EQ(modeOf(old), 0644u);
}

// One session with umask 022 no longer locks the pupil's name out for the group's other accounts.
// A file that still refuses (made before, or by hand) is named as the file, not its folder.
TEST(RecordModes, OneSessionsUmaskLocksNoAccountOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as two other accounts";
    TempFolder temp("modes");
    ASSERT_FALSE(temp.path().empty());
    const fs::path shared = classFolder(temp);
    ASSERT_FALSE(shared.empty());
    const fs::path record = shared / "TARO_1211_1000.REC";
    const fs::path copy = shared / "TARO.dat";
    EXPECT_TRUE(asAccount(47111, 022, [&] { return appendRecordLine(record, "a") && rewriteRecordFile(copy, "a"); }));
    EXPECT_TRUE(asAccount(47112, 022, [&] { return appendRecordLine(record, "b") && rewriteRecordFile(copy, "b"); }));

    const fs::path locked = shared / "HANAKO.dat";
    std::ofstream(locked) << "made by hand\r\n";
    ASSERT_EQ(::chown(locked.c_str(), 47111, kClassGroup), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0644), 0);
    EXPECT_TRUE(asAccount(47112, 002, [&] {
        RecordFaults faults;
        return !rewriteRecordFile(locked, "b", &faults) && faults.size() == 1 && faults[0].file == locked &&
               faultKind(faults[0]) == FaultKind::FileRefused;
    }));
    // A new file that the folder refuses is the folder's doing.
    ASSERT_EQ(::chmod(shared.c_str(), 02755), 0);
    EXPECT_TRUE(asAccount(47112, 002, [&] {
        RecordFaults faults;
        return !appendRecordLine(shared / "JIRO.dat", "b", &faults) && faults.size() == 1 &&
               faultKind(faults[0]) == FaultKind::Refused;
    }));
}

#else

TEST(RecordModes, SkippedOnWindows)
{
    GTEST_SKIP() << "Windows has no umask and no mode bits: its folders' permissions decide";
}

#endif
