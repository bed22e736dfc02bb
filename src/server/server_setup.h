// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the server is set up with: its classes (from its settings file, the command line or the
// drill's settings places), its state folder, and the clock and chance of its lanes.

#include "lane/lane.h"
#include "server/class_lanes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ClassChoice {
    std::string name;
    RecordFolders folders;
};

// The server's settings file, JSON:
//   {"classes": [{"name": "5年1組", "recordFolder": "/srv/kiroku/5-1/", "copyFolder": "/srv/copy/5-1/"}]}
// copyFolder may be left out (no copies). Each name is 1 to 64 characters, and used once.
struct ClassesReading {
    std::vector<ClassChoice> classes;
    std::string error; // why the file is refused
};
ClassesReading parseClassesFile(std::string_view bytes);

// A folder given as a folder (not as the text put in front of file names): with its separator.
std::string folderText(std::string folder);

// $STATE_DIRECTORY (systemd's StateDirectory=), else miruteka-server in the user's data folder.
std::filesystem::path defaultStateFolder();

// The journal of a class, by its name, in the state folder.
std::filesystem::path journalFileOf(const std::filesystem::path& stateFolder, std::string_view className);

// The moment now, on the system's clock and in its time zone.
Instant systemNow();
// The time zone's name and offset, for the server's first lines.
std::string timeZoneText();

// For tests only: environment variables that fix what the server reads from outside.
//   MIRUTEKA_SERVER_TEST_CLOCK="yyyy/mm/dd hh:mm:ss"  every event happens at that moment
//   MIRUTEKA_SERVER_TEST_SEED=N                        every lane's chance is seeded with N
//   MIRUTEKA_SERVER_TEST_STOP_AFTER_WRITE=1            the server stops itself (SIGSTOP) after an
//                                                      event's line is written, before its answer
struct TestHook {
    std::optional<Instant> clock;
    std::optional<std::uint32_t> seed;
    bool stopAfterWrite = false;
};
TestHook testHookFromEnvironment();
std::optional<Instant> parseInstant(std::string_view text);

// A seed from the system's random source.
std::uint32_t systemSeed();
