// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/cp932.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "report/class_now.h"
#include "report/figures.h"
#include "temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace report;

namespace {

constexpr Mark kRight = Mark::RightFirst, kLater = Mark::RightLater, kGivenUp = Mark::GivenUp;

// Builds a LaneAtWork from only the fields these tests set. The level defaults to 3, the one level
// that PupilsAtWork gives a class median.
LaneAtWork lane(std::string pupil, std::vector<Mark> done, std::int64_t shown, std::int64_t lastLine, int level = 3)
{
    LaneAtWork work;
    work.pupil = std::move(pupil);
    work.level = level;
    work.done = std::move(done);
    work.problemShown = shown;
    work.lastLine = lastLine;
    return work;
}

// Opens the file in append mode for every line, so a file grows between the follower's looks. Each
// line is written in code page 932 and ended with CR LF.
void append(const std::filesystem::path& file, const std::string& line)
{
    std::ofstream(file, std::ios::binary | std::ios::app) << toCp932(line) << "\r\n";
}

} // namespace

// Each row gives the marks so far, the seconds on the current problem and the class median for the
// level, and expects one alert.
TEST(ClassNow, WhoNeedsTheTeacher)
{
    // The table fixes these limits. Two GivenUp marks only alert when they are the last two. A
    // long-problem alert needs strictly more than three times the median: 120 s against 40 is not
    // enough, but 151 s against 50 (limit 150) is. The limit is never under 120 s, so 100 s
    // against a median of 10 stays quiet and 121 s alerts. With no median, 120 s is the limit.
    const struct {
        const char* what;
        std::vector<Mark> done;
        std::int64_t seconds;
        std::optional<double> classMedian;
        Alert alert;
    } cases[] = {
        {"working well", {kRight, kLater, kRight}, 20, 15.0, Alert::None},
        {"one problem given up: a slip", {kRight, kGivenUp}, 20, 15.0, Alert::None},
        {"given up twice, but not in a row", {kGivenUp, kRight, kGivenUp}, 20, 15.0, Alert::None},
        {"given up twice in a row", {kRight, kGivenUp, kGivenUp}, 5, 15.0, Alert::GivenUpTwice},
        {"slower than the class, but not far", {kRight}, 100, 40.0, Alert::None},
        {"three times the class's median", {kRight}, 120, 40.0, Alert::None},
        {"far longer than the class", {kRight}, 151, 50.0, Alert::LongOnProblem},
        {"a quick level: two minutes at the least", {kRight}, 100, 10.0, Alert::None},
        {"a quick level, over two minutes", {kRight}, 121, 10.0, Alert::LongOnProblem},
        {"no class figure yet: two minutes", {}, 121, std::nullopt, Alert::LongOnProblem},
        {"no class figure yet, within two minutes", {}, 120, std::nullopt, Alert::None},
    };
    // shown and lastLine are 0 because alertFor is handed the seconds directly.
    for (const auto& c : cases)
        EXPECT_EQ(alertFor(lane("a", c.done, 0, 0), c.seconds, c.classMedian), c.alert) << c.what;
}

TEST(ClassNow, PupilsAtWork)
{
    // Every time below is an offset from this fixed now.
    constexpr std::int64_t now = 1'000'000;
    // Indexed by level. Only level 3, lane()'s default, has a figure, 20 s, so its long-problem
    // limit is the 120 s floor rather than 3 × 20 = 60.
    std::array<std::optional<double>, 11> medians{};
    medians[3] = 20.0;
    // Five lanes go in and three pupils are expected out. The older of two lanes for the same
    // pupil is dropped in favour of the one shown 30 s ago. A lane whose last line is more than
    // kStoppedAfterSeconds old is dropped too.
    const std::vector<LaneAtWork> lanes = {
        lane("はなこ", {kRight, kGivenUp, kGivenUp}, now - 10, now - 10),
        lane("たろう", {kRight, kLater}, now - 30, now - 30),
        lane("たろう", {}, now - 5000, now - 5000), // an older lane of the same pupil
        lane("じろう", {kRight}, now - kStoppedAfterSeconds - 1, now - kStoppedAfterSeconds - 1), // stopped
        lane("さくら", {}, now - 200, now - 40),                                                  // long on one problem
    };
    const std::vector<PupilAtWork> pupils = pupilsAtWork(lanes, now, medians);
    ASSERT_EQ(pupils.size(), 3u);
    EXPECT_EQ(pupils[0].name, "さくら");
    // Seconds count from problemShown, not lastLine: 200, not 40. 200 is over the 120 s floor,
    // hence LongOnProblem.
    EXPECT_EQ(pupils[0].seconds, 200);
    // The problem number is the count of done marks plus one: no marks gives 1, and two marks give
    // 3 just below.
    EXPECT_EQ(pupils[0].problem, 1);
    EXPECT_EQ(pupils[0].alert, Alert::LongOnProblem);
    EXPECT_EQ(pupils[1].name, "たろう");
    EXPECT_EQ(pupils[1].problem, 3);
    // Marks render in order as ○ for RightFirst, △ for RightLater and × for GivenUp.
    EXPECT_EQ(pupils[1].marks, "○△");
    EXPECT_EQ(pupils[1].seconds, 30);
    EXPECT_EQ(pupils[1].alert, Alert::None);
    EXPECT_EQ(pupils[2].name, "はなこ");
    EXPECT_EQ(pupils[2].marks, "○××");
    EXPECT_EQ(pupils[2].alert, Alert::GivenUpTwice);

    // On the board, those who need the teacher come first, each part by name.
    std::vector<PupilAtWork> board = pupils;
    // Unlike pupilsAtWork's plain name order, the board puts both alerted pupils ahead of the one
    // with no alert, each group ordered by kanaOrder.
    sortForBoard(board, kanaOrder);
    EXPECT_EQ(board[0].name, "さくら");
    EXPECT_EQ(board[1].name, "はなこ");
    EXPECT_EQ(board[2].name, "たろう");
}

TEST(ClassNow, FollowingAFolderLooksOnlyAtFilesThatCanGrow)
{
    TempFolder folder("class-now");
    ASSERT_FALSE(folder.path().empty());
    const auto path = [&](const char* name) { return folder.path() / pathFromUtf8(name); };
    // Two record files, each with a header, a level start and one right answer. The names carry a
    // month, day and time.
    append(path("たろう_1211_1015.REC"), headerLine("たろう"));
    append(path("たろう_1211_1015.REC"), levelStartLine(1, "10:15:30"));
    append(path("たろう_1211_1015.REC"), answerLine("3.6 X 7 = ", "25.2", true, 12, 12));
    append(path("はなこ_1001_0900.REC"), headerLine("はなこ"));
    append(path("はなこ_1001_0900.REC"), levelStartLine(1, "09:00:30"));
    append(path("はなこ_1001_0900.REC"), answerLine("3.6 X 7 = ", "25.2", true, 12, 12));
    // Written in 2024, which gives the files their year.
    using namespace std::chrono;
    // Both files get a write time of noon on 15 December 2024, from which their year is taken.
    for (const char* name : {"たろう_1211_1015.REC", "はなこ_1001_0900.REC"})
        std::filesystem::last_write_time(
            path(name), file_clock::from_sys(sys_seconds(sys_days(2024y / December / 15d)) + hours(12)));
    const FolderReading reading = readFolder(folder.path());
    ASSERT_EQ(reading.files.size(), 2u);
    // Today is the 12th of December: the file of October is done with.
    const std::int32_t today = std::int32_t(sys_days(2024y / December / 12d).time_since_epoch().count());
    // Seeded with what readFolder already read, so the first look reports nothing. Only the file
    // dated the day before today is kept as growing.
    FolderFollower follower(folder.path(), reading.files, today);
    EXPECT_EQ(follower.growing().size(), 1u);
    EXPECT_EQ(follower.growing().count("たろう_1211_1015.REC"), 1u);
    EXPECT_TRUE(follower.look().empty());

    append(path("たろう_1211_1015.REC"), answerLine("4.2 X 8 = ", "33.6", true, 30, 18));
    // A look reports only files changed since the previous look, so the look straight after is
    // empty again.
    EXPECT_EQ(follower.look().changed, std::vector<std::string>{"たろう_1211_1015.REC"});
    EXPECT_TRUE(follower.look().empty());
    // A new file, and a change to a file that is done with, which nobody looks for.
    append(path("じろう_1212_0800.REC"), headerLine("じろう"));
    append(path("はなこ_1001_0900.REC"), menuReturnLine("09:05:00"));
    // The new file is reported although readFolder never saw it. The appended line in the October
    // file is not reported.
    EXPECT_EQ(follower.look().changed, std::vector<std::string>{"じろう_1212_0800.REC"});
    append(path("じろう_1212_0800.REC"), levelStartLine(2, "08:00:10"));
    EXPECT_EQ(follower.look().changed, std::vector<std::string>{"じろう_1212_0800.REC"});

    // A file renamed is gone under its old name and new under the new one; a file deleted, even
    // one done with, is gone, and no longer looked at.
    std::filesystem::rename(path("じろう_1212_0800.REC"), path("次郎_1212_0800.REC"));
    std::filesystem::remove(path("はなこ_1001_0900.REC"));
    const FolderFollower::Changes changes = follower.look();
    // A renamed file shows up as changed under its new name and as gone under its old one.
    EXPECT_EQ(changes.changed, std::vector<std::string>{"次郎_1212_0800.REC"});
    // The deleted October file is listed as gone although it was not being followed as growing.
    EXPECT_EQ(changes.gone, (std::vector<std::string>{"じろう_1212_0800.REC", "はなこ_1001_0900.REC"}));
    EXPECT_EQ(follower.growing().count("じろう_1212_0800.REC"), 0u);
    EXPECT_TRUE(follower.look().empty());
}

// A right answer counts as a done problem. A problem left with only a wrong answer before the
// return to the menu counts as unfinished.
TEST(ClassNow, DoneAndUnfinishedProblemsApart)
{
    TempFolder folder("class-now");
    const auto file = folder.path() / pathFromUtf8("たろう_1211_1015.REC");
    for (const std::string& line :
         {headerLine("たろう"), levelStartLine(1, "10:15:30"), answerLine("3.6 X 7 = ", "25.2", true, 12, 12),
          answerLine("4.2 X 8 = ", "3.36", false, 30, 18), menuReturnLine("10:16:10")})
        append(file, line);
    const ReadingTotals totals = readingTotals(readFolder(folder.path()).files);
    EXPECT_EQ(totals.done, 1u);
    EXPECT_EQ(totals.unfinished, 1u);
}

TEST(ClassNow, HowOftenAFollowedFolderIsLookedAt)
{
    // Where the system tells of changes: a rare look, changed or not.
    EXPECT_EQ(nextLookMilliseconds(true, kLookWhereToldOfChanges, false), kLookWhereToldOfChanges);
    // Where the file system tells of changes, the wait is always kLookWhereToldOfChanges, whatever
    // the previous wait or a change.
    EXPECT_EQ(nextLookMilliseconds(true, 0, true), kLookWhereToldOfChanges);
    // A share: a second after a change, then twice as long each time nothing changed, up to the
    // limit, and back to a second with the next change.
    int wait = nextLookMilliseconds(false, 0, true);
    EXPECT_EQ(wait, kLookAfterChange);
    std::vector<int> waits;
    for (int look = 0; look < 5; ++look)
        waits.push_back(wait = nextLookMilliseconds(false, wait, false));
    // Each quiet look doubles the wait from one second, capped at 8000 ms: 2000, 4000, 8000, then
    // 8000 again.
    EXPECT_EQ(waits, (std::vector<int>{2000, 4000, 8000, 8000, 8000}));
    EXPECT_EQ(nextLookMilliseconds(false, wait, true), kLookAfterChange);

    // tellsOfChanges is judged by the file system type name. Local and FUSE block types count as
    // telling of changes; network and share types do not, so those are polled.
    for (const char* local : {"ext4", "xfs", "btrfs", "tmpfs", "overlay", "fuseblk", "vfat", "NTFS"})
        EXPECT_TRUE(tellsOfChanges(local)) << local;
    for (const char* remote : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p"})
        EXPECT_FALSE(tellsOfChanges(remote)) << remote;
}
