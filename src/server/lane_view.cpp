// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/lane_view.h"

#include <array>
#include <boost/json.hpp>
#include <string_view>

namespace json = boost::json;

namespace {

// One table maps each of the six panels to its JSON name in both directions. toJson looks a panel
// up by value and viewFromJson looks a name up. A panel added to the enum needs a row here, or it
// is written without a "panel" field and then refused on reading.
constexpr std::array<std::pair<Panel, std::string_view>, 6> kPanels{{
    {Panel::Name, "name"},
    {Panel::Levels, "levels"},
    {Panel::Problem, "problem"},
    {Panel::Perfect, "perfect"},
    {Panel::Finished, "finished"},
    {Panel::Ended, "ended"},
}};

// A missing key, or a value of another type such as a number, null or object, reads as an empty
// string, so the optional text fields never make a view fail.
std::string textOf(const json::object& object, std::string_view key)
{
    const json::value* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

} // namespace

json::value toJson(const LaneView& view)
{
    json::object object;
    object["seq"] = view.seq;
    for (const auto& [panel, name] : kPanels)
        if (panel == view.panel)
            object["panel"] = name;
    object["name"] = view.name;
    object["quota"] = view.quota;
    object["header"] = view.header;
    object["prompt"] = view.prompt;
    object["problem"] = view.problem;
    object["mark"] = view.mark;
    object["clearAnswer"] = view.clearAnswer;
    object["resultCount"] = view.resultCount;
    // An absent message is written as null rather than left out; viewFromJson reads null, or
    // anything that is not an object, as no message.
    if (view.message)
        object["message"] = json::object{{"text", view.message->text}, {"ask", view.message->ask}};
    else
        object["message"] = nullptr;
    return object;
}

std::optional<LaneView> viewFromJson(const json::value& value)
{
    if (!value.is_object())
        return std::nullopt;
    const json::object& object = value.as_object();
    LaneView view;
    const json::value* seq = object.if_contains("seq");
    const json::value* quota = object.if_contains("quota");
    // Only seq, quota and a known panel are required. A seq written as 3.0 parses as a double, not
    // an int64, so it refuses the whole view.
    if (!seq || !seq->is_int64() || !quota || !quota->is_int64())
        return std::nullopt;
    view.seq = seq->as_int64();
    view.quota = int(quota->as_int64());
    const std::string panel = textOf(object, "panel");
    bool known = false;
    for (const auto& [kind, name] : kPanels)
        if (name == panel) {
            view.panel = kind;
            known = true;
        }
    if (!known)
        return std::nullopt;
    view.name = textOf(object, "name");
    view.header = textOf(object, "header");
    view.prompt = textOf(object, "prompt");
    view.problem = textOf(object, "problem");
    view.mark = textOf(object, "mark");
    view.resultCount = textOf(object, "resultCount");
    const json::value* clear = object.if_contains("clearAnswer");
    // A missing or non-bool clearAnswer reads as false, and ask is read the same way below.
    view.clearAnswer = clear && clear->is_bool() && clear->as_bool();
    const json::value* message = object.if_contains("message");
    if (message && message->is_object()) {
        const json::value* ask = message->as_object().if_contains("ask");
        view.message = LaneMessage{textOf(message->as_object(), "text"), ask && ask->is_bool() && ask->as_bool()};
    }
    return view;
}
