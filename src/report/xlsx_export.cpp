// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/xlsx_export.h"

#include "records/utf8_path.h"
#include "report/band_strips.h"
#include "report/class_misses.h"
#include "report/colours.h"
#include "report/mistake_tables.h"
#include "report/report_texts.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <xlsxwriter.h>

#ifdef _WIN32
#include <process.h>
#endif

namespace report {

namespace {

// A sheet holds at most this many rows; a longer list ends in a row that says how many more.
constexpr lxw_row_t kMostRows = LXW_ROW_MAX;
// Excel's longest sheet name, and what it refuses in one.
constexpr std::size_t kSheetNameLength = 31;
constexpr std::string_view kSheetNameRefuses = "[]:*?/\\";

constexpr std::string_view kClassSheet = "クラス", kMistakesSheet = "まちがいの種類", kMissedSheet = kMissedMostTitle,
                           kProblemsSheet = "すべての問題";

// Widths of columns, in characters of the default font.
constexpr double kNameWidth = 16, kDateWidth = 11, kNumberWidth = 9, kProblemWidth = 26, kAnswerWidth = 11,
                 kTextWidth = 18;

// A band's strip as the cell's left border.
std::uint8_t leftEdge(BandStrip strip)
{
    switch (strip) {
    case BandStrip::Solid: return LXW_BORDER_THICK;
    case BandStrip::Double: return LXW_BORDER_DOUBLE;
    case BandStrip::Dashed: return LXW_BORDER_MEDIUM_DASHED;
    case BandStrip::Dotted: return LXW_BORDER_DOTTED;
    }
    return LXW_BORDER_NONE;
}

// The formats of the cells, made once per workbook.
struct Formats {
    lxw_format* header;
    lxw_format* groupHeader; // a title over the columns that follow it, centred across them
    lxw_format* date;
    lxw_format* time;
    lxw_format* share;
    lxw_format* seconds;
    std::array<lxw_format*, kShareBands.size()> bands; // a share right at the first try, on its colour, with its strip
    std::array<lxw_format*, kShareBands.size()> bandLegends; // a band's name, drawn as its cells are

    explicit Formats(lxw_workbook* book)
    {
        header = workbook_add_format(book);
        format_set_bold(header);
        format_set_bg_color(header, 0xEEEEEE);
        format_set_text_wrap(header);
        format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
        groupHeader = workbook_add_format(book);
        format_set_bold(groupHeader);
        format_set_bg_color(groupHeader, 0xEEEEEE);
        format_set_align(groupHeader, LXW_ALIGN_CENTER_ACROSS);
        format_set_border(groupHeader, LXW_BORDER_THIN);
        date = workbook_add_format(book);
        format_set_num_format(date, "yyyy/mm/dd");
        time = workbook_add_format(book);
        format_set_num_format(time, "hh:mm:ss");
        share = workbook_add_format(book);
        format_set_num_format(share, "0.0%");
        seconds = workbook_add_format(book);
        format_set_num_format(seconds, "0.0");
        for (std::size_t i = 0; i < bands.size(); ++i) {
            bands[i] = workbook_add_format(book);
            format_set_num_format(bands[i], "0.0%");
            const Rgb c = kShareBands[i].colour;
            for (lxw_format* format : {bands[i], bandLegends[i] = workbook_add_format(book)}) {
                format_set_bg_color(format, (lxw_color_t(c.red) << 16) | (lxw_color_t(c.green) << 8) | c.blue);
                format_set_left(format, leftEdge(kBandStrips[i]));
                format_set_left_color(format, 0x333333);
            }
        }
    }

    lxw_format* band(double rightFirstShare) const
    {
        return bands[static_cast<std::size_t>(&shareBand(rightFirstShare) - kShareBands.data())];
    }
};

// Writes one row after another into a sheet, a cell after another.
class Rows {
public:
    Rows(lxw_worksheet* sheet, const Formats& formats) : sheet_(sheet), formats_(formats) {}

    lxw_row_t row() const { return row_; }
    bool full() const { return row_ + 1 >= kMostRows; }
    void next()
    {
        ++row_;
        column_ = 0;
    }
    void skip(lxw_col_t columns = 1) { column_ = lxw_col_t(column_ + columns); }

    void text(std::string_view value, lxw_format* format = nullptr)
    {
        if (!value.empty())
            worksheet_write_string(sheet_, row_, column_, std::string(value).c_str(), format);
        ++column_;
    }
    void number(double value, lxw_format* format = nullptr)
    {
        worksheet_write_number(sheet_, row_, column_++, value, format);
    }
    void date(std::int32_t day)
    {
        const std::chrono::year_month_day ymd{std::chrono::sys_days(std::chrono::days(day))};
        lxw_datetime value{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), 0, 0, 0};
        worksheet_write_datetime(sheet_, row_, column_++, &value, formats_.date);
    }
    void time(std::int32_t second)
    {
        lxw_datetime value{0, 0, 0, second / 3600, second / 60 % 60, double(second % 60)};
        worksheet_write_datetime(sheet_, row_, column_++, &value, formats_.time);
    }
    // A row of column titles.
    void headers(const std::vector<std::string>& titles)
    {
        for (const std::string& title : titles)
            text(title, formats_.header);
        next();
    }
    // A title over the next columns, shown whole across them (not merged, which a workbook
    // written row by row cannot do).
    void groupTitle(std::string_view title, lxw_col_t columns)
    {
        if (title.empty())
            worksheet_write_blank(sheet_, row_, column_, formats_.groupHeader);
        else
            worksheet_write_string(sheet_, row_, column_, std::string(title).c_str(), formats_.groupHeader);
        for (lxw_col_t c = 1; c < columns; ++c)
            worksheet_write_blank(sheet_, row_, lxw_col_t(column_ + c), formats_.groupHeader);
        skip(columns);
    }
    // The bands of the share right at the first try, the highest first, each drawn as its cells.
    void bandLegend()
    {
        for (std::size_t i = kShareBands.size(); i-- > 0;)
            text("○ " + std::string(kShareBands[i].label), formats_.bandLegends[i]);
    }
    // Keeps the rows above and the columns left of the next cell in view while scrolling: only
    // where a heading applies to every row below it.
    void freezeAbove(lxw_col_t columns = 0) { worksheet_freeze_panes(sheet_, row_, columns); }

private:
    lxw_worksheet* sheet_;
    const Formats& formats_;
    lxw_row_t row_ = 0;
    lxw_col_t column_ = 0;
};

void setWidths(lxw_worksheet* sheet, const std::vector<double>& widths)
{
    for (std::size_t column = 0; column < widths.size(); ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column], nullptr);
}

std::string title(std::string_view text) { return std::string(text); }

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "、") + name;
    return text;
}

std::string dominantText(const MistakeCounts& counts)
{
    const auto kind = counts.dominant();
    return kind ? std::string(mistakeTitle(*kind)) : std::string();
}

// The figures of one level: problems done, shares ○ △ あきらめ, median seconds; blanks for none.
void levelFigures(Rows& rows, const LevelFigures& f, const Formats& formats)
{
    if (f.done == 0) {
        rows.skip(5);
        return;
    }
    rows.number(f.done);
    rows.number(f.rightFirstShare(), formats.band(f.rightFirstShare()));
    rows.number(f.rightLaterShare(), formats.share);
    rows.number(f.givenUpShare(), formats.share);
    rows.number(f.medianSeconds, formats.seconds);
}

std::vector<std::string> levelFigureTitles()
{
    return {title(kDoneTitle), "○ " + title(kRightFirstTitle), "△ " + title(kRightLaterTitle), title(kGivenUpTitle),
            title(kSecondsTitle)};
}

// Two rows of titles: each level's above its figures' columns, which repeat from level to level.
// The titles and the names stay in view.
void classSheet(lxw_workbook* book, const Formats& formats, const std::vector<PupilRow>& pupils,
                const std::vector<PupilMistakes>& mistakes)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kClassSheet).c_str());
    std::vector<std::string> titles = {title(kNameTitle), "ほかの書き方", title(kLastDayTitle),
                                       title(kLeadingMistakeTitle)};
    std::vector<double> widths = {kNameWidth, kTextWidth, kDateWidth, kTextWidth};
    const auto pupilColumns = lxw_col_t(titles.size());
    const auto levelColumns = lxw_col_t(levelFigureTitles().size());
    for (int level = 1; level <= kLevels; ++level)
        for (const std::string& t : levelFigureTitles()) {
            titles.push_back(t);
            widths.push_back(kNumberWidth);
        }
    setWidths(sheet, widths);
    Rows rows(sheet, formats);
    rows.bandLegend(); // above the pupils' columns, where it stays in view
    if (pupilColumns > kShareBands.size())
        rows.groupTitle("", lxw_col_t(pupilColumns - kShareBands.size()));
    for (int level = 1; level <= kLevels; ++level)
        rows.groupTitle(levelTitle(level), levelColumns);
    rows.next();
    rows.headers(titles);
    rows.freezeAbove(1);
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        const PupilRow& pupil = pupils[i];
        rows.text(pupil.name);
        rows.text(joined(pupil.spellings));
        rows.date(pupil.lastDay);
        rows.text(dominantText(mistakes[i].levels[0]));
        for (int level = 1; level <= kLevels; ++level)
            levelFigures(rows, pupil.levels[static_cast<std::size_t>(level)], formats);
        rows.next();
    }
}

// One row per level with wrong answers and one for all levels, one column pair per kind: how many
// and what share.
void mistakesTable(Rows& rows, const std::array<MistakeCounts, kLevels + 1>& levels, const Formats& formats)
{
    for (const MistakesRow& row : report::mistakesTable(levels)) {
        rows.text(mistakesRowTitle(row));
        rows.number(row.counts.total());
        rows.text(mistakeTitle(row.leading));
        for (const MistakeKind kind : kAllMistakeKinds) {
            rows.number(row.counts.of(kind));
            rows.number(row.counts.share(kind), formats.share);
        }
        rows.next();
    }
}

std::vector<std::string> mistakesTitles()
{
    std::vector<std::string> titles = {title(kLevelTitle), title(kWrongAnswersTitle), title(kLeadingMistakeTitle)};
    for (const MistakeKind kind : kAllMistakeKinds) {
        titles.push_back(std::string(mistakeTitle(kind)));
        titles.push_back(std::string(mistakeTitle(kind)) + "(" + title(kShareTitle) + ")");
    }
    return titles;
}

std::vector<double> mistakesWidths()
{
    std::vector<double> widths = {kDateWidth, kNumberWidth, kTextWidth};
    widths.insert(widths.end(), 2 * kMistakeKinds, kNumberWidth);
    return widths;
}

void classMistakesSheet(lxw_workbook* book, const Formats& formats, const std::vector<FolderFile>& files,
                        const Filter& filter)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kMistakesSheet).c_str());
    setWidths(sheet, mistakesWidths());
    Rows rows(sheet, formats);
    rows.headers(mistakesTitles()); // not frozen: what each kind means follows the table
    mistakesTable(rows, classMistakes(files, filter), formats);
    rows.next();
    for (const MistakeKind kind : kAllMistakeKinds) {
        rows.text(mistakeTitle(kind));
        rows.text(mistakeExplanation(kind));
        rows.next();
    }
}

// Per level, the problems the class missed most; where problems rarely repeat, the misses by the
// shape of the answers and the kinds of the wrong answers instead. A block of rows a level, each
// with its own titles: none is frozen.
void classMissedSheet(lxw_workbook* book, const Formats& formats, const std::vector<FolderFile>& files,
                      const Filter& filter)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kMissedSheet).c_str());
    setWidths(sheet, {kProblemWidth + 14, kNumberWidth + 4, kNumberWidth, kNumberWidth});
    Rows rows(sheet, formats);
    const auto problems = classMissedMost(files, filter);
    const auto misses = classMisses(files, filter);
    for (int level = 1; level <= kLevels; ++level) {
        const auto& levelProblems = problems[static_cast<std::size_t>(level)];
        const LevelMisses& levelMisses = misses[static_cast<std::size_t>(level)];
        if (levelProblems.empty())
            continue;
        rows.text(levelTitle(level), formats.header);
        rows.next();
        const bool byShape = !levelMisses.problemsRepeat();
        if (byShape) {
            rows.text(kRarelyRepeatText);
            rows.next();
        }
        rows.headers(
            {byShape ? "答えの形" : title(kProblemTitle), title(kMissedTitle), title(kShownTitle), "まちがえた割合"});
        const auto row = [&](std::string_view text, std::uint32_t missed, std::uint32_t done) {
            rows.text(text);
            rows.number(missed);
            rows.number(done);
            rows.number(done ? double(missed) / done : 0, formats.share);
            rows.next();
        };
        if (byShape) {
            for (const AnswerGroup group : kAnswerGroups)
                if (const MissCount& count = levelMisses.of(group); count.missed > 0)
                    row(answerGroupTitle(group), count.missed, count.done);
            if (const std::string kinds = kindsText(levelMisses.kinds); !kinds.empty()) {
                rows.text(std::string(kKindsLead) + kinds);
                rows.next();
            }
        } else {
            for (const ProblemCount& problem : levelProblems)
                row(problem.text, problem.missed, problem.done);
        }
        rows.next();
    }
}

struct SetRef {
    const RecordFile* reading;
    const SetEntry* set;
};

std::vector<std::string> problemTitles(bool withName)
{
    std::vector<std::string> titles;
    if (withName)
        titles.push_back(title(kNameTitle));
    for (const std::string_view t : {kDateTitle, kStartTitle, kLevelTitle, kProblemTitle, kTriesTitle})
        titles.push_back(title(t));
    for (int i = 1; i <= kTriesPerProblem; ++i)
        titles.push_back(title(kAnswerTitle) + std::to_string(i));
    for (const std::string_view t : {kResultTitle, kSecondsColumnTitle, kMistakesTitle})
        titles.push_back(title(t));
    return titles;
}

std::vector<double> problemWidths(bool withName)
{
    std::vector<double> widths;
    if (withName)
        widths.push_back(kNameWidth);
    widths.insert(widths.end(), {kDateWidth, kDateWidth, kNumberWidth, kProblemWidth, kNumberWidth});
    widths.insert(widths.end(), kTriesPerProblem, kAnswerWidth);
    widths.insert(widths.end(), {kNumberWidth, kNumberWidth, kTextWidth});
    return widths;
}

// Every problem of the sets, a row each; true when all of them fitted.
bool problemRows(Rows& rows, const std::vector<SetRef>& sets, bool withName)
{
    std::size_t left = 0;
    for (const SetRef& ref : sets) {
        for (const ProblemEntry& problem : ref.reading->problemsOf(*ref.set)) {
            if (rows.full()) {
                ++left;
                continue;
            }
            if (withName)
                rows.text(ref.reading->pupil(*ref.set));
            rows.date(ref.set->day);
            rows.time(ref.set->startSecond);
            rows.number(ref.set->level);
            rows.text(ref.reading->problemText(problem));
            rows.number(problem.tries);
            for (int i = 0; i < kTriesPerProblem; ++i)
                rows.text(i < problem.tries ? ref.reading->answer(problem, i) : std::string_view());
            const std::string_view mark = markText(problem.outcome);
            rows.text(mark.empty() ? kUnfinishedText : mark);
            rows.number(problem.seconds);
            rows.text(mistakesText(*ref.reading, problem));
            rows.next();
        }
    }
    if (left > 0)
        rows.text("…ほか " + std::to_string(left) + " 問(シートに入りきりません)");
    return left == 0;
}

void problemsSheet(lxw_workbook* book, const Formats& formats, const std::vector<SetRef>& sets)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(kProblemsSheet).c_str());
    setWidths(sheet, problemWidths(true));
    Rows rows(sheet, formats);
    rows.headers(problemTitles(true));
    rows.freezeAbove();
    problemRows(rows, sets, true);
}

// A sheet name from a pupil's name: what Excel refuses becomes _, at most 31 characters, and a
// number in brackets where two would be alike.
std::string sheetName(lxw_workbook* book, std::string_view name)
{
    std::string base;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size() && characters < kSheetNameLength - 4; ++characters) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(name[at]);
        length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::string character(name.substr(at, length));
        if (character.size() == 1 && (kSheetNameRefuses.find(character[0]) != std::string_view::npos ||
                                      static_cast<unsigned char>(character[0]) < 0x20))
            character = "_";
        base += character;
        at += length;
    }
    if (base.empty() || base.front() == '\'' || base.back() == '\'')
        base = "_" + base + "_";
    std::string candidate = base;
    for (int n = 2; workbook_validate_sheet_name(book, candidate.c_str()) != LXW_NO_ERROR ||
                    workbook_get_worksheet_by_name(book, candidate.c_str());
         ++n)
        candidate = base + "(" + std::to_string(n) + ")";
    return candidate;
}

void pupilSheet(lxw_workbook* book, const Formats& formats, const PupilRow& pupil, const PupilMistakes& mistakes,
                const std::vector<SetRef>& sets)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(book, pupil.name).c_str());
    std::vector<double> widths = problemWidths(false);
    widths[0] = std::max(widths[0], kNameWidth);
    setWidths(sheet, widths);
    Rows rows(sheet, formats);
    // Three tables one below the other, each with its own titles: none is frozen, as it would
    // stand over the tables below it.
    std::vector<std::string> titles = {title(kLevelTitle)};
    for (const std::string& t : levelFigureTitles())
        titles.push_back(t);
    titles.push_back(title(kLeadingMistakeTitle));
    rows.headers(titles);
    for (int level = 1; level <= kLevels; ++level) {
        const LevelFigures& figures = pupil.levels[static_cast<std::size_t>(level)];
        if (figures.done == 0)
            continue;
        rows.number(level);
        levelFigures(rows, figures, formats);
        rows.text(dominantText(mistakes.levels[static_cast<std::size_t>(level)]));
        rows.next();
    }
    rows.next();
    rows.text(title(kNameTitle), formats.header);
    rows.text(pupil.name);
    if (!pupil.spellings.empty())
        rows.text("書き方: " + joined(pupil.spellings));
    rows.next();
    rows.next();
    for (const std::string& t : mistakesTitles())
        rows.text(t, formats.header);
    rows.next();
    mistakesTable(rows, mistakes.levels, formats);
    rows.next();
    for (const std::string& t : problemTitles(false))
        rows.text(t, formats.header);
    rows.next();
    problemRows(rows, sets, false);
}

// Writes the workbook to the file of the name given as the library takes it: a narrow name.
bool writeWorkbookNamed(const std::string& libraryName, const std::vector<FolderFile>& files, const Filter& filter,
                        const NameOrder& order)
{
    const std::vector<PupilRow> pupils = classTable(files, filter, order);
    // The sets of each pupil, by date and time, the pupils in the order of the class table.
    std::map<std::string, std::size_t> indexOf;
    for (std::size_t i = 0; i < pupils.size(); ++i)
        indexOf.emplace(pupilKey(pupils[i].name), i);
    std::vector<std::vector<SetRef>> setsOf(pupils.size());
    std::map<std::string_view, std::size_t> pupilOfName;
    for (const FolderFile& f : files)
        for (const SetEntry& set : f.reading.sets)
            if (filter.admits(set)) {
                const std::string_view name = f.reading.pupil(set);
                auto known = pupilOfName.find(name);
                if (known == pupilOfName.end())
                    known = pupilOfName.emplace(name, indexOf.at(pupilKey(name))).first;
                setsOf[known->second].push_back({&f.reading, &set});
            }
    std::vector<SetRef> all;
    std::vector<PupilMistakes> mistakes;
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        std::stable_sort(setsOf[i].begin(), setsOf[i].end(), [](const SetRef& a, const SetRef& b) {
            return std::pair(a.set->day, a.set->startSecond) < std::pair(b.set->day, b.set->startSecond);
        });
        all.insert(all.end(), setsOf[i].begin(), setsOf[i].end());
        PupilMistakes& pupilMistakes = mistakes.emplace_back();
        for (const SetRef& ref : setsOf[i])
            addMistakes(pupilMistakes, *ref.reading, *ref.set, 0);
    }

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to the disk as they are written: a school's years fit
    lxw_workbook* book = workbook_new_opt(libraryName.c_str(), &options);
    if (!book)
        return false;
    const Formats formats(book);
    classSheet(book, formats, pupils, mistakes);
    classMistakesSheet(book, formats, files, filter);
    classMissedSheet(book, formats, files, filter);
    problemsSheet(book, formats, all);
    for (std::size_t i = 0; i < pupils.size(); ++i)
        pupilSheet(book, formats, pupils[i], mistakes[i], setsOf[i]);
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace

bool writeWorkbook(const std::filesystem::path& file, const std::vector<FolderFile>& files, const Filter& filter,
                   const NameOrder& order)
{
#ifdef _WIN32
    // A Windows build of the library opens its file by a name in the system's code page, which
    // need not hold the folder's or the file's characters: it writes a temporary file of a plain
    // name, which is then copied under the name asked for.
    std::error_code error;
    const std::filesystem::path temporary =
        std::filesystem::temp_directory_path(error) / ("miruteka-workbook-" + std::to_string(_getpid()) + ".xlsx");
    if (error)
        return false;
    bool written = false;
    try {
        written = writeWorkbookNamed(temporary.string(), files, filter, order);
    } catch (const std::exception&) { // a temporary folder whose name the code page cannot hold
        return false;
    }
    written = written &&
              std::filesystem::copy_file(temporary, file, std::filesystem::copy_options::overwrite_existing, error);
    std::filesystem::remove(temporary, error);
    return written;
#else
    return writeWorkbookNamed(utf8FromPath(file), files, filter, order);
#endif
}

bool canWriteWorkbooks() { return true; }

} // namespace report
