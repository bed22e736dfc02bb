// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/record_reading.h"

#include "records/cp932.h"
#include "records/record_folder.h"
#include "records/record_lines.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <optional>
#include <utility>
#include <variant>

namespace report {

namespace {

using namespace std::chrono;

constexpr std::int32_t kSecondsPerDay = 24 * 60 * 60;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // what a byte that is not code page 932 became
// Far beyond any line the drill writes (about 40 bytes); the fields must fit their 16-bit lengths.
constexpr std::size_t kLongestLine = 4096;

static_assert(sizeof(ProblemEntry) == 12);

// The fixed parts of every line kind, taken from the drill's own writers so that reading and
// writing share one format.
struct LineFormats {
    std::string headerStart;    // ミルテカ '
    std::string levelTag;       // レベル
    std::string levelStartTail; // ,'スタート','
    std::string menuReturnTail; // ,'メニューへもどる','
    std::string rightMark;      // ○
    std::string wrongMark;      // ×
    static constexpr std::string_view kEnd = "'";

    LineFormats()
    {
        headerStart = withoutEnd(headerLine(""));
        const std::string levelStart = withoutEnd(levelStartLine(1, ""));
        const std::size_t digits = levelStart.find("01");
        levelTag = levelStart.substr(0, digits);
        levelStartTail = levelStart.substr(digits + 2);
        menuReturnTail = withoutEnd(menuReturnLine("")).substr(digits + 2);
        rightMark = markIn(answerLine("", "", true, 0, 0));
        wrongMark = markIn(answerLine("", "", false, 0, 0));
    }

private:
    static std::string withoutEnd(const std::string& line) { return line.substr(0, line.size() - kEnd.size()); }
    // The mark of "'','',○,0,0'".
    static std::string markIn(const std::string& line)
    {
        const std::size_t start = line.rfind("',") + 2;
        return line.substr(start, line.find(',', start) - start);
    }
};

const LineFormats& formats()
{
    static const LineFormats instance;
    return instance;
}

struct HeaderLine {
    std::string_view name;
};
struct LevelStartLine {
    int level;
    std::int32_t second; // time of day
};
struct MenuReturnLine {
    std::int32_t second;
};
struct AnswerLine {
    std::string_view problem;
    std::string_view typed;
    bool right;
    std::int32_t total; // seconds since the level started
    std::int32_t spent; // seconds since the problem was shown
};
using Line = std::variant<std::monostate, HeaderLine, LevelStartLine, MenuReturnLine, AnswerLine>;

std::int64_t floorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> number(std::string_view digits, std::size_t maxDigits)
{
    if (!isDigits(digits) || digits.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// "hh:mm:ss" on a 24-hour clock, as seconds since midnight.
std::optional<std::int32_t> timeOfDay(std::string_view text)
{
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return std::nullopt;
    const auto hour = number(text.substr(0, 2), 2), minute = number(text.substr(3, 2), 2),
               second = number(text.substr(6, 2), 2);
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return *hour * 3600 + *minute * 60 + *second;
}

// The time field at the end of a level-start or menu-return line: what follows prefix, up to
// the closing quote.
std::optional<std::int32_t> closingTime(std::string_view line, std::size_t prefix)
{
    if (!line.ends_with(LineFormats::kEnd))
        return std::nullopt;
    return timeOfDay(line.substr(prefix, line.size() - prefix - LineFormats::kEnd.size()));
}

// '<problem>','<typed>',<mark>,<total>,<spent>'  The problem never holds a quote; the typed
// answer is read up to the fields at the end, which are found from the back.
std::optional<AnswerLine> answerOf(std::string_view line)
{
    const LineFormats& f = formats();
    if (!line.starts_with('\'') || !line.ends_with(LineFormats::kEnd))
        return std::nullopt;
    std::string_view rest = line.substr(1, line.size() - 2);
    const std::size_t spentComma = rest.rfind(',');
    if (spentComma == std::string_view::npos)
        return std::nullopt;
    const std::size_t totalComma = rest.rfind(',', spentComma - (spentComma > 0 ? 1 : 0));
    if (totalComma == std::string_view::npos || totalComma == spentComma)
        return std::nullopt;
    const std::string_view spentText = rest.substr(spentComma + 1);
    const std::string_view totalText = rest.substr(totalComma + 1, spentComma - totalComma - 1);
    rest = rest.substr(0, totalComma);
    bool right = false;
    if (rest.ends_with("'," + f.rightMark))
        right = true;
    else if (!rest.ends_with("'," + f.wrongMark))
        return std::nullopt;
    rest = rest.substr(0, rest.size() - 2 - (right ? f.rightMark : f.wrongMark).size());
    const std::size_t between = rest.find("','");
    if (between == std::string_view::npos)
        return std::nullopt;
    const std::string_view typed = rest.substr(between + 3);
    if (between > kLongestField || typed.size() > kLongestField)
        return std::nullopt;
    const auto total = number(totalText, 9), spent = number(spentText, 9);
    if (!total || !spent || *total >= kSecondsPerDay || *spent >= kSecondsPerDay)
        return std::nullopt;
    // The drill writes the problem as drawn followed by one blank.
    std::string_view problem = rest.substr(0, between);
    if (problem.ends_with(' '))
        problem.remove_suffix(1);
    return AnswerLine{problem, typed, right, secondsAcrossMidnight(*total), secondsAcrossMidnight(*spent)};
}

Line lineOf(std::string_view line)
{
    const LineFormats& f = formats();
    if (line.starts_with(f.headerStart)) {
        if (!line.ends_with(LineFormats::kEnd) || line.size() < f.headerStart.size() + LineFormats::kEnd.size())
            return {};
        return HeaderLine{line.substr(f.headerStart.size(), line.size() - f.headerStart.size() - 1)};
    }
    if (line.starts_with(f.levelTag)) {
        const std::string_view afterTag = line.substr(f.levelTag.size());
        const auto level = afterTag.size() >= 2 ? number(afterTag.substr(0, 2), 2) : std::nullopt;
        if (!level)
            return {};
        const std::string_view afterLevel = afterTag.substr(2);
        const std::size_t prefix = line.size() - afterLevel.size();
        if (afterLevel.starts_with(f.levelStartTail) && *level >= 1 && *level <= 10) {
            if (const auto second = closingTime(line, prefix + f.levelStartTail.size()))
                return LevelStartLine{*level, *second};
        } else if (afterLevel.starts_with(f.menuReturnTail)) {
            // The level in a menu-return line is always that of level 1: it says nothing.
            if (const auto second = closingTime(line, prefix + f.menuReturnTail.size()))
                return MenuReturnLine{*second};
        }
        return {};
    }
    if (const auto answer = answerOf(line))
        return *answer;
    return {};
}

// A problem being answered: its text, the answers so far, and when it was shown.
struct OpenProblem {
    std::string text;
    std::vector<std::string> answers;
    std::int32_t shownAt = 0; // seconds since its level started
};

// One lane that wrote into the file: from its header line (a second Start under the same name
// in the same minute shares the file), or made up for lines that come before any header.
struct Lane {
    std::uint32_t pupilStart = 0;
    std::uint16_t pupilLength = 0;
    bool inLevel = false;
    int level = 0;
    std::int64_t levelStart = 0; // seconds since midnight of the file's first day
    std::int32_t lastTotal = 0;  // the last answer's seconds since the level started
    std::int64_t lastActive = 0; // seconds since midnight of the file's first day
    std::optional<OpenProblem> open;
    std::vector<ProblemEntry> setProblems;
    bool returnPending = false; // a menu return that may be this lane's (see Reader::menuReturn)
};

// Takes at most 65535 bytes of a field: a longer line is never read as a record line.
std::uint16_t length16(std::size_t length) { return static_cast<std::uint16_t>(std::min<std::size_t>(length, 65535)); }

// What a reading's views lie in, when it was read from the file itself.
struct ReadingStorage {
    std::string text;
    std::vector<SetEntry> sets;
    std::vector<ProblemEntry> problems;
    std::vector<StartEntry> starts;
    FileIssues issues;
};

// Reads the lines of one file in order, keeping the state of every lane that wrote into it.
class Reader {
public:
    Reader(ReadingStorage& file, std::string_view fallbackPupil, sys_days firstDay,
           std::optional<std::int32_t> startSecond)
        : file_(file), fallbackPupil_(fallbackPupil), firstDay_(firstDay), clock_(startSecond.value_or(0)),
          clockSet_(startSecond.has_value())
    {
    }

    void take(std::string_view line)
    {
        ++lineNumber_;
        if (line.empty())
            return; // holds nothing to leave out
        if (line.find(kReplacementCharacter) != std::string_view::npos) {
            unread(file_.issues.brokenBytes);
            previousRight_ = nullptr;
            return;
        }
        const Line parsed = line.size() > kLongestLine ? Line{} : lineOf(line);
        Lane* const previousRight = std::exchange(previousRight_, nullptr);
        drillLines_ += !std::holds_alternative<std::monostate>(parsed);
        if (const auto* header = std::get_if<HeaderLine>(&parsed)) {
            settlePendingReturn();
            started(addLane(header->name));
        } else if (const auto* start = std::get_if<LevelStartLine>(&parsed)) {
            levelStart(*start);
        } else if (const auto* menu = std::get_if<MenuReturnLine>(&parsed)) {
            menuReturn(*menu, previousRight);
        } else if (const auto* answer = std::get_if<AnswerLine>(&parsed)) {
            this->answer(*answer);
        } else {
            unread(file_.issues.unknownLines);
        }
    }

    // The lanes at a level now: called instead of finish, once the lines are taken.
    std::vector<LaneAtWork> atWork()
    {
        settlePendingReturn();
        const std::int64_t firstDay = std::int64_t(firstDay_.time_since_epoch().count()) * kSecondsPerDay;
        std::vector<LaneAtWork> lanes;
        for (const Lane& lane : lanes_) {
            if (!lane.inLevel)
                continue;
            LaneAtWork& work = lanes.emplace_back();
            work.pupil = file_.text.substr(lane.pupilStart, lane.pupilLength);
            work.level = lane.level;
            work.levelStart = firstDay + lane.levelStart;
            // With no problem open, the next one showed with the last answer.
            work.problemShown = work.levelStart + (lane.open ? lane.open->shownAt : lane.lastTotal);
            work.lastLine = firstDay + lane.lastActive;
            for (const ProblemEntry& problem : lane.setProblems)
                if (problem.outcome != Mark::Unfinished)
                    work.done.push_back(problem.outcome);
            work.wrongTries = lane.open ? int(lane.open->answers.size()) : 0;
        }
        return lanes;
    }

    // Whether any line read was one the drill writes.
    bool readDrillLines() const { return drillLines_ > 0; }

    void finish()
    {
        settlePendingReturn();
        for (Lane& lane : lanes_)
            leaveLevel(lane);
        std::stable_sort(file_.sets.begin(), file_.sets.end(), [](const SetEntry& a, const SetEntry& b) {
            return std::pair(a.day, a.startSecond) < std::pair(b.day, b.startSecond);
        });
    }

private:
    // Counts the line as left out, and notes its number among the first few.
    void unread(std::uint32_t& count)
    {
        ++count;
        for (std::uint32_t& number : file_.issues.firstUnreadLines)
            if (number == 0) {
                number = lineNumber_;
                break;
            }
    }

    Lane& addLane(std::string_view pupil)
    {
        Lane& lane = lanes_.emplace_back();
        lane.pupilStart = static_cast<std::uint32_t>(file_.text.size());
        lane.pupilLength = length16(pupil.size());
        file_.text += pupil.substr(0, lane.pupilLength);
        lane.lastActive = clock_;
        return lane;
    }

    // A header line: the pupil started, at the time the lines so far tell.
    void started(const Lane& lane)
    {
        const std::int64_t day = floorDivide(clock_, kSecondsPerDay);
        StartEntry& start = file_.starts.emplace_back();
        start.day = static_cast<std::int32_t>((firstDay_ + days(day)).time_since_epoch().count());
        start.second = static_cast<std::int32_t>(clock_ - day * kSecondsPerDay);
        start.pupilStart = lane.pupilStart;
        start.pupilLength = lane.pupilLength;
    }

    // Lines before any header: a lane named after the file.
    Lane& laneWithoutHeader()
    {
        file_.issues.noHeader = true;
        return addLane(fallbackPupil_);
    }

    // A time of day as seconds since midnight of the file's first day: the day that puts it
    // nearest the last time seen, so that a set across midnight moves on to the next day.
    std::int64_t absolute(std::int32_t second)
    {
        if (!clockSet_) {
            clockSet_ = true;
            clock_ = second;
        }
        return second + floorDivide(clock_ - second + kSecondsPerDay / 2, kSecondsPerDay) * kSecondsPerDay;
    }

    void advanceClock(std::int64_t time) { clock_ = std::max(clock_, time); }

    void levelStart(const LevelStartLine& line)
    {
        settlePendingReturn();
        const std::int64_t time = absolute(line.second);
        advanceClock(time);
        // A free lane starts the level; lanes at the level menu are alike, so the first will do.
        // With none free, a menu-return line went missing: the lane idle longest left its level.
        Lane* lane = nullptr;
        for (Lane& candidate : lanes_)
            if (!candidate.inLevel) {
                lane = &candidate;
                break;
            }
        if (!lane && !lanes_.empty())
            lane = &*std::min_element(lanes_.begin(), lanes_.end(),
                                      [](const Lane& a, const Lane& b) { return a.lastActive < b.lastActive; });
        if (!lane)
            lane = &laneWithoutHeader();
        leaveLevel(*lane);
        lane->inLevel = true;
        lane->level = line.level;
        lane->levelStart = time;
        lane->lastTotal = 0;
        lane->lastActive = time;
    }

    // A menu return belongs to a lane in a level. With two or more, it is the lane whose ○ came
    // just before, since the end of a set writes both lines in one go; otherwise the lines that
    // follow tell: the lane that goes on answering did not leave. Until then it is pending.
    void menuReturn(const MenuReturnLine& line, Lane* previousRight)
    {
        settlePendingReturn();
        const std::int64_t time = absolute(line.second);
        advanceClock(time);
        std::vector<Lane*> candidates;
        for (Lane& lane : lanes_)
            if (lane.inLevel)
                candidates.push_back(&lane);
        if (candidates.empty())
            return; // no level to leave: changes no figure
        if (candidates.size() == 1 || (previousRight && previousRight->inLevel)) {
            Lane& leaving = candidates.size() == 1 ? *candidates.front() : *previousRight;
            leaving.lastActive = std::max(leaving.lastActive, time);
            leaveLevel(leaving);
            return;
        }
        for (Lane* lane : candidates)
            lane->returnPending = true;
    }

    // An answer line goes to the lane in a level that it fits best: the lane whose problem it
    // continues; else a lane with no problem open whose last answer came before this problem was
    // shown; else any lane that was at the level long enough. Among several, the one whose
    // level start puts the line nearest after the last time seen.
    void answer(const AnswerLine& line)
    {
        const std::int32_t shownAt = line.total - line.spent;
        // The best lane of each kind: [0] continues its problem, [1] has none open and answered
        // last before this problem was shown, [2] is in a level at all. A lane of a better kind
        // is one of the worse kinds too.
        std::array<Lane*, 3> best{};
        std::array<std::int64_t, 3> bestCost{};
        for (Lane& lane : lanes_) {
            if (!lane.inLevel || line.total < lane.lastTotal)
                continue;
            const std::size_t kind = lane.open
                                         ? (lane.open->text == line.problem && lane.open->shownAt == shownAt ? 0 : 2)
                                         : (shownAt >= lane.lastTotal ? 1 : 2);
            const std::int64_t cost = timeCost(lane, line.total);
            for (std::size_t k = kind; k < best.size(); ++k)
                if (!best[k] || cost < bestCost[k]) {
                    best[k] = &lane;
                    bestCost[k] = cost;
                }
        }
        Lane* const lane = best[0] ? best[0] : best[1] ? best[1] : best[2];
        if (!lane) {
            unread(file_.issues.unplacedLines);
            return;
        }
        if (lane->returnPending)
            stayed(*lane);
        record(*lane, line, shownAt);
    }

    // How far the line's time, by this lane's level start, lies after the last time seen; a line
    // earlier than the lines before it is hardly possible.
    std::int64_t timeCost(const Lane& lane, std::int32_t total) const
    {
        const std::int64_t gap = lane.levelStart + total - clock_;
        return gap >= -1 ? gap : -gap * 1000;
    }

    void record(Lane& lane, const AnswerLine& line, std::int32_t shownAt)
    {
        if (lane.open && !(lane.open->text == line.problem && lane.open->shownAt == shownAt))
            closeProblem(lane, Mark::Unfinished, lastSpentOf(lane));
        if (!lane.open)
            lane.open = OpenProblem{std::string(line.problem), {}, shownAt};
        lane.open->answers.emplace_back(line.typed);
        lane.lastTotal = line.total;
        lane.lastActive = lane.levelStart + line.total;
        advanceClock(lane.lastActive);
        if (line.right) {
            closeProblem(lane, lane.open->answers.size() == 1 ? Mark::RightFirst : Mark::RightLater, line.spent);
            previousRight_ = &lane;
        } else if (lane.open->answers.size() == kTriesPerProblem) {
            closeProblem(lane, Mark::GivenUp, line.spent);
        }
    }

    // A lane kept answering after a pending menu return: it did not leave. Once one candidate is
    // left, that one did.
    void stayed(Lane& lane)
    {
        lane.returnPending = false;
        Lane* last = nullptr;
        int pending = 0;
        for (Lane& other : lanes_)
            if (other.returnPending) {
                ++pending;
                last = &other;
            }
        if (pending == 1) {
            last->returnPending = false;
            leaveLevel(*last);
        }
    }

    // Nothing more tells which lane left: the first of them.
    void settlePendingReturn()
    {
        Lane* leaving = nullptr;
        for (Lane& lane : lanes_)
            if (lane.returnPending) {
                lane.returnPending = false;
                if (!leaving)
                    leaving = &lane;
            }
        if (leaving)
            leaveLevel(*leaving);
    }

    void closeProblem(Lane& lane, Mark outcome, std::int32_t seconds)
    {
        OpenProblem& open = *lane.open;
        ProblemEntry entry;
        entry.textStart = static_cast<std::uint32_t>(file_.text.size());
        // Fields are at most kLongestField bytes (answerOf) and seconds at most half a day.
        entry.textLength = static_cast<std::uint8_t>(open.text.size());
        file_.text += open.text;
        for (std::size_t i = 0; i < open.answers.size(); ++i) {
            entry.answerLengths[i] = static_cast<std::uint8_t>(open.answers[i].size());
            file_.text += open.answers[i];
        }
        entry.tries = static_cast<std::uint8_t>(open.answers.size());
        entry.seconds = static_cast<std::uint16_t>(seconds);
        entry.outcome = outcome;
        lane.setProblems.push_back(entry);
        lane.open.reset();
    }

    void leaveLevel(Lane& lane)
    {
        if (!lane.inLevel)
            return;
        if (lane.open)
            closeProblem(lane, Mark::Unfinished, lastSpentOf(lane));
        lane.inLevel = false;
        if (lane.setProblems.empty())
            return;
        SetEntry set;
        const std::int64_t day = floorDivide(lane.levelStart, kSecondsPerDay);
        set.day = static_cast<std::int32_t>((firstDay_ + days(day)).time_since_epoch().count());
        set.startSecond = static_cast<std::int32_t>(lane.levelStart - day * kSecondsPerDay);
        set.pupilStart = lane.pupilStart;
        set.pupilLength = lane.pupilLength;
        set.level = static_cast<std::uint8_t>(lane.level);
        set.daysToEnd = static_cast<std::uint8_t>(
            std::clamp<std::int64_t>(floorDivide(lane.lastActive, kSecondsPerDay) - day, 0, 255));
        set.firstProblem = static_cast<std::uint32_t>(file_.problems.size());
        set.problemCount = static_cast<std::uint32_t>(lane.setProblems.size());
        file_.problems.insert(file_.problems.end(), lane.setProblems.begin(), lane.setProblems.end());
        file_.sets.push_back(set);
        lane.setProblems.clear();
    }

    // An open problem's seconds: those of its last answer line.
    static std::int32_t lastSpentOf(const Lane& lane) { return lane.lastTotal - lane.open->shownAt; }

    ReadingStorage& file_;
    std::string_view fallbackPupil_;
    sys_days firstDay_;
    std::deque<Lane> lanes_; // a deque: lanes stay where they are while more are added
    std::int64_t clock_;     // the latest time the lines so far tell, in seconds since midnight of the first day
    bool clockSet_;
    Lane* previousRight_ = nullptr; // the lane of a ○ on the line just before
    std::uint32_t lineNumber_ = 0;  // of the line being read, from 1
    std::uint32_t drillLines_ = 0;  // lines of a kind the drill writes
};

constexpr std::size_t kExtensionLength = 4; // .rec, in any letter case

} // namespace

std::string_view RecordFile::answer(const ProblemEntry& problem, int index) const
{
    std::size_t start = problem.textStart + problem.textLength;
    for (int i = 0; i < index; ++i)
        start += problem.answerLengths[static_cast<std::size_t>(i)];
    return {text.data() + start, problem.answerLengths[static_cast<std::size_t>(index)]};
}

std::optional<RecordFileName> parseRecordFileName(std::string_view fileName)
{
    // <name>_mmdd_hhmm.rec
    if (!isRecordFileName(fileName))
        return std::nullopt;
    const std::string_view stem = fileName.substr(0, fileName.size() - kExtensionLength);
    if (stem.size() < 10 || stem[stem.size() - 5] != '_' || stem[stem.size() - 10] != '_')
        return std::nullopt;
    const std::string_view date = stem.substr(stem.size() - 9, 4), time = stem.substr(stem.size() - 4);
    const auto month = number(date.substr(0, 2), 2), day = number(date.substr(2), 2);
    const auto hour = number(time.substr(0, 2), 2), minute = number(time.substr(2), 2);
    if (!month || !day || !hour || !minute || *month < 1 || *month > 12 || *day < 1 ||
        *day > static_cast<int>(static_cast<unsigned>((year(2000) / *month / last).day())) || *hour > 23 ||
        *minute > 59)
        return std::nullopt;
    return RecordFileName{stem.substr(0, stem.size() - 10), static_cast<unsigned>(*month), static_cast<unsigned>(*day),
                          static_cast<unsigned>(*hour), static_cast<unsigned>(*minute)};
}

year_month_day dateOnOrBefore(unsigned month, unsigned day, year_month_day latest)
{
    for (int back = 0; back <= 8; ++back) {
        const year_month_day date{latest.year() - years(back), std::chrono::month(month), std::chrono::day(day)};
        if (date.ok() && sys_days(date) <= sys_days(latest))
            return date;
    }
    return latest;
}

std::int32_t secondsAcrossMidnight(std::int32_t written)
{
    return written > kSecondsPerDay / 2 ? kSecondsPerDay - written : written;
}

namespace {

// The bytes up to the end of the last line: with LastLine::Waits, what follows it is a line still
// being written. CR, LF and CR LF each end a line.
std::string_view linesToRead(std::string_view bytes, LastLine lastLine)
{
    if (lastLine == LastLine::IsRead)
        return bytes;
    const std::size_t lastEnd = bytes.find_last_of("\r\n");
    return lastEnd == std::string_view::npos ? std::string_view() : bytes.substr(0, lastEnd + 1);
}

// Calls take(line) for each line of text, which ends at CR LF, CR or LF; the last line may lack
// its end.
template <typename Take> void forEachLine(std::string_view text, Take take)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            take(text.substr(start));
            return;
        }
        take(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

// Whether the bytes are UTF-8 with at least one character beyond ASCII, as an editor saves text.
// Code page 932 text is hardly ever that: its double-byte characters break the UTF-8 sequences.
bool isUtf8Text(std::string_view bytes)
{
    bool beyondAscii = false;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || at + length > bytes.size())
            return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80)
                return false;
        beyondAscii = beyondAscii || length > 1;
        at += length;
    }
    return beyondAscii;
}

// A file that holds lines, none of which the drill writes, is no record file: it is left out
// whole, with what it seems to be, rather than line by line.
void leaveOutNonRecords(ReadingStorage& file, std::string_view bytes)
{
    file.issues.trouble = bytes.find('\0') != std::string_view::npos ? FileTrouble::Binary
                          : isUtf8Text(bytes)                        ? FileTrouble::Utf8Text
                                                                     : FileTrouble::NotRecords;
    file.issues.brokenBytes = file.issues.unknownLines = file.issues.unplacedLines = 0;
    file.issues.firstUnreadLines = {};
    file.issues.noHeader = false;
    file.text.clear();
    file.sets.clear();
    file.problems.clear();
    file.starts.clear();
}

// Feeds a file's lines to a reader, then hands it to done.
template <typename Done>
auto readLines(ReadingStorage& file, std::string_view fileName, std::string_view bytes, year_month_day modified,
               LastLine lastLine, Done done)
{
    file.issues.empty = bytes.empty();
    const std::optional<RecordFileName> name = parseRecordFileName(fileName);
    file.issues.undated = !name;
    const year_month_day firstDay = name ? dateOnOrBefore(name->month, name->day, modified) : modified;
    std::optional<std::int32_t> startSecond;
    if (name)
        startSecond = static_cast<std::int32_t>(name->hour * 3600 + name->minute * 60);
    std::string_view fallbackPupil = name ? name->namePart : fileName.substr(0, fileName.rfind('.'));

    const std::string_view lines = linesToRead(bytes, lastLine);
    file.issues.lastLineWaiting = lines.size() < bytes.size();
    // CR and LF never occur inside a double-byte character of code page 932, so the lines of the
    // decoded text are the decoded lines of the file.
    const std::string decoded = fromCp932(lines);
    Reader reader(file, fallbackPupil, sys_days(firstDay), startSecond);
    forEachLine(decoded, [&reader](std::string_view line) { reader.take(line); });
    const bool noRecords = !lines.empty() && !reader.readDrillLines();
    auto result = done(reader);
    if (noRecords)
        leaveOutNonRecords(file, bytes);
    return result;
}

} // namespace

RecordFile readRecordFile(std::string_view fileName, std::string_view bytes, year_month_day modified, LastLine lastLine)
{
    auto storage = std::make_shared<ReadingStorage>();
    ReadingStorage& file = *storage;
    readLines(file, fileName, bytes, modified, lastLine, [](Reader& reader) {
        reader.finish();
        return 0;
    });
    // Exactly the room they need: a school's readings stay in memory together.
    file.text.shrink_to_fit();
    file.sets.shrink_to_fit();
    file.problems.shrink_to_fit();
    file.starts.shrink_to_fit();
    return RecordFile{file.text, file.sets, file.problems, file.starts, file.issues, std::move(storage)};
}

std::vector<LaneAtWork> lanesAtWork(std::string_view fileName, std::string_view bytes, year_month_day modified,
                                    LastLine lastLine)
{
    ReadingStorage file;
    std::vector<LaneAtWork> lanes =
        readLines(file, fileName, bytes, modified, lastLine, [](Reader& reader) { return reader.atWork(); });
    if (file.issues.unreadable())
        lanes.clear();
    return lanes;
}

} // namespace report
