#include "report/figures.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace report {

namespace {

bool isDone(const ProblemEntry& problem) { return problem.outcome != Outcome::Unfinished; }
bool isMissed(const ProblemEntry& problem) { return isDone(problem) && problem.outcome != Outcome::RightFirst; }

// Figures of problems done, gathered one problem at a time.
struct Tally {
    LevelFigures figures;
    std::vector<std::int32_t> seconds;

    void add(const ProblemEntry& problem)
    {
        if (!isDone(problem))
            return;
        ++figures.done;
        figures.rightFirst += problem.outcome == Outcome::RightFirst;
        figures.givenUp += problem.outcome == Outcome::GivenUp;
        seconds.push_back(problem.seconds);
    }
    LevelFigures finish()
    {
        figures.medianSeconds = median(seconds);
        seconds = {};
        return figures;
    }
};

// Calls take(file, set) for every set the filter admits.
template <typename Take> void forEachSet(const std::vector<FolderFile>& files, const Filter& filter, Take take)
{
    for (const FolderFile& file : files)
        for (const SetEntry& set : file.reading.sets)
            if (filter.admits(set))
                take(file.reading, set);
}

bool moreMissed(const ProblemCount& a, const ProblemCount& b)
{
    if (a.missed != b.missed)
        return a.missed > b.missed;
    // The larger share missed: a.missed / a.done > b.missed / b.done.
    if (std::uint64_t(a.missed) * b.done != std::uint64_t(b.missed) * a.done)
        return std::uint64_t(a.missed) * b.done > std::uint64_t(b.missed) * a.done;
    return std::tie(a.level, a.text) < std::tie(b.level, b.text);
}

// The problems missed most among those of the sets take() is given, per level. Counts the misses
// first and then how often only the missed problems were done, so that the problems never missed
// (most of them) need no counting.
template <typename ForEachSet>
std::array<std::vector<ProblemCount>, kLevels + 1> missedMost(ForEachSet forEachAdmittedSet, std::size_t limit)
{
    std::array<std::unordered_map<std::string_view, ProblemCount>, kLevels + 1> counts;
    forEachAdmittedSet([&](const RecordFile& reading, const SetEntry& set) {
        for (const ProblemEntry& problem : reading.problemsOf(set))
            if (isMissed(problem))
                ++counts[set.level][reading.problemText(problem)].missed;
    });
    forEachAdmittedSet([&](const RecordFile& reading, const SetEntry& set) {
        auto& level = counts[set.level];
        if (level.empty())
            return;
        for (const ProblemEntry& problem : reading.problemsOf(set)) {
            if (!isDone(problem))
                continue;
            const auto found = level.find(reading.problemText(problem));
            if (found != level.end())
                ++found->second.done;
        }
    });
    std::array<std::vector<ProblemCount>, kLevels + 1> most;
    for (int level = 1; level <= kLevels; ++level) {
        std::vector<ProblemCount>& list = most[static_cast<std::size_t>(level)];
        for (auto& [text, count] : counts[static_cast<std::size_t>(level)]) {
            count.text = std::string(text);
            count.level = level;
            list.push_back(std::move(count));
        }
        const std::size_t kept = std::min(limit, list.size());
        std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kept), list.end(), moreMissed);
        list.resize(kept);
    }
    return most;
}

// One set and the reading it belongs to.
struct SetRef {
    const RecordFile* reading;
    const SetEntry* set;
};

PupilReport reportOf(std::string name, const std::vector<SetRef>& sets, std::size_t missedLimit)
{
    PupilReport report;
    report.name = std::move(name);
    std::array<std::map<std::int32_t, Tally>, kLevels + 1> byDay;
    for (const SetRef& ref : sets) {
        Tally& tally = byDay[ref.set->level][ref.set->day];
        SetLine line{ref.set->day, ref.set->startSecond, ref.set->level, {}, 0};
        for (const ProblemEntry& problem : ref.reading->problemsOf(*ref.set)) {
            tally.add(problem);
            line.marks += markOf(problem.outcome);
            line.unfinished += !isDone(problem);
        }
        report.sets.push_back(std::move(line));
    }
    for (int level = 1; level <= kLevels; ++level)
        for (auto& [day, tally] : byDay[static_cast<std::size_t>(level)])
            if (tally.figures.done > 0)
                report.days[static_cast<std::size_t>(level)].push_back({day, tally.finish()});
    std::stable_sort(report.sets.begin(), report.sets.end(), [](const SetLine& a, const SetLine& b) {
        return std::pair(a.day, a.startSecond) < std::pair(b.day, b.startSecond);
    });
    auto perLevel = missedMost(
        [&](auto take) {
            for (const SetRef& ref : sets)
                take(*ref.reading, *ref.set);
        },
        missedLimit);
    for (auto& list : perLevel)
        report.missedMost.insert(report.missedMost.end(), std::make_move_iterator(list.begin()),
                                 std::make_move_iterator(list.end()));
    const std::size_t kept = std::min(missedLimit, report.missedMost.size());
    std::partial_sort(report.missedMost.begin(), report.missedMost.begin() + static_cast<std::ptrdiff_t>(kept),
                      report.missedMost.end(), moreMissed);
    report.missedMost.resize(kept);
    return report;
}

} // namespace

double median(std::vector<std::int32_t>& values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    const std::int32_t below = *std::max_element(values.begin(), middle);
    return (double(below) + double(*middle)) / 2;
}

std::vector<PupilRow> classTable(const std::vector<FolderFile>& files, const Filter& filter)
{
    struct Pupil {
        std::int32_t lastDay = 0;
        std::array<Tally, kLevels + 1> levels;
    };
    std::unordered_map<std::string_view, Pupil> pupils;
    forEachSet(files, filter, [&](const RecordFile& reading, const SetEntry& set) {
        Pupil& pupil = pupils[reading.pupil(set)];
        pupil.lastDay = std::max(pupil.lastDay, set.day);
        Tally& tally = pupil.levels[set.level];
        for (const ProblemEntry& problem : reading.problemsOf(set))
            tally.add(problem);
    });
    std::vector<PupilRow> rows;
    rows.reserve(pupils.size());
    for (auto& [name, pupil] : pupils) {
        PupilRow& row = rows.emplace_back();
        row.name = std::string(name);
        row.lastDay = pupil.lastDay;
        for (int level = 1; level <= kLevels; ++level)
            row.levels[static_cast<std::size_t>(level)] = pupil.levels[static_cast<std::size_t>(level)].finish();
    }
    std::sort(rows.begin(), rows.end(), [](const PupilRow& a, const PupilRow& b) { return a.name < b.name; });
    return rows;
}

void sortClassTable(std::vector<PupilRow>& rows, const SortKey& key, bool descending)
{
    std::sort(rows.begin(), rows.end(), [](const PupilRow& a, const PupilRow& b) { return a.name < b.name; });
    const auto value = [&key](const PupilRow& row) -> std::optional<double> {
        switch (key.column) {
        case SortKey::Column::Name: return std::nullopt;
        case SortKey::Column::LastDay: return row.lastDay;
        case SortKey::Column::Level: break;
        }
        const LevelFigures& figures = row.levels[static_cast<std::size_t>(std::clamp(key.level, 1, kLevels))];
        if (figures.done == 0)
            return std::nullopt;
        switch (key.figure) {
        case SortKey::Figure::Done: return figures.done;
        case SortKey::Figure::RightFirstShare: return figures.rightFirstShare();
        case SortKey::Figure::GivenUpShare: return figures.givenUpShare();
        case SortKey::Figure::MedianSeconds: return figures.medianSeconds;
        }
        return std::nullopt;
    };
    if (key.column == SortKey::Column::Name) {
        if (descending)
            std::reverse(rows.begin(), rows.end());
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const PupilRow& a, const PupilRow& b) {
        const auto x = value(a), y = value(b);
        if (!x || !y)
            return x.has_value() && !y.has_value();
        return descending ? *x > *y : *x < *y;
    });
}

PupilReport pupilReport(const std::vector<FolderFile>& files, const std::string& name, const Filter& filter,
                        std::size_t missedLimit)
{
    std::vector<SetRef> sets;
    forEachSet(files, filter, [&](const RecordFile& reading, const SetEntry& set) {
        if (reading.pupil(set) == name)
            sets.push_back({&reading, &set});
    });
    return reportOf(name, sets, missedLimit);
}

std::vector<PupilReport> pupilReports(const std::vector<FolderFile>& files, const Filter& filter,
                                      std::size_t missedLimit)
{
    std::map<std::string_view, std::vector<SetRef>> byPupil;
    forEachSet(files, filter, [&](const RecordFile& reading, const SetEntry& set) {
        byPupil[reading.pupil(set)].push_back({&reading, &set});
    });
    std::vector<PupilReport> reports;
    for (const auto& [name, sets] : byPupil)
        reports.push_back(reportOf(std::string(name), sets, missedLimit));
    return reports;
}

std::array<std::vector<ProblemCount>, kLevels + 1> classMissedMost(const std::vector<FolderFile>& files,
                                                                   const Filter& filter, std::size_t limit)
{
    return missedMost([&](auto take) { forEachSet(files, filter, take); }, limit);
}

ReadingTotals readingTotals(const std::vector<FolderFile>& files)
{
    ReadingTotals totals;
    std::unordered_set<std::string_view> pupils;
    totals.files = files.size();
    for (const FolderFile& file : files) {
        const RecordFile& reading = file.reading;
        totals.problems += reading.problems.size();
        totals.unreadLines += reading.issues.unreadLines();
        totals.unreadFiles += reading.issues.unreadable || reading.issues.empty;
        for (const SetEntry& set : reading.sets)
            pupils.insert(reading.pupil(set));
    }
    totals.pupils = pupils.size();
    return totals;
}

} // namespace report
