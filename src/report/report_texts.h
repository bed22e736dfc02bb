// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report's texts and number formats, shared by its window, its CSV files and its page.

#include "report/class_now.h"
#include "report/figures.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline constexpr std::string_view kReportTitle = "学習記録のまとめ";

// Column titles and figure names.
inline constexpr std::string_view kNameTitle = "名前";
inline constexpr std::string_view kLastDayTitle = "最後の日";
inline constexpr std::string_view kDoneTitle = "問題数";
inline constexpr std::string_view kRightFirstTitle = "1回目で正解";
inline constexpr std::string_view kRightLaterTitle = "やり直して正解";
inline constexpr std::string_view kGivenUpTitle = "あきらめ";
inline constexpr std::string_view kSecondsTitle = "1問の秒数(中央値)";
inline constexpr std::string_view kDateTitle = "日付";
inline constexpr std::string_view kStartTitle = "開始時刻";
inline constexpr std::string_view kLevelTitle = "レベル";
inline constexpr std::string_view kMarksTitle = "せいせき";
inline constexpr std::string_view kProblemTitle = "問題";
inline constexpr std::string_view kTriesTitle = "回数";
inline constexpr std::string_view kAnswerTitle = "答え";
inline constexpr std::string_view kResultTitle = "結果";
inline constexpr std::string_view kSecondsColumnTitle = "秒数";
inline constexpr std::string_view kMissedTitle = "まちがえた回数";
inline constexpr std::string_view kShownTitle = "出た回数";
inline constexpr std::string_view kUnfinishedText = "途中";
inline constexpr std::string_view kMistakesTitle = "まちがいの種類";
inline constexpr std::string_view kShareTitle = "割合";
inline constexpr std::string_view kMissedMostTitle = "まちがいの多い問題";
inline constexpr std::string_view kMissedShareTitle = "まちがえた割合";
inline constexpr std::string_view kWrongAnswersTitle = "まちがえた答え";
inline constexpr std::string_view kLeadingMistakeTitle = "いちばん多いまちがい";
inline constexpr std::string_view kCountTitle = "回数";
inline constexpr std::string_view kExamplesTitle = "例(問題 → 答え)";
inline constexpr std::string_view kAllLevelsTitle = "全体";
inline constexpr std::string_view kNoMistakesText = "まちがえた答えはありません。";
inline constexpr std::string_view kNoName = "(名前なし)";

std::string levelTitle(int level);                              // "レベル3"
std::string dateText(std::int32_t day);                         // "2024/12/11"
std::string shortDateText(std::int32_t day);                    // "12/11"
std::string timeText(std::int32_t second);                      // "10:15:30"
std::string percentText(double share);                          // "75%": whole percent, halves up
std::string shareText(std::uint32_t part, std::uint32_t whole); // part of whole as percentText; "0%" of nothing
std::string secondsText(double seconds);                        // "12秒", "12.5秒"
// A number with at most one decimal place, rounded halves up, without a trailing ".0": "66.7", "12".
std::string decimalText(double value);
std::string pupilTitle(std::string_view name); // the name without blanks at its ends, or (名前なし)
// The spellings seen of one pupil's name: "名前の書き方: 「たなか ゆい」、「たなか　ゆい」".
std::string spellingsText(const std::vector<std::string>& spellings);

// The figures of a level in one text, line by line: "20問", "○75%", "△20%", "あきらめ5%", "12秒".
// ○ and △ are the drill's marks; given up (its ×) is said in words, since a × in the drill also
// marks a single wrong answer.
std::string levelFiguresText(const LevelFigures& figures);
// What those lines are, in one sentence for beneath the table.
std::string levelFiguresLegend();

// Why a pupil at work needs the teacher, after the mark ！; empty for none. longSeconds: how long
// on a problem is far longer than usual at the pupil's level.
std::string alertText(Alert alert, std::int64_t longSeconds);

// The summary of a reading in one line: files, pupils, problems done and left unfinished, lines
// and files that could not be read.
std::string summaryLine(const ReadingTotals& totals);

// What could not be read in one file, in a few words, with the numbers of the first lines left
// out; empty when nothing.
std::string issuesText(const FileIssues& issues);
// What a teacher can do about it; empty when nothing.
std::string issuesAdvice(const FileIssues& issues);

} // namespace report
