// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_texts.h"

#include "problems/drill_facts.h"

#include <chrono>
#include <cmath>

namespace report {

namespace {

using namespace std::chrono;

// Writes the tens and units digits of value as two characters, so 7 gives "07" and 45 gives "45";
// any higher digits are not shown.
std::string twoDigits(unsigned value)
{
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

// The day number counts days from the sys_days epoch, so 0 is 1970/01/01 and 1 is 1970/01/02.
year_month_day dateOf(std::int32_t day) { return year_month_day{sys_days(days(day))}; }

} // namespace

std::string levelTitle(int level) { return std::string(kLevelTitle) + std::to_string(level); }

std::string dateText(std::int32_t day)
{
    const year_month_day date = dateOf(day);
    // The year goes before the month and day that shortDateText writes, so both texts share one
    // zero-padded month/day form.
    return std::to_string(int(date.year())) + "/" + shortDateText(day);
}

std::string shortDateText(std::int32_t day)
{
    const year_month_day date = dateOf(day);
    return twoDigits(unsigned(date.month())) + "/" + twoDigits(unsigned(date.day()));
}

// second counts seconds from midnight: 36930 gives 36930/3600 = 10 hours, 36930/60 = 615, and 615
// % 60 = 15 minutes, and 36930 % 60 = 30 seconds, so "10:15:30".
std::string timeText(std::int32_t second)
{
    const auto s = static_cast<unsigned>(second);
    return twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

// Adding 0.5 before the floor rounds halves up: a share of 0.125 gives floor(12.5 + 0.5) = 13, so
// "13%".
std::string percentText(double share) { return std::to_string(static_cast<long>(std::floor(share * 100 + 0.5))) + "%"; }

// A zero whole gives a share of 0, so "0%", instead of dividing by zero; 3 of 4 gives 0.75, so
// "75%".
std::string shareText(std::uint32_t part, std::uint32_t whole) { return percentText(whole ? double(part) / whole : 0); }

std::string alertText(Alert alert, std::int64_t longSeconds)
{
    switch (alert) {
    case Alert::GivenUpTwice: return "！ 2問つづけてあきらめました";
    case Alert::LongOnProblem: return "！ この問題に" + std::to_string(longSeconds) + "秒より長くかかっています";
    // Alert::None, and any value not listed, falls through to the empty text.
    case Alert::None: break;
    }
    return {};
}

std::string decimalText(double value)
{
    // Rounds to tenths with halves up, keeping them as a whole number: 12.46 gives floor(124.6 +
    // 0.5) = 125.
    const long tenths = static_cast<long>(std::floor(value * 10 + 0.5));
    std::string text = std::to_string(tenths / 10);
    // Only a non-zero tenth adds a decimal part: 125 gives "12.5", while 12.0 gives 120 and stays
    // "12".
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    return text;
}

std::string secondsText(double seconds) { return decimalText(seconds) + "秒"; }

std::string pupilTitle(std::string_view name)
{
    // Blanks typed before or after a name, of either width, are no part of it on the page.
    constexpr std::string_view kBlanks[] = {" ", "　"};
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view blank : kBlanks) {
            while (name.starts_with(blank))
                name.remove_prefix(blank.size()), trimmed = true;
            while (name.ends_with(blank))
                name.remove_suffix(blank.size()), trimmed = true;
        }
    }
    // A name made only of blanks, or an empty name, is shown as the no-name text.
    return name.empty() ? std::string(kNoName) : std::string(name);
}

std::string spellingsText(const std::vector<std::string>& spellings)
{
    std::string text = "名前の書き方: ";
    // The first spelling is put in brackets without a separator and each later one gets a leading
    // 、. An empty list leaves only the lead text.
    for (std::size_t i = 0; i < spellings.size(); ++i)
        text += (i ? "、「" : "「") + spellings[i] + "」";
    return text;
}

std::string levelFiguresText(const LevelFigures& figures)
{
    // A level with no problems gives no text, so it shows no shares of nothing.
    if (figures.done == 0)
        return {};
    return std::to_string(figures.done) + "問\n" + std::string(markText(Mark::RightFirst)) +
           percentText(figures.rightFirstShare()) + "\n" + std::string(markText(Mark::RightLater)) +
           percentText(figures.rightLaterShare()) + "\n" + std::string(kGivenUpTitle) +
           percentText(figures.givenUpShare()) + "\n" + secondsText(figures.medianSeconds);
}

std::string levelFiguresLegend()
{
    return "各マスは上から、" + std::string(kDoneTitle) + "(○△×のついた問題)、○ " + std::string(kRightFirstTitle) +
           "の割合、△ " + std::string(kRightLaterTitle) + "の割合、" + std::string(kGivenUpTitle) +
           "(3回まちがえて次の問題へ)の割合、" + std::string(kSecondsTitle) + "。";
}

std::string summaryLine(const ReadingTotals& totals)
{
    return "記録ファイル " + std::to_string(totals.files) + "、児童 " + std::to_string(totals.pupils) + " 人、問題 " +
           std::to_string(totals.done) + "、途中でやめた問題 " + std::to_string(totals.unfinished) +
           "、読めなかった行 " + std::to_string(totals.unreadLines) + "、読めなかったファイル " +
           std::to_string(totals.unreadFiles);
}

std::string issuesText(const FileIssues& issues)
{
    std::string text;
    // Each part after the first is separated by 、, and an empty result means the file had no
    // issue.
    const auto add = [&text](std::string_view part) {
        if (!text.empty())
            text += "、";
        text += part;
    };
    switch (issues.trouble) {
    case FileTrouble::None: break;
    case FileTrouble::CannotRead: add("読めないファイル"); break;
    case FileTrouble::NoPermission: add("読む権限のないファイル"); break;
    case FileTrouble::BrokenLink: add("リンク先のないリンク"); break;
    case FileTrouble::NotAFile: add("ファイルではないもの"); break;
    // Binary, UTF-8 and non-record files share one text here; only issuesAdvice tells them apart.
    case FileTrouble::Binary:
    case FileTrouble::Utf8Text:
    case FileTrouble::NotRecords: add("これは記録ファイルではありません"); break;
    }
    if (issues.empty)
        add("空のファイル");
    if (issues.brokenBytes)
        add("文字化けした行 " + std::to_string(issues.brokenBytes));
    if (issues.unknownLines)
        add("読めない行 " + std::to_string(issues.unknownLines));
    if (issues.unplacedLines)
        add("レベルの開始がない答え " + std::to_string(issues.unplacedLines));
    // The line numbers are appended without a separator, so they stand in brackets after the last
    // part added above. A zero in firstUnreadLines is an unused slot and is neither listed nor
    // counted.
    if (issues.unreadLines() > 0) {
        std::string numbers;
        for (const std::uint32_t number : issues.firstUnreadLines)
            if (number)
                numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
        std::size_t listed = 0;
        for (const std::uint32_t number : issues.firstUnreadLines)
            listed += number != 0;
        // "ほか" is added when more lines could not be read than are listed, for example 5 unread
        // with 3 numbers kept.
        text += " (" + numbers + "行目" + (issues.unreadLines() > listed ? " ほか" : "") + ")";
    }
    if (issues.noHeader)
        add("名前の行がない(ファイル名の名前を使用)");
    if (issues.undated)
        add("ファイル名に日付がない(ファイルの日付を使用)");
    return text;
}

std::string issuesAdvice(const FileIssues& issues)
{
    std::string text;
    // Advice sentences are joined by a single space and not by 、, since each part is a full
    // sentence.
    const auto add = [&text](std::string_view part) {
        if (!text.empty())
            text += ' ';
        text += part;
    };
    switch (issues.trouble) {
    case FileTrouble::None: break;
    case FileTrouble::CannotRead:
        add("ファイルを開けません。ほかのプログラムが使っていないか、ネットワークのフォルダがつながっているかを確かめて"
            "くだ"
            "さい。");
        break;
    case FileTrouble::NoPermission:
        add("このファイルを読む権限がありません。ファイルの権限を管理者に確かめてもらってください。");
        break;
    case FileTrouble::BrokenLink:
        add("リンク先のファイルがありません。元のファイルが移されたか消されたのかもしれません。不要ならこのリンクを消し"
            "て"
            "ください。");
        break;
    case FileTrouble::NotAFile:
        add("記録ファイルの名前がついていますが、ファイルではありません。名前を変えるか、記録のフォルダから移してくださ"
            "い"
            "。");
        break;
    // Binary and non-record files share one piece of advice. UTF-8 text gets its own, because it
    // tells how to save the file again in a form the program can read.
    case FileTrouble::Binary:
    case FileTrouble::NotRecords:
        add("ドリルが書く行が一つもないので、読んでいません。ほかのファイルに記録ファイルの名前(.REC)がついていないか確"
            "かめてください。");
        break;
    case FileTrouble::Utf8Text:
        add("文字コードがUTF-8で保存されているため、読めません。メモ帳などで開き、文字コードを「ANSI」(シフトJIS)にして"
            "保存しなおすと読めるようになります。");
        break;
    }
    if (issues.empty)
        add("何も書かれていません。記録のディスクがいっぱいだったか、抜かれたのかもしれません。不要なら消してかまいませ"
            "ん。");
    // Broken bytes and unknown lines get the same advice, and it is given only once even when a
    // file has both.
    if (issues.brokenBytes || issues.unknownLines)
        add("その行はドリルが書く形ではないので、数えていません。メモ帳などで書きかえたファイルなら、その行を直すか消し"
            "てください。");
    if (issues.unplacedLines)
        add("レベルを始めた行がないので、どのレベルの答えか分からず、数えていません。");
    if (issues.noHeader || issues.undated)
        add("名前や日付はファイルから分かる分を使っています。ファイル名を「名前_月日_時分."
            "REC」にすると正しくなります。");
    return text;
}

} // namespace report
