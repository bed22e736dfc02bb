// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/class_now.h"

#include "report/figures.h"

#include <algorithm>
#include <system_error>

namespace report {

namespace {

// This is a binary search, so files must stay sorted by name; putFile inserts at this same place
// to keep them so.
auto placeOf(const std::vector<FolderFile>& files, std::string_view name)
{
    return std::lower_bound(files.begin(), files.end(), name,
                            [](const FolderFile& file, std::string_view n) { return file.name < n; });
}

} // namespace

const FolderFile* fileNamed(const std::vector<FolderFile>& files, std::string_view name)
{
    const auto at = placeOf(files, name);
    // The pointer is into the vector, so any later putFile or removeFile may leave it dangling.
    return at != files.end() && at->name == name ? &*at : nullptr;
}

bool putFile(std::vector<FolderFile>& files, FolderFile file)
{
    // placeOf gives a const iterator, so its offset is used to get a mutable one.
    const auto at = files.begin() + (placeOf(files, file.name) - files.cbegin());
    // A file with a name already held replaces the old entry, and the call answers false; a new
    // name is inserted in order and answers true.
    if (at != files.end() && at->name == file.name) {
        *at = std::move(file);
        return false;
    }
    files.insert(at, std::move(file));
    return true;
}

void removeFile(std::vector<FolderFile>& files, std::string_view name)
{
    // A name not held is ignored.
    if (const FolderFile* file = fileNamed(files, name))
        files.erase(files.begin() + (file - files.data()));
}

int nextLookMilliseconds(bool systemTellsOfChanges, int lastWait, bool changed)
{
    if (systemTellsOfChanges)
        return kLookWhereToldOfChanges;
    // Without change notices the wait doubles after each quiet look, from kLookAfterChange up to
    // kLongestLook, and any change drops it back to kLookAfterChange.
    return changed ? kLookAfterChange : std::clamp(2 * lastWait, kLookAfterChange, kLongestLook);
}

bool tellsOfChanges(std::string_view type)
{
    // FUSE file systems are remote ones (sshfs) but for the local disks they serve (fuseblk).
    constexpr std::string_view kRemote[] = {"nfs", "cifs", "smb", "9p", "afs", "ceph", "glusterfs", "davfs", "fuse."};
    // The prefix "fuse." matches types such as "fuse.sshfs" but not "fuseblk". Any type not in
    // this list, the empty one included, counts as telling of changes.
    return std::none_of(std::begin(kRemote), std::end(kRemote),
                        [type](std::string_view remote) { return type.starts_with(remote); });
}

bool canStillGrow(const RecordFile& reading, std::int32_t today)
{
    // With today 100, a file whose last set is on day 99 may still grow, and one on day 98 may
    // not; a file without sets may always grow.
    return reading.sets.empty() || reading.sets.back().day >= today - 1;
}

FolderFollower::FolderFollower(std::filesystem::path folder, const std::vector<FolderFile>& files, std::int32_t today)
    : folder_(std::move(folder)), folderTime_(folderTime())
{
    // known_ takes the files' order, which look's set differences need to be sorted; only files
    // that can still grow are watched for size.
    known_.reserve(files.size());
    for (const FolderFile& file : files) {
        known_.push_back(file.name);
        if (canStillGrow(file.reading, today))
            growing_[file.name] = file.size;
    }
}

std::optional<std::filesystem::file_time_type> FolderFollower::folderTime() const
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(folder_, error);
    // An unreadable folder gives no time, and that compares unequal to a known time, so the first
    // failure counts as a change.
    return error ? std::nullopt : std::optional(time);
}

FolderFollower::Changes FolderFollower::look()
{
    Changes changes;
    std::vector<std::string>& changed = changes.changed;
    const auto time = folderTime();
    // A file system that keeps coarse times may add an entry without changing the folder's time
    // once it changed within the same tick: a folder changed just now is listed again next time.
    const bool changedJustNow =
        folderTime_ && std::filesystem::file_time_type::clock::now() - *folderTime_ < std::chrono::seconds(2);
    if (time != folderTime_ || changedJustNow) {
        folderTime_ = time;
        // A listing that fails leaves known_ and the watched sizes as they were.
        if (const auto names = recordFileNames(folder_)) {
            // Both ranges must be sorted by name for the set differences to be right.
            std::set_difference(names->begin(), names->end(), known_.begin(), known_.end(),
                                std::back_inserter(changed));
            std::set_difference(known_.begin(), known_.end(), names->begin(), names->end(),
                                std::back_inserter(changes.gone));
            for (const std::string& name : changed)
                growing_[name] = 0;
            for (const std::string& name : changes.gone)
                growing_.erase(name);
            known_ = *names;
        }
    }
    for (auto& [name, size] : growing_) {
        const std::optional<std::uint64_t> now = recordFileSize(folder_, name);
        // A size that cannot be read leaves the file's known size, and it is not reported.
        if (now && *now != size) {
            size = *now;
            changed.push_back(name);
        }
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changes;
}

std::int64_t longOnProblemSeconds(std::optional<double> classMedian)
{
    // With no class median the limit is kLongestUsualSeconds; otherwise kLongFactor times the
    // median, rounded, but never less.
    const double usual = classMedian ? kLongFactor * *classMedian : 0;
    return std::max(kLongestUsualSeconds, std::int64_t(usual + 0.5));
}

Alert alertFor(const LaneAtWork& lane, std::int64_t seconds, std::optional<double> classMedian)
{
    const std::size_t done = lane.done.size();
    // Two give-ups in a row outrank a long wait on the current problem.
    if (done >= 2 && lane.done[done - 1] == Mark::GivenUp && lane.done[done - 2] == Mark::GivenUp)
        return Alert::GivenUpTwice;
    if (seconds > longOnProblemSeconds(classMedian))
        return Alert::LongOnProblem;
    return Alert::None;
}

LevelMedians classMedianSeconds(const std::vector<const RecordFile*>& files)
{
    std::array<std::vector<std::int32_t>, kLevels + 1> seconds;
    for (const RecordFile* file : files)
        for (const SetEntry& set : file->sets)
            for (const ProblemEntry& problem : file->problemsOf(set))
                if (problem.outcome != Mark::Unfinished)
                    seconds[set.level].push_back(problem.seconds);
    LevelMedians medians;
    // Only finished problems are counted, and a level gets a median only from kFewestForMedian
    // times onward; the others stay empty.
    for (std::size_t level = 1; level < medians.size(); ++level)
        if (seconds[level].size() >= kFewestForMedian)
            medians[level] = median(seconds[level]);
    return medians;
}

std::vector<PupilAtWork> pupilsAtWork(const std::vector<LaneAtWork>& lanes, std::int64_t now,
                                      const LevelMedians& classMedians)
{
    std::vector<const LaneAtWork*> latest;
    for (const LaneAtWork& lane : lanes) {
        // Lanes silent longer than kStoppedAfterSeconds, or with a level outside 1 to kLevels, are
        // dropped; the level check also keeps the index into classMedians in range.
        if (now - lane.lastLine > kStoppedAfterSeconds || lane.level < 1 || lane.level > kLevels)
            continue;
        // For each pupil the lane with the latest line wins; on a tie the first one met stays.
        const auto same = std::find_if(latest.begin(), latest.end(),
                                       [&](const LaneAtWork* other) { return other->pupil == lane.pupil; });
        if (same == latest.end())
            latest.push_back(&lane);
        else if (lane.lastLine > (*same)->lastLine)
            *same = &lane;
    }
    std::vector<PupilAtWork> pupils;
    for (const LaneAtWork* lane : latest) {
        PupilAtWork& pupil = pupils.emplace_back();
        pupil.name = lane->pupil;
        pupil.level = lane->level;
        // The problem being worked on is the one after those done.
        pupil.problem = int(lane->done.size()) + 1;
        for (const Mark outcome : lane->done)
            pupil.marks += markText(outcome);
        pupil.wrongTries = lane->wrongTries;
        // A problem shown after now counts as 0 seconds.
        pupil.seconds = std::max<std::int64_t>(0, now - lane->problemShown);
        pupil.alert = alertFor(*lane, pupil.seconds, classMedians[std::size_t(lane->level)]);
    }
    std::sort(pupils.begin(), pupils.end(), [](const PupilAtWork& a, const PupilAtWork& b) { return a.name < b.name; });
    return pupils;
}

void sortForBoard(std::vector<PupilAtWork>& pupils, const NameOrder& order)
{
    // Pupils with an alert come first, each part in the board's name order; the stable sort keeps
    // the name-sorted order where order sees two names as equal.
    std::stable_sort(pupils.begin(), pupils.end(), [&order](const PupilAtWork& a, const PupilAtWork& b) {
        const bool aNeeds = a.alert != Alert::None, bNeeds = b.alert != Alert::None;
        return aNeeds != bNeeds ? aNeeds : order(a.name, b.name);
    });
}

} // namespace report
