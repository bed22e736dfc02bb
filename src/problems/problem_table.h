// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "problems/drill_facts.h"

#include <initializer_list>

// Slots of a lane's problem table: slot 1 counts the problems of the set, and problem n owns
// slots 10n + 1 to 10n + 10 (expected answer, mark, tries).
constexpr int kProblemTableSlots = 1001;
constexpr int counterSlot() { return 1; }
constexpr int answerSlot(int n) { return 10 * n + 1; }
constexpr int markSlot(int n) { return 10 * n + 6; }
constexpr int triesSlot(int n) { return 10 * n + 10; }

// The mark a mark slot holds; a value that is no mark gives Mark::Unfinished.
constexpr Mark markOf(float slot)
{
    for (const Mark mark : {Mark::RightFirst, Mark::RightLater, Mark::GivenUp})
        if (slot == float(mark))
            return mark;
    return Mark::Unfinished;
}
