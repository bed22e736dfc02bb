// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "problems/problem_table.h"
#include "records/config.h"
#include "records/lane_records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Platform;
class Form1;

// Lanes are numbered 1 to 3; per-lane tables have four entries and entry 0 is never used.
constexpr int kLaneCount = 3;
template <typename T> using LaneTable = std::array<T, kLaneCount + 1>;

// The state of the lanes, kept for the whole run and never saved, and the two procedures
// that work on the lane named by CurrentLane.
class Module1 {
public:
    Module1(Platform& platform, Form1& form);

    std::int16_t CurrentLane = 0;                  // lane served by the running level button or check
    LaneTable<std::int16_t> LaneLevel{};           // level 1 to 10 of the current or last set
    LaneTable<std::vector<float>> LaneProblems;    // the set's problem table (grows past problem 99)
    LaneTable<std::string> LaneProblemText;        // expression as drawn, plus one blank (UTF-8)
    LaneTable<std::int16_t> LaneQuota{};           // problems per set: 5, 8 or 10
    LaneTable<std::int16_t> LaneMisses{};          // problems of the set answered wrongly at least once
    LaneTable<std::int16_t> LaneRetry{};           // 1 once the current problem had a wrong answer
    QString PromptText;                            // the instruction line above a problem
    std::string RecordDrive = kDefaultRecordDrive; // text in front of every record file name
    std::string CopyFolder;                        // text in front of every copy file name; empty: no copies
    LaneTable<std::string> LaneRecordFile;         // the lane's record file, as configured text
    LaneTable<std::string> LaneCopyFile;           // the lane's copy file, when copies are made
    LaneTable<LaneMedia> LaneRecordMedia;          // the file systems of the lane's folders at its Start
    LaneTable<std::int32_t> LaneStartTime{};       // seconds since midnight at the level's start
    LaneTable<std::int32_t> LaneElapsed{};         // seconds from the level's start to the last UpdateElapsed
    LaneTable<std::int32_t> LaneProblemStart{};    // LaneElapsed when the current problem was made
    std::int16_t AutoMenu = 0;                     // 1 while the check runs the menu return itself

    // Makes, stores and draws the next problem of CurrentLane.
    void NextProblem();
    // Sets LaneElapsed of CurrentLane from the clock.
    void UpdateElapsed();

    // Slot s of a lane's problem table; the table grows so that any problem number fits.
    float& slot(int lane, int s);
    // The marks of the problems from n - 9 (or 1) to n, as the header shows them.
    std::string marksText(int lane, int n);

private:
    Platform& platform_;
    Form1& form_;
};
