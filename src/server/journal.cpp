// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/journal.h"

#include "server/keys.h"

#include <algorithm>
#include <boost/json.hpp>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace json = boost::json;

namespace {

// An event that was begun, as read from a pending entry. It is kept until an answered entry for
// the same lane has a `seq` at least as high.
struct Pending {
    std::int64_t seq = 0;
    std::string file;
    std::int64_t size = -1; // -1: the file was not there
    std::string name;       // of a Start
    int quota = 0;
};

// The shape of an answered entry, as the constructor reads it back. The constructor does not read
// `setLost` from it; it sets it again from the panel.
json::value stateJson(const std::string& lane, const JournaledLane& state)
{
    json::array files;
    for (const std::string& file : state.recordFiles)
        files.emplace_back(file);
    return json::object{{"lane", lane},   {"seq", state.seq},           {"tab", state.tab},
                        {"files", files}, {"view", toJson(state.view)}, {"setLost", state.setLost}};
}

// Must be called right after the failing call, before anything else can change `errno`.
std::error_code lastError() { return {errno, std::generic_category()}; }

} // namespace

// Any error gives nothing, not only a missing file.
std::optional<std::uintmax_t> fileSize(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    return size;
}

// Replays the lines in order, so a later entry for a lane replaces an earlier one. A missing file
// reads as no lines and is written back empty.
Journal::Journal(std::filesystem::path file, const std::function<LaneView(const JournaledLane&)>& setLostView,
                 std::vector<std::string>& problems)
    : file_(std::move(file))
{
    std::map<std::string, Pending> pending;
    std::ifstream stream(file_, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        ++number;
        boost::system::error_code error;
        const json::value value = json::parse(line, error);
        const json::object* entry = error ? nullptr : value.if_object();
        const json::value* lane = entry ? entry->if_contains("lane") : nullptr;
        const json::value* seq = entry ? entry->if_contains("seq") : nullptr;
        // Every entry needs a string `lane` and an integer `seq`. Without them the line cannot be
        // tied to an event.
        if (!lane || !lane->is_string() || !seq || !seq->is_int64()) {
            // The last line may be cut short by a crash while it was written; nothing was
            // written after it, so its event counts as not begun.
            problems.push_back(file_.string() + " line " + std::to_string(number) + " cannot be read; left out");
            continue;
        }
        const std::string id(lane->as_string());
        // A `file` key marks a pending entry, written before a write. Any other entry is read as
        // an answer.
        if (const json::value* file = entry->if_contains("file")) {
            const json::value* size = entry->if_contains("size");
            if (file->is_string() && size && size->is_int64())
                pending[id] = Pending{seq->as_int64(), std::string(file->as_string()), size->as_int64(), {}, 0};
            if (const json::value* name = entry->if_contains("name"); name && name->is_string())
                pending[id].name = std::string(name->as_string());
            if (const json::value* quota = entry->if_contains("quota"); quota && quota->is_int64())
                pending[id].quota = int(quota->as_int64());
            continue;
        }
        const json::value* view = entry->if_contains("view");
        const auto read = view ? viewFromJson(*view) : std::nullopt;
        if (!read) {
            problems.push_back(file_.string() + " line " + std::to_string(number) + " holds no view; left out");
            continue;
        }
        JournaledLane state;
        state.seq = seq->as_int64();
        state.view = *read;
        if (const json::value* tab = entry->if_contains("tab"); tab && tab->is_string())
            state.tab = std::string(tab->as_string());
        if (const json::value* files = entry->if_contains("files"); files && files->is_array())
            for (const json::value& name : files->as_array())
                if (name.is_string())
                    state.recordFiles.emplace_back(name.as_string());
        restored_[id] = std::move(state);
        // An answer settles a pending entry of the same or a lower `seq`. For example, a pending
        // entry at 5 followed by an answer at 5 is erased.
        if (const auto found = pending.find(id); found != pending.end() && found->second.seq <= restored_[id].seq)
            pending.erase(found);
    }

    // A lane's set lives only in the server that ran it.
    for (auto& [id, state] : restored_)
        if (state.view.panel != Panel::Name && state.view.panel != Panel::Ended)
            state.setLost = true;
    // An event begun and never answered: written when its record file grew.
    for (const auto& [id, begun] : pending) {
        // A lane with no answered entry is made here with `seq` 0. Its pending event can be taken
        // only if it is event 1.
        JournaledLane& state = restored_[id];
        const auto size = fileSize(begun.file);
        // The event counts as written when the record file now exists where it did not, or is
        // larger than its recorded size.
        const bool written = size && (begun.size < 0 || std::int64_t(*size) > begun.size);
        // Only the next event after the last answer is taken. With answered 4, a pending 5 is
        // taken and a pending 7 is not.
        if (!written || begun.seq != state.seq + 1)
            continue;
        state.seq = begun.seq;
        state.setLost = true;
        if (!begun.name.empty()) {
            state.view.name = begun.name;
            state.view.quota = begun.quota;
        }
        // `setLostView` sees the name and quota of a Start. The event's number is set after the
        // call, so the answer carries it whatever the view holds.
        state.view = setLostView(state);
        state.view.seq = begun.seq;
        // Only the file's name is kept, as the answered entries list it.
        const std::string name = std::filesystem::path(begun.file).filename().string();
        if (std::find(state.recordFiles.begin(), state.recordFiles.end(), name) == state.recordFiles.end())
            state.recordFiles.push_back(name);
    }
    // Lanes left at `seq` 0 are dropped: those made for a pending event that was not taken.
    for (auto it = restored_.begin(); it != restored_.end();)
        it = it->second.seq == 0 ? restored_.erase(it) : std::next(it);

    // One answered entry per lane replaces the file as a whole through `writePrivateFile`, so a
    // crash leaves either the old journal or the compacted one.
    std::string compacted;
    for (const auto& [id, state] : restored_)
        compacted += json::serialize(stateJson(id, state)) + "\n";
    if (const auto error = writePrivateFile(file_, compacted))
        problems.push_back("cannot write " + file_.string() + ": " + error.message());
    // Opened after compaction, so appends follow the compacted lines. If opening fails, every
    // append returns `bad_file_descriptor`.
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        problems.push_back("cannot open " + file_.string() + ": " + lastError().message());
}

Journal::~Journal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The mutex keeps lines from several writer threads from interleaving. Short writes are continued
// and interrupted ones retried, and `fdatasync` returns only once the line is on the disk.
std::error_code Journal::append(const std::string& line)
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return lastError();
        written += std::size_t(n);
    }
    if (::fdatasync(fd_) != 0)
        return lastError();
    return {};
}

std::error_code Journal::pending(const std::string& lane, std::int64_t seq, const std::filesystem::path& recordFile,
                                 const std::string& name, int quota)
{
    // A size of -1 records that the file did not exist yet, so the constructor counts any later
    // file as written.
    const auto size = fileSize(recordFile);
    json::object entry{{"lane", lane},
                       {"seq", seq},
                       {"file", recordFile.string()},
                       {"size", size ? std::int64_t(*size) : std::int64_t(-1)}};
    // The name and quota are recorded only with a non-empty name, which is the case of a Start.
    if (!name.empty()) {
        entry["name"] = name;
        entry["quota"] = quota;
    }
    return append(json::serialize(entry) + "\n");
}

std::error_code Journal::answered(const std::string& lane, const JournaledLane& state)
{
    return append(json::serialize(stateJson(lane, state)) + "\n");
}
