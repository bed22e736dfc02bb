// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_platform.h"

#include "platform/mount_table.h"

#include <cmath>
#include <cstdio>

ScriptedPlatform::ScriptedPlatform(std::filesystem::path programFolder) : folder_(std::move(programFolder)) {}

void ScriptedPlatform::setClock(int hours, int minutes, double seconds)
{
    // Seconds since midnight, for example 10:05:07 gives 36307; the sum is not wrapped here.
    now_ = hours * 3600 + minutes * 60 + seconds;
}

// Wraps at a full day, so 86399.5 advanced by 1 gives 0.5.
void ScriptedPlatform::advance(double seconds) { now_ = std::fmod(now_ + seconds, 86400.0); }

std::string ScriptedPlatform::timeText()
{
    // The fraction is dropped, so 36307.9 shows as 10:05:07.
    const int whole = int(std::floor(now_));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

void ScriptedPlatform::randomize(std::uint32_t seed)
{
    lastSeed_ = seed;
    seeded_.seed(seed);
}

bool ScriptedPlatform::askYesNo(const QString& text)
{
    questions.push_back(text);
    // With no queued answer, every question is answered Yes.
    if (answers_.empty())
        return true;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

void ScriptedPlatform::sleepTillNextSecond()
{
    if (duringPause) {
        // Moved out before it runs, so the action can set the action for the next pause without
        // replacing itself mid-call.
        auto action = std::move(duringPause);
        action();
    }
    ++pauses;
    // Moves to the next whole second: 36000.4 becomes 36001, and 36000 also becomes 36001.
    advance(std::floor(now_) + 1 - now_);
}

std::optional<std::filesystem::path> ScriptedPlatform::emptyMountPointOf(const std::filesystem::path& folder)
{
    // Without a table file, no folder has an empty mount point.
    return fstab ? ::emptyMountPointOf(folder, *fstab) : std::nullopt;
}
