// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_lane.h"

#include "server/class_lanes.h"
#include "server/writer_pool.h"

#include <future>

namespace {

const std::string kTab = "tab-0123456789abcdef";
const std::string kLane = "lane-0123456789abcdef";

ClassSetup setupIn(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root / "records");
    std::filesystem::create_directories(root / "copies");
    return {"クラス", {(root / "records").string() + "/", (root / "copies").string() + "/"}, root, root / "journal"};
}

} // namespace

struct ServerLane::Parts {
    // Parts builds lanes from now, pools and problems, so lanes must stay declared after those
    // fields: members are built in declaration order, and moving lanes up would hand it pools and
    // a problem list not yet constructed.
    Parts(const std::filesystem::path& root, std::uint32_t seed)
        : lanes(setupIn(root), pools, sourcesWith(seed), unhurried(), problems)
    {
    }
    // The presses come as fast as the test makes them, beyond a pupil's cap.
    static LaneLimits unhurried()
    {
        LaneLimits limits;
        limits.eventsPerLanePerSecond = 1000;
        return limits;
    }
    LaneSources sourcesWith(std::uint32_t seed)
    {
        LaneSources sources;
        // The clock is read through this on every call, so a later setClock is seen by the next
        // event without rebuilding the lanes.
        sources.now = [this] { return now; };
        sources.seed = [seed] { return seed; };
        return sources;
    }

    Instant now;
    std::int64_t seq = 0;
    std::vector<std::string> problems;
    WriterPools pools{2};
    ClassLanes lanes;

    ServerLane::Answer send(EventRequest request)
    {
        request.tab = kTab;
        request.lane = kLane;
        // Each event gets the next number, so the first sent after construction carries seq 1.
        request.seq = ++seq;
        std::promise<::Answer> answered;
        // The callback refers to the local promise; get() blocks until it has run, so the
        // reference is still alive when it fires.
        lanes.event(request, [&answered](const ::Answer& answer) { answered.set_value(answer); });
        const ::Answer answer = answered.get_future().get();
        // Only status and body are kept from the server's answer.
        return {answer.status, answer.body};
    }
};

ServerLane::ServerLane(const std::filesystem::path& root, std::uint32_t seed)
    : parts_(std::make_unique<Parts>(root, seed))
{
    // The tab must have its lane open before any event is sent under kTab and kLane.
    parts_->lanes.open(LanesRequest{kTab, {kLane}});
}

ServerLane::~ServerLane() = default;

// Holds until the next call, so several events can share one moment.
void ServerLane::setClock(const std::string& date, double seconds) { parts_->now = Instant{date, seconds}; }

ServerLane::Answer ServerLane::start(const std::string& name, int quota)
{
    EventRequest event;
    event.kind = EventKind::Start;
    event.name = name;
    event.quota = quota;
    return parts_->send(event);
}

ServerLane::Answer ServerLane::level(int level)
{
    EventRequest event;
    event.kind = EventKind::Level;
    event.level = level;
    return parts_->send(event);
}

ServerLane::Answer ServerLane::check(const std::string& typed)
{
    EventRequest event;
    event.kind = EventKind::Check;
    event.typed = typed;
    return parts_->send(event);
}

ServerLane::Answer ServerLane::closePanel()
{
    EventRequest event;
    event.kind = EventKind::ClosePanel;
    return parts_->send(event);
}

ServerLane::Answer ServerLane::menu()
{
    EventRequest event;
    event.kind = EventKind::Menu;
    return parts_->send(event);
}
