// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The class while it works: following a folder of record files as the drill writes them, who is
// working now, and who needs the teacher.

#include "report/figures.h"
#include "report/folder_reading.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// Follows a folder: tells which record files are new or grew since it last looked. Only files
// that can still grow are looked at: those with no set yet and those whose last set started on
// the day before today or later (the drill writes to a file only while its pupil works, and a
// set runs past midnight at most). New files show in the folder's own time, which changes
// when an entry is added; only then is the folder listed again. So an idle folder of a hundred
// thousand files costs a handful of looks each time.
class FolderFollower {
public:
    // today: days since 1970-01-01 on the local calendar.
    FolderFollower(std::filesystem::path folder, const std::vector<FolderFile>& files, std::int32_t today);

    // What changed since the last look: the names of the files that are new or changed in size,
    // each of which then counts as one that can still grow, and of those no longer there
    // (deleted, or renamed: the new name is a new file). Each list sorted.
    struct Changes {
        std::vector<std::string> changed;
        std::vector<std::string> gone;
        bool empty() const { return changed.empty() && gone.empty(); }
    };
    Changes look();

    const std::filesystem::path& folder() const { return folder_; }
    // The files looked at, by name, with the size last seen.
    const std::map<std::string, std::uint64_t>& growing() const { return growing_; }

private:
    std::optional<std::filesystem::file_time_type> folderTime() const;

    std::filesystem::path folder_;
    std::vector<std::string> known_; // every record file's name, sorted
    std::map<std::string, std::uint64_t> growing_;
    std::optional<std::filesystem::file_time_type> folderTime_;
};

// The file of that name among files sorted by name; nothing when it is not there.
const FolderFile* fileNamed(const std::vector<FolderFile>& files, std::string_view name);
// Puts a file read anew in its place among files sorted by name: instead of the one of its name,
// or as a new one. True when it is new.
bool putFile(std::vector<FolderFile>& files, FolderFile file);
// Takes the file of that name out of files sorted by name, if it is there.
void removeFile(std::vector<FolderFile>& files, std::string_view name);

// Whether a file can still grow, by its reading: it has no set yet, or its last set started on
// the day before today or later.
bool canStillGrow(const RecordFile& reading, std::int32_t today);

// How long to wait before the next look at a followed folder, in milliseconds. Where the file
// system tells of changes, the look it prompts shows them and a rare look only makes up for a
// notice lost. Elsewhere (a network share) the folder is looked at a second after a change, and
// twice as long after each look that found nothing, up to a limit: an idle share costs little,
// and the first line of a lesson shows within a few seconds, the next ones within one.
inline constexpr int kLookAfterChange = 1000, kLongestLook = 8000, kLookWhereToldOfChanges = 10000;
int nextLookMilliseconds(bool systemTellsOfChanges, int lastWait, bool changed);

// Whether a file system of this type (as Linux names them: "ext4", "nfs4", "cifs",
// "fuse.sshfs") tells of the changes that other computers make in it: a network file system
// does not.
bool tellsOfChanges(std::string_view fileSystemType);

// Why a pupil at work needs the teacher.
enum class Alert {
    None,
    GivenUpTwice,  // the last two problems done in the set were both given up (××)
    LongOnProblem, // on the problem far longer than the class takes at this level
};

// A pupil working now: a lane at a level whose last line is recent.
struct PupilAtWork {
    std::string name;
    int level = 0;
    int problem = 0;          // the number of the problem on screen in its set, from 1
    std::string marks;        // of the set's problems done so far: ○, △, ×
    int wrongTries = 0;       // at the problem on screen
    std::int64_t seconds = 0; // on the problem on screen
    Alert alert = Alert::None;

    bool operator==(const PupilAtWork&) const = default;
};

// A lane whose last line is older than this has stopped: the pupil left the computer or the
// drill was closed without a return to the menu.
inline constexpr std::int64_t kStoppedAfterSeconds = 20 * 60;
// On a problem for more than this many times the class's median seconds at the level, and at
// least kLongestUsualSeconds, a pupil needs the teacher.
inline constexpr double kLongFactor = 3;
inline constexpr std::int64_t kLongestUsualSeconds = 120;
// The class's median counts once this many problems at the level were done.
inline constexpr std::size_t kFewestForMedian = 5;

// How long on a problem is far longer than usual at a level, given the class's median seconds
// there (nothing when too few problems were done to tell).
std::int64_t longOnProblemSeconds(std::optional<double> classMedian);

Alert alertFor(const LaneAtWork& lane, std::int64_t seconds, std::optional<double> classMedian);

// The class's median seconds per problem at each level ([1] to [10]), over the problems done in
// the files given (those of the class now); nothing where fewer than kFewestForMedian.
using LevelMedians = std::array<std::optional<double>, kLevels + 1>;
LevelMedians classMedianSeconds(const std::vector<const RecordFile*>& files);

// The pupils at work at now (seconds since 1970-01-01 on the local clock), by name; of one
// pupil's several lanes, the latest.
std::vector<PupilAtWork> pupilsAtWork(const std::vector<LaneAtWork>& lanes, std::int64_t now,
                                      const LevelMedians& classMedians);

// Puts the pupils in the order of the class board: those who need the teacher first, so that
// they are in view on any screen, then the others; each part by name.
void sortForBoard(std::vector<PupilAtWork>& pupils, const NameOrder& order);

} // namespace report
