// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One lane of a class on the server, in this process, played as a page plays it, on a clock and
// a seed of the test's. Apart from the drill's window: both have their own Panel and LaneView.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class ServerLane {
public:
    // Records into root/records and copies into root/copies.
    ServerLane(const std::filesystem::path& root, std::uint32_t seed);
    ~ServerLane();

    // The moment of the next events: the date and the seconds since midnight.
    void setClock(const std::string& date, double seconds);

    struct Answer {
        int status;
        std::string body; // the lane's view as the page gets it
    };
    // Each sends one event of the page's and waits for its answer.
    Answer start(const std::string& name, int quota);
    Answer level(int level);
    Answer check(const std::string& typed);
    Answer closePanel();
    Answer menu();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
