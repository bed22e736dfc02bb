// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/requests.h"

#include <algorithm>
#include <array>
#include <boost/json.hpp>

namespace json = boost::json;

namespace {

// No body of ours nests deeper than an object holding an array.
constexpr std::size_t kMaxDepth = 4;

// The body as a JSON object; nothing when it is not one, is too large or too deep.
std::optional<json::object> objectOf(std::string_view body)
{
    // Bodies over kRequestBodyLimit bytes (4096) are refused before any parsing.
    if (body.size() > kRequestBodyLimit)
        return std::nullopt;
    // A parse of a capped body never needs more than a few times its size.
    std::array<unsigned char, 8 * kRequestBodyLimit> buffer;
    // The parse allocates from this 8 × 4096 = 32768-byte stack buffer, which ends with the
    // function.
    json::monotonic_resource scratch(buffer.data(), buffer.size());
    json::parse_options options;
    // Nesting deeper than kMaxDepth is a parse error and so a refusal. A top level that is not an
    // object, such as an array, is refused too.
    options.max_depth = kMaxDepth;
    boost::system::error_code error;
    json::value value = json::parse(json::string_view(body.data(), body.size()), error, &scratch, options);
    if (error || !value.is_object())
        return std::nullopt;
    // Copied out of the scratch buffer into the default storage: a plain copy would keep the
    // scratch buffer's storage, which ends with this function.
    return json::object(value.as_object(), json::storage_ptr());
}

std::optional<std::string> stringField(const json::object& object, std::string_view key)
{
    const json::value* value = object.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return std::string(value->as_string());
}

std::optional<std::int64_t> integerField(const json::object& object, std::string_view key, std::int64_t low,
                                         std::int64_t high)
{
    const json::value* value = object.if_contains(key);
    if (!value)
        return std::nullopt;
    std::int64_t number = 0;
    // An int64 is taken as it is. A uint64 only arises for numbers above the int64 range, and it
    // is accepted only when it is no larger than high, so the cast cannot wrap. Doubles such as
    // 5.0, and every other type, are refused.
    if (value->is_int64())
        number = value->as_int64();
    else if (value->is_uint64() && value->as_uint64() <= std::uint64_t(high))
        number = std::int64_t(value->as_uint64());
    else
        return std::nullopt;
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

// A name or typed text: no control characters, which no input box of the drill lets through.
bool plainText(std::string_view text, std::size_t maxCharacters)
{
    // Bytes 0x00 to 0x1F and DEL refuse the text. The limit counts code points, so a name of 64
    // Japanese characters (192 bytes) still passes.
    return characterCount(text) <= maxCharacters &&
           std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

std::optional<EventKind> eventKindOf(std::string_view name)
{
    static constexpr std::pair<std::string_view, EventKind> kinds[] = {
        {"start", EventKind::Start}, {"level", EventKind::Level},           {"check", EventKind::Check},
        {"menu", EventKind::Menu},   {"closePanel", EventKind::ClosePanel}, {"backToName", EventKind::BackToName},
        {"quit", EventKind::Quit},
    };
    // Names match exactly and are case-sensitive; an unknown event name refuses the request.
    for (const auto& [text, kind] : kinds)
        if (text == name)
            return kind;
    return std::nullopt;
}

std::optional<LanesRequest> lanesOf(const json::object& object)
{
    LanesRequest request;
    const auto tab = stringField(object, "tab");
    const json::value* lanes = object.if_contains("lanes");
    if (!tab || !isPageId(*tab) || !lanes || !lanes->is_array())
        return std::nullopt;
    request.tab = *tab;
    const json::array& ids = lanes->as_array();
    // An empty array, more than kMaxLanesPerPage (3) ids, a non-string or badly formed id, or the
    // same id twice refuses the whole request. Otherwise the ids keep the body's order.
    if (ids.empty() || ids.size() > kMaxLanesPerPage)
        return std::nullopt;
    for (const json::value& id : ids) {
        if (!id.is_string() || !isPageId(id.as_string()))
            return std::nullopt;
        std::string lane(id.as_string());
        if (std::find(request.lanes.begin(), request.lanes.end(), lane) != request.lanes.end())
            return std::nullopt;
        request.lanes.push_back(std::move(lane));
    }
    return request;
}

} // namespace

bool isPageId(std::string_view text)
{
    // Exactly 32 characters from 0 to 9 and a to f; upper-case hex is refused.
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::size_t characterCount(std::string_view utf8)
{
    // Counts every byte that is not a continuation byte (10xxxxxx), so "aé" (bytes 61 C3 A9)
    // counts 2. Malformed UTF-8 is counted by the same rule.
    return std::size_t(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return ((unsigned char)c & 0xC0) != 0x80; }));
}

std::optional<EventRequest> decodeEvent(std::string_view body)
{
    const auto object = objectOf(body);
    if (!object)
        return std::nullopt;
    EventRequest request;
    const auto tab = stringField(*object, "tab");
    const auto lane = stringField(*object, "lane");
    // seq runs from 1 to 2^40 (1099511627776). The common fields are all checked before the kind,
    // so a bad tab refuses even a known event.
    const auto seq = integerField(*object, "seq", 1, std::int64_t(1) << 40);
    const auto event = stringField(*object, "event");
    if (!tab || !isPageId(*tab) || !lane || !isPageId(*lane) || !seq || !event)
        return std::nullopt;
    const auto kind = eventKindOf(*event);
    if (!kind)
        return std::nullopt;
    request.tab = *tab;
    request.lane = *lane;
    request.seq = *seq;
    request.kind = *kind;
    switch (*kind) {
    case EventKind::Start: {
        auto name = stringField(*object, "name");
        // The range 5 to 10 is checked first, and then only 5, 8 and 10 pass, so a quota of 7 is
        // refused. The name must not be empty, while typed text in a check may be.
        const auto quota = integerField(*object, "quota", 5, 10);
        if (!name || name->empty() || !plainText(*name, kMaxNameCharacters) || !quota ||
            (*quota != 5 && *quota != 8 && *quota != 10))
            return std::nullopt;
        request.name = std::move(*name);
        request.quota = int(*quota);
        break;
    }
    case EventKind::Level: {
        const auto level = integerField(*object, "level", 1, 10);
        if (!level)
            return std::nullopt;
        request.level = int(*level);
        break;
    }
    case EventKind::Check: {
        auto typed = stringField(*object, "typed");
        if (!typed || !plainText(*typed, kMaxTypedCharacters))
            return std::nullopt;
        request.typed = std::move(*typed);
        break;
    }
    // These kinds carry no fields beyond the common ones. Extra fields are ignored here, as they
    // are for every kind.
    case EventKind::Menu:
    case EventKind::ClosePanel:
    case EventKind::BackToName:
    case EventKind::Quit: break;
    }
    return request;
}

std::optional<LanesRequest> decodeLanes(std::string_view body)
{
    const auto object = objectOf(body);
    // Both a body that is not an object and one whose lanes fail lanesOf give nothing.
    return object ? lanesOf(*object) : std::nullopt;
}

std::optional<RecordRequest> decodeRecord(std::string_view body)
{
    const auto object = objectOf(body);
    if (!object)
        return std::nullopt;
    auto page = lanesOf(*object);
    auto file = stringField(*object, "file");
    // The file name must be 1 to 512 long, counted in bytes rather than characters.
    if (!page || !file || file->empty() || file->size() > 512)
        return std::nullopt;
    return RecordRequest{std::move(*page), std::move(*file)};
}
