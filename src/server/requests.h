// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page's requests, decoded from their JSON bodies. Whatever does not have exactly the form
// the page sends is refused: nothing here trusts the body beyond what it checks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest body a request may have.
inline constexpr std::size_t kRequestBodyLimit = 4096;
inline constexpr std::size_t kMaxLanesPerPage = 3;
inline constexpr std::size_t kMaxNameCharacters = 64;
inline constexpr std::size_t kMaxTypedCharacters = 32;

// A lane id or tab id: 32 lower-case hexadecimal characters.
bool isPageId(std::string_view text);

enum class EventKind { Start, Level, Check, Menu, ClosePanel, BackToName, Quit };

struct EventRequest {
    std::string tab;
    std::string lane;
    std::int64_t seq = 0; // from 1
    EventKind kind = EventKind::Start;
    std::string name;  // start
    int quota = 0;     // start: 5, 8 or 10
    int level = 0;     // level: 1 to 10
    std::string typed; // check
};
std::optional<EventRequest> decodeEvent(std::string_view body);

// api/lanes and api/records: a tab and its page's lanes (1 to 3, each once).
struct LanesRequest {
    std::string tab;
    std::vector<std::string> lanes;
};
std::optional<LanesRequest> decodeLanes(std::string_view body);

// api/record: the same and a file's name.
struct RecordRequest {
    LanesRequest page;
    std::string file;
};
std::optional<RecordRequest> decodeRecord(std::string_view body);

// The number of characters (code points) of a UTF-8 text.
std::size_t characterCount(std::string_view utf8);
