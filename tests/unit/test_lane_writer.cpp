// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The writer of a lane's events: both files or neither, relative folders taken from the program's
// folder, a line with the time made for each file as it is written, every failure told with its
// file and reason, and a folder that is no longer on the file system of the lane's Start (a
// share that dropped, leaving its mount point) taken for a medium gone until the lane's file is
// found there again.
#include "lane/lane_writer.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A clock whose time text moves one second at each reading.
class TickingClock final : public Clock {
public:
    std::string timeText() override { return "10:00:0" + std::to_string(reads++); }
    std::string dateText() override { return "2026/12/11"; }
    double secondsSinceMidnight() override { return 36000; }
    int reads = 0;
};

using Kind = LaneWrite::Kind;

class LaneWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        fs::create_directory(temp.path() / "records");
        fs::create_directory(temp.path() / "copies");
    }

    static std::string contents(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // One event of the lane, its files given as the drill keeps them: relative texts, found from
    // the program's folder. The lane takes the media the writer hands back, and its faults collect.
    bool write(Kind kind, std::optional<std::string> line, const std::string& copy = "copies/TARO.dat",
               const std::string& record = "records/TARO_1211_1000.REC")
    {
        LaneWrite event;
        event.kind = kind;
        event.line = std::move(line);
        event.programFolder = temp.path();
        event.files = {record, copy, media};
        const WriteOutcome outcome = writeLaneEvent(event, clock);
        media = outcome.media;
        faults.insert(faults.end(), outcome.faults.begin(), outcome.faults.end());
        return outcome.written;
    }
    fs::path record() const { return temp.path() / "records" / "TARO_1211_1000.REC"; }
    fs::path copy() const { return temp.path() / "copies" / "TARO.dat"; }

    TempFolder temp{"lane-writer"};
    TickingClock clock;
    LaneMedia media;
    RecordFaults faults;
};

} // namespace

TEST_F(LaneWriterTest, EventsGoToBothFilesAndStartNotesTheirMedia)
{
    std::ofstream(copy(), std::ios::binary) << "an earlier Start's lines\r\n";
    ASSERT_TRUE(write(Kind::Start, "header"));
    ASSERT_TRUE(write(Kind::Event, "level"));
    ASSERT_TRUE(write(Kind::Answer, "answer"));

    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(contents(record()), "header\r\nlevel\r\nanswer\r\n");
    EXPECT_EQ(contents(copy()), contents(record())); // the copy's earlier lines are replaced
    EXPECT_EQ(media.record, folderDevice(temp.path() / "records"));
    EXPECT_EQ(media.copy, folderDevice(temp.path() / "copies"));
    EXPECT_TRUE(media.record.has_value());
}

// A line with the time of day is made for each file as it is written: the copy's line reads the
// clock afresh. Lines without the time read no clock.
TEST_F(LaneWriterTest, ATimedLineReadsTheClockForEachFile)
{
    ASSERT_TRUE(write(Kind::Start, "header"));
    EXPECT_EQ(clock.reads, 0);
    LaneWrite event;
    event.timedLine = [](std::string_view time) { return "menu " + std::string(time); };
    event.programFolder = temp.path();
    event.files = {"records/TARO_1211_1000.REC", "copies/TARO.dat", media};
    ASSERT_TRUE(writeLaneEvent(event, clock).written);

    EXPECT_EQ(contents(record()), "header\r\nmenu 10:00:00\r\n");
    EXPECT_EQ(contents(copy()), "header\r\nmenu 10:00:01\r\n");
}

// An answer with nothing typed writes nothing, but its press fails like any other where the
// record file cannot be opened.
TEST_F(LaneWriterTest, AnAnswerWithoutALineOnlyOpensTheRecord)
{
    ASSERT_TRUE(write(Kind::Start, "header"));
    EXPECT_TRUE(write(Kind::Answer, std::nullopt));
    EXPECT_EQ(contents(record()), "header\r\n");
    EXPECT_EQ(contents(copy()), "header\r\n");

    fs::remove_all(temp.path() / "records");
    EXPECT_FALSE(write(Kind::Answer, std::nullopt));
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.back().step, RecordFault::Step::Open);
}

// An event whose line the copy cannot take is taken back out of the record; the faults tell of
// the copy, the only thing that failed. So for every kind of event.
TEST_F(LaneWriterTest, AnEventTheCopyCannotTakeStandsInNeitherFile)
{
    ASSERT_TRUE(write(Kind::Start, "header"));
    fs::rename(temp.path() / "copies", temp.path() / "copies.away");
    EXPECT_FALSE(write(Kind::Event, "level"));
    EXPECT_FALSE(write(Kind::Answer, "answer"));
    EXPECT_FALSE(write(Kind::Start, "header", "copies/JIRO.dat"));

    EXPECT_EQ(contents(record()), "header\r\n");
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].step, RecordFault::Step::Open);
    EXPECT_EQ(faults[0].file, copy());
    EXPECT_EQ(faults[0].error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(faults[1].file, copy());
    EXPECT_EQ(faults[2].file, temp.path() / "copies" / "JIRO.dat");
}

// A write tried again, as the check is, gives the faults of its last attempt only and writes
// its line once when an attempt succeeds.
TEST_F(LaneWriterTest, AttemptsEndWithTheFirstSuccess)
{
    ASSERT_TRUE(write(Kind::Start, "header"));
    LaneWrite event;
    event.kind = Kind::Answer;
    event.line = "answer";
    event.attempts = 10;
    event.programFolder = temp.path();
    event.files = {"records/TARO_1211_1000.REC", "copies/TARO.dat", media};
    const WriteOutcome written = writeLaneEvent(event, clock);
    EXPECT_TRUE(written.written);
    EXPECT_EQ(contents(record()), "header\r\nanswer\r\n");

    fs::rename(temp.path() / "copies", temp.path() / "copies.away");
    const WriteOutcome failed = writeLaneEvent(event, clock);
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(failed.faults.size(), 1u); // the copy's open, of the tenth attempt
    EXPECT_EQ(contents(record()), "header\r\nanswer\r\n");
}

TEST_F(LaneWriterTest, WithoutCopiesOnlyTheRecordIsWritten)
{
    ASSERT_TRUE(write(Kind::Start, "header", ""));
    ASSERT_TRUE(write(Kind::Event, "level", ""));
    EXPECT_EQ(contents(record()), "header\r\nlevel\r\n");
    EXPECT_FALSE(fs::exists(copy()));
    EXPECT_FALSE(media.copy.has_value());
}

// A folder on another file system than at Start: no file is made there (the line would go to
// the empty mount point, which the server never sees), and nothing is written anywhere. Once
// the lane's file is there again (the share mounted again, on a new device), the lane goes on.
TEST_F(LaneWriterTest, AFolderOnAnotherFileSystemIsAMediumGoneUntilItsFileIsBack)
{
    ASSERT_TRUE(write(Kind::Start, "header"));
    const LaneMedia atStart = media;
    // What the folders look like after the share dropped: same names, another device, the
    // lane's files not there.
    media.record = *atStart.record + 1;
    fs::rename(record(), temp.path() / "record.kept");

    EXPECT_FALSE(write(Kind::Event, "level"));
    EXPECT_FALSE(write(Kind::Answer, "answer"));
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_EQ(contents(copy()), "header\r\n");
    ASSERT_EQ(faults.size(), 2u);
    for (const RecordFault& fault : faults) {
        EXPECT_EQ(fault.step, RecordFault::Step::Moved);
        EXPECT_EQ(fault.file, record());
        EXPECT_EQ(faultKind(fault), FaultKind::Gone);
    }

    // The copy folder alone moved: the record's line is taken back.
    faults.clear();
    fs::rename(temp.path() / "record.kept", record());
    media.copy = *atStart.copy + 1;
    fs::rename(copy(), temp.path() / "copy.kept");
    EXPECT_FALSE(write(Kind::Event, "level"));
    EXPECT_FALSE(write(Kind::Answer, "answer"));
    EXPECT_EQ(contents(record()), "header\r\n");
    EXPECT_FALSE(fs::exists(copy()));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].file, copy());

    // Both files back: the folders' devices are the lane's again, and the event goes in once.
    faults.clear();
    fs::rename(temp.path() / "copy.kept", copy());
    ASSERT_TRUE(write(Kind::Event, "level"));
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(media.record, atStart.record);
    EXPECT_EQ(media.copy, atStart.copy);
    EXPECT_EQ(contents(record()), "header\r\nlevel\r\n");
    EXPECT_EQ(contents(copy()), "header\r\nlevel\r\n");
}

TEST_F(LaneWriterTest, AFileTextThatNamesNoFileHereFailsAsAMissingMedium)
{
#ifdef _WIN32
    GTEST_SKIP() << "A:\\ names a drive on Windows";
#else
    EXPECT_FALSE(write(Kind::Start, "header", "", "A:\\TARO_1211_1000.REC"));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].file, pathFromUtf8("A:\\TARO_1211_1000.REC"));
    EXPECT_EQ(faultKind(faults[0]), FaultKind::Gone);
#endif
}

TEST(RecordFaultText, SaysWhatFailedTheFileAndTheSystemsReason)
{
    const auto denied = std::make_error_code(std::errc::permission_denied);
    const fs::path file = pathFromUtf8("/srv/class5/kiroku/たろう_1211_1000.REC");
    EXPECT_EQ(faultText({RecordFault::Step::Open, file, denied}),
              "cannot open \"/srv/class5/kiroku/たろう_1211_1000.REC\": " + denied.message());
    EXPECT_EQ(faultText({RecordFault::Step::CutBack, file, denied}).rfind("cannot take a line back out of \"", 0), 0u);
    EXPECT_NE(faultText({RecordFault::Step::Moved, file, std::make_error_code(std::errc::no_such_device)})
                  .find("no longer on the file system it was on at Start"),
              std::string::npos);
}

TEST(RecordFaultKind, TellsARefusedFolderAFullOneAndAMissingOne)
{
    const struct {
        std::errc error;
        FaultKind kind;
    } cases[] = {
        {std::errc::permission_denied, FaultKind::Refused},
        {std::errc::operation_not_permitted, FaultKind::Refused},
        {std::errc::read_only_file_system, FaultKind::Refused},
        {std::errc::no_space_on_device, FaultKind::Full},
        {std::errc::file_too_large, FaultKind::Full},
        {std::errc::no_such_file_or_directory, FaultKind::Gone},
        {std::errc::not_a_directory, FaultKind::Gone},
        {std::errc::not_connected, FaultKind::Gone}, // a share whose connection dropped
        {std::errc::io_error, FaultKind::Gone},
        {std::errc::no_such_device, FaultKind::Gone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(faultKind({RecordFault::Step::Write, "F.REC", std::make_error_code(c.error)}), c.kind)
            << std::make_error_code(c.error).message();
}

// An event holds the record file's lock from its record line to its copy line. Where another
// holds it past the lock's patience, the event goes on without it and says so last.
TEST_F(LaneWriterTest, AnEventGoesOnWithoutALockAnotherHolds)
{
    ASSERT_TRUE(write(Kind::Start, "header"));
    const RecordFileLock other(record());
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(write(Kind::Event, "level"));

    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.back().step, RecordFault::Step::Lock);
    EXPECT_EQ(faults.back().error, std::errc::timed_out);
    EXPECT_EQ(contents(record()), "header\r\nlevel\r\n");
    EXPECT_EQ(contents(copy()), contents(record()));
}

// A Start whose record or copy folder lies in an empty mount point fails with that folder's fault
// and writes nothing; the check asks the platform's test about folders only, and only at a Start.
TEST_F(LaneWriterTest, AStartIntoAnEmptyMountPointWritesNothing)
{
    const struct {
        const char* what;
        Kind kind;
        fs::path emptyMountPoint; // the folder the test calls empty
        std::optional<fs::path> fault;
    } cases[] = {
        {"the record folder", Kind::Start, temp.path() / "records", record()},
        {"the copy folder", Kind::Start, temp.path() / "copies", copy()},
        {"neither", Kind::Start, temp.path() / "elsewhere", std::nullopt},
        {"a level start", Kind::Event, temp.path() / "records", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(record());
        fs::remove(copy());
        std::vector<fs::path> asked;
        const EmptyMountPointTest isEmpty = [&](const fs::path& folder) {
            asked.push_back(folder);
            return folder == c.emptyMountPoint;
        };
        LaneWrite event;
        event.kind = c.kind;
        event.line = "line";
        event.programFolder = temp.path();
        event.files = {"records/TARO_1211_1000.REC", "copies/TARO.dat", {}};

        const std::optional<RecordFault> found = emptyMountPointFault(event, isEmpty);
        const WriteOutcome outcome = writeLaneEvent(event, clock, isEmpty);
        ASSERT_EQ(found.has_value(), c.fault.has_value());
        EXPECT_EQ(outcome.written, !c.fault);
        EXPECT_EQ(fs::exists(record()), !c.fault);
        for (const fs::path& folder : asked)
            EXPECT_TRUE(folder == temp.path() / "records" || folder == temp.path() / "copies") << folder;
        if (c.kind != Kind::Start) {
            EXPECT_TRUE(asked.empty());
        }
        if (!c.fault) {
            EXPECT_TRUE(outcome.faults.empty());
            continue;
        }
        EXPECT_EQ(found->step, RecordFault::Step::Unmounted);
        EXPECT_EQ(found->file, *c.fault);
        ASSERT_EQ(outcome.faults.size(), 1u);
        EXPECT_EQ(outcome.faults[0].file, *c.fault);
        EXPECT_FALSE(fs::exists(copy()));
    }
}
