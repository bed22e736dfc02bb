// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A class's journal: each lane's last event, so that an event the page sends again after the
// server was restarted is answered as it was the first time, and is not written twice. Before a
// write, an entry names the lane, the event and the record file's size; after it, an entry holds
// the answer. Each entry is synced to the disk before the server goes on. One JSON object a line.

#include "server/lane_view.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// A lane as the journal last knew it.
struct JournaledLane {
    std::string tab;
    std::int64_t seq = 0;                 // its last answered event
    LaneView view;                        // the answer to it
    std::vector<std::string> recordFiles; // the record files it wrote (their names, in its folder)
    // The server no longer holds the lane's set: an event before the restart was written but
    // never answered, or its set was under way.
    bool setLost = false;
};

class Journal {
public:
    // Reads the journal, settles each lane, and writes it back with one entry a lane. A lane
    // whose event was written and never answered is answered with setLostView (the event's
    // number in its seq). A line that cannot be read is left out and told in problems.
    Journal(std::filesystem::path file, const std::function<LaneView(const JournaledLane&)>& setLostView,
            std::vector<std::string>& problems);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::map<std::string, JournaledLane>& restored() const { return restored_; }

    // Before a write: the record file's size now. After it: the answer.
    // A Start names the pupil, so that the lane goes back to its name panel with the name.
    std::error_code pending(const std::string& lane, std::int64_t seq, const std::filesystem::path& recordFile,
                            const std::string& name, int quota);
    std::error_code answered(const std::string& lane, const JournaledLane& state);

private:
    std::error_code append(const std::string& line);

    std::filesystem::path file_;
    std::map<std::string, JournaledLane> restored_;
    std::mutex mutex_;
    int fd_ = -1;
};

// The size of a file, or nothing when it is not there.
std::optional<std::uintmax_t> fileSize(const std::filesystem::path& file);
