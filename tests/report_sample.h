// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small folder of record files whose report is known, shared by the report's tests. Three
// pupils in December 2024; the files were last written on 10 January 2025, so their names'
// days fall in 2024.
//
//   あきら  12/02 level 1: ○ △ ○ × ○                       (10 s a try)
//           12/09 level 1: ○ ○ ○ ○ ○; level 2: △ ○ ○ ○ ○     (level 2: 15 s a try)
//   さくら  12/02 level 1: × △ × ○ △; level 2: ○, then one miss left for the menu
//   たけし  12/03 level 3: ○ ○ △ with a line of broken bytes among them (lower-case .rec)
//   an empty record file, and a copy file (.dat) that is no record file
//
// Class table:   あきら L1 10 done, ○80%, ×10%, 10 s; L2 5 done, ○80%, ×0%, 15 s; last 2024/12/09
//                さくら L1 5 done, ○20%, ×40%, 20 s; L2 1 done, ○100%, ×0%, 10 s; last 2024/12/02
//                たけし L3 3 done, ○66.7%, ×0%, 10 s; last 2024/12/03

#include "records/cp932.h"
#include "records/record_lines.h"
#include "records/utf8_path.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace report_sample {

// A problem and how it went: 'o' right at once, 'a' right at the second try, 'x' three misses,
// 'u' one miss and then left.
struct Problem {
    std::string text;
    std::string answer;
    char result;
};

inline std::string timeOfDay(int second)
{
    const auto two = [](int v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
    return two(second / 3600) + ":" + two(second / 60 % 60) + ":" + two(second % 60);
}

// The lines of one set: each try takes secondsPerTry, and the next problem shows 2 s after the
// last answer (the mark's pause). The menu return follows the set.
inline std::vector<std::string> setLines(int level, int startSecond, const std::vector<Problem>& problems,
                                         int secondsPerTry = 10)
{
    std::vector<std::string> lines = {levelStartLine(level, timeOfDay(startSecond))};
    int total = 0;
    for (const Problem& problem : problems) {
        const std::string text = problem.text + " ";
        const int shown = total;
        const int misses = problem.result == 'a' ? 1 : problem.result == 'x' ? 3 : problem.result == 'u' ? 1 : 0;
        for (int miss = 1; miss <= misses; ++miss) {
            total += secondsPerTry;
            lines.push_back(answerLine(text, "9", false, total, total - shown));
        }
        if (problem.result == 'o' || problem.result == 'a') {
            total += secondsPerTry;
            lines.push_back(answerLine(text, problem.answer, true, total, total - shown));
        }
        if (problem.result == 'u')
            break;
        total += 2;
    }
    lines.push_back(menuReturnLine(timeOfDay(startSecond + total + 1)));
    return lines;
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
    // 10 January 2025, noon UTC: the year rule puts the December names in 2024.
    const std::chrono::sys_seconds written =
        std::chrono::sys_days{std::chrono::year{2025} / 1 / 10} + std::chrono::hours(12);
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(written));
}

inline std::string recordBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += toCp932(line) + "\r\n";
    return bytes;
}

// Writes the sample's files into folder, which must exist.
inline void writeSampleFolder(const std::filesystem::path& folder)
{
    const auto file = [&](const char* name, const std::vector<std::string>& lines) {
        writeFile(folder / pathFromUtf8(name), recordBytes(lines));
    };
    const std::vector<std::string> akira = {headerLine("あきら")};
    file("あきら_1202_1000.REC", akira + setLines(1, 10 * 3600 + 10,
                                                  {{"3.6 X 7 =", "25.2", 'o'},
                                                   {"4.2 X 8 =", "33.6", 'a'},
                                                   {"5.5 X 2 =", "11", 'o'},
                                                   {"6.1 X 3 =", "18.3", 'x'},
                                                   {"7.2 X 4 =", "28.8", 'o'}}));
    file("あきら_1209_1000.REC", akira +
                                     setLines(1, 10 * 3600 + 10,
                                              {{"3.6 X 7 =", "25.2", 'o'},
                                               {"8.3 X 2 =", "16.6", 'o'},
                                               {"9.1 X 5 =", "45.5", 'o'},
                                               {"2.2 X 6 =", "13.2", 'o'},
                                               {"4.2 X 8 =", "33.6", 'o'}}) +
                                     setLines(2, 10 * 3600 + 120,
                                              {{"12.3 X 4 =", "49.2", 'a'},
                                               {"45.6 X 7 =", "319.2", 'o'},
                                               {"23.4 X 5 =", "117", 'o'},
                                               {"33.3 X 3 =", "99.9", 'o'},
                                               {"56.7 X 2 =", "113.4", 'o'}},
                                              15));
    file("さくら_1202_1000.REC",
         std::vector<std::string>{headerLine("さくら")} +
             setLines(1, 10 * 3600 + 20,
                      {{"4.2 X 8 =", "33.6", 'x'},
                       {"3.6 X 7 =", "25.2", 'a'},
                       {"6.1 X 3 =", "18.3", 'x'},
                       {"5.5 X 2 =", "11", 'o'},
                       {"7.2 X 4 =", "28.8", 'a'}}) +
             setLines(2, 10 * 3600 + 180, {{"12.3 X 4 =", "49.2", 'o'}, {"45.6 X 7 =", "", 'u'}}));
    std::vector<std::string> takeshi =
        std::vector<std::string>{headerLine("たけし")} +
        setLines(3, 14 * 3600 + 30,
                 {{"12.3 X 456 =", "5608.8", 'o'}, {"23.4 X 567 =", "13267.8", 'o'}, {"34.5 X 678 =", "23391", 'a'}});
    std::string takeshiBytes = recordBytes({takeshi[0], takeshi[1], takeshi[2], takeshi[3]});
    takeshiBytes += "'23.4 X 5\x82\r\n"; // broken bytes: a lead byte and no second byte
    takeshiBytes += recordBytes(std::vector<std::string>(takeshi.begin() + 4, takeshi.end()));
    writeFile(folder / pathFromUtf8("たけし_1203_1400.rec"), takeshiBytes);
    writeFile(folder / pathFromUtf8("こわれた_1204_0900.REC"), "");
    writeFile(folder / pathFromUtf8("あきら.dat"), recordBytes(akira + akira + akira));
}

} // namespace report_sample
