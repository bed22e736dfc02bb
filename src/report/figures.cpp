// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/figures.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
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

// Most misses first, then the larger share missed (a.missed / a.done > b.missed / b.done), then
// by text.
template <typename Count> bool moreMissed(const Count& a, const Count& b)
{
    if (a.missed != b.missed)
        return a.missed > b.missed;
    if (std::uint64_t(a.missed) * b.done != std::uint64_t(b.missed) * a.done)
        return std::uint64_t(a.missed) * b.done > std::uint64_t(b.missed) * a.done;
    return a.text < b.text;
}

bool moreMissedAtAnyLevel(const ProblemCount& a, const ProblemCount& b)
{
    if (a.missed != b.missed || std::uint64_t(a.missed) * b.done != std::uint64_t(b.missed) * a.done)
        return moreMissed(a, b);
    return std::tie(a.level, a.text) < std::tie(b.level, b.text);
}

// How often each problem text was done and missed: a table with open addressing, as a school's
// records hold hundreds of thousands of different problems, and a node for each would cost far
// more than the counting.
class ProblemCounter {
public:
    struct Entry {
        std::string_view text; // a free slot has no data
        std::uint32_t done = 0;
        std::uint32_t missed = 0;
    };

    // The entry of text; a new one if insert, else nothing when there is none.
    Entry* find(std::string_view text, bool insert)
    {
        if (slots_.empty()) {
            if (!insert)
                return nullptr;
            slots_.resize(64);
        }
        if (insert && 2 * (used_ + 1) > slots_.size())
            grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::hash<std::string_view>()(text) & mask;; i = (i + 1) & mask) {
            Entry& slot = slots_[i];
            if (slot.text.data() == nullptr) {
                if (!insert)
                    return nullptr;
                ++used_;
                slot.text = text.data() ? text : std::string_view("", 0);
                return &slot;
            }
            if (slot.text == text)
                return &slot;
        }
    }

    bool empty() const { return used_ == 0; }

    // The entries, most missed first, at most limit of them.
    std::vector<Entry> most(std::size_t limit) const
    {
        std::vector<Entry> entries;
        entries.reserve(used_);
        for (const Entry& slot : slots_)
            if (slot.text.data())
                entries.push_back(slot);
        const std::size_t kept = std::min(limit, entries.size());
        std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end(),
                          moreMissed<Entry>);
        entries.resize(kept);
        return entries;
    }

private:
    void grow()
    {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(old.size() * 2, Entry{});
        used_ = 0;
        for (const Entry& entry : old)
            if (entry.text.data())
                *find(entry.text, true) = entry;
    }

    std::vector<Entry> slots_; // a power of two of them, at most half used
    std::size_t used_ = 0;
};

// One set and the reading it belongs to.
struct SetRef {
    const RecordFile* reading;
    const SetEntry* set;
};

// The problems missed most among the sets given, per level: first the misses are counted, then
// how often only the missed problems were done, so that the problems never missed (most of them)
// need no room. A level at a time keeps the table small.
std::array<std::vector<ProblemCount>, kLevels + 1> missedMost(const std::vector<SetRef>& sets, std::size_t limit)
{
    std::array<std::vector<SetRef>, kLevels + 1> byLevel;
    for (const SetRef& ref : sets)
        byLevel[ref.set->level].push_back(ref);
    std::array<std::vector<ProblemCount>, kLevels + 1> most;
    for (int level = 1; level <= kLevels; ++level) {
        ProblemCounter counter;
        const std::vector<SetRef>& levelSets = byLevel[static_cast<std::size_t>(level)];
        for (const SetRef& ref : levelSets)
            for (const ProblemEntry& problem : ref.reading->problemsOf(*ref.set))
                if (isMissed(problem))
                    ++counter.find(ref.reading->problemText(problem), true)->missed;
        if (counter.empty())
            continue;
        for (const SetRef& ref : levelSets)
            for (const ProblemEntry& problem : ref.reading->problemsOf(*ref.set))
                if (isDone(problem))
                    if (ProblemCounter::Entry* entry = counter.find(ref.reading->problemText(problem), false))
                        ++entry->done;
        for (const ProblemCounter::Entry& entry : counter.most(limit))
            most[static_cast<std::size_t>(level)].push_back({std::string(entry.text), level, entry.done, entry.missed});
    }
    return most;
}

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
    auto perLevel = missedMost(sets, missedLimit);
    for (auto& list : perLevel)
        report.missedMost.insert(report.missedMost.end(), std::make_move_iterator(list.begin()),
                                 std::make_move_iterator(list.end()));
    const std::size_t kept = std::min(missedLimit, report.missedMost.size());
    std::partial_sort(report.missedMost.begin(), report.missedMost.begin() + static_cast<std::ptrdiff_t>(kept),
                      report.missedMost.end(), moreMissedAtAnyLevel);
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
    std::vector<SetRef> sets;
    forEachSet(files, filter, [&](const RecordFile& reading, const SetEntry& set) {
        sets.push_back({&reading, &set});
    });
    return missedMost(sets, limit);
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
