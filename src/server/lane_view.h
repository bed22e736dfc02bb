// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the page draws of a lane after an event: its panel, the problem as the window draws it,
// the mark, the result panel's count and a message.

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

enum class Panel { Name, Levels, Problem, Perfect, Finished, Ended };

struct LaneMessage {
    std::string text; // a CR breaks its line
    bool ask = false; // はい and いいえ; はい goes back to the name panel
};

struct LaneView {
    std::int64_t seq = 0;
    Panel panel = Panel::Name;
    std::string name;
    int quota = 0;
    std::string header;
    std::string prompt;
    std::string problem;
    std::string mark;
    bool clearAnswer = false;
    std::string resultCount;
    std::optional<LaneMessage> message;
};

boost::json::value toJson(const LaneView& view);
// Nothing when the value is not a view (a journal written by hand, or broken).
std::optional<LaneView> viewFromJson(const boost::json::value& value);
