// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lane's events in its record file and copy file: both or neither, relative folders taken from
// the program's folder, every failure told with its file and reason, and a folder that is no
// longer on the file system of the lane's Start (a share that dropped, leaving its mount point)
// taken for a medium gone until the lane's file is found there again.
#include "records/lane_records.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class LaneRecordsTest : public ::testing::Test {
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
    // The lane's files as the drill keeps them: relative texts, found from the program's folder.
    LaneFiles files(const std::string& copy = "copies/TARO.dat")
    {
        return {temp.path(), "records/TARO_1211_1000.REC", copy, media};
    }
    fs::path record() const { return temp.path() / "records" / "TARO_1211_1000.REC"; }
    fs::path copy() const { return temp.path() / "copies" / "TARO.dat"; }
    static std::function<std::string()> line(const std::string& text)
    {
        return [text] { return text; };
    }

    TempFolder temp{"lane-records"};
    LaneMedia media;
    RecordFaults faults;
};

} // namespace

TEST_F(LaneRecordsTest, EventsGoToBothFilesAndStartNotesTheirMedia)
{
    std::ofstream(copy(), std::ios::binary) << "an earlier Start's lines\r\n";
    ASSERT_TRUE(LaneRecords::writeStart(files(), line("header"), faults));
    ASSERT_TRUE(LaneRecords::writeEvent(files(), line("level"), faults));
    OpenRecordFile open;
    ASSERT_TRUE(LaneRecords::openRecord(files(), open, faults));
    ASSERT_TRUE(open.writeLine("answer", &faults));
    ASSERT_TRUE(LaneRecords::appendCopy(files(), "answer", faults));

    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(contents(record()), "header\r\nlevel\r\nanswer\r\n");
    EXPECT_EQ(contents(copy()), contents(record())); // the copy's earlier lines are replaced
    EXPECT_EQ(media.record, folderDevice(temp.path() / "records"));
    EXPECT_EQ(media.copy, folderDevice(temp.path() / "copies"));
    EXPECT_TRUE(media.record.has_value());
}

// An event whose line the copy cannot take is taken back out of the record; the faults tell of
// the copy, the only thing that failed.
TEST_F(LaneRecordsTest, AnEventTheCopyCannotTakeStandsInNeitherFile)
{
    ASSERT_TRUE(LaneRecords::writeStart(files(), line("header"), faults));
    fs::rename(temp.path() / "copies", temp.path() / "copies.away");
    EXPECT_FALSE(LaneRecords::writeEvent(files(), line("level"), faults));
    EXPECT_FALSE(LaneRecords::writeStart(files("copies/JIRO.dat"), line("header"), faults));

    EXPECT_EQ(contents(record()), "header\r\n");
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].step, RecordFault::Step::Open);
    EXPECT_EQ(faults[0].file, copy());
    EXPECT_EQ(faults[0].error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(faults[1].file, temp.path() / "copies" / "JIRO.dat");
}

TEST_F(LaneRecordsTest, WithoutCopiesOnlyTheRecordIsWritten)
{
    ASSERT_TRUE(LaneRecords::writeStart(files(""), line("header"), faults));
    ASSERT_TRUE(LaneRecords::writeEvent(files(""), line("level"), faults));
    EXPECT_EQ(contents(record()), "header\r\nlevel\r\n");
    EXPECT_FALSE(fs::exists(copy()));
    EXPECT_FALSE(media.copy.has_value());
}

// A folder on another file system than at Start: no file is made there (the line would go to
// the empty mount point, which the server never sees), and nothing is written anywhere. Once
// the lane's file is there again (the share mounted again, on a new device), the lane goes on.
TEST_F(LaneRecordsTest, AFolderOnAnotherFileSystemIsAMediumGoneUntilItsFileIsBack)
{
    ASSERT_TRUE(LaneRecords::writeStart(files(), line("header"), faults));
    const LaneMedia atStart = media;
    // What the folders look like after the share dropped: same names, another device, the
    // lane's files not there.
    media.record = *atStart.record + 1;
    fs::rename(record(), temp.path() / "record.kept");

    EXPECT_FALSE(LaneRecords::writeEvent(files(), line("level"), faults));
    OpenRecordFile open;
    EXPECT_FALSE(LaneRecords::openRecord(files(), open, faults));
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
    EXPECT_FALSE(LaneRecords::writeEvent(files(), line("level"), faults));
    EXPECT_FALSE(LaneRecords::appendCopy(files(), "answer", faults));
    EXPECT_EQ(contents(record()), "header\r\n");
    EXPECT_FALSE(fs::exists(copy()));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].file, copy());

    // Both files back: the folders' devices are the lane's again, and the event goes in once.
    faults.clear();
    fs::rename(temp.path() / "copy.kept", copy());
    ASSERT_TRUE(LaneRecords::writeEvent(files(), line("level"), faults));
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(media.record, atStart.record);
    EXPECT_EQ(media.copy, atStart.copy);
    EXPECT_EQ(contents(record()), "header\r\nlevel\r\n");
    EXPECT_EQ(contents(copy()), "header\r\nlevel\r\n");
}

TEST_F(LaneRecordsTest, AFileTextThatNamesNoFileHereFailsAsAMissingMedium)
{
#ifdef _WIN32
    GTEST_SKIP() << "A:\\ names a drive on Windows";
#else
    const LaneFiles floppy{temp.path(), "A:\\TARO_1211_1000.REC", "", media};
    EXPECT_FALSE(LaneRecords::writeStart(floppy, line("header"), faults));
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
