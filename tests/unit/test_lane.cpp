// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A lane played through its model alone, with its lines written by the real writer into a
// folder of the test's own: whole sets, the marks and counts they leave, the seconds of the
// answer lines, the header's marks, and an event whose copy line cannot be written.
#include "lane/lane.h"
#include "records/cp932.h"
#include "records/utf8_path.h"
#include "temp_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A clock the test sets; its texts follow its seconds.
class SetClock final : public Clock {
public:
    double seconds = 10 * 3600;
    std::string timeText() override
    {
        const int whole = int(seconds) % 86400;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
        return text;
    }
    std::string dateText() override { return "2026/12/11"; }
    double secondsSinceMidnight() override { return seconds; }
};

// The exact answer as a pupil types it.
std::string typedText(const Decimal& answer)
{
    std::string text = answer.digits.empty() ? std::string("0") : answer.digits;
    if (answer.exponent >= 0) {
        text.append(std::size_t(answer.exponent), '0');
    } else {
        const auto places = std::size_t(-answer.exponent);
        if (text.size() <= places)
            text.insert(0, places + 1 - text.size(), '0');
        text.insert(text.size() - places, ".");
    }
    return text;
}

std::vector<std::string> linesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string text = fromCp932(bytes);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// One pupil's lane, each press handed to the writer as the window does.
class LaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        fs::create_directory(temp.path() / "records");
        fs::create_directory(temp.path() / "copies");
    }

    bool start(int quota)
    {
        const auto press = pressStart(lane, "たろう", quota, folders, temp.path(), clock);
        return press && startWritten(lane, *press, last = writeLaneEvent(press->write, clock));
    }
    bool level(int level)
    {
        const LevelPress press = chooseLevel(lane, level, temp.path(), clock);
        return levelWritten(lane, press, last = writeLaneEvent(press.write, clock), clock, random);
    }
    CheckResult check(const std::string& typed)
    {
        const CheckPress press = pressCheck(lane, typed, temp.path(), clock);
        const CheckResult result = answerWritten(lane, press, last = writeLaneEvent(press.write, clock));
        if (result.then == CheckResult::Then::NextProblem)
            nextProblem(lane, clock, random);
        return result;
    }
    bool menu()
    {
        const LaneWrite write = returnToMenu(lane, temp.path());
        return menuWritten(lane, last = writeLaneEvent(write, clock));
    }
    std::string right() { return typedText(lane.problems.back().answer); }
    std::string wrong() { return right() + "1"; }

    // Plays a set: per problem, its tries ("R" right, "W" wrong), three seconds apart. Returns
    // the answer lines it expects, and how the last check ended.
    std::vector<std::string> play(const std::vector<std::string>& tries, CheckResult& lastResult)
    {
        std::vector<std::string> lines;
        const double levelStart = clock.seconds;
        for (std::size_t p = 0; p < tries.size(); ++p) {
            EXPECT_EQ(lane.problemNumber(), int(p + 1));
            const double shown = clock.seconds;
            const std::string text = lane.problems.back().text;
            for (const char attempt : tries[p]) {
                clock.seconds += 3;
                const std::string typed = attempt == 'R' ? right() : wrong();
                lines.push_back("'" + text + "','" + typed + "'," + (attempt == 'R' ? "○" : "×") + "," +
                                std::to_string(int(clock.seconds - levelStart)) + "," +
                                std::to_string(int(clock.seconds - shown)) + "'");
                lastResult = check(typed);
            }
        }
        return lines;
    }
    fs::path recordFile() const { return temp.path() / "records" / pathFromUtf8("たろう_1211_1000.REC"); }
    fs::path copyFile() const { return temp.path() / "copies" / pathFromUtf8("たろう.dat"); }

    TempFolder temp{"lane"};
    RecordFolders folders{"records/", "copies/"};
    SetClock clock;
    SeededRandom random{1234};
    Lane lane;
    WriteOutcome last;
};

} // namespace

// Whole sets, each from Start to the end of the set: the marks, the misses, the end the set comes
// to and its result, and every line in both files.
TEST_F(LaneTest, WholeSets)
{
    using M = Mark;
    const struct {
        const char* what;
        int quota;
        std::vector<std::string> tries;
        std::vector<Mark> marks;
        int misses;
        std::string result; // empty: the perfect panel
    } sets[] = {
        {"five right at once",
         5,
         {"R", "R", "R", "R", "R"},
         {M::RightFirst, M::RightFirst, M::RightFirst, M::RightFirst, M::RightFirst},
         0,
         ""},
        {"right at the third try",
         5,
         {"WWR", "R", "R", "R", "R"},
         {M::RightLater, M::RightFirst, M::RightFirst, M::RightFirst, M::RightFirst},
         1,
         "出題数(5) ○○○○×"},
        {"eight with a problem given up",
         8,
         {"R", "WWW", "R", "WR", "R", "R", "R", "R"},
         {M::RightFirst, M::GivenUp, M::RightFirst, M::RightLater, M::RightFirst, M::RightFirst, M::RightFirst,
          M::RightFirst},
         2,
         "出題数(8) ○○○○○○××"},
        {"ten",
         10,
         {"R", "R", "R", "R", "R", "R", "R", "R", "R", "WR"},
         {M::RightFirst, M::RightFirst, M::RightFirst, M::RightFirst, M::RightFirst, M::RightFirst, M::RightFirst,
          M::RightFirst, M::RightFirst, M::RightLater},
         1,
         "出題数(10) ○○○○○○○○○×"},
        // The last problem given up brings a sixth: the set ends with a right answer only.
        {"problem 6 after the last one given up",
         5,
         {"R", "R", "R", "R", "WWW", "R"},
         {M::RightFirst, M::RightFirst, M::RightFirst, M::RightFirst, M::GivenUp, M::RightFirst},
         1,
         "出題数(6) ○○○○○×"},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.what);
        fs::remove(recordFile());
        lane = Lane{};
        clock.seconds = 10 * 3600;
        ASSERT_TRUE(start(set.quota));
        ASSERT_TRUE(level(3));
        CheckResult result;
        std::vector<std::string> expected = {"ミルテカ 'たろう'", "レベル03,'スタート','10:00:00'"};
        for (const std::string& line : play(set.tries, result))
            expected.push_back(line);
        ASSERT_EQ(result.then, CheckResult::Then::EndOfSet);
        ASSERT_TRUE(result.setEnd);
        const SetEnd& end = *result.setEnd;
        EXPECT_EQ(lane.panel, set.result.empty() ? LanePanel::Perfect : LanePanel::Finished);
        // The set's end hands over its menu return, which the lane writes next.
        ASSERT_TRUE(menuWritten(lane, writeLaneEvent(end.menuReturn, clock)));
        expected.push_back("レベル01,'メニューへもどる','" + clock.timeText() + "'");

        std::vector<Mark> marks;
        for (const SetProblem& problem : lane.problems)
            marks.push_back(problem.mark);
        EXPECT_EQ(marks, set.marks);
        EXPECT_EQ(lane.misses, set.misses);
        EXPECT_EQ(end.perfect, set.result.empty());
        EXPECT_EQ(end.count, set.result);
        EXPECT_EQ(linesOf(recordFile()), expected);
        EXPECT_EQ(linesOf(copyFile()), expected);
        closeResultPanel(lane);
        EXPECT_EQ(lane.panel, LanePanel::Levels);
        EXPECT_EQ(lane.misses, 0);
    }
}

// What the lane shows on top, step by step: each event moves it once its line is written, and an
// event that could not be written leaves it where it was.
TEST_F(LaneTest, ThePanelFollowsTheWrittenEvents)
{
    const fs::path copies = temp.path() / "copies";
    bool copyAway = false;
    const auto copyGone = [&](bool gone) {
        if (gone != copyAway)
            fs::rename(gone ? copies : temp.path() / "away", gone ? temp.path() / "away" : copies);
        copyAway = gone;
    };
    std::optional<SetEnd> end;
    const auto playSet = [&] {
        for (int p = 0; p < 5; ++p) {
            CheckResult result = check(right());
            end = result.setEnd;
        }
        return end.has_value();
    };
    const auto setsMenuReturn = [&] { return menuWritten(lane, writeLaneEvent(end->menuReturn, clock)); };
    const auto close = [&] {
        closeResultPanel(lane);
        return true;
    };
    const auto wayBack = [&] {
        backToNamePanel(lane);
        return true;
    };
    using P = LanePanel;
    const struct {
        const char* step;
        bool copyGone;
        std::function<bool()> act;
        bool done;
        LanePanel panel;
    } steps[] = {
        {"a Start not written", true, [&] { return start(5); }, false, P::Name},
        {"a Start", false, [&] { return start(5); }, true, P::Levels},
        {"a level not written", true, [&] { return level(1); }, false, P::Levels},
        {"a level", false, [&] { return level(1); }, true, P::Problem},
        {"a menu return not written", true, [&] { return menu(); }, false, P::Problem},
        {"the menu button's return", false, [&] { return menu(); }, true, P::Levels},
        {"a level again", false, [&] { return level(1); }, true, P::Problem},
        {"a perfect set", false, playSet, true, P::Perfect},
        {"its menu return not written", true, setsMenuReturn, false, P::Perfect},
        // With no level menu beneath, the problem shows again once the panel is put away.
        {"the panel put away", false, close, true, P::Problem},
        {"a wrong answer", false, [&] { return check(wrong()).outcome == CheckResult::Outcome::Wrong; }, true,
         P::Problem},
        {"the last answer again", false, [&] { return check(right()).setEnd.has_value(); }, true, P::Finished},
        {"its menu return", false, setsMenuReturn, true, P::Finished},
        {"the panel put away", false, close, true, P::Levels},
        {"the way back", false, wayBack, true, P::Name},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        copyGone(step.copyGone);
        EXPECT_EQ(step.act(), step.done);
        EXPECT_EQ(lane.panel, step.panel);
    }
    // The way back keeps the name of the last Start written, to show it again.
    EXPECT_EQ(lane.name, "たろう");
    EXPECT_TRUE(start(8));
    EXPECT_EQ(lane.panel, LanePanel::Levels);
}

// Each check's outcome and what follows it: a wrong answer keeps the problem until its third try;
// a try counts, and a miss counts once per problem.
TEST_F(LaneTest, ChecksOfOneProblem)
{
    ASSERT_TRUE(start(5));
    ASSERT_TRUE(level(1));
    using O = CheckResult::Outcome;
    using T = CheckResult::Then;

    const CheckResult empty = check("");
    EXPECT_EQ(empty.outcome, O::NothingTyped);
    EXPECT_EQ(lane.problems.back().tries, 0);

    const CheckResult first = check(wrong());
    EXPECT_EQ(first.outcome, O::Wrong);
    EXPECT_EQ(first.then, T::SameProblem);
    EXPECT_EQ(first.mark, "×");
    EXPECT_TRUE(lane.retry);
    const CheckResult second = check(wrong());
    EXPECT_EQ(second.then, T::SameProblem);
    EXPECT_EQ(lane.misses, 1);
    EXPECT_EQ(lane.problems.back().tries, 2);

    const CheckResult third = check(right());
    EXPECT_EQ(third.outcome, O::Right);
    EXPECT_EQ(third.then, T::NextProblem);
    EXPECT_EQ(third.mark, "○");
    EXPECT_EQ(lane.problems[0].mark, Mark::RightLater);
    EXPECT_EQ(lane.problems[0].tries, 3);
    // The next problem starts afresh.
    EXPECT_EQ(lane.problemNumber(), 2);
    EXPECT_FALSE(lane.retry);
    EXPECT_EQ(lane.problems[1].tries, 0);
    EXPECT_EQ(lane.problems[1].mark, Mark::Unfinished);
    EXPECT_NE(lane.problems[1].generatedAnswer, lane.problems[0].generatedAnswer);
}

// An event whose copy line cannot be written happens in neither file and leaves the lane where
// it was; the same press works once the copy folder is back.
TEST_F(LaneTest, AFailingCopyAtEachEvent)
{
    const fs::path copies = temp.path() / "copies";
    const auto copyGone = [&] { fs::rename(copies, temp.path() / "away"); };
    const auto copyBack = [&] { fs::rename(temp.path() / "away", copies); };

    copyGone();
    EXPECT_FALSE(start(8));
    EXPECT_EQ(lane.quota, 0);
    EXPECT_FALSE(fs::exists(recordFile()));
    copyBack();
    ASSERT_TRUE(start(8));
    EXPECT_EQ(lane.quota, 8);

    copyGone();
    EXPECT_FALSE(level(2));
    EXPECT_EQ(lane.problemNumber(), 0);
    copyBack();
    ASSERT_TRUE(level(2));

    copyGone();
    const CheckResult failed = check(right());
    EXPECT_EQ(failed.outcome, CheckResult::Outcome::NotWritten);
    EXPECT_EQ(lane.problemNumber(), 1);
    EXPECT_EQ(lane.problems.back().tries, 0);
    EXPECT_FALSE(menu());
    copyBack();
    EXPECT_EQ(check(right()).outcome, CheckResult::Outcome::Right);
    EXPECT_TRUE(menu());

    const std::vector<std::string> lines = linesOf(recordFile());
    ASSERT_EQ(lines.size(), 4u); // header, level start, one answer, menu return
    EXPECT_EQ(linesOf(copyFile()), lines);
}

// Seconds since the level's start and on the problem, as the answer line gives them: a set that
// runs past midnight keeps counting.
TEST_F(LaneTest, AnswerSecondsCountFromTheLevelAndTheProblem)
{
    const struct {
        const char* what;
        double levelAt, problemAt, checkAt;
        std::string seconds; // the line's last two fields
    } cases[] = {
        {"at once", 36000, 36000, 36000, ",0,0'"},
        {"rounded to the even second", 36000, 36000, 36010.5, ",10,10'"},
        {"a later problem", 36000, 36020, 36031, ",31,11'"},
        {"across midnight", 86390, 86395, 5, ",15,10'"},
    };
    ASSERT_TRUE(start(5));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock.seconds = c.levelAt;
        ASSERT_TRUE(level(4));
        clock.seconds = c.problemAt;
        lane.problems.pop_back();
        nextProblem(lane, clock, random);
        clock.seconds = c.checkAt;
        const CheckPress press = pressCheck(lane, "1", temp.path(), clock);
        ASSERT_TRUE(press.write.line);
        EXPECT_TRUE(press.write.line->ends_with(c.seconds)) << *press.write.line;
    }
}

// Level 1 takes its start time once its line is written; every other level before.
TEST_F(LaneTest, WhenALevelTakesItsStartTime)
{
    ASSERT_TRUE(start(5));
    for (const auto& [level, startTime] : {std::pair{1, 36001}, std::pair{2, 36000}, std::pair{10, 36000}}) {
        clock.seconds = 36000;
        const LevelPress press = chooseLevel(lane, level, temp.path(), clock);
        clock.seconds = 36001; // the line takes its time
        ASSERT_TRUE(levelWritten(lane, press, writeLaneEvent(press.write, clock), clock, random));
        EXPECT_EQ(lane.startTime, startTime) << "level " << level;
    }
}

// The header shows the level, the number in two places and the marks of the nine problems before.
TEST_F(LaneTest, HeaderOfTheProblemOnScreen)
{
    lane.level = 4;
    const Mark cycle[] = {Mark::GivenUp, Mark::RightFirst, Mark::RightLater};
    const struct {
        int number;
        std::string header;
    } cases[] = {
        {1, "レベル 4 ( 1)  せいせき："},
        {2, "レベル 4 ( 2)  せいせき：×"},
        {10, "レベル 4 (10)  せいせき：×○△×○△×○△"},
        {14, "レベル 4 (14)  せいせき：○△×○△×○△×"},
        {100, "レベル 4 (00)  せいせき：×○△×○△×○△"},
    };
    for (const auto& c : cases) {
        lane.problems.assign(std::size_t(c.number), {});
        for (int i = 0; i + 1 < c.number; ++i)
            lane.problems[std::size_t(i)].mark = cycle[i % 3];
        EXPECT_EQ(problemHeader(lane), c.header) << c.number;
    }
}

// Problems past the ninety-ninth are made like any other.
TEST_F(LaneTest, ProblemsPastTheNinetyNinth)
{
    lane.level = 2;
    lane.problems.resize(98);
    for (int n = 99; n <= 102; ++n) {
        const SetProblem& problem = nextProblem(lane, clock, random);
        EXPECT_EQ(lane.problemNumber(), n);
        EXPECT_GT(problem.generatedAnswer, 10.0f); // level 2 answers: 10.2 and up
        EXPECT_TRUE(problem.text.ends_with(" = "));
    }
}

// What the pupil is told of an event that could not be written.
TEST(LaneFailureMessage, DependsOnTheEventAndOnAnInstalledDrill)
{
    const std::string floppy = "データ記録用フロッピーディスクをセットしてください。";
    const RecordFaults denied{
        {RecordFault::Step::Open, "/srv/kiroku/T.REC", std::make_error_code(std::errc::permission_denied)}};
    const RecordFaults full{
        {RecordFault::Step::Write, "/srv/kiroku/T.REC", std::make_error_code(std::errc::no_space_on_device)}};
    const RecordFaults gone{
        {RecordFault::Step::Moved, "/srv/kiroku/T.REC", std::make_error_code(std::errc::no_such_device)}};
    // What went on regardless (a file that could not be shared with the group, a lock not had)
    // says nothing to the pupil, wherever it stands.
    const RecordFaults notedThenFull{
        {RecordFault::Step::Share, "/srv/kiroku/T.REC", std::make_error_code(std::errc::operation_not_permitted)},
        {RecordFault::Step::Write, "/srv/kiroku/C.dat", std::make_error_code(std::errc::no_space_on_device)},
        {RecordFault::Step::Lock, "/srv/kiroku/T.REC", std::make_error_code(std::errc::permission_denied)}};
    const struct {
        LaneEvent event;
        const RecordFaults* faults;
        bool installed;
        std::optional<std::string> message;
    } cases[] = {
        {LaneEvent::Start, &denied, false, floppy},
        {LaneEvent::LevelStart, &gone, false, floppy},
        {LaneEvent::Check, &denied, false, std::nullopt},
        {LaneEvent::MenuReturn, &denied, false, std::nullopt},
        {LaneEvent::Check, &denied, true,
         "記録をのこすフォルダに書きこめません。\r先生に知らせてください。\r/srv/kiroku"},
        {LaneEvent::MenuReturn, &full, true,
         "記録をのこすフォルダがいっぱいです。\r先生に知らせてください。\r/srv/kiroku"},
        {LaneEvent::Start, &gone, true,
         "記録をのこすフォルダが見つかりません。\r先生に知らせてください。\r/srv/kiroku"},
        {LaneEvent::Check, &notedThenFull, true,
         "記録をのこすフォルダがいっぱいです。\r先生に知らせてください。\r/srv/kiroku"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureMessage(c.event, *c.faults, c.installed), c.message)
            << eventName(c.event) << (c.installed ? ", installed" : "");

    // A file that is there but refuses is named itself.
    TempFolder folder("lane-message");
    const fs::path file = folder.path() / "T.REC";
    std::ofstream(file) << "";
    const RecordFaults refused{{RecordFault::Step::Open, file, std::make_error_code(std::errc::permission_denied)}};
    EXPECT_EQ(failureMessage(LaneEvent::Check, refused, true),
              "記録のファイルに書きこめません。\r先生に知らせてください。\r" + utf8FromPath(file));
}

// A failure's result: the message, and whether it offers the way back to the name panel, which
// only an installed drill does, for a folder found on another file system than at Start.
TEST(LaneRecordFailure, OffersTheWayBackForAFolderThatMoved)
{
    const std::string gone = "記録をのこすフォルダが見つかりません。\r先生に知らせてください。\r/srv/kiroku";
    const std::string question = "\r\r名前の画面にもどりますか？";
    const RecordFaults moved{
        {RecordFault::Step::Moved, "/srv/kiroku/T.REC", std::make_error_code(std::errc::no_such_device)}};
    const RecordFaults missing{
        {RecordFault::Step::Open, "/srv/kiroku/T.REC", std::make_error_code(std::errc::no_such_file_or_directory)}};
    const RecordFaults unmounted{
        {RecordFault::Step::Unmounted, "/srv/kiroku/T.REC", std::make_error_code(std::errc::no_such_device)}};
    const struct {
        LaneEvent event;
        const RecordFaults* faults;
        bool installed;
        std::optional<std::string> message;
        bool offersWayBack;
    } cases[] = {
        {LaneEvent::Check, &moved, true, gone + question, true},
        {LaneEvent::MenuReturn, &moved, true, gone + question, true},
        {LaneEvent::LevelStart, &moved, true, gone + question, true},
        {LaneEvent::Check, &missing, true, gone, false},
        {LaneEvent::Start, &unmounted, true, gone, false},
        {LaneEvent::Check, &moved, false, std::nullopt, false},
        {LaneEvent::LevelStart, &moved, false, "データ記録用フロッピーディスクをセットしてください。", false},
    };
    for (const auto& c : cases) {
        const RecordFailure failure = recordFailure(c.event, *c.faults, c.installed);
        EXPECT_EQ(failure.message, c.message) << eventName(c.event) << (c.installed ? ", installed" : "");
        EXPECT_EQ(failure.offersWayBack, c.offersWayBack) << eventName(c.event);
    }
}

// Settings places that cannot be read, at a Start: an installed drill names each and refuses the
// Start while the record folders are unknown; a copied drill says nothing and starts.
TEST(LaneSettingsAtStart, NamesTheUnreadablePlacesAndRefusesWithoutFolders)
{
    const UnreadableSettings scaleOnly{"/etc/miruteka/RECDRV.DAT", std::make_error_code(std::errc::permission_denied),
                                       false, true};
    const UnreadableSettings folders{"/home/t/.config/miruteka/RECDRV.DAT", std::make_error_code(std::errc::io_error),
                                     true, false};
    const std::string heading = "設定ファイルを読めません。\r先生に知らせてください。";
    const std::string scaleLine = "\r/etc/miruteka/RECDRV.DAT (読む権限がありません)";
    const std::string foldersLine =
        "\r/home/t/.config/miruteka/RECDRV.DAT (" + std::make_error_code(std::errc::io_error).message() + ")";
    const struct {
        const char* what;
        bool installed;
        std::vector<UnreadableSettings> unreadable;
        std::optional<std::string> message;
        bool mayStart;
    } cases[] = {
        {"all read", true, {}, std::nullopt, true},
        {"a copied drill", false, {folders}, std::nullopt, true},
        {"the scale unknown", true, {scaleOnly}, heading + scaleLine, true},
        {"the folders unknown", true, {scaleOnly, folders}, heading + scaleLine + foldersLine, false},
    };
    for (const auto& c : cases) {
        const SettingsAtStart answer = settingsAtStart(c.installed, c.unreadable);
        EXPECT_EQ(answer.message, c.message) << c.what;
        EXPECT_EQ(answer.mayStart, c.mayStart) << c.what;
    }
}
