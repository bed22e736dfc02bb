// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/figures.h"

#include "report/class_parts.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace report {

namespace {

// UTF-8, one code point at a time; a byte that starts no sequence stands for itself.
char32_t nextCodePoint(std::string_view text, std::size_t& at)
{
    // Bytes are read as unsigned so that the comparisons against 0x80 and above work for high
    // bytes.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The length comes from the lead's bit pattern: 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4. Continuation bytes and F8 to FF give 1. Example: 0xE3 >> 4 is 0xE, so 3.
    const int length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 1;
    // A single byte, or a sequence cut short by the end of the text, returns the lead byte as its
    // value and moves on by one byte.
    if (at + std::size_t(length) > text.size() || length == 1) {
        ++at;
        return lead;
    }
    // 0x7F >> length keeps the lead's payload bits; for length 3 that is the mask 0x0F. Each
    // following byte then adds its low six bits.
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (byte(at + std::size_t(i)) & 0x3F);
    at += std::size_t(length);
    return code;
}

// Encodes one code point in 1 to 4 bytes by range; pupilKey uses it to write folded characters
// back into the key.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The full-width forms of the half-width katakana U+FF61 to U+FF9F, in their order.
constexpr std::u32string_view kFullWidthKatakana = U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチ"
                                                   U"ツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// Half-width voiced and semi-voiced marks, the last two code points of the half-width range.
constexpr char32_t kHalfWidthVoiced = 0xFF9E, kHalfWidthSemiVoiced = 0xFF9F;

// ハ ヒ フ ヘ ホ stand three apart, each followed by its voiced and semi-voiced forms (ハ バ パ), hence
// every third code point from ハ.
bool isHaRow(char32_t kana) { return kana >= U'ハ' && kana <= U'ホ' && (kana - U'ハ') % 3 == 0; }

// Katakana with a voiced form one code point on (ガ for カ); ハ to ホ also have a semi-voiced one two on.
bool hasVoicedForm(char32_t kana)
{
    // カ to チ and ツ to ト alternate plain and voiced (カ ガ キ ギ). ッ sits just before ツ, so the second
    // run restarts its count at ツ.
    return (kana >= U'カ' && kana <= U'チ' && (kana - U'カ') % 2 == 0) ||
           (kana >= U'ツ' && kana <= U'ト' && (kana - U'ツ') % 2 == 0) || isHaRow(kana);
}

// ASCII space, tab and ideographic space U+3000: these are dropped from keys.
bool isSpace(char32_t code) { return code == U' ' || code == U'\t' || code == U'\u3000'; }

// Whether the name may hold something that folds: any space, or a character of the blocks that
// hold full-width forms (U+FF00 on, UTF-8 EF BC to EF BF) and the ideographic space (E3 80 80).
bool mayFold(std::string_view name)
{
    // A byte search with no decoding; a name with none of these comes back from pupilKey
    // unchanged. The three lead pairs cover the full-width ASCII and half-width katakana that
    // pupilKey folds.
    return name.find_first_of(" \t") != std::string_view::npos || name.find("\xEF\xBC") != std::string_view::npos ||
           name.find("\xEF\xBD") != std::string_view::npos || name.find("\xEF\xBE") != std::string_view::npos ||
           name.find("\xE3\x80\x80") != std::string_view::npos;
}

// Hiragana as katakana, for ordering kana alike.
char32_t asKatakana(char32_t code) { return code >= U'ぁ' && code <= U'ゖ' ? code + (U'ァ' - U'ぁ') : code; }

// Done is any outcome but Unfinished. Missed is done but not right at the first try, so given-up
// problems count as missed.
bool isDone(const ProblemEntry& problem) { return problem.outcome != Mark::Unfinished; }
bool isMissed(const ProblemEntry& problem) { return isDone(problem) && problem.outcome != Mark::RightFirst; }

// Figures of problems done, gathered one problem at a time.
struct Tally {
    LevelFigures figures;
    // Seconds of each problem done, kept only so finish can take their median.
    std::vector<std::int32_t> seconds;

    // Unfinished problems are left out of every figure, the seconds included.
    void add(const ProblemEntry& problem)
    {
        if (!isDone(problem))
            return;
        ++figures.done;
        // The comparison adds as 0 or 1.
        figures.rightFirst += problem.outcome == Mark::RightFirst;
        figures.givenUp += problem.outcome == Mark::GivenUp;
        seconds.push_back(problem.seconds);
    }
    // Merges another tally's counts and appends its seconds, so the median from finish covers
    // both.
    void add(Tally&& other)
    {
        figures.done += other.figures.done;
        figures.rightFirst += other.figures.rightFirst;
        figures.givenUp += other.figures.givenUp;
        seconds.insert(seconds.end(), other.seconds.begin(), other.seconds.end());
    }
    // Call once, at the end: median may reorder the seconds, and they are then freed. A second
    // call would see no seconds and set the median to 0.
    LevelFigures finish()
    {
        figures.medianSeconds = median(seconds);
        seconds = {};
        return figures;
    }
};

// Calls take(file, set) for every set the filter admits.
template <typename Take> void forEachSet(const std::vector<FolderFile>& files, const Filter& filter, Take take)
{
    // Files in their order, and sets in file order within each.
    for (const FolderFile& file : files)
        for (const SetEntry& set : file.reading.sets)
            if (filter.admits(set))
                take(file.reading, set);
}

// Most misses first, then the larger share missed (a.missed / a.done > b.missed / b.done), then
// by text.
template <typename Count> bool moreMissed(const Count& a, const Count& b)
{
    // Example: a missed 3 of 10 and b missed 3 of 5. The cross products are 3×5 = 15 against 3×10
    // = 30, so b comes first. The 64-bit products keep 32-bit counts from overflowing.
    if (a.missed != b.missed)
        return a.missed > b.missed;
    if (std::uint64_t(a.missed) * b.done != std::uint64_t(b.missed) * a.done)
        return std::uint64_t(a.missed) * b.done > std::uint64_t(b.missed) * a.done;
    return a.text < b.text;
}

bool moreMissedAtAnyLevel(const ProblemCount& a, const ProblemCount& b)
{
    // Level, lower first, and then text decide only when both the misses and the share tie;
    // otherwise moreMissed decides.
    if (a.missed != b.missed || std::uint64_t(a.missed) * b.done != std::uint64_t(b.missed) * a.done)
        return moreMissed(a, b);
    return std::tie(a.level, a.text) < std::tie(b.level, b.text);
}

// How often each problem text was done and missed: a table with open addressing, as a school's
// records hold hundreds of thousands of different problems, and a node for each would cost far
// more than the counting.
class ProblemCounter {
public:
    struct Entry {
        std::string_view text; // a free slot has no data
        std::uint32_t done = 0;
        std::uint32_t missed = 0;
    };

    // The entry of text; a new one if insert, else nothing when there is none.
    Entry* find(std::string_view text, bool insert)
    {
        // The first insert makes 64 slots. A lookup on an untouched table finds nothing and
        // allocates nothing.
        if (slots_.empty()) {
            if (!insert)
                return nullptr;
            slots_.resize(64);
        }
        // Grows before placing, so at most half the slots are ever used. Example: at 64 slots the
        // 32nd entry fits (2×32 = 64), while the 33rd first grows the table to 128.
        if (insert && 2 * (used_ + 1) > slots_.size())
            grow();
        const std::size_t mask = slots_.size() - 1;
        // Linear probing from the hash, masked to the power-of-two size. It stops at the text or
        // at a free slot, and a free slot always exists because the table is never more than half
        // full.
        for (std::size_t i = std::hash<std::string_view>()(text) & mask;; i = (i + 1) & mask) {
            Entry& slot = slots_[i];
            // A slot is free when its text has null data.
            if (slot.text.data() == nullptr) {
                if (!insert)
                    return nullptr;
                ++used_;
                // An empty text with null data would look like a free slot, so it is stored as a
                // zero-length view over a literal. Other views point into the caller's text, which
                // must outlive the counter.
                slot.text = text.data() ? text : std::string_view("", 0);
                return &slot;
            }
            if (slot.text == text)
                return &slot;
        }
    }

    bool empty() const { return used_ == 0; }

    // The entries, most missed first, at most limit of them.
    std::vector<Entry> most(std::size_t limit) const
    {
        // Copies the used slots; partial_sort then orders only the first kept of them.
        std::vector<Entry> entries;
        entries.reserve(used_);
        for (const Entry& slot : slots_)
            if (slot.text.data())
                entries.push_back(slot);
        const std::size_t kept = std::min(limit, entries.size());
        std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end(),
                          moreMissed<Entry>);
        entries.resize(kept);
        return entries;
    }

private:
    void grow()
    {
        // Rehashes every used entry into twice the slots. find recounts used_, and it never grows
        // again during this because the old count is at most half the new size.
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(old.size() * 2, Entry{});
        used_ = 0;
        for (const Entry& entry : old)
            if (entry.text.data())
                *find(entry.text, true) = entry;
    }

    std::vector<Entry> slots_; // a power of two of them, at most half used
    // Number of slots that hold a text.
    std::size_t used_ = 0;
};

// One set and the reading it belongs to.
struct SetRef {
    const RecordFile* reading;
    const SetEntry* set;
};

// The problems missed most among the sets given, per level: first the misses are counted, then
// how often only the missed problems were done, so that the problems never missed (most of them)
// need no room. A level at a time keeps the table small.
std::array<std::vector<ProblemCount>, kLevels + 1> missedMost(const std::vector<SetRef>& sets, std::size_t limit)
{
    // Sets are grouped by their level; only levels 1 to kLevels are counted below.
    std::array<std::vector<SetRef>, kLevels + 1> byLevel;
    for (const SetRef& ref : sets)
        byLevel[ref.set->level].push_back(ref);
    std::array<std::vector<ProblemCount>, kLevels + 1> most;
    for (int level = 1; level <= kLevels; ++level) {
        // A fresh counter per level, so one problem text is counted separately at each level.
        ProblemCounter counter;
        const std::vector<SetRef>& levelSets = byLevel[static_cast<std::size_t>(level)];
        for (const SetRef& ref : levelSets)
            for (const ProblemEntry& problem : ref.reading->problemsOf(*ref.set))
                if (isMissed(problem))
                    ++counter.find(ref.reading->problemText(problem), true)->missed;
        // A level with no misses keeps an empty list and skips the second pass.
        if (counter.empty())
            continue;
        // The second pass looks up without inserting, so done is counted only for texts already
        // missed. Example: a text missed 2 times out of 5 done ends as {done 5, missed 2}.
        for (const SetRef& ref : levelSets)
            for (const ProblemEntry& problem : ref.reading->problemsOf(*ref.set))
                if (isDone(problem))
                    if (ProblemCounter::Entry* entry = counter.find(ref.reading->problemText(problem), false))
                        ++entry->done;
        // The entries' texts still point into the readings, so they are copied into owned strings
        // here.
        for (const ProblemCounter::Entry& entry : counter.most(limit))
            most[static_cast<std::size_t>(level)].push_back({std::string(entry.text), level, entry.done, entry.missed});
    }
    return most;
}

// The spellings of one pupil's name, each with how many sets it was written in.
struct Spellings {
    std::vector<std::pair<std::string_view, std::size_t>> seen;

    // A linear search, as one pupil has few spellings.
    void add(std::string_view spelling, std::size_t sets = 1)
    {
        const auto known = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == spelling; });
        if (known == seen.end())
            seen.emplace_back(spelling, sets);
        else
            known->second += sets;
    }
    // The spelling written most often; among equals, the first in order.
    std::string shown(const NameOrder& order) const
    {
        // The comparator ranks more sets first, so the minimum is the spelling used most often,
        // with ties settled by order. It needs at least one spelling.
        return std::string(std::min_element(seen.begin(), seen.end(), [&](const auto& a, const auto& b) {
                               return a.second != b.second ? a.second > b.second : order(a.first, b.first);
                           })->first);
    }
    // Every spelling, in order, when there is more than one.
    std::vector<std::string> all(const NameOrder& order) const
    {
        // With a single spelling the list is empty.
        if (seen.size() < 2)
            return {};
        std::vector<std::string> names;
        for (const auto& s : seen)
            names.emplace_back(s.first);
        std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return order(a, b); });
        return names;
    }
};

// The key of each name seen, worked out once per name.
class PupilKeys {
public:
    const std::string& of(std::string_view name)
    {
        // Sets come file by file, and a file's sets are mostly one pupil's.
        if (last_ && name == lastName_)
            return *last_;
        // Keys are views into the readings' names, which must outlive this object. last_ stays
        // valid as the map grows, because unordered_map never moves its elements.
        auto found = keys_.find(name);
        if (found == keys_.end())
            found = keys_.emplace(name, pupilKey(name)).first;
        lastName_ = name;
        last_ = &found->second;
        return found->second;
    }

private:
    std::unordered_map<std::string_view, std::string> keys_;
    std::string_view lastName_;
    const std::string* last_ = nullptr;
};

// Builds one pupil's report from their sets: a tally per level and day, a line per set, and the
// problems missed most, pooled across levels.
PupilReport reportOf(std::string name, const std::vector<SetRef>& sets, std::size_t missedLimit)
{
    PupilReport report;
    report.name = std::move(name);
    std::array<std::map<std::int32_t, Tally>, kLevels + 1> byDay;
    for (const SetRef& ref : sets) {
        // Each std::map keeps its days in ascending order, so the day lists come out by date.
        Tally& tally = byDay[ref.set->level][ref.set->day];
        SetLine line{ref.set->day, ref.set->startSecond, ref.set->level, {}, 0};
        for (const ProblemEntry& problem : ref.reading->problemsOf(*ref.set)) {
            tally.add(problem);
            // One mark per problem, appended in problem order.
            line.marks += markText(problem.outcome);
            line.unfinished += !isDone(problem);
        }
        report.sets.push_back(std::move(line));
    }
    for (int level = 1; level <= kLevels; ++level)
        for (auto& [day, tally] : byDay[static_cast<std::size_t>(level)])
            if (tally.figures.done > 0)
                report.days[static_cast<std::size_t>(level)].push_back({day, tally.finish()});
    // The stable sort keeps file order for sets with the same day and start.
    std::stable_sort(report.sets.begin(), report.sets.end(), [](const SetLine& a, const SetLine& b) {
        return std::pair(a.day, a.startSecond) < std::pair(b.day, b.startSecond);
    });
    // Up to missedLimit per level, pooled and then cut again to missedLimit overall with
    // moreMissedAtAnyLevel.
    auto perLevel = missedMost(sets, missedLimit);
    for (auto& list : perLevel)
        report.missedMost.insert(report.missedMost.end(), std::make_move_iterator(list.begin()),
                                 std::make_move_iterator(list.end()));
    const std::size_t kept = std::min(missedLimit, report.missedMost.size());
    std::partial_sort(report.missedMost.begin(), report.missedMost.begin() + static_cast<std::ptrdiff_t>(kept),
                      report.missedMost.end(), moreMissedAtAnyLevel);
    report.missedMost.resize(kept);
    return report;
}

} // namespace

// Folds a name so that different spellings give the same key. Spaces are dropped, full-width ASCII
// becomes ASCII, and half-width katakana become full width. A half-width voiced mark is joined
// onto the kana written before it.
std::string pupilKey(std::string_view name)
{
    if (!mayFold(name))
        return std::string(name);
    std::string key;
    char32_t last = 0; // the last katakana written, which a voiced mark may join
    for (std::size_t at = 0; at < name.size();) {
        char32_t code = nextCodePoint(name, at);
        if (isSpace(code)) {
            // A space resets last, so a mark after a space never joins the kana before the space.
            last = 0;
            continue;
        }
        if (code >= 0xFF01 && code <= 0xFF5E) {
            // U+FF01 to U+FF5E, minus 0xFEE0, gives U+0021 to U+007E; full-width A (U+FF21)
            // becomes U+0041.
            code -= 0xFEE0; // full-width ASCII
        } else if ((code == kHalfWidthVoiced || code == kHalfWidthSemiVoiced) && last) {
            const bool voiced = code == kHalfWidthVoiced;
            // ウ is the one kana whose voiced form ヴ is not one code point on.
            const char32_t joined = last == U'ウ' && voiced         ? U'ヴ'
                                    : voiced && hasVoicedForm(last) ? last + 1
                                    : !voiced && isHaRow(last)      ? last + 2
                                                                    : 0;
            if (joined) {
                // Cuts the kana already written, by its UTF-8 length, and writes the joined one in
                // its place.
                std::string previous;
                appendUtf8(previous, last);
                key.resize(key.size() - previous.size());
                appendUtf8(key, joined);
                last = 0;
                continue;
            }
        }
        // A mark that joins nothing falls through to here and becomes a full-width mark from the
        // table.
        if (code >= 0xFF61 && code <= 0xFF9F)
            code = kFullWidthKatakana[code - 0xFF61];
        // Only full-width katakana ァ to ヺ can take a following mark; anything else clears last.
        last = code >= U'ァ' && code <= U'ヺ' ? code : 0;
        appendUtf8(key, code);
    }
    return key;
}

// Compares the folded keys one code point at a time, reading hiragana as katakana so that あ and ア
// sort together.
bool kanaOrder(std::string_view a, std::string_view b)
{
    const std::string x = pupilKey(a), y = pupilKey(b);
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const char32_t p = asKatakana(nextCodePoint(x, i)), q = asKatakana(nextCodePoint(y, j));
        if (p != q)
            return p < q;
    }
    // When one key runs out first, the shorter key comes first.
    if ((i < x.size()) != (j < y.size()))
        return j < y.size();
    return a < b; // alike but for hiragana and katakana, widths or spaces: in code order
}

// Takes the values by reference and may reorder them. An empty list gives 0.
double median(std::vector<std::int32_t>& values)
{
    if (values.empty())
        return 0;
    // Seconds per problem are small numbers: counting them is quicker than partly sorting them.
    constexpr std::int32_t kCounted = 4096;
    // Counting is used only when every value lies in 0 to 4095; otherwise the code falls back to
    // nth_element below.
    if (std::all_of(values.begin(), values.end(), [](std::int32_t v) { return v >= 0 && v < kCounted; })) {
        // One buffer per thread, reused and zeroed on each call.
        thread_local std::vector<std::uint32_t> counts(kCounted);
        std::fill(counts.begin(), counts.end(), 0);
        for (const std::int32_t value : values)
            ++counts[std::size_t(value)];
        // The values at positions (n - 1) / 2 and n / 2 of the sorted list.
        const std::size_t lower = (values.size() - 1) / 2, upper = values.size() / 2;
        // Example: {3, 5, 5, 9} gives lower 1 and upper 2; the running count passes 1 at value 5
        // and 2 at value 5, so the median is 5. For an odd count, lower and upper are the same
        // position.
        std::size_t seen = 0;
        std::optional<std::int32_t> below;
        // Ends by value 4095 at the latest, as seen then equals the count, which is greater than
        // upper.
        for (std::int32_t value = 0;; ++value) {
            seen += counts[std::size_t(value)];
            if (!below && seen > lower)
                below = value;
            if (seen > upper)
                return (double(*below) + double(value)) / 2;
        }
    }
    // nth_element puts the value of position n/2 at middle, with none larger before it. For an
    // even count, the lower middle is the largest value in the first half. Example: {9, 3, 5, 5}
    // gives 5 and 5, so 5.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    const std::int32_t below = *std::max_element(values.begin(), middle);
    return (double(below) + double(*middle)) / 2;
}

// Sums each pupil's figures in two stages: first by the name exactly as written, then merged by
// pupilKey. It returns parts sorted by key.
std::vector<PupilPart> pupilParts(const std::vector<FolderFile>& files, const Filter& filter, bool withFiles)
{
    // By the name as written first, which is quick; then the spellings of one pupil together.
    struct Written {
        std::int32_t lastDay = 0;
        std::uint32_t sets = 0;
        std::int32_t firstSetDay = std::numeric_limits<std::int32_t>::max();
        std::int32_t lastSetDay = std::numeric_limits<std::int32_t>::min();
        std::uint64_t unfinished = 0;
        std::array<Tally, kLevels + 1> levels;
        std::vector<std::uint32_t> files; // indexes into files, in order but for those of Starts
    };
    std::unordered_map<std::string_view, Written> written;
    const auto addFile = [&](Written& pupil, std::size_t file) {
        // Files are recorded only when withFiles is set, and once per run of sets. The set loop
        // visits files in increasing index, so a repeat would be the back.
        if (withFiles && (pupil.files.empty() || pupil.files.back() != file))
            pupil.files.push_back(static_cast<std::uint32_t>(file));
    };
    // A file's sets are mostly one pupil's: the last pupil found spares looking the name up.
    std::string_view lastName;
    Written* last = nullptr;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const RecordFile& reading = files[f].reading;
        for (const SetEntry& set : reading.sets) {
            if (!filter.admits(set))
                continue;
            const std::string_view name = reading.pupil(set);
            // Looks the name up only when it differs from the last one; the pointer stays valid as
            // the map grows.
            if (!last || name != lastName) {
                last = &written[name];
                lastName = name;
            }
            Written& pupil = *last;
            pupil.lastDay = std::max(pupil.lastDay, set.lastDay());
            ++pupil.sets;
            pupil.firstSetDay = std::min(pupil.firstSetDay, set.day);
            pupil.lastSetDay = std::max(pupil.lastSetDay, set.day);
            Tally& tally = pupil.levels[set.level];
            for (const ProblemEntry& problem : reading.problemsOf(set)) {
                tally.add(problem);
                pupil.unfinished += !isDone(problem);
            }
            addFile(pupil, f);
        }
    }
    // Start entries add only to lastDay and files. They can create a name with no sets, whose set
    // days keep their max and min starting values.
    for (std::size_t f = 0; f < files.size(); ++f)
        for (const StartEntry& start : files[f].reading.starts)
            if (filter.admits(start)) {
                Written& pupil = written[files[f].reading.pupil(start)];
                pupil.lastDay = std::max(pupil.lastDay, start.day);
                addFile(pupil, f);
            }
    struct Pupil {
        std::vector<std::pair<std::string, std::uint32_t>> spellings;
        Written all;
    };
    std::unordered_map<std::string, Pupil> pupils;
    for (auto& [name, one] : written) {
        // Every written name that folds to one key merges into a single Pupil.
        Pupil& pupil = pupils[pupilKey(name)];
        pupil.spellings.emplace_back(name, one.sets);
        Written& all = pupil.all;
        all.lastDay = std::max(all.lastDay, one.lastDay);
        all.sets += one.sets;
        all.firstSetDay = std::min(all.firstSetDay, one.firstSetDay);
        all.lastSetDay = std::max(all.lastSetDay, one.lastSetDay);
        all.unfinished += one.unfinished;
        for (int level = 1; level <= kLevels; ++level)
            all.levels[static_cast<std::size_t>(level)].add(std::move(one.levels[static_cast<std::size_t>(level)]));
        all.files.insert(all.files.end(), one.files.begin(), one.files.end());
    }
    std::vector<PupilPart> parts;
    parts.reserve(pupils.size());
    for (auto& [key, pupil] : pupils) {
        PupilPart& part = parts.emplace_back();
        part.key = key;
        // Spellings in the order of their text, so that the same records give the same part.
        std::sort(pupil.spellings.begin(), pupil.spellings.end());
        part.spellings = std::move(pupil.spellings);
        Written& all = pupil.all;
        part.lastDay = all.lastDay;
        part.sets = all.sets;
        // With no sets, the part's first and last set days keep PupilPart's own values, not these
        // starting values.
        if (all.sets > 0) {
            part.firstSetDay = all.firstSetDay;
            part.lastSetDay = all.lastSetDay;
        }
        part.unfinished = all.unfinished;
        for (int level = 1; level <= kLevels; ++level)
            part.levels[static_cast<std::size_t>(level)] = all.levels[static_cast<std::size_t>(level)].finish();
        // Start files come after set files, and merged spellings repeat files; sorting and unique
        // leave each file once, in index order.
        std::sort(all.files.begin(), all.files.end());
        all.files.erase(std::unique(all.files.begin(), all.files.end()), all.files.end());
        part.files.reserve(all.files.size());
        for (const std::uint32_t f : all.files)
            part.files.push_back(files[f].name);
    }
    // Sorting by key keeps the result independent of hash-map order.
    std::sort(parts.begin(), parts.end(), [](const PupilPart& a, const PupilPart& b) { return a.key < b.key; });
    return parts;
}

// One row per part, named by its most-written spelling and sorted by that name in the given order.
std::vector<PupilRow> classTable(const ClassParts& parts, const NameOrder& order)
{
    std::vector<PupilRow> rows;
    rows.reserve(parts.pupils.size());
    for (const PupilPart& part : parts.pupils) {
        Spellings spellings;
        for (const auto& [name, sets] : part.spellings)
            spellings.add(name, sets);
        PupilRow& row = rows.emplace_back();
        row.name = spellings.shown(order);
        row.spellings = spellings.all(order);
        row.lastDay = part.lastDay;
        row.levels = part.levels;
    }
    std::sort(rows.begin(), rows.end(), [&](const PupilRow& a, const PupilRow& b) { return order(a.name, b.name); });
    return rows;
}

std::vector<PupilRow> classTable(const std::vector<FolderFile>& files, const Filter& filter, const NameOrder& order)
{
    return classTable(ClassParts{pupilParts(files, filter, false)}, order);
}

void sortClassTable(std::vector<PupilRow>& rows, const SortKey& key, bool descending, const NameOrder& order)
{
    // Name order first; the stable sort below keeps it among equal values.
    std::sort(rows.begin(), rows.end(), [&](const PupilRow& a, const PupilRow& b) { return order(a.name, b.name); });
    const auto value = [&key](const PupilRow& row) -> std::optional<double> {
        switch (key.column) {
        case SortKey::Column::Name: return std::nullopt;
        case SortKey::Column::LastDay: return row.lastDay;
        case SortKey::Column::Level: break;
        }
        // The level is clamped into 1 to kLevels.
        const LevelFigures& figures = row.levels[static_cast<std::size_t>(std::clamp(key.level, 1, kLevels))];
        // A pupil with nothing done at the level has no value for that level.
        if (figures.done == 0)
            return std::nullopt;
        switch (key.figure) {
        case SortKey::Figure::Done: return figures.done;
        case SortKey::Figure::RightFirstShare: return figures.rightFirstShare();
        case SortKey::Figure::GivenUpShare: return figures.givenUpShare();
        case SortKey::Figure::MedianSeconds: return figures.medianSeconds;
        }
        return std::nullopt;
    };
    if (key.column == SortKey::Column::Name) {
        // Descending by name is simply the name order reversed.
        if (descending)
            std::reverse(rows.begin(), rows.end());
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const PupilRow& a, const PupilRow& b) {
        const auto x = value(a), y = value(b);
        // Rows without a value go last in both directions. Two such rows compare equal and keep
        // their name order.
        if (!x || !y)
            return x.has_value() && !y.has_value();
        return descending ? *x > *y : *x < *y;
    });
}

PupilReport pupilReport(const std::vector<FolderFile>& files, const std::string& name, const Filter& filter,
                        std::size_t missedLimit)
{
    // Every admitted set whose written name folds to this key belongs to the report.
    const std::string key = pupilKey(name);
    PupilKeys keys;
    Spellings spellings;
    std::vector<SetRef> sets;
    forEachSet(files, filter, [&](const RecordFile& reading, const SetEntry& set) {
        if (keys.of(reading.pupil(set)) == key) {
            sets.push_back({&reading, &set});
            spellings.add(reading.pupil(set));
        }
    });
    // With no matching sets the report keeps the name it was given.
    PupilReport report = reportOf(sets.empty() ? name : spellings.shown(kanaOrder), sets, missedLimit);
    report.spellings = spellings.all(kanaOrder);
    return report;
}

std::vector<PupilReport> pupilReports(const std::vector<FolderFile>& files, const Filter& filter,
                                      std::size_t missedLimit, const NameOrder& order)
{
    struct Pupil {
        Spellings spellings;
        std::vector<SetRef> sets;
    };
    PupilKeys keys;
    std::unordered_map<std::string, Pupil> byPupil;
    forEachSet(files, filter, [&](const RecordFile& reading, const SetEntry& set) {
        // Sets are grouped by folded key; keys.of returns a reference, which the map copies as its
        // key.
        Pupil& pupil = byPupil[keys.of(reading.pupil(set))];
        pupil.spellings.add(reading.pupil(set));
        pupil.sets.push_back({&reading, &set});
    });
    std::vector<PupilReport> reports;
    for (const auto& [key, pupil] : byPupil) {
        // Built in hash-map order, then sorted by shown name below.
        PupilReport& report = reports.emplace_back(reportOf(pupil.spellings.shown(order), pupil.sets, missedLimit));
        report.spellings = pupil.spellings.all(order);
    }
    std::sort(reports.begin(), reports.end(),
              [&](const PupilReport& a, const PupilReport& b) { return order(a.name, b.name); });
    return reports;
}

// The same per-level lists as in a pupil's report, but over every admitted set of every pupil.
std::array<std::vector<ProblemCount>, kLevels + 1> classMissedMost(const std::vector<FolderFile>& files,
                                                                   const Filter& filter, std::size_t limit)
{
    std::vector<SetRef> sets;
    forEachSet(files, filter, [&](const RecordFile& reading, const SetEntry& set) {
        sets.push_back({&reading, &set});
    });
    return missedMost(sets, limit);
}

// Totals over every file with no filter: problems, unfinished, unread lines and files, and
// distinct pupils.
ReadingTotals readingTotals(const std::vector<FolderFile>& files)
{
    ReadingTotals totals;
    std::unordered_set<std::string_view> names;
    totals.files = files.size();
    for (const FolderFile& file : files) {
        const RecordFile& reading = file.reading;
        totals.problems += reading.problems.size();
        for (const ProblemEntry& problem : reading.problems)
            totals.unfinished += !isDone(problem);
        totals.unreadLines += reading.issues.unreadLines();
        // A file counts as unread when its issues mark it unreadable or empty.
        totals.unreadFiles += reading.issues.unreadable() || reading.issues.empty;
        // A file's sets are mostly one pupil's: a name like the last one needs no lookup.
        std::string_view last;
        const auto add = [&](std::string_view name) {
            if (last.data() && name == last)
                return;
            names.insert(name);
            last = name;
        };
        for (const SetEntry& set : reading.sets)
            add(reading.pupil(set));
        for (const StartEntry& start : reading.starts)
            add(reading.pupil(start));
    }
    totals.done = totals.problems - totals.unfinished;
    std::unordered_set<std::string> pupils;
    // Written names are folded so that the spellings of one pupil count once.
    for (const std::string_view name : names)
        pupils.insert(pupilKey(name));
    totals.pupils = pupils.size();
    return totals;
}

} // namespace report
