// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_lanes.h"

#include "platform/record_log.h"
#include "records/line_reader.h"
#include "records/record_folder.h"
#include "records/utf8_path.h"
#include "server/server_log.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <cstdio>
#include <set>

namespace json = boost::json;

namespace {

// Asked after a failure that a Start afresh may cure: the folder is not there, or has moved.
constexpr std::string_view kBackToNameQuestion = "名前の画面にもどりますか？";
// A record file shown in the records viewer is read up to this size.
constexpr std::size_t kRecordReadLimit = 4 * 1024 * 1024;

// Every error body has the same shape, a JSON object with a single "error" string, sent with the
// given HTTP status.
Answer errorAnswer(int status, std::string_view error)
{
    return {status, json::serialize(json::object{{"error", json::string_view(error.data(), error.size())}})};
}

// An empty result stands for a record file that could not be located. Callers treat an empty name
// as nothing to list.
std::string recordFileNameOf(const LaneWrite& write)
{
    const auto path = locateRecordFile(write.files.record, write.programFolder);
    return path ? utf8FromPath(path->filename()) : std::string();
}

} // namespace

std::string timeOfDayText(double secondsSinceMidnight)
{
    // The seconds are floored first and the hours taken modulo 24. For example, 45296.7 becomes
    // 45296, which is shown as "12:34:56", and 90000 is shown as "01:00:00".
    const int whole = int(std::floor(secondsSinceMidnight));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", whole / 3600 % 24, whole / 60 % 60, whole % 60);
    return text;
}

// The window's mark pause lasts until its time text has changed twice: the next whole second but one.
void EventClock::passMarkPause() { at_.seconds = std::floor(at_.seconds) + 2; }

// One pupil's lane: its drill state, what it shows, and the bookkeeping that lets each event
// sequence number be answered exactly once. Every field is read and written under the class's
// mutex.
struct ClassLanes::Session {
    std::string id;
    Lane lane;
    SeededRandom random;
    Panel panel = Panel::Name;
    std::string name;
    int quota = 0;
    std::string tab;
    std::int64_t seq = 0; // the last event answered
    LaneView answer;      // its answer
    bool busy = false;    // an event's line is being written
    std::int64_t busySeq = 0;
    // Each reply here belongs to an arrival of busySeq. All of them are handed over by finish and
    // given the same answer.
    std::vector<Reply> waiting; // that event's answer, for each time it arrived
    // The times of events that arrived within the last second, used for the per-lane rate limit.
    std::deque<std::chrono::steady_clock::time_point> arrivals;
    std::chrono::steady_clock::time_point lastEvent = std::chrono::steady_clock::now();
    std::vector<std::string> recordFiles;
    bool setLost = false; // restored from the journal: its set was in the server that stopped
};

// An event that writes: what it writes, and the clock it reads.
struct ClassLanes::Step {
    EventKind kind;
    std::int64_t seq;
    EventClock clock;
    std::optional<StartPress> start;
    std::optional<LevelPress> level;
    std::optional<CheckPress> check;
    std::optional<LaneWrite> menu;

    // The four optionals are tried in a fixed order, and the menu is dereferenced last. So at
    // least one of them must be set; event only posts a Step for which one is.
    const LaneWrite& write() const
    {
        return start ? start->write : level ? level->write : check ? check->write : *menu;
    }
};

ClassLanes::ClassLanes(ClassSetup setup, WriterPools& pools, LaneSources sources, LaneLimits limits,
                       std::vector<std::string>& problems)
    : setup_(std::move(setup)), pools_(pools), sources_(std::move(sources)), limits_(limits)
{
    // A view on the name panel that keeps the lane's name and quota and carries the set-not-held
    // message. It is handed to the journal as it is read.
    const auto lostView = [](const JournaledLane& lane) {
        LaneView view;
        view.panel = Panel::Name;
        view.name = lane.view.name;
        view.quota = lane.view.quota;
        view.message = LaneMessage{std::string(kSetNotHeldMessage), false};
        return view;
    };
    journal_ = std::make_unique<Journal>(setup_.journalFile, lostView, problems);
    for (const auto& [id, state] : journal_->restored()) {
        auto session = std::make_shared<Session>();
        session->id = id;
        // A restored lane draws a new seed, so its problems are not those of the server that
        // stopped. Its kept answer is returned unchanged, which means a retry of its last event
        // gets the same reply.
        session->random.seed(sources_.seed());
        session->tab = state.tab;
        session->seq = state.seq;
        session->answer = state.view;
        session->name = state.view.name;
        session->quota = state.view.quota;
        session->recordFiles = state.recordFiles;
        session->setLost = state.setLost;
        // What it shows from now on: its name panel, unless it ended.
        session->panel = state.view.panel == Panel::Ended ? Panel::Ended : Panel::Name;
        lanes_[id] = std::move(session);
    }
}

ClassLanes::~ClassLanes() = default;

LaneView ClassLanes::viewOf(const Session& session) const
{
    LaneView view;
    view.seq = session.seq;
    view.panel = session.panel;
    view.name = session.name;
    view.quota = session.quota;
    // The problem fields are filled in only on the problem panel, and only once the lane holds at
    // least one problem, because the last problem is read.
    if (session.panel == Panel::Problem && !session.lane.problems.empty()) {
        view.header = problemHeader(session.lane);
        view.prompt = std::string(kProblemPrompt);
        view.problem = std::string(session.lane.problems.back().expression());
    }
    if (session.panel == Panel::Finished)
        view.resultCount = setEnd(session.lane).count;
    if (session.setLost)
        view.message = LaneMessage{std::string(kSetNotHeldMessage), false};
    return view;
}

Answer ClassLanes::viewAnswer(const Session& session, int status) const
{
    return {status, json::serialize(toJson(session.answer))};
}

// A name counts as taken only by another lane that is past its name panel, has not ended, and had
// an event within nameHeldFor. A name left idle that long can therefore be taken up by a new lane.
bool ClassLanes::nameInUse(const std::string& name, const Session& asking) const
{
    const auto now = std::chrono::steady_clock::now();
    return std::any_of(lanes_.begin(), lanes_.end(), [&](const auto& entry) {
        const Session& other = *entry.second;
        return &other != &asking && other.name == name && other.panel != Panel::Name && other.panel != Panel::Ended &&
               now - other.lastEvent < limits_.nameHeldFor;
    });
}

JournaledLane ClassLanes::journaled(const Session& session) const
{
    return {session.tab, session.seq, session.answer, session.recordFiles, session.setLost};
}

Answer ClassLanes::open(const LanesRequest& request)
{
    std::lock_guard lock(mutex_);
    // New ids are counted before any lane is created, so a refused page creates none of its lanes.
    std::size_t fresh = 0;
    for (const std::string& id : request.lanes)
        fresh += lanes_.count(id) == 0;
    if (lanes_.size() + fresh > limits_.lanesPerClass) {
        qCWarning(lcServer).noquote() << "class" << QString::fromStdString(setup_.name) << "holds its most lanes ("
                                      << limits_.lanesPerClass << "); a page was refused";
        return errorAnswer(503, "full");
    }
    json::array views;
    for (const std::string& id : request.lanes) {
        // Opening a lane gives it to the requesting tab. From then on, events from any earlier tab
        // get 409 "taken".
        auto& session = lanes_[id];
        if (!session) {
            session = std::make_shared<Session>();
            session->id = id;
            // A new lane's first answer is its own name-panel view with sequence 0. The first
            // event it accepts is therefore sequence 1.
            session->random.seed(sources_.seed());
            session->answer = viewOf(*session);
        }
        session->tab = request.tab;
        // Its last answer, unless it no longer holds what that answer showed.
        LaneView view = session->setLost ? viewOf(*session) : session->answer;
        view.seq = session->seq;
        views.push_back(toJson(view));
    }
    return {200, json::serialize(json::object{{"lanes", std::move(views)}})};
}

void ClassLanes::event(const EventRequest& request, Reply reply)
{
    std::unique_lock lock(mutex_);
    const auto found = lanes_.find(request.lane);
    if (found == lanes_.end())
        return reply(errorAnswer(404, "unknown lane"));
    const std::shared_ptr<Session> session = found->second;
    if (session->tab != request.tab)
        return reply(errorAnswer(409, "taken"));

    const auto now = std::chrono::steady_clock::now();
    // The limit is a sliding window of one second. With a limit of 5, a sixth event within the
    // same second gets 429. Every arrival that passes the check is counted, repeats included.
    while (!session->arrivals.empty() && now - session->arrivals.front() >= std::chrono::seconds(1))
        session->arrivals.pop_front();
    if (session->arrivals.size() >= limits_.eventsPerLanePerSecond)
        return reply(errorAnswer(429, "busy"));
    session->arrivals.push_back(now);

    // A repeat of the last answered event gets that answer again, without anything being written
    // twice.
    if (request.seq == session->seq)
        return reply(viewAnswer(*session));
    // A repeat of the event whose line is still being written waits here. It is answered together
    // with that event when the write ends.
    if (session->busy && request.seq == session->busySeq) {
        session->waiting.push_back(std::move(reply));
        return;
    }
    // Any other number, including one ahead of the next, is refused with the current answer, so
    // the page can catch up to it.
    if (session->busy || request.seq != session->seq + 1) {
        json::object body{{"error", "order"}, {"view", toJson(session->answer)}};
        return reply({409, json::serialize(body)});
    }

    session->lastEvent = now;
    EventClock clock(sources_.now());
    auto step = std::make_shared<Step>(Step{request.kind, request.seq, clock, {}, {}, {}, {}});
    Session& s = *session;
    // Any accepted event clears the lost-set mark. A Level, Check or Menu event on the name panel
    // right after a restore is then answered with the set-not-held message instead.
    const bool wasLost = s.setLost;
    s.setLost = false;
    std::optional<LaneMessage> message;
    switch (request.kind) {
    case EventKind::Start:
        if (s.panel != Panel::Name)
            break;
        if (nameInUse(request.name, s)) {
            message = LaneMessage{std::string(kNameInUseMessage), false};
            break;
        }
        // The name is recorded before the line is written, but the quota and the level panel
        // follow only once runWrite finds the start written.
        step->start =
            pressStart(s.lane, request.name, request.quota, setup_.folders, setup_.programFolder, step->clock);
        s.name = request.name;
        break;
    case EventKind::Level:
        if (wasLost && s.panel == Panel::Name) {
            message = LaneMessage{std::string(kSetNotHeldMessage), false};
            break;
        }
        if (s.panel == Panel::Levels)
            step->level = chooseLevel(s.lane, request.level, setup_.programFolder, step->clock);
        break;
    case EventKind::Check:
        if (wasLost && s.panel == Panel::Name) {
            message = LaneMessage{std::string(kSetNotHeldMessage), false};
            break;
        }
        if (s.panel == Panel::Problem)
            step->check = pressCheck(s.lane, request.typed, setup_.programFolder, step->clock);
        break;
    case EventKind::Menu:
        if (wasLost && s.panel == Panel::Name) {
            message = LaneMessage{std::string(kSetNotHeldMessage), false};
            break;
        }
        if (s.panel == Panel::Problem)
            step->menu = returnToMenu(s.lane, setup_.programFolder);
        break;
    case EventKind::ClosePanel:
        // Only a finished set is closed in the lane. A perfect one only goes back to the levels
        // panel.
        if (s.panel == Panel::Finished)
            closeFinishedPanel(s.lane);
        if (s.panel == Panel::Finished || s.panel == Panel::Perfect)
            s.panel = Panel::Levels;
        break;
    case EventKind::BackToName:
        if (s.panel != Panel::Ended)
            s.panel = Panel::Name;
        break;
    case EventKind::Quit: s.panel = Panel::Ended; break;
    }

    // An event that writes a line is answered from the writer thread. The lock is released before
    // posting, and the captured shared pointers keep the Session and Step alive until runWrite
    // ends.
    if (step->start || step->level || step->check || step->menu) {
        s.busy = true;
        s.busySeq = request.seq;
        s.waiting.push_back(std::move(reply));
        lock.unlock();
        pools_.forFolder(setup_.folders.record).post([this, session, step] { runWrite(session, step); });
        return;
    }
    LaneView view = viewOf(s);
    view.seq = request.seq;
    view.message = message;
    std::vector<Reply> replies{std::move(reply)};
    // The lane is marked busy even without a write. A repeat of this number, arriving while the
    // journal is written outside the lock, then waits instead of being refused as out of order.
    s.busy = true;
    s.busySeq = request.seq;
    lock.unlock();
    // The answer is kept before it is given, so that it is given again after a restart.
    if (const auto error = journal_->answered(s.id, [&] {
            JournaledLane state = journaled(s);
            state.seq = request.seq;
            state.view = view;
            return state;
        }()))
        qCWarning(lcServer).noquote() << "cannot keep an answer in"
                                      << QString::fromStdString(setup_.journalFile.string()) << ":"
                                      << QString::fromStdString(error.message());
    // finish advances the sequence number and collects the replies that waited for it. They are
    // called only after the lock is released.
    lock.lock();
    finish(s, request.seq, std::move(view), replies);
    lock.unlock();
    for (const Reply& answer : replies)
        answer(viewAnswer(*session));
}

// The sequence number and answer move forward only here, after the journal has been written, so an
// event is never answered before it is kept.
void ClassLanes::finish(Session& session, std::int64_t seq, LaneView view, std::vector<Reply>& replies)
{
    session.seq = seq;
    session.answer = std::move(view);
    session.busy = false;
    for (Reply& reply : session.waiting)
        replies.push_back(std::move(reply));
    session.waiting.clear();
}

// On a writer thread of the class's record folder.
void ClassLanes::runWrite(const std::shared_ptr<Session>& session, std::shared_ptr<Step> step)
{
    Session& s = *session;
    const LaneWrite& write = step->write();
    const auto recordFile = locateRecordFile(write.files.record, write.programFolder);
    if (recordFile)
        if (const auto error = journal_->pending(s.id, step->seq, *recordFile, step->start ? s.name : std::string(),
                                                 step->start ? step->start->quota : 0))
            qCWarning(lcServer).noquote()
                << "cannot keep an event in" << QString::fromStdString(setup_.journalFile.string()) << ":"
                << QString::fromStdString(error.message());
    // When set, this is called between the journal entry and the write.
    if (afterPendingEntry)
        afterPendingEntry();

    const auto writeNow = [this](const LaneWrite& lineWrite, LaneEvent event, Clock& clock) {
        // A Start is refused without writing when the folder of its record or copy file is an
        // empty mount point. The result is an Unmounted fault with no_such_device.
        if (event == LaneEvent::Start && sources_.emptyMountPoint)
            for (const std::string& file : {lineWrite.files.record, lineWrite.files.copy}) {
                const auto path = file.empty() ? std::nullopt : locateRecordFile(file, lineWrite.programFolder);
                if (path && sources_.emptyMountPoint(path->parent_path()))
                    return WriteOutcome{false,
                                        {RecordFault{RecordFault::Step::Unmounted, *path,
                                                     std::make_error_code(std::errc::no_such_device)}},
                                        lineWrite.files.media};
            }
        return writeLaneEvent(lineWrite, clock);
    };
    // The event's name carries its attempt count when there was more than one attempt, for example
    // " (3 attempts)". No message is given when failureMessage has none for these faults.
    const auto failed = [](LaneEvent event, int attempts, const RecordFaults& faults) -> std::optional<LaneMessage> {
        std::string name(eventName(event));
        if (attempts > 1)
            name += " (" + std::to_string(attempts) + " attempts)";
        logRecordFaults(name, faults);
        const auto text = failureMessage(event, faults, true);
        if (!text)
            return std::nullopt;
        const RecordFault* stop = firstStop(faults);
        // A folder that has moved adds the question about going back to the name panel, and only
        // this message is marked true.
        if (stop && stop->step == RecordFault::Step::Moved)
            return LaneMessage{*text + "\r\r" + std::string(kBackToNameQuestion), true};
        return LaneMessage{*text, false};
    };

    std::optional<LaneMessage> message;
    std::string mark;
    bool clearAnswer = false;
    bool menuAfter = false;
    {
        const LaneEvent event = step->start   ? LaneEvent::Start
                                : step->level ? LaneEvent::LevelStart
                                : step->check ? LaneEvent::Check
                                              : LaneEvent::MenuReturn;
        const WriteOutcome outcome = writeNow(write, event, step->clock);
        if (afterWrite)
            afterWrite();
        // The write itself runs without the lock. Only applying its outcome to the lane and the
        // panel takes the mutex.
        std::lock_guard lock(mutex_);
        if (step->start) {
            if (startWritten(s.lane, *step->start, outcome)) {
                logRecordFaults(eventName(event), outcome.faults);
                s.quota = step->start->quota;
                s.panel = Panel::Levels;
                // A record file name is listed once per lane, however many Starts write to it.
                if (const std::string name = recordFileNameOf(step->start->write);
                    !name.empty() && std::find(s.recordFiles.begin(), s.recordFiles.end(), name) == s.recordFiles.end())
                    s.recordFiles.push_back(name);
            } else {
                message = failed(event, write.attempts, outcome.faults);
            }
        } else if (step->level) {
            if (levelWritten(s.lane, *step->level, outcome, step->clock, s.random)) {
                logRecordFaults(eventName(event), outcome.faults);
                s.panel = Panel::Problem;
            } else {
                message = failed(event, write.attempts, outcome.faults);
            }
        } else if (step->check) {
            const CheckResult result = answerWritten(s.lane, *step->check, outcome);
            using Outcome = CheckResult::Outcome;
            switch (result.outcome) {
            case Outcome::NotWritten: message = failed(event, write.attempts, outcome.faults); break;
            case Outcome::NothingTyped: message = LaneMessage{std::string(kNothingTypedMessage), false}; break;
            case Outcome::Right:
            case Outcome::Wrong:
                mark = std::string(result.mark);
                clearAnswer = result.outcome == Outcome::Wrong;
                // The clock is moved past the mark pause before the next problem, or the set's
                // menu line, reads it.
                step->clock.passMarkPause();
                if (result.then == CheckResult::Then::NextProblem) {
                    nextProblem(s.lane, step->clock, s.random);
                } else if (result.then == CheckResult::Then::EndOfSet) {
                    s.panel = setEnd(s.lane).perfect ? Panel::Perfect : Panel::Finished;
                    menuAfter = true;
                }
                break;
            }
            if (result.outcome != Outcome::NotWritten)
                logRecordFaults(eventName(event), outcome.faults);
        } else {
            if (menuWritten(s.lane, outcome)) {
                logRecordFaults(eventName(event), outcome.faults);
                s.panel = Panel::Levels;
            } else {
                message = failed(event, write.attempts, outcome.faults);
            }
        }
    }
    // The set's end goes back to the level menu, writing the menu line, asked for nothing.
    if (menuAfter) {
        LaneWrite menuLine;
        {
            std::lock_guard lock(mutex_);
            // The menu line is made under the lock but written outside it, like the event's own
            // line. A failure gives its own message.
            menuLine = returnToMenu(s.lane, setup_.programFolder);
        }
        const WriteOutcome outcome = writeNow(menuLine, LaneEvent::MenuReturn, step->clock);
        std::lock_guard lock(mutex_);
        if (menuWritten(s.lane, outcome))
            logRecordFaults(eventName(LaneEvent::MenuReturn), outcome.faults);
        else
            message = failed(LaneEvent::MenuReturn, menuLine.attempts, outcome.faults);
    }

    // The view is built under the lock, journaled outside it, and only then made the lane's answer
    // by finish. A restart after the journal entry therefore gives the same reply.
    JournaledLane state;
    {
        std::lock_guard lock(mutex_);
        LaneView view = viewOf(s);
        view.seq = step->seq;
        view.mark = mark;
        view.clearAnswer = clearAnswer;
        view.message = message;
        state = journaled(s);
        state.seq = step->seq;
        state.view = view;
    }
    if (const auto error = journal_->answered(s.id, state))
        qCWarning(lcServer).noquote() << "cannot keep an answer in"
                                      << QString::fromStdString(setup_.journalFile.string()) << ":"
                                      << QString::fromStdString(error.message());
    std::vector<Reply> replies;
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        finish(s, step->seq, state.view, replies);
        // The answer is serialized once, under the lock, and the same text goes to every waiting
        // reply.
        answer = viewAnswer(s);
    }
    for (const Reply& reply : replies)
        reply(answer);
}

// Only lanes that this tab holds contribute files. The set removes names that several lanes wrote
// before orderedRecordFileNames sorts them.
Answer ClassLanes::records(const LanesRequest& request)
{
    std::lock_guard lock(mutex_);
    std::set<std::string> names;
    for (const std::string& id : request.lanes)
        if (const auto found = lanes_.find(id); found != lanes_.end() && found->second->tab == request.tab)
            names.insert(found->second->recordFiles.begin(), found->second->recordFiles.end());
    json::array files;
    for (const std::string& name : orderedRecordFileNames({names.begin(), names.end()}))
        files.emplace_back(name);
    return {200, json::serialize(json::object{{"files", std::move(files)}})};
}

std::optional<std::filesystem::path> ClassLanes::recordFolder() const
{
    // The folder text names the folder as it is joined to a file name.
    const auto any = locateRecordFile(setup_.folders.record + "x", setup_.programFolder);
    if (!any)
        return std::nullopt;
    return any->parent_path();
}

Answer ClassLanes::record(const RecordRequest& request)
{
    bool wrote = false;
    {
        std::lock_guard lock(mutex_);
        for (const std::string& id : request.page.lanes)
            if (const auto found = lanes_.find(id); found != lanes_.end() && found->second->tab == request.page.tab) {
                const auto& files = found->second->recordFiles;
                wrote = wrote || std::find(files.begin(), files.end(), request.file) != files.end();
            }
    }
    const auto folder = recordFolder();
    if (!wrote || !folder)
        return errorAnswer(404, "not found");
    std::error_code error;
    // At most 4 MiB are read. A read that fails part way is logged and whatever was read is still
    // shown.
    const std::string bytes = readUpTo(*folder / pathFromUtf8(request.file), kRecordReadLimit, error);
    if (error)
        qCWarning(lcServer).noquote() << "a record file could not be read whole:"
                                      << QString::fromStdString(error.message());
    json::array lines;
    const std::string text = viewerText(bytes);
    std::size_t from = 0;
    // The text is split on CRLF only, so "a\r\nb\r\n" gives "a" and "b" with no empty last line,
    // and a lone LF stays inside its line.
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        lines.emplace_back(json::string_view(text.data() + from, stop - from));
        from = end == std::string::npos ? text.size() : end + 2;
    }
    return {200, json::serialize(json::object{{"lines", std::move(lines)}})};
}
