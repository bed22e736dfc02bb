// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The digit keys: ten per lane in one array of 30. Lane 1 numbers its keys from the left
// (index = digit), lanes 2 and 3 from the right (index 10 is lane 2's "9", 29 lane 3's "0").
constexpr int kDigitKeyCount = 30;

constexpr int digitKeyIndex(int controlIndex, int digit)
{
    return controlIndex == 0 ? digit : 10 * controlIndex + 9 - digit;
}

// The control index (lane - 1) of a key, or -1 for an index that is no key.
constexpr int controlIndexOfDigitKey(int keyIndex)
{
    return keyIndex >= 0 && keyIndex < kDigitKeyCount ? keyIndex / 10 : -1;
}

constexpr int digitOfKey(int keyIndex) { return keyIndex < 10 ? keyIndex : 10 * (keyIndex / 10) + 9 - keyIndex; }
