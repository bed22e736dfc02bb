// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_file.h"
#include "records/record_lines.h"
#include "records/record_paths.h"
#include "temp_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class RecordFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        folder = temp.path();
    }

    static std::string contents(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }

    TempFolder temp{"records"};
    fs::path folder;
};

#ifdef __linux__
std::size_t openDescriptors()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}
#endif

} // namespace

// One pupil's file, every line kind, in code page 932 with CR LF; bytes from the code table by hand.
TEST_F(RecordFile, WritesTheLinesOfOnePupil)
{
    const fs::path file = folder / "TARO_1211_1435.REC";
    ASSERT_TRUE(rewriteRecordFile(file, headerLine("たろう")));
    ASSERT_TRUE(appendRecordLine(file, levelStartLine(1, "10:15:30")));
    ASSERT_TRUE(appendRecordLine(file, answerLine("3.6 X 7 = ", "25.2", true, 12, 12)));
    ASSERT_TRUE(appendRecordLine(file, answerLine("4.2 X 8 = ", "3.36", false, 30, 17)));
    ASSERT_TRUE(appendRecordLine(file, menuReturnLine("10:18:02")));
    ASSERT_TRUE(appendRecordLine(file, levelStartLine(10, "10:18:40")));
    ASSERT_TRUE(appendRecordLine(file, answerLine("0.2 X 5.6 ＋ 3.4 X 5.6 = ", "20.16", true, 9, 9)));
    ASSERT_TRUE(appendRecordLine(file, headerLine("O'NEIL 𠮷😀\r\n")));

    const std::string expected = "\x83\x7E\x83\x8B\x83\x65\x83\x4A '\x82\xBD\x82\xEB\x82\xA4'\r\n"
                                 "\x83\x8C\x83\x78\x83\x8B"
                                 "01,'\x83\x58\x83\x5E\x81\x5B\x83\x67','10:15:30'\r\n"
                                 "'3.6 X 7 = ','25.2',\x81\x9B,12,12'\r\n"
                                 "'4.2 X 8 = ','3.36',\x81\x7E,30,17'\r\n"
                                 "\x83\x8C\x83\x78\x83\x8B"
                                 "01,'\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xD6\x82\xE0\x82\xC7\x82\xE9','10:18:02'\r\n"
                                 "\x83\x8C\x83\x78\x83\x8B"
                                 "10,'\x83\x58\x83\x5E\x81\x5B\x83\x67','10:18:40'\r\n"
                                 "'0.2 X 5.6 \x81\x7B 3.4 X 5.6 = ','20.16',\x81\x9B,9,9'\r\n"
                                 "\x83\x7E\x83\x8B\x83\x65\x83\x4A 'O'NEIL ??  '\r\n";
    EXPECT_EQ(contents(file), expected);
}

TEST_F(RecordFile, RewriteEmptiesAndAppendCreates)
{
    const fs::path file = folder / "TARO.dat";
    ASSERT_TRUE(appendRecordLine(file, "one"));
    ASSERT_TRUE(appendRecordLine(file, "two"));
    EXPECT_EQ(contents(file), "one\r\ntwo\r\n");
    ASSERT_TRUE(rewriteRecordFile(file, "new"));
    EXPECT_EQ(contents(file), "new\r\n");
    ASSERT_TRUE(rewriteRecordFile(folder / "other.dat", "x"));
    EXPECT_EQ(contents(folder / "other.dat"), "x\r\n");
}

// An appended line taken back leaves the file as it was before, or no file when the line made
// it; a line with another after it, or whose file is gone, stays where it is.
TEST_F(RecordFile, AnAppendedLineIsUndoneOnlyWhileItIsTheLast)
{
    const fs::path file = folder / "T.REC";
    ASSERT_TRUE(appendRecordLine(file, "header"));
    const auto start = appendRecordLineUndoable(file, "レベル01");
    ASSERT_TRUE(start.has_value());
    EXPECT_FALSE(start->createdFile);
    EXPECT_EQ(contents(file), "header\r\n\x83\x8C\x83\x78\x83\x8B"
                              "01\r\n");
    EXPECT_TRUE(undoAppend(*start));
    EXPECT_EQ(contents(file), "header\r\n");

    const auto created = appendRecordLineUndoable(folder / "new.dat", "header");
    ASSERT_TRUE(created.has_value());
    EXPECT_TRUE(created->createdFile);
    EXPECT_TRUE(undoAppend(*created));
    EXPECT_EQ(names(), std::set<std::string>{"T.REC"});

    const auto followed = appendRecordLineUndoable(file, "menu");
    ASSERT_TRUE(followed.has_value());
    ASSERT_TRUE(appendRecordLine(file, "answer"));
    EXPECT_FALSE(undoAppend(*followed));
    EXPECT_EQ(contents(file), "header\r\nmenu\r\nanswer\r\n");

    const auto gone = appendRecordLineUndoable(folder / "gone.dat", "x");
    ASSERT_TRUE(gone.has_value());
    fs::remove(folder / "gone.dat");
    EXPECT_FALSE(undoAppend(*gone));
    EXPECT_FALSE(appendRecordLineUndoable(folder / "missing" / "T.REC", "x").has_value());
}

// A folder and a pupil name in Japanese, given as UTF-8 text like every folder and name: the
// file lands under exactly those names (on Windows through their wide forms).
TEST_F(RecordFile, JapaneseFolderAndNameNameTheFile)
{
    const fs::path japanese = folder / fs::path(u8"記録");
    ASSERT_TRUE(fs::create_directory(japanese));
    const std::u8string folderUtf8 = japanese.u8string() + u8"/";
    const std::string folderText(folderUtf8.begin(), folderUtf8.end());
    const auto record = resolveRecordPath(recordFileName(folderText, "たろう", "2026/12/11", "14:35:07"), folder);
    ASSERT_TRUE(record);
    ASSERT_TRUE(appendRecordLine(*record, headerLine("たろう")));
    EXPECT_EQ(contents(japanese / fs::path(u8"たろう_1211_1435.REC")),
              "\x83\x7E\x83\x8B\x83\x65\x83\x4A '\x82\xBD\x82\xEB\x82\xA4'\r\n");
}

TEST_F(RecordFile, MissingFolderOrAFileAsFolderFails)
{
    std::ofstream(folder / "plain") << "keep";
    for (const fs::path& file : {folder / "missing" / "T.REC", folder / "plain" / "T.REC"}) {
        RecordFaults faults;
        EXPECT_FALSE(appendRecordLine(file, "x", &faults)) << file;
        EXPECT_FALSE(rewriteRecordFile(file, "x", &faults)) << file;
        OpenRecordFile open;
        EXPECT_FALSE(open.open(file, &faults)) << file;
        EXPECT_FALSE(open.isOpen());
        EXPECT_FALSE(open.writeLine("x"));
        // Each failure says which file could not be opened, and the system's reason.
        ASSERT_EQ(faults.size(), 3u) << file;
        for (const RecordFault& fault : faults) {
            EXPECT_EQ(fault.step, RecordFault::Step::Open);
            EXPECT_EQ(fault.file, file);
            EXPECT_TRUE(fault.error == std::errc::no_such_file_or_directory ||
                        fault.error == std::errc::not_a_directory)
                << fault.error.message();
            EXPECT_EQ(faultKind(fault), FaultKind::Gone);
        }
    }
    EXPECT_EQ(names(), std::set<std::string>{"plain"});
    EXPECT_EQ(contents(folder / "plain"), "keep");
}

TEST_F(RecordFile, AFolderInThePlaceOfTheFileFails)
{
    fs::create_directory(folder / "T.REC");
    EXPECT_FALSE(appendRecordLine(folder / "T.REC", "x"));
    EXPECT_FALSE(rewriteRecordFile(folder / "T.REC", "x"));
    EXPECT_TRUE(fs::is_directory(folder / "T.REC"));
}

TEST_F(RecordFile, OpenRecordFileAppendsLinesAndCloses)
{
    const fs::path file = folder / "T.REC";
    ASSERT_TRUE(rewriteRecordFile(file, "header"));
#ifdef __linux__
    const std::size_t before = openDescriptors();
#endif
    {
        OpenRecordFile record;
        ASSERT_TRUE(record.open(file));
        EXPECT_TRUE(record.isOpen());
        EXPECT_TRUE(record.writeLine("'1 X 2 = ','3',×,1,1'"));
        EXPECT_EQ(contents(file), "header\r\n'1 X 2 = ','3',\x81\x7E,1,1'\r\n"); // on disk before the close
        EXPECT_TRUE(record.writeLine("b"));
        record.close();
        EXPECT_FALSE(record.isOpen());
        EXPECT_FALSE(record.writeLine("c"));
        ASSERT_TRUE(record.open(folder / "new.REC")); // creates it; the destructor closes it
    }
#ifdef __linux__
    EXPECT_EQ(openDescriptors(), before);
#endif
    EXPECT_EQ(contents(file), "header\r\n'1 X 2 = ','3',\x81\x7E,1,1'\r\nb\r\n");
    EXPECT_TRUE(fs::exists(folder / "new.REC"));
}

// A file-size limit makes the write stop part way, as a full medium does.
TEST_F(RecordFile, AWriteStoppedPartWayLeavesNoHalfLine)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit that a test could set to stop a write part way";
#else
    const fs::path file = folder / "T.REC";
    ASSERT_TRUE(rewriteRecordFile(file, "header")); // 8 bytes
    OpenRecordFile record;
    ASSERT_TRUE(record.open(file));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 12;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RecordFaults faults;
    const bool appended = appendRecordLine(file, "a line too long", &faults);
    const bool written = record.writeLine("another line too long", &faults);
    const bool fits = appendRecordLine(file, "ok");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(appended);
    EXPECT_FALSE(written);
    EXPECT_TRUE(fits);
    ASSERT_EQ(faults.size(), 2u);
    for (const RecordFault& fault : faults) {
        EXPECT_EQ(fault.step, RecordFault::Step::Write);
        EXPECT_EQ(fault.file, file);
        EXPECT_EQ(fault.error, std::errc::file_too_large);
        EXPECT_EQ(faultKind(fault), FaultKind::Full);
    }
    EXPECT_EQ(contents(file), "header\r\nok\r\n");
#endif
}

// Whatever a pupil types, the record and copy files land as one new file each in the folder.
TEST_F(RecordFile, EveryNameGivesOneFileInTheFolder)
{
    const std::string folderText = folder.string() + "/";
    const std::string pupilNames[] = {"../x", "a/b",        "a\\b",   "..",
                                      "CON",  "a:b*?\"<>|", "\x01\t", std::string(10000, 'x')};
    for (const std::string& name : pupilNames) {
        const auto record = resolveRecordPath(recordFileName(folderText, name, "2026/12/11", "14:35:07"), "/nowhere");
        const auto copy = resolveRecordPath(copyFileName(folderText, name), "/nowhere");
        ASSERT_TRUE(record && copy);
        EXPECT_EQ(record->parent_path(), folder) << name;
        EXPECT_TRUE(rewriteRecordFile(*record, headerLine(name))) << name;
        EXPECT_TRUE(rewriteRecordFile(*copy, headerLine(name))) << name;
    }
    EXPECT_EQ(names().size(), 2 * std::size(pupilNames) - 2); // "a/b" and "a\b" both become a_b
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x_1211_1435.REC"));
}

// Two writers of one pupil's file (two lanes, or two computers on a share): while one holds the
// lock for its event, the other waits its turn, and goes on without it once its patience is out.
// Writing a line through another descriptor of the file, and closing that, keeps the lock.
TEST_F(RecordFile, ALockHoldsOneEventOfAFileAtATime)
{
    using namespace std::chrono_literals;
    const fs::path file = folder / "TARO_1211_1000.REC";
    {
        const RecordFileLock nothingThere(file);
        EXPECT_FALSE(nothingThere.held());
        EXPECT_FALSE(nothingThere.error());
        EXPECT_FALSE(fs::exists(file));
    }
    ASSERT_TRUE(appendRecordLine(file, "header"));
    {
        const RecordFileLock first(file);
        ASSERT_TRUE(first.held()) << first.error().message();
        ASSERT_TRUE(appendRecordLine(file, "level"));
        const RecordFileLock second(file, 50ms);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.error(), std::errc::timed_out);
    }
    EXPECT_TRUE(RecordFileLock(file, 0ms).held());
}

#ifndef _WIN32
// Another process (another computer) holds the record file's lock for its whole event, with a
// pause between its record line and its copy line; this one's event, pressed meanwhile, waits, so
// that the copy file's lines come in the record file's order.
TEST_F(RecordFile, TwoProcessesKeepOneOrderInBothFiles)
{
    const fs::path record = folder / "TARO_1211_1000.REC";
    const fs::path copy = folder / "TARO.dat";
    ASSERT_TRUE(appendRecordLine(record, "header"));
    ASSERT_TRUE(rewriteRecordFile(copy, "header"));
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        const RecordFileLock lock(record);
        const bool ok = lock.held() && appendRecordLine(record, "other") && ::write(locked[1], "x", 1) == 1;
        ::usleep(300'000);
        ::_exit(ok && appendRecordLine(copy, "other") ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);
    {
        const RecordFileLock lock(record);
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(appendRecordLine(record, "this"));
        EXPECT_TRUE(appendRecordLine(copy, "this"));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(locked[0]);
    ::close(locked[1]);
    EXPECT_EQ(contents(record), "header\r\nother\r\nthis\r\n");
    EXPECT_EQ(contents(copy), "header\r\nother\r\nthis\r\n");
}
#endif
