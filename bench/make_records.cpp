// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "make_records.h"

#include "problems/generator.h"
#include "problems/random.h"
#include "records/cp932.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// Forty-four syllables, so three of them give 44³ = 85184 names.
constexpr const char* kSyllables[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ",
                                      "し", "す", "せ", "そ", "た", "ち", "つ", "て", "と", "な", "に",
                                      "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ", "ま", "み", "む",
                                      "め", "も", "や", "ゆ", "よ", "ら", "り", "る", "れ", "ろ", "わ"};
constexpr std::size_t kSyllableCount = std::size(kSyllables);

// A pupil's name: three syllables, different for every pupil.
std::string pupilName(int pupil)
{
    // Takes pupil × 7919 modulo 85184 and reads off three base-44 digits, the lowest first. For
    // example, pupil 1 gives 7919: 7919 % 44 = 43 ("わ"), then 179 % 44 = 3 ("え"), then 4 ("お"), so
    // "わえお". Pupil 0 gives "あああ". 7919 shares no factor with 85184, so pupils 0 to 85183 all get
    // distinct names.
    std::string name;
    for (int i = 0, rest = pupil * 7919 % int(kSyllableCount * kSyllableCount * kSyllableCount); i < 3; ++i) {
        name += kSyllables[std::size_t(rest) % kSyllableCount];
        rest /= int(kSyllableCount);
    }
    return name;
}

// Assumes value is 0 to 99; the callers keep it there with % 24, % 60 or a calendar day or month.
std::string twoDigits(int value) { return std::string(1, char('0' + value / 10)) + char('0' + value % 10); }

// Seconds since midnight as "hh:mm:ss", wrapping past 24 hours; for example 36930 gives
// "10:15:30".
std::string timeText(int second)
{
    return twoDigits(second / 3600 % 24) + ":" + twoDigits(second / 60 % 60) + ":" + twoDigits(second % 60);
}

// The answer as a pupil types it: the expected value with its decimals and no trailing zero.
std::string typedAnswer(float value)
{
    // Four decimals and then trailing zeros stripped: 25.2f prints as "25.2000" and becomes
    // "25.2"; 3.0f becomes "3.0000", then "3.", then "3".
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", double(value));
    std::string answer = text;
    while (answer.back() == '0')
        answer.pop_back();
    if (answer.back() == '.')
        answer.pop_back();
    return answer;
}

} // namespace

std::size_t makeRecords(const std::filesystem::path& folder, std::size_t count, std::uint32_t seed, int pupils)
{
    std::filesystem::create_directories(folder);
    // Both generators take the same seed, so a given seed and count always give the same folder.
    std::mt19937 chance(seed);
    SeededRandom problems(seed);
    const auto uniform = [&chance] { return std::uniform_real_distribution<double>(0, 1)(chance); };
    const auto between = [&chance](int low, int high) { return std::uniform_int_distribution<int>(low, high)(chance); };
    // Day 0 of the two school years; dayIndex below counts from it.
    const sys_days firstDay = sys_days(year{2023} / April / 6);
    std::size_t bytesWritten = 0;

    for (std::size_t file = 0; file < count; ++file) {
        // pupils of zero or less fall back to a single pupil, number 0.
        const int pupil = between(0, std::max(1, pupils) - 1);
        const std::string name = pupilName(pupil);
        const int dayIndex = between(0, 2 * 365 - 1);
        const sys_days day = firstDay + days(dayIndex);
        const year_month_day date{day};
        const std::string dateText = std::to_string(int(date.year())) + "/" + twoDigits(int(unsigned(date.month()))) +
                                     "/" + twoDigits(int(unsigned(date.day())));
        // The Start happens between 8:00 and 15:00, in seconds since midnight.
        int now = between(8 * 3600, 15 * 3600);
        const std::string fileName = recordFileName("", name, dateText, timeText(now));

        std::vector<std::string> lines = {headerLine(name)};
        // The level a pupil works at grows over the two years, faster for some pupils.
        const int reached = 1 + (dayIndex * (4 + pupil % 7)) / (2 * 365);
        // Shared by every set in this file, whatever its level; only the last 27 answers are kept.
        std::vector<float> earlier;
        const int sets = between(1, 4);
        for (int set = 0; set < sets; ++set) {
            now += between(5, 40);
            // The set's level is up to two below or one above the reached level, clamped to the
            // generator's range.
            const int level = std::clamp(reached + between(-2, 1), kLowestLevel, kHighestLevel);
            const int quota = std::array{5, 8, 10}[std::size_t(between(0, 2))];
            // Level 1 gives 0.865 and level 10 gives 0.55; each further try adds 0.1.
            const double rightChance = 0.9 - 0.035 * level;
            lines.push_back(levelStartLine(level, timeText(now)));
            const int levelStart = now;
            // done grows only on a right answer, so a problem missed three times is replaced by a
            // new one and the set still ends with quota right answers.
            for (int done = 0; done < quota;) {
                const Problem problem = generateProblem(level, problems, earlier);
                earlier.push_back(problem.answer);
                if (earlier.size() > 27)
                    earlier.erase(earlier.begin());
                const int shown = now - levelStart;
                bool right = false;
                // Each try writes one answer line; a wrong try types ten times the answer, so 25.2
                // becomes "252".
                for (int tries = 1; tries <= 3 && !right; ++tries) {
                    now += between(4, 20) + 3 * level;
                    right = uniform() < rightChance + 0.1 * (tries - 1);
                    const std::string typed = right ? typedAnswer(problem.answer) : typedAnswer(problem.answer * 10);
                    lines.push_back(
                        answerLine(problem.expression + " ", typed, right, now - levelStart, now - levelStart - shown));
                    now += 1; // the mark's pause
                }
                done += right ? 1 : 0;
            }
            now += 1;
            lines.push_back(menuReturnLine(timeText(now)));
        }
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        std::string bytes = toCp932(text);
        // Files numbered 999, 1999 and so on get a fixed line of raw bytes appended after
        // encoding, so it bypasses toCp932.
        if (file % 1000 == 999)
            bytes += "'4.2 X 8 = ','33.6',\x81\r\n";
        const std::filesystem::path path = folder / pathFromUtf8(fileName);
        // trunc means a later file with the same name replaces the earlier one, yet bytesWritten
        // still counts both, so the total can exceed what is on disk.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        bytesWritten += bytes.size();
        // Last written when the last line was, in the school's time zone.
        std::filesystem::last_write_time(path, file_clock::from_sys(sys_seconds(day) + seconds(now)));
    }
    return bytesWritten;
}
