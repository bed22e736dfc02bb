// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/class_misses.h"
#include "report/class_parts.h"
#include "report/command_line.h"
#include "report/csv_export.h"
#include "report/figures.h"
#include "report/folder_reading.h"
#include "report/html_page.h"
#include "report/mistakes.h"
#include "report/report_texts.h"
#include "report/svg_chart.h"
#include "report/xlsx_export.h"
#include "report_sample.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using namespace report;

namespace {

// Test fixture that gives each test its own temporary root with a "records" folder filled with the
// shared sample records, so every test starts from the same five record files and one copy file.
// Cache files, exports and extra folders are made under root, beside the records folder and never
// inside it, so the folder reading only sees what a test puts there on purpose.
class ReportFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty path would make every later path relative to the working directory, so the test
        // stops here rather than write the sample somewhere else.
        ASSERT_FALSE(temporary.path().empty());
        root = temporary.path();
        folder = root / "records";
        fs::create_directory(folder);
        // Runs before each test body, so tests that add links, pipes or new files change only
        // their own copy of the sample.
        report_sample::writeSampleFolder(folder);
    }
    TempFolder temporary{"report"};

    // Reads the sample folder without options, so no cache is read or written and every file is
    // parsed afresh.
    std::vector<FolderFile> sample() const
    {
        FolderReading reading = readFolder(folder);
        // EXPECT rather than ASSERT: a gtest ASSERT needs a void function, and this one returns
        // the files. The files are returned even when the status differs, so the test that called
        // it goes on and fails on its own checks.
        EXPECT_EQ(reading.status, FolderReading::Status::Read);
        return std::move(reading.files);
    }

    static std::string contents(const fs::path& file)
    {
        // Binary mode keeps CR LF line ends and the byte order mark as written, so whole exports
        // can be compared byte for byte.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root, folder;
};

// A level's figures in one short text: done, ○ and × counts, median seconds.
std::string figuresOf(const LevelFigures& f)
{
    // For example, a level with 10 done, 8 right at the first try, 1 given up and a median of 10
    // seconds gives "10 8 1 10".
    return std::to_string(f.done) + " " + std::to_string(f.rightFirst) + " " + std::to_string(f.givenUp) + " " +
           decimalText(f.medianSeconds);
}

// Each name is followed by one space, so three pupils give "あきら さくら たけし " with a space at the end,
// as the expected strings are written.
std::string names(const std::vector<PupilRow>& rows)
{
    std::string text;
    for (const PupilRow& row : rows)
        text += row.name + " ";
    return text;
}

// Each problem gives its text, misses over times done, and "; ", for example "6.1 X 3 = 2/2; ".
std::string countsOf(const std::vector<ProblemCount>& problems)
{
    std::string text;
    for (const ProblemCount& p : problems)
        text += p.text + " " + std::to_string(p.missed) + "/" + std::to_string(p.done) + "; ";
    return text;
}

} // namespace

TEST_F(ReportFolder, ReadsTheRecordFilesOnly)
{
    // The expected names are in sorted order, so the indexes used below follow that order: 2 is
    // the empty file and 4 is the one with a broken line.
    const std::vector<FolderFile> files = sample();
    std::string listed;
    for (const FolderFile& file : files)
        listed += file.name + " ";
    // Sorted by name; the copy file (.dat) is left out, the lower-case .rec is read.
    EXPECT_EQ(listed, "あきら_1202_1000.REC あきら_1209_1000.REC こわれた_1204_0900.REC さくら_1202_1000.REC "
                      "たけし_1203_1400.rec ");
    // The file at index 2 is empty; it also counts as the one unreadable file in the summary line.
    EXPECT_TRUE(files[2].reading.issues.empty);
    EXPECT_EQ(files[4].reading.issues.brokenBytes, 1u);
    // Twenty-four problems are done, and the one left unfinished makes the 25 problem rows that
    // the problems CSV writes.
    const ReadingTotals totals = readingTotals(files);
    // The problem left unfinished is counted apart: no figure counts it.
    EXPECT_EQ(totals.done, 24u);
    EXPECT_EQ(totals.unfinished, 1u);
    EXPECT_EQ(summaryLine(totals),
              "記録ファイル 5、児童 3 人、問題 24、途中でやめた問題 1、読めなかった行 1、読めなかったファイル 1");
}

// Entries named like record files that are not: a folder is left out; anything else that is no
// regular file is listed as unreadable and never opened (a pipe would block the reading).
TEST_F(ReportFolder, OnlyFilesAreReadAmongEntriesNamedLikeRecords)
{
    // A directory whose name looks like a record file; the expected listing below has no entry for
    // it.
    fs::create_directory(folder / "まとめ_0101_0000.REC");
#ifdef _WIN32
    GTEST_SKIP() << "links and pipes in a folder are a POSIX case";
#else
    // A link to a regular record file is read like the file itself and listed as readable. A link
    // to a directory is left out like the directory it points to.
    fs::create_symlink(folder / "さくら_1202_1000.REC", folder / "りんく_1202_1000.REC");
    fs::create_directory_symlink(folder / "まとめ_0101_0000.REC", folder / "りんく_0101_0000.REC");
    // A FIFO with a record name; it must be listed as unreadable without being opened, since
    // opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo((folder / "ぱいぷ_0101_0000.REC").c_str(), 0600), 0);
    std::string listed;
    for (const FolderFile& file : sample())
        listed += file.name + (file.reading.issues.unreadable() ? "(unreadable) " : " ");
    EXPECT_EQ(listed, "あきら_1202_1000.REC あきら_1209_1000.REC こわれた_1204_0900.REC さくら_1202_1000.REC "
                      "たけし_1203_1400.rec ぱいぷ_0101_0000.REC(unreadable) りんく_1202_1000.REC ");
#endif
}

// Every entry that cannot be read is listed with its reason, and the rest of the folder is read:
// a broken link, a pipe, a file this account may not read, a file of NUL bytes, a record saved in
// UTF-8. A record saved with LF line ends is read.
TEST_F(ReportFolder, EachEntryThatCannotBeReadIsListedAndTheRestIsRead)
{
#ifdef _WIN32
    GTEST_SKIP() << "links, pipes and permissions are a POSIX case";
#else
    // Writes raw bytes as given, so the UTF-8 and LF cases are not changed on the way to disk.
    const auto write = [&](const char* name, const std::string& bytes) {
        report_sample::writeFile(folder / name, bytes);
    };
    // The link target gone.REC is never made, so the link dangles.
    fs::create_symlink(folder / "gone.REC", folder / "link_0101_0000.REC");
    ASSERT_EQ(::mkfifo((folder / "pipe_0101_0000.REC").c_str(), 0600), 0);
    // 4096 NUL bytes make a file that is classed as binary, not as a record.
    write("zeros_0101_0000.REC", std::string(4096, '\0'));
    // Lines joined without toCp932, so the file is UTF-8 text and must be refused with the
    // Utf8Text reason.
    write("utf8_1202_1000.REC", headerLine("ゆう") + "\r\n" + levelStartLine(1, "10:00:10") + "\r\n");
    std::string lf;
    for (const std::string& line :
         {headerLine("りえ"), levelStartLine(1, "10:00:10"), answerLine("3.6 X 7 = ", "25.2", true, 10, 10)})
        lf += toCp932(line) + "\n";
    write("lf_1202_1000.REC", lf);
    // Root ignores file permissions, so the locked file is readable then and both the expected
    // names and the unreadable count depend on this flag.
    const bool asRoot = ::geteuid() == 0; // may read any file
    write("locked_1202_1000.REC", report_sample::recordBytes({headerLine("かぎ")}));
    // Removing every permission makes opening the file fail for any account other than root.
    fs::permissions(folder / "locked_1202_1000.REC", fs::perms::none);

    const FolderReading reading = readFolder(folder);
    ASSERT_EQ(reading.status, FolderReading::Status::Read);
    // Keyed by name so each check finds its entry without depending on the sort order of the
    // listing.
    std::map<std::string, FileTrouble> troubles;
    for (const FolderFile& file : reading.files)
        troubles[file.name] = file.reading.issues.trouble;
    EXPECT_EQ(troubles.at("link_0101_0000.REC"), FileTrouble::BrokenLink);
    EXPECT_EQ(troubles.at("pipe_0101_0000.REC"), FileTrouble::NotAFile);
    EXPECT_EQ(troubles.at("zeros_0101_0000.REC"), FileTrouble::Binary);
    EXPECT_EQ(troubles.at("utf8_1202_1000.REC"), FileTrouble::Utf8Text);
    EXPECT_EQ(troubles.at("lf_1202_1000.REC"), FileTrouble::None);
    EXPECT_EQ(troubles.at("locked_1202_1000.REC"), asRoot ? FileTrouble::None : FileTrouble::NoPermission);
    // A readable locked file adds the pupil かぎ to the class table. The unreadable entries add no
    // pupils, while りえ from the LF file does.
    EXPECT_EQ(names(classTable(reading.files, Filter{})),
              asRoot ? "あきら かぎ さくら たけし りえ " : "あきら さくら たけし りえ ");

    // The command line reads what it can, lists the rest with its advice, and succeeds.
    std::ostringstream out, err;
    // The run must exit with 0 although several entries could not be read: unreadable entries go
    // to err and do not fail the run.
    EXPECT_EQ(
        runCommandLine(CommandLine{.folder = folder.string(), .csv = (root / "a.csv").string()}, root, {}, out, err),
        0);
    for (const char* listed :
         {"link_0101_0000.REC: リンク先のないリンク: リンク先のファイルがありません。",
          "pipe_0101_0000.REC: ファイルではないもの: ", "zeros_0101_0000.REC: これは記録ファイルではありません: ",
          "utf8_1202_1000.REC: これは記録ファイルではありません: 文字コードがUTF-8で"})
        EXPECT_NE(err.str().find(listed), std::string::npos) << listed << "\n" << err.str();
    // Six unreadable files without root: the empty sample file, the broken link, the pipe, the NUL
    // file, the UTF-8 file and the locked file. Root reads the locked file, which leaves five.
    EXPECT_TRUE(out.str().ends_with("読めなかったファイル " + std::to_string(asRoot ? 5 : 6) + "\n")) << out.str();
#endif
}

TEST_F(ReportFolder, ClassTableOfTheSample)
{
    // Rows come in name order, so index 0 is あきら, 1 is さくら and 2 is たけし; levels is indexed by
    // level number.
    const std::vector<PupilRow> rows = classTable(sample(), Filter{});
    ASSERT_EQ(names(rows), "あきら さくら たけし ");
    EXPECT_EQ(figuresOf(rows[0].levels[1]), "10 8 1 10");
    EXPECT_EQ(figuresOf(rows[0].levels[2]), "5 4 0 15");
    EXPECT_EQ(figuresOf(rows[1].levels[1]), "5 1 2 20");
    EXPECT_EQ(figuresOf(rows[1].levels[2]), "1 1 0 10"); // the problem left unfinished is not done
    EXPECT_EQ(figuresOf(rows[2].levels[3]), "3 2 0 10");
    // たけし did only level 3, so level 1 shows nothing done.
    EXPECT_EQ(rows[2].levels[1].done, 0u);
    EXPECT_EQ(dateText(rows[0].lastDay), "2024/12/09");
    EXPECT_EQ(dateText(rows[1].lastDay), "2024/12/02");
    // ○ and △ as the drill shows them; given up in words, since × in the drill is one wrong answer.
    EXPECT_EQ(levelFiguresText(rows[2].levels[3]), "3問\n○67%\n△33%\nあきらめ0%\n10秒");
}

TEST_F(ReportFolder, FiltersByDatesAndLevels)
{
    const std::vector<FolderFile> files = sample();
    // Days since the Unix epoch as a 32-bit count, the same unit as firstDay, lastDay and the days
    // shown by dateText.
    const std::int32_t december3 = std::chrono::sys_days{std::chrono::year{2024} / 12 / 3}.time_since_epoch().count();
    Filter fromDecember3;
    fromDecember3.firstDay = december3;
    // Only work on or after December 3 is kept: あきら through the 12/09 file, whose level 1 gives "5
    // 5 0 10", and たけし through the 12/03 file. さくら worked only on 12/02.
    const std::vector<PupilRow> later = classTable(files, fromDecember3);
    ASSERT_EQ(names(later), "あきら たけし ");
    EXPECT_EQ(figuresOf(later[0].levels[1]), "5 5 0 10");

    Filter untilDecember3;
    untilDecember3.lastDay = december3;
    // Clearing bit 1 drops level 1 from the filter. With the date limit, あきら has nothing left,
    // because the test expects no row for that pupil.
    untilDecember3.levels.reset(1);
    const std::vector<PupilRow> earlier = classTable(files, untilDecember3);
    ASSERT_EQ(names(earlier), "さくら たけし ");
    // An open first day leaves an empty place before the ～; a filter with no limits prints すべて for
    // both parts.
    EXPECT_EQ(filterText(untilDecember3), "期間:  ～ 2024/12/03　レベル: 2, 3, 4, 5, 6, 7, 8, 9, 10");
    EXPECT_EQ(filterText(Filter{}), "期間: すべて　レベル: すべて");
}

TEST_F(ReportFolder, OnePupilsCharts_SetsAndMisses)
{
    const PupilReport akira = pupilReport(sample(), "あきら", Filter{});
    // days is indexed by level and holds one entry per day with that level's figures; あきら did
    // level 1 on two days.
    ASSERT_EQ(akira.days[1].size(), 2u);
    EXPECT_EQ(dateText(akira.days[1][0].day), "2024/12/02");
    EXPECT_EQ(figuresOf(akira.days[1][0].figures), "5 3 1 10");
    EXPECT_EQ(figuresOf(akira.days[1][1].figures), "5 5 0 10");
    ASSERT_EQ(akira.days[2].size(), 1u);
    ASSERT_EQ(akira.sets.size(), 3u);
    // Each set's marks give one symbol per problem in the order the problems came, so this first
    // set of five has one △ and one ×.
    EXPECT_EQ(akira.sets[0].marks, "○△○×○");
    EXPECT_EQ(akira.sets[2].marks, "△○○○○");
    EXPECT_EQ(timeText(akira.sets[2].startSecond), "10:02:00");
    // Problems missed once each come first, and 4.2 X 8 is missed 1 time out of 2. This matches
    // the rule tested below: most misses first, then the larger share missed.
    EXPECT_EQ(countsOf(akira.missedMost), "6.1 X 3 = 1/1; 12.3 X 4 = 1/1; 4.2 X 8 = 1/2; ");

    const PupilReport sakura = pupilReport(sample(), "さくら", Filter{});
    ASSERT_EQ(sakura.sets.size(), 2u);
    EXPECT_EQ(sakura.sets[1].marks, "○");
    // The unfinished problem has no mark in the string, which is why the second set of さくら shows a
    // single ○ but counts one unfinished.
    EXPECT_EQ(sakura.sets[1].unfinished, 1u);

    // Every pupil at once gives the same reports.
    const std::vector<PupilReport> all = pupilReports(sample(), Filter{});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].sets.size(), akira.sets.size());
    EXPECT_EQ(countsOf(all[0].missedMost), countsOf(akira.missedMost));
}

TEST_F(ReportFolder, ProblemsTheClassMissedMost)
{
    // Indexed by level. Traced for level 1: 6.1 X 3 and 4.2 X 8 both have 2 misses, and 2/2 beats
    // 2/3. 7.2 X 4 and 3.6 X 7 both have 1 miss, and 1/2 beats 1/3.
    const auto missed = classMissedMost(sample(), Filter{});
    // Most misses first, then the larger share missed.
    EXPECT_EQ(countsOf(missed[1]), "6.1 X 3 = 2/2; 4.2 X 8 = 2/3; 7.2 X 4 = 1/2; 3.6 X 7 = 1/3; ");
    EXPECT_EQ(countsOf(missed[2]), "12.3 X 4 = 1/2; ");
    EXPECT_EQ(countsOf(missed[3]), "34.5 X 678 = 1/1; ");
    EXPECT_TRUE(missed[4].empty());
    // The third argument limits how many problems each level keeps.
    EXPECT_EQ(classMissedMost(sample(), Filter{}, 1)[1].size(), 1u);
}

TEST_F(ReportFolder, ClassTableCsvBytes)
{
    // The UTF-8 byte order mark comes first, then the name and last-day titles; every field is
    // quoted.
    std::string expected = "\xEF\xBB\xBF\"名前\",\"最後の日\"";
    // Four columns per level for all ten levels, whether or not anyone did the level.
    for (int level = 1; level <= 10; ++level) {
        const std::string l = "レベル" + std::to_string(level) + " ";
        expected +=
            ",\"" + l + "問題数\",\"" + l + "1回目で正解(%)\",\"" + l + "あきらめ(%)\",\"" + l + "1問の秒数(中央値)\"";
    }
    expected += "\r\n";
    // empty8 is two levels with nothing done and emptyLevel is one. Empty figures are written as
    // empty quoted fields, never as 0.
    const std::string empty8 = ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"";
    const std::string emptyLevel = ",\"\",\"\",\"\",\"\"";
    // Shares are percents of done: 8 of 10 gives 80, 1 given up of 10 gives 10, and a median of 10
    // seconds follows.
    expected += "\"あきら\",\"2024/12/09\",\"10\",\"80\",\"10\",\"10\",\"5\",\"80\",\"0\",\"15\"" + empty8 + empty8 +
                empty8 + empty8 + "\r\n";
    // Traced for さくら's level 1: 1 right first of 5 gives 20, 2 given up of 5 gives 40.
    expected += "\"さくら\",\"2024/12/02\",\"5\",\"20\",\"40\",\"20\",\"1\",\"100\",\"0\",\"10\"" + empty8 + empty8 +
                empty8 + empty8 + "\r\n";
    // たけし has two empty levels first, then level 3 where 2 of 3 gives 66.7, then seven empty
    // levels.
    expected += "\"たけし\",\"2024/12/03\"" + empty8 + ",\"3\",\"66.7\",\"0\",\"10\"" + emptyLevel + empty8 + empty8 +
                empty8 + "\r\n";
    EXPECT_EQ(classTableCsv(classTable(sample(), Filter{})), expected);
}

TEST_F(ReportFolder, ProblemsCsvBytes)
{
    Filter levelThree;
    // reset() with no argument clears every level, so only level 3 stays in the filter.
    levelThree.levels.reset();
    levelThree.levels.set(3);
    std::ostringstream out;
    writeProblemsCsv(out, sample(), levelThree);
    // Rows carry up to three answers. A problem solved at the second try shows 2 tries, both
    // answers, a △, the seconds of both tries and the kind of its first mistake.
    EXPECT_EQ(out.str(), "\xEF\xBB\xBF\"名前\",\"日付\",\"開始時刻\",\"レベル\",\"問題\",\"回数\",\"答え1\",\"答え2\","
                         "\"答え3\",\"結果\",\"秒数\",\"まちがいの種類\"\r\n"
                         "\"たけし\",\"2024/12/03\",\"14:00:30\",\"3\",\"12.3 X 456 =\",\"1\",\"5608.8\",\"\",\"\","
                         "\"○\",\"10\",\"\"\r\n"
                         "\"たけし\",\"2024/12/03\",\"14:00:30\",\"3\",\"23.4 X 567 =\",\"1\",\"13267.8\",\"\",\"\","
                         "\"○\",\"10\",\"\"\r\n"
                         "\"たけし\",\"2024/12/03\",\"14:00:30\",\"3\",\"34.5 X 678 =\",\"2\",\"9\",\"23391\",\"\","
                         "\"△\",\"20\",\"数字のまちがい\"\r\n");
    std::ostringstream all;
    writeProblemsCsv(all, sample(), Filter{});
    // One row per problem read (25) and the titles; the unfinished one says so.
    const std::string text = all.str();
    // 26 newlines: one title row and 25 problem rows, which is the 24 done plus the one left
    // unfinished.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
    EXPECT_NE(
        text.find("\"さくら\",\"2024/12/02\",\"10:03:00\",\"2\",\"45.6 X 7 =\",\"1\",\"9\",\"\",\"\",\"途中\",\"10\","
                  "\"数字のまちがい\""),
        std::string::npos);
}

TEST(ReportCsv, FieldsAreQuotedAndNeverRunAsFormulas)
{
    // Each case pairs a raw text with the whole field csvField must give, quotes included.
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"", "\"\""},
        {"たろう", "\"たろう\""},
        {"O'NEIL, \"K\"", "\"O'NEIL, \"\"K\"\"\""},
        {"a\r\nb", "\"a\r\nb\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "\"'+1\""},
        {"-1", "\"'-1\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"12.5", "\"12.5\""},
    };
    // Every field is quoted and inner quotes are doubled. A text starting with =, +, -, @ or a tab
    // gets a leading apostrophe inside the quotes, so a spreadsheet shows it as text; a plain
    // number such as 12.5 gets none.
    for (const auto& c : cases)
        EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

TEST(ReportTexts, NumbersAsTheReportShowsThem)
{
    // One decimal place with a trailing .0 dropped: 66.666 gives 66.7 and 12.04 gives 12. Percents
    // are whole numbers, and 0.125 rounds up to 13%.
    EXPECT_EQ(decimalText(66.666), "66.7");
    EXPECT_EQ(decimalText(12.5), "12.5");
    EXPECT_EQ(decimalText(12.04), "12");
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(percentText(2.0 / 3), "67%");
    EXPECT_EQ(percentText(0.125), "13%");
    EXPECT_EQ(timeText(0), "00:00:00");
    EXPECT_EQ(timeText(86399), "23:59:59");
    EXPECT_EQ(dateText(0), "1970/01/01");
    // pupilTitle trims ASCII and ideographic spaces from both ends but keeps those inside the
    // name. An empty or all-space name gets the placeholder title.
    EXPECT_EQ(pupilTitle(""), "(名前なし)");
    EXPECT_EQ(pupilTitle("　たなか　　ゆい　"), "たなか　　ゆい");
    EXPECT_EQ(pupilTitle(" 　 "), "(名前なし)");
}

TEST(ReportFigures, MedianAndSorting)
{
    const struct {
        std::vector<std::int32_t> values;
        double median;
    } medians[] = {{{}, 0}, {{7}, 7}, {{9, 1, 5}, 5}, {{4, 1, 3, 2}, 2.5}, {{10, 10, 20, 30}, 15}};
    for (auto m : medians)
        EXPECT_EQ(median(m.values), m.median);

    // Builds a row with figures only at level 4; its median seconds is set equal to done, just to
    // fill the field.
    const auto row = [](const char* name, std::int32_t lastDay, std::uint32_t done, std::uint32_t right) {
        PupilRow r;
        r.name = name;
        r.lastDay = lastDay;
        r.levels[4] = LevelFigures{done, right, 0, double(done)};
        return r;
    };
    // Level 4 right-first shares: c is 1/4, d is 3/4, b is 2/2 and a has nothing done.
    const std::vector<PupilRow> rows = {row("c", 3, 4, 1), row("a", 1, 0, 0), row("b", 2, 2, 2), row("d", 2, 4, 3)};
    const struct {
        SortKey key;
        bool descending;
        const char* order;
    } sorts[] = {
        {{SortKey::Column::Name}, false, "a b c d "},
        {{SortKey::Column::Name}, true, "d c b a "},
        {{SortKey::Column::LastDay}, false, "a b d c "},
        {{SortKey::Column::Level, 4, SortKey::Figure::Done}, true, "c d b a "},
        // A level with nothing done goes last both ways.
        {{SortKey::Column::Level, 4, SortKey::Figure::RightFirstShare}, false, "c d b a "},
        {{SortKey::Column::Level, 4, SortKey::Figure::RightFirstShare}, true, "b d c a "},
        {{SortKey::Column::Level, 5, SortKey::Figure::Done}, true, "a b c d "},
    };
    for (const auto& s : sorts) {
        // Each case sorts a fresh copy, so the cases do not depend on one another.
        std::vector<PupilRow> sorted = rows;
        sortClassTable(sorted, s.key, s.descending);
        EXPECT_EQ(names(sorted), s.order);
    }
}

TEST_F(ReportFolder, ChartsHaveADotForEachDateAndLevel)
{
    const PupilReport akira = pupilReport(sample(), "あきら", Filter{});
    for (const ChartKind kind : {ChartKind::RightFirstShare, ChartKind::Seconds}) {
        // One series per level the pupil did; each marker is one day's figure at that level. Both
        // chart kinds give the same layout of dots.
        const ChartLayout chart = chartLayout(akira, kind, kChartWidth, kChartHeight);
        ASSERT_EQ(chart.series.size(), 2u);
        EXPECT_EQ(chart.series[0].level, 1);
        EXPECT_EQ(chart.series[0].markers.size(), 2u);
        EXPECT_EQ(chart.series[1].level, 2);
        EXPECT_EQ(chart.series[1].markers.size(), 1u);
        // Dates along the bottom, the year with the first.
        const std::string svg = progressChartSvg(akira, kind);
        // Only the first date carries the year; later dates show month and day.
        EXPECT_NE(svg.find(">2024/12/02<"), std::string::npos);
        EXPECT_NE(svg.find(">12/09<"), std::string::npos);
    }
}

TEST(ReportPage, MarkupFromRecordsIsEscaped)
{
    EXPECT_EQ(escapeMarkup("<b>&\"'"), "&lt;b&gt;&amp;&quot;&#39;");
    PupilReport report;
    report.name = "<script>alert(1)</script>";
    // A single day at level 1 so the chart has a dot; the name holding markup must not appear
    // unescaped in the SVG.
    report.days[1].push_back({20000, LevelFigures{1, 1, 0, 5}});
    EXPECT_EQ(progressChartSvg(report, ChartKind::Seconds).find("<script"), std::string::npos);
}

TEST_F(ReportFolder, ThePageHoldsTheClassAndEveryPupil)
{
    // The last argument is the folder name shown on the page.
    const std::string page = reportPage(sample(), Filter{}, "records");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    for (const char* part :
         {"<title>学習記録のまとめ</title>", "@page { size: A4", "<h2>あきら</h2>", "<h2>さくら</h2>",
          "<h2>たけし</h2>", "たけし_1203_1400.rec: 文字化けした行 1", "こわれた_1204_0900.REC: 空のファイル"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    // Nothing is fetched: no script, no link, no image from outside.
    for (const char* outside : {"<script", "<link", "src=", "href=", "url(", "@import"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    // The class table's cells wear the colour of their share right at the first try, and on
    // paper without colour the style of their left edge.
    EXPECT_NE(page.find("style=\"background:" + hexColour(shareBand(0.8).colour) + ";border-left-style:dashed\">10問"),
              std::string::npos);
    EXPECT_NE(page.find("style=\"background:" + hexColour(shareBand(0.2).colour) + ";border-left-style:solid\">5問"),
              std::string::npos);
    // Each pupil's kinds of mistakes, the class's per level, and advice on what could not be read.
    EXPECT_NE(page.find("<td>数字のまちがい</td>"), std::string::npos);
    EXPECT_NE(page.find("クラスのまちがいの種類"), std::string::npos);
    EXPECT_NE(page.find("(5行目)。その行はドリルが書く形ではない"), std::string::npos);
    // The class's missed problems: listed where they come again (level 1), grouped by the shape
    // of their answers where each came once (level 3).
    const std::size_t classMissed = page.find("<h2>クラスでまちがいの多い問題</h2>");
    // The class section runs from its heading to the first pupil's heading, so a problem found in
    // a pupil's part does not count here.
    const std::string classPart = page.substr(classMissed, page.find("<h2>あきら</h2>") - classMissed);
    EXPECT_NE(classPart.find("<td>6.1 X 3 =</td>"), std::string::npos);
    // 34.5 X 678 was missed at level 3, but each level 3 problem came once, so it is grouped by
    // shape instead of listed, and the rarely-repeated note is shown instead.
    EXPECT_EQ(classPart.find("<td>34.5 X 678 =</td>"), std::string::npos);
    EXPECT_NE(page.find(std::string(kRarelyRepeatText)), std::string::npos);
}

TEST_F(ReportFolder, TheCacheReadsOnlyWhatChanged)
{
    const fs::path cache = root / "cache" / "reading.cache";
    ReadOptions options;
    options.cacheFile = cache;
    const FolderReading first = readFolder(folder, options);
    // filesRead counts files actually parsed, as opposed to taken from the cache.
    EXPECT_EQ(first.filesRead, 5u);
    EXPECT_FALSE(fs::exists(cache)); // written only when asked, after the figures
    keepInCache(folder, options, first);
    ASSERT_TRUE(fs::exists(cache));

    // Every file is unchanged, so all five come from the cache and the figures and issues match
    // the first reading.
    const FolderReading second = readFolder(folder, options);
    EXPECT_FALSE(second.cacheOutdated);
    EXPECT_EQ(second.filesRead, 0u);
    const std::string firstCsv = classTableCsv(classTable(first.files, Filter{}));
    EXPECT_EQ(classTableCsv(classTable(second.files, Filter{})), firstCsv);
    ASSERT_EQ(second.files.size(), first.files.size());
    for (std::size_t i = 0; i < first.files.size(); ++i)
        EXPECT_EQ(second.files[i].reading.issues, first.files[i].reading.issues) << first.files[i].name;

    // One file written again (same size, a later time), one new, one gone.
    const fs::path sakura = folder / pathFromUtf8("さくら_1202_1000.REC");
    // Only the time changes, not the size, so the cache must compare modification times to notice
    // the new write.
    fs::last_write_time(sakura, fs::last_write_time(sakura) + std::chrono::seconds(5));
    fs::copy_file(sakura, folder / "copy_1202_1000.REC");
    fs::remove(folder / pathFromUtf8("こわれた_1204_0900.REC"));
    const FolderReading third = readFolder(folder, options);
    // Two files parsed: the rewritten one and the new copy. The removed file drops out, which
    // leaves 5 - 1 + 1 = 5 files.
    EXPECT_EQ(third.filesRead, 2u);
    EXPECT_EQ(third.files.size(), 5u);
    keepInCache(folder, options, third);
    // After the cache is kept again, nothing needs parsing.
    EXPECT_EQ(readFolder(folder, options).filesRead, 0u);

    // A damaged or foreign cache is not used, and nothing read from it.
    for (const std::string& damage :
         {std::string("MRTKRPT1junk"), contents(cache).substr(0, contents(cache).size() / 2), std::string()}) {
        std::ofstream(cache, std::ios::binary | std::ios::trunc) << damage;
        const FolderReading again = readFolder(folder, options);
        // Each pass rewrites the cache, so the next damage replaces a valid file, and the next
        // pass still has to parse every file again.
        keepInCache(folder, options, again);
        EXPECT_EQ(again.filesRead, 5u);
        EXPECT_EQ(classTableCsv(classTable(again.files, Filter{})), classTableCsv(classTable(third.files, Filter{})));
    }
    // The same cache file is used for a second folder; keeping that folder's reading replaces the
    // first folder's entries.
    ReadOptions otherFolder;
    otherFolder.cacheFile = cache;
    fs::create_directory(root / "other");
    fs::copy_file(sakura, root / "other" / pathFromUtf8("さくら_1202_1000.REC"));
    const FolderReading other = readFolder(root / "other", otherFolder);
    EXPECT_EQ(other.filesRead, 1u);
    keepInCache(root / "other", otherFolder, other);
    EXPECT_EQ(readFolder(folder, options).filesRead, 5u); // the other folder's cache was not this one's
}

TEST_F(ReportFolder, AReopeningAfterChangesHasTheFiguresOfAFreshReading)
{
    const fs::path cache = root / "cache" / "reading.cache";
    ReadOptions options;
    options.cacheFile = cache;
    // Starts from a valid cache of the sample as written by SetUp.
    keepInCache(folder, options, readFolder(folder, options));

    // さくら does one set more; あきら writes a new file under another spelling; たけし's file is gone.
    using namespace report_sample;
    writeFile(folder / pathFromUtf8("さくら_1202_1000.REC"),
              recordBytes(std::vector<std::string>{headerLine("さくら")} +
                          setLines(1, 10 * 3600 + 20, {{"4.2 X 8 =", "33.6", 'x'}, {"3.6 X 7 =", "25.2", 'a'}}) +
                          setLines(2, 11 * 3600, {{"12.3 X 4 =", "49.2", 'o'}, {"45.6 X 7 =", "319.2", 'o'}}, 40)));
    // The header name has an ideographic space inside; it is counted as the same pupil as あきら and
    // kept as a second spelling.
    writeFile(folder / pathFromUtf8("あきら_1210_0900.REC"),
              recordBytes(std::vector<std::string>{headerLine("あ　きら")} +
                          setLines(1, 9 * 3600, {{"3.6 X 7 =", "25.2", 'o'}, {"9.9 X 9 =", "89.1", 'x'}}, 30)));
    fs::remove(folder / pathFromUtf8("たけし_1203_1400.rec"));

    const FolderReading reopened = readFolder(folder, options);
    const FolderReading fresh = readFolder(folder);
    // Two files changed or new are parsed; the removed file takes nothing.
    EXPECT_EQ(reopened.filesRead, 2u);
    ASSERT_TRUE(reopened.parts && fresh.parts);
    // parts read back from the cache and updated must equal both parts built from the fresh files
    // and the fresh reading's own parts.
    EXPECT_EQ(*reopened.parts, classParts(fresh.files));
    EXPECT_EQ(*reopened.parts, *fresh.parts);

    // What the window shows of them: the class table, the summary line, the period and each
    // pupil's page, from the pupil's files alone.
    const auto rows = classTable(*reopened.parts);
    const auto freshRows = classTable(fresh.files, Filter{});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(freshRows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, freshRows[i].name);
        EXPECT_EQ(rows[i].spellings, freshRows[i].spellings);
        EXPECT_EQ(rows[i].lastDay, freshRows[i].lastDay);
        EXPECT_EQ(rows[i].levels, freshRows[i].levels);
        // filesOf picks only the files of that pupil, so each pupil's report is built from fewer
        // files than the whole folder holds.
        const auto ownFiles = filesOf(*reopened.parts, reopened.files, rows[i].name);
        EXPECT_LT(ownFiles.size(), fresh.files.size());
        const PupilReport own = pupilReport(ownFiles, rows[i].name, Filter{});
        const PupilReport all = pupilReport(fresh.files, rows[i].name, Filter{});
        EXPECT_EQ(own.spellings, all.spellings);
        ASSERT_EQ(own.sets.size(), all.sets.size());
        for (std::size_t s = 0; s < own.sets.size(); ++s)
            EXPECT_EQ(own.sets[s].marks, all.sets[s].marks);
        ASSERT_EQ(own.missedMost.size(), all.missedMost.size());
        for (std::size_t m = 0; m < own.missedMost.size(); ++m)
            EXPECT_EQ(std::tie(own.missedMost[m].text, own.missedMost[m].missed),
                      std::tie(all.missedMost[m].text, all.missedMost[m].missed));
        // Only level index 0 of the mistakes is compared.
        EXPECT_EQ(pupilMistakes(ownFiles, rows[i].name, Filter{}).levels[0].byKind,
                  pupilMistakes(fresh.files, rows[i].name, Filter{}).levels[0].byKind);
    }
    // Two spellings, listed in sorted order, from the old file and the new one.
    EXPECT_EQ(rows[0].spellings, (std::vector<std::string>{"あ　きら", "あきら"}));
    EXPECT_EQ(rows[1].levels[2].medianSeconds, 40); // さくら's new set
    // Totals from the files plus parts must give the same counts as a plain reading of all files.
    const ReadingTotals totals = readingTotals(reopened.files, *reopened.parts);
    const ReadingTotals freshTotals = readingTotals(fresh.files);
    EXPECT_EQ(summaryLine(totals), summaryLine(freshTotals));
    EXPECT_EQ(std::tie(totals.files, totals.pupils, totals.problems, totals.done, totals.unfinished),
              std::tie(freshTotals.files, freshTotals.pupils, freshTotals.problems, freshTotals.done,
                       freshTotals.unfinished));
    EXPECT_EQ(setDays(*reopened.parts), std::pair(std::int32_t(20059), std::int32_t(20067))); // 12/02 to 12/10

    // Kept and read back as they are.
    keepInCache(folder, options, reopened);
    const FolderReading again = readFolder(folder, options);
    EXPECT_EQ(again.filesRead, 0u);
    // cacheUnused is empty when the cache was taken as it is; it holds the reason when the cache
    // is refused.
    EXPECT_TRUE(again.cacheUnused.empty());
    EXPECT_EQ(*again.parts, *fresh.parts);
}

TEST_F(ReportFolder, ACacheOfAnotherVersionIsNotUsed)
{
    const fs::path cache = root / "cache" / "reading.cache";
    ReadOptions options;
    options.cacheFile = cache;
    keepInCache(folder, options, readFolder(folder, options));
    std::string bytes = contents(cache);
    // Changing the byte at index 7 is enough for readFolder to refuse the whole cache with the
    // other-version reason and parse all five files.
    bytes[7] = '4';
    std::ofstream(cache, std::ios::binary | std::ios::trunc) << bytes;
    const FolderReading again = readFolder(folder, options);
    EXPECT_EQ(again.filesRead, 5u);
    EXPECT_EQ(again.cacheUnused, "it was written by another version of the report");
    // Refusing the cache still produces parts, built as from the files alone.
    EXPECT_EQ(*again.parts, classParts(again.files));
}

TEST_F(ReportFolder, ReadingCanBeCancelledAndReportsProgress)
{
    // Cancel already set, so readFolder stops before finishing and reports Cancelled.
    std::atomic<bool> cancel{true};
    ReadOptions options;
    options.cancel = &cancel;
    EXPECT_EQ(readFolder(folder, options).status, FolderReading::Status::Cancelled);

    cancel = false;
    std::atomic<std::size_t> lastDone{0}, lastTotal{0};
    // With three threads, progress may be called from several threads and out of order, so the
    // atomics and max keep the highest done count seen.
    options.progress = [&](std::size_t done, std::size_t total) {
        lastDone = std::max<std::size_t>(lastDone, done);
        lastTotal = total;
    };
    options.threads = 3;
    EXPECT_EQ(readFolder(folder, options).status, FolderReading::Status::Read);
    // The last call must report all five files as done out of five.
    EXPECT_EQ(lastDone, 5u);
    EXPECT_EQ(lastTotal, 5u);
    // A folder that cannot be listed gives Unlisted rather than an empty reading.
    EXPECT_EQ(readFolder(root / "missing").status, FolderReading::Status::Unlisted);
}

// The command line with --help or --version as well.
static CommandLine asking(bool CommandLine::*flag, CommandLine commandLine = {})
{
    // flag is a pointer to a bool member, so one helper sets either help or version on a copy of
    // the given command line.
    commandLine.*flag = true;
    return commandLine;
}

TEST(ReportCommandLine, Options)
{
    const struct {
        std::vector<std::string> arguments;
        // The parse result is a variant: the CommandLine on success, or a nonempty message string
        // when the arguments are wrong.
        std::optional<CommandLine> parsed; // nothing: wrong
    } cases[] = {
        {{}, CommandLine{}},
        {{"kiroku"}, CommandLine{.folder = "kiroku"}},
        {{"kiroku", "--csv", "a.csv"}, CommandLine{.folder = "kiroku", .csv = "a.csv"}},
        {{"--html", "r.html", "kiroku"}, CommandLine{.folder = "kiroku", .html = "r.html"}},
        {{"kiroku", "--csv", "a.csv", "--problems-csv", "p.csv", "--html", "r.html"},
         CommandLine{.folder = "kiroku", .csv = "a.csv", .problemsCsv = "p.csv", .html = "r.html"}},
        {{"--problems-csv", "p.csv"}, CommandLine{.problemsCsv = "p.csv"}},
        {{"kiroku", "--csv"}, std::nullopt},
        {{"kiroku", "--csv", ""}, std::nullopt},
        {{"kiroku", "--csv", "a.csv", "--csv", "b.csv"}, std::nullopt},
        {{"kiroku", "other"}, std::nullopt},
        {{"kiroku", "--xlsx", "a.xlsx"}, CommandLine{.folder = "kiroku", .xlsx = "a.xlsx"}},
        {{"--xls", "a.xlsx"}, std::nullopt},
        // One file named for two exports: one would overwrite the other.
        {{"--csv", "a.csv", "--problems-csv", "a.csv"}, std::nullopt},
        {{"--csv", "a.csv", "--html", "./a.csv"}, std::nullopt},
        {{"--html", "out/r.html", "--xlsx", "out/../out/./r.html"}, std::nullopt},
        {{"--csv", "a.csv", "--problems-csv", "b.csv", "--xlsx", "a.csv"}, std::nullopt},
        {{"-h"}, asking(&CommandLine::help)},
        {{"--help"}, asking(&CommandLine::help)},
        {{"-v"}, asking(&CommandLine::version)},
        {{"kiroku", "--csv", "a.csv", "--version"}, asking(&CommandLine::version, {"kiroku", "a.csv", {}, {}})},
        {{"--help", "--bogus"}, std::nullopt},
        {{"-x"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = parseCommandLine(c.arguments);
        ASSERT_EQ(std::holds_alternative<CommandLine>(parsed), c.parsed.has_value())
            << ::testing::PrintToString(c.arguments);
        if (c.parsed)
            EXPECT_EQ(std::get<CommandLine>(parsed), *c.parsed);
        else
            EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
    EXPECT_FALSE(CommandLine{}.writesFiles());
    EXPECT_TRUE((CommandLine{.html = "r.html"}.writesFiles()));
}

// The help names every option of the usage line and the parser takes each option it names;
// help2man makes the manual page of it.
TEST(ReportCommandLine, HelpNamesEveryOption)
{
    const std::string help = kHelp;
    const std::string usage = kUsage;
    std::size_t named = 0;
    // Each "--" in the usage line starts an option, cut at the next space or ']'.
    for (std::size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        const std::string option = usage.substr(at, usage.find_first_of(" ]", at) - at);
        EXPECT_NE(help.find("  " + option + " FILE  "), std::string::npos) << option;
        // Every option in the usage must parse when followed by a file name.
        EXPECT_TRUE(std::holds_alternative<CommandLine>(parseCommandLine({option, "f"}))) << option;
        ++named;
    }
    EXPECT_GE(named, 3u);
    EXPECT_TRUE(help.starts_with("Usage: miruteka-report [OPTION]... [FOLDER]\n"));
    // Lines must be shorter than 80 characters. The loop relies on kHelp ending with a newline:
    // past the last one, find returns npos and npos + 1 wraps to 0.
    for (std::size_t at = 0; at < help.size(); at = help.find('\n', at) + 1)
        EXPECT_LT(help.find('\n', at) - at, 80u) << help.substr(at, help.find('\n', at) - at);
    EXPECT_TRUE(versionLine().starts_with("miruteka-report "));
    EXPECT_TRUE(versionLine().ends_with("\n"));
}

TEST_F(ReportFolder, CommandLineWritesTheFilesAndSummary)
{
    const CommandLine commandLine{.folder = folder.string(),
                                  .csv = (root / "class.csv").string(),
                                  .problemsCsv = (root / "problems.csv").string(),
                                  .html = (root / "report.html").string(),
                                  .xlsx = (root / "report.xlsx").string()};
    std::ostringstream out, err;
    // The exit status is 1 when workbooks cannot be written on this build; the other files and the
    // summary are still written, as the checks below expect.
    EXPECT_EQ(runCommandLine(commandLine, root, root / "cache", out, err), canWriteWorkbooks() ? 0 : 1);
    EXPECT_EQ(out.str(),
              "記録ファイル 5、児童 3 人、問題 24、途中でやめた問題 1、読めなかった行 1、読めなかったファイル 1\n");
    EXPECT_NE(err.str().find("こわれた_1204_0900.REC: 空のファイル: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("たけし_1203_1400.rec: 文字化けした行 1 (5行目): "), std::string::npos) << err.str();
    EXPECT_EQ(fs::exists(root / "report.xlsx"), canWriteWorkbooks());
    EXPECT_EQ(contents(root / "class.csv"), classTableCsv(classTable(sample(), Filter{})));
    EXPECT_TRUE(contents(root / "problems.csv").starts_with(std::string(kByteOrderMark) + "\"名前\""));
    EXPECT_TRUE(contents(root / "report.html").starts_with("<!DOCTYPE html>"));
    // A cache folder was given, so the run keeps its reading there.
    EXPECT_FALSE(fs::is_empty(root / "cache"));
}

TEST_F(ReportFolder, CommandLineFailsWithAMessage)
{
    std::ostringstream out, err;
    // A folder that is not there.
    EXPECT_EQ(runCommandLine(CommandLine{.folder = (root / "missing").string(), .csv = (root / "a.csv").string()}, root,
                             {}, out, err),
              1);
    // The error names the program, the folder and the system's message for the missing path; no
    // export is written.
    EXPECT_EQ(err.str(), "miruteka-report: フォルダを読めません: " + (root / "missing").string() + ": " +
                             std::make_error_code(std::errc::no_such_file_or_directory).message() + "\n");
    EXPECT_FALSE(fs::exists(root / "a.csv"));
    // A file that cannot be written: the folder is read, the failure reported.
    err.str("");
    // The parent folders of the output do not exist, so writing fails after the folder is read.
    EXPECT_EQ(runCommandLine(CommandLine{.folder = folder.string(), .csv = (root / "no" / "such" / "a.csv").string()},
                             root, {}, out, err),
              1);
    EXPECT_TRUE(
        err.str().starts_with("miruteka-report: ファイルを書けません: " + (root / "no" / "such" / "a.csv").string() +
                              ": " + std::make_error_code(std::errc::no_such_file_or_directory).message() + "\n"))
        << err.str();
}

TEST_F(ReportFolder, TheDefaultFolderIsTheDrills)
{
#ifdef _WIN32
    GTEST_SKIP() << "drive letters are real on Windows: A:\\ names a folder there";
#endif
    // Without RECDRV.DAT the drill writes to A:\, which is no folder here.
    EXPECT_EQ(defaultRecordFolder(root), std::nullopt);
    // RECDRV.DAT names the record folder relative to root; the CR LF line end is removed, so
    // "records/" is used as written.
    std::ofstream(root / "RECDRV.DAT", std::ios::binary) << "records/\r\n";
    EXPECT_EQ(defaultRecordFolder(root), root / "records/");
    std::ostringstream out, err;
    // With no folder given, the command line reads the folder named by RECDRV.DAT and succeeds.
    EXPECT_EQ(runCommandLine(CommandLine{.csv = (root / "a.csv").string()}, root, {}, out, err), 0);
    EXPECT_TRUE(out.str().starts_with("記録ファイル 5、"));

#ifndef _WIN32
    // A RECDRV.DAT that is there but cannot be read is said, never passed over.
    fs::remove(root / "RECDRV.DAT");
    // A FIFO in place of RECDRV.DAT exists but is no regular file; defaultRecordFolder gives no
    // folder, and the run fails with the invalid-argument message instead of falling back.
    ASSERT_EQ(::mkfifo((root / "RECDRV.DAT").c_str(), 0644), 0);
    EXPECT_EQ(defaultRecordFolder(root), std::nullopt);
    err.str("");
    EXPECT_EQ(runCommandLine(CommandLine{.csv = (root / "b.csv").string()}, root, {}, out, err), 1);
    EXPECT_EQ(err.str(), "miruteka-report: 設定ファイルを読めません: " + (root / "RECDRV.DAT").string() + ": " +
                             std::make_error_code(std::errc::invalid_argument).message() + "\n");
#endif
}
