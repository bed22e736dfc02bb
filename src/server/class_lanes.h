// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lanes of one class: each lane of a page is a session here, holding the lane's model, its
// panel, its last event and that event's answer. An event runs the lane's model and gives its
// line to the folder's writer threads; its answer goes back once the line is written and the
// class's journal holds it. A lane's events run one at a time, in the order of their numbers.

#include "lane/clock.h"
#include "lane/lane.h"
#include "problems/random.h"
#include "server/journal.h"
#include "server/lane_view.h"
#include "server/requests.h"
#include "server/writer_pool.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A moment as the lane reads it: the date, the time of day, the seconds since midnight.
struct Instant {
    std::string date; // "yyyy/mm/dd"
    double seconds = 0;
};
std::string timeOfDayText(double secondsSinceMidnight); // "hh:mm:ss"

// The clock of one event: the moment the event first arrived, for every reading. After a mark
// it moves on to the end of the mark's pause, as the window's clock does while the mark shows.
class EventClock final : public Clock {
public:
    explicit EventClock(Instant at) : at_(std::move(at)) {}
    std::string timeText() override { return timeOfDayText(at_.seconds); }
    std::string dateText() override { return at_.date; }
    double secondsSinceMidnight() override { return at_.seconds; }
    void passMarkPause();

private:
    Instant at_;
};

// An answer to the page: the HTTP status and the JSON body.
struct Answer {
    int status = 200;
    std::string body;
};
using Reply = std::function<void(const Answer&)>;

struct ClassSetup {
    std::string name;
    RecordFolders folders;
    std::filesystem::path programFolder; // relative folder texts are taken from here
    std::filesystem::path journalFile;
};

struct LaneLimits {
    std::size_t lanesPerClass = 300;
    std::size_t eventsPerLanePerSecond = 10;
    // A lane that started holds its name this long after its last event, unless it goes back
    // to its name panel or ends.
    std::chrono::seconds nameHeldFor{std::chrono::hours(2)};
};

// Where the lanes' moments and chance come from: the system's, or a test's.
struct LaneSources {
    std::function<Instant()> now;
    std::function<std::uint32_t()> seed;                               // a new lane's chance
    std::function<bool(const std::filesystem::path&)> emptyMountPoint; // a folder where a share is not mounted
};

inline constexpr std::string_view kNameInUseMessage = "その名前はいま使われています。";
inline constexpr std::string_view kSetNotHeldMessage =
    "サーバーが止まったので、とちゅうの問題はきえました。\r名前の画面からもう一度はじめてください。";

class ClassLanes {
public:
    ClassLanes(ClassSetup setup, WriterPools& pools, LaneSources sources, LaneLimits limits,
               std::vector<std::string>& problems);
    ~ClassLanes();

    const ClassSetup& setup() const { return setup_; }

    // api/lanes: the page's lanes, made at the name panel where new; the tab takes them over.
    Answer open(const LanesRequest& request);
    // api/event: answered through reply, at once or once the event's line is written.
    void event(const EventRequest& request, Reply reply);
    // api/records and api/record: the record files that these lanes of this tab wrote.
    Answer records(const LanesRequest& request);
    Answer record(const RecordRequest& request);

    // The class's record folder, as the file system names it.
    std::optional<std::filesystem::path> recordFolder() const;

    // For a test: runs on the writer's thread after the journal's entry before a write, and
    // again after the write, before its answer.
    std::function<void()> afterPendingEntry;
    std::function<void()> afterWrite;

private:
    struct Session;
    struct Step;

    Answer viewAnswer(const Session& session, int status = 200) const;
    LaneView viewOf(const Session& session) const;
    bool nameInUse(const std::string& name, const Session& asking) const;
    void runWrite(const std::shared_ptr<Session>& session, std::shared_ptr<Step> step);
    void finish(Session& session, std::int64_t seq, LaneView view, std::vector<Reply>& replies);
    JournaledLane journaled(const Session& session) const;

    ClassSetup setup_;
    WriterPools& pools_;
    LaneSources sources_;
    LaneLimits limits_;
    std::unique_ptr<Journal> journal_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Session>> lanes_;
};
