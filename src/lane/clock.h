// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The clock as a lane reads it. Every reading is a call, made where the lane's steps make it, so
// that a line's time, a file's name and a problem's seconds come from the moment they describe.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::string timeText() = 0;        // time of day, "hh:mm:ss" on a 24-hour clock
    virtual std::string dateText() = 0;        // "yyyy/mm/dd"
    virtual double secondsSinceMidnight() = 0; // with its fraction
};
