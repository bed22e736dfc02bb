// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/mistakes.h"

#include <algorithm>
#include <span>
#include <unordered_map>

namespace report {

namespace {

constexpr std::string_view kSpaces = " \t";
// Terms are separated by either the full-width or the ASCII plus; factors within a term by a
// capital X.
constexpr std::string_view kPlusSigns[] = {"＋", "+"};
constexpr std::string_view kTimesSign = "X";
// The drill's operands have at most four digits and its problems at most four operands (level
// 10 shows C twice); anything longer is no problem of the drill. Three of at most six digits in
// one product stay within 64 bits.
constexpr std::size_t kLongestOperand = 6, kMostOperands = 4, kMostFactors = 3;

struct KindText {
    std::string_view title, explanation;
};
// Indexed by the kind's value, so the entries follow the order of MistakeKind.
constexpr std::array<KindText, kMistakeKinds> kKindTexts{{
    {"小数点の位置", "数字は合っているが、小数点の位置がちがう(25.2 を 252 や 2.52)"},
    {"終わりの0", "答えは合っているが、小数点より後ろの終わりの0を消していない(25.20、3.0)"},
    {"はじめの0がない", "答えは合っているが、小数点の前の0を書いていない(0.5 を .5)"},
    {"数字のまちがい", "数字がちがう(計算のまちがい)"},
    {"たし算", "レベル9・10で、たし算をしていない、小数点をそろえずにたした、かけ算より先にたした"},
    {"そのほか", "数になっていない答え(点が二つなど)、または記録の問題が読めない"},
}};

std::string_view trimmed(std::string_view text)
{
    // Only spaces and tabs are trimmed; a text of nothing but those becomes empty.
    const std::size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// Digits with at most one point; where allowEdgePoint, the point may stand first or last.
bool isPlainNumber(std::string_view text, bool allowEdgePoint)
{
    const std::size_t point = text.find('.');
    // find and rfind agree only when there is at most one point.
    if (point != text.rfind('.'))
        return false;
    // Without allowEdgePoint, ".5" and "5." are refused; an empty text is refused here as well,
    // since npos + 1 wraps to 0.
    if (!allowEdgePoint && (point == 0 || point + 1 == text.size()))
        return false;
    // Every character but the point must be a digit, and at least one digit must be present, so
    // "." alone is no number.
    return std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) ==
               std::ptrdiff_t(text.size() - (point == std::string_view::npos ? 0 : 1)) &&
           text.find_first_of("0123456789") != std::string_view::npos;
}

// An exact decimal: numerator / 10^places.
struct Exact {
    std::int64_t numerator = 0;
    int places = 0;

    Decimal decimal() const { return scaledDecimal(numerator, places); }
};

std::int64_t powerOfTen(int exponent)
{
    std::int64_t power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// Multiplies the numerators and adds the places: 2.5 × 0.4 is {25,1} × {4,1} = {100,2}.
Exact times(Exact a, Exact b) { return {a.numerator * b.numerator, a.places + b.places}; }

Exact plus(Exact a, Exact b)
{
    const int places = std::max(a.places, b.places);
    // Brings both to the larger number of places before adding: 2.5 + 0.25 is 25 × 10 + 25 = 275
    // at two places.
    return {a.numerator * powerOfTen(places - a.places) + b.numerator * powerOfTen(places - b.places), places};
}

std::optional<Exact> operand(std::string_view text)
{
    text = trimmed(text);
    const std::size_t point = text.find('.');
    // The length counts digits only, without the point: 12.34 has four.
    if (!isPlainNumber(text, false) || text.size() - (point == std::string_view::npos ? 0 : 1) > kLongestOperand)
        return std::nullopt;
    Exact value;
    // places counts the digits after the point: "12.34" gives numerator 1234 with 2 places.
    value.places = point == std::string_view::npos ? 0 : int(text.size() - point - 1);
    for (const char c : text)
        if (c != '.')
            value.numerator = value.numerator * 10 + (c - '0');
    return value;
}

// Splits text at each of the separators.
std::vector<std::string_view> split(std::string_view text, std::span<const std::string_view> separators)
{
    std::vector<std::string_view> parts;
    for (;;) {
        // Each round takes whichever separator appears first; at stays npos when none is left.
        std::size_t at = std::string_view::npos, length = 0;
        for (const std::string_view separator : separators)
            if (const std::size_t found = text.find(separator); found < at) {
                at = found;
                length = separator.size();
            }
        // The text after the last separator becomes the final part, so text without separators
        // gives one part and a trailing separator gives an empty last part.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + length);
    }
}

// A problem's terms, each a product of operands: "A + B X C =" is {{A}, {B, C}}.
using Terms = std::vector<std::vector<Exact>>;

std::optional<Terms> termsOf(std::string_view problem)
{
    problem = trimmed(problem);
    // A problem must end with = to be read; the = is then dropped.
    if (!problem.ends_with('='))
        return std::nullopt;
    problem.remove_suffix(1);
    Terms terms;
    std::size_t operands = 0;
    for (const std::string_view termText : split(problem, kPlusSigns)) {
        std::vector<Exact>& factors = terms.emplace_back();
        // Each term splits at X into factors; an empty factor fails operand, so "A + + B =" is no
        // problem.
        for (const std::string_view factorText : split(termText, std::span(&kTimesSign, 1))) {
            const auto factor = operand(factorText);
            if (!factor)
                return std::nullopt;
            factors.push_back(*factor);
        }
        operands += factors.size();
        if (factors.size() > kMostFactors)
            return std::nullopt;
    }
    if (operands > kMostOperands)
        return std::nullopt;
    return terms;
}

Exact productOf(const std::vector<Exact>& factors)
{
    // A product starts at one with no places.
    Exact product{1, 0};
    for (const Exact& factor : factors)
        product = times(product, factor);
    return product;
}

Exact sumOf(const Terms& terms)
{
    // A sum starts at zero with no places.
    Exact sum;
    for (const auto& term : terms)
        sum = plus(sum, productOf(term));
    return sum;
}

// Reads the digit string as a whole number, without regard to where the point stood.
std::int64_t digitsValue(const std::string& digits)
{
    std::int64_t value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// A fault in the sum of a problem with two terms: the typed value is one term alone, or the sum
// with the terms' points out of line, or (A + B) X C for A + B X C.
bool isSumFault(const Terms& terms, const Decimal& typed, const Decimal& answer)
{
    if (terms.size() != 2)
        return false;
    // Adds each term's digits as whole numbers, as if every point stood at the end: if 1.2 and
    // 3.45 have the digits 12 and 345, this is 357.
    std::int64_t misaligned = 0;
    for (const auto& term : terms) {
        const Decimal value = productOf(term).decimal();
        // Typing the value of one term alone counts as leaving out the addition.
        if (typed == value)
            return true;
        misaligned += digitsValue(value.digits);
    }
    const std::string misalignedDigits = scaledDecimal(misaligned, 0).digits;
    // Only when the misaligned digits differ from the answer's, so an answer sharing those digits
    // is not blamed on the sum.
    if (misalignedDigits != answer.digits && typed.digits == misalignedDigits)
        return true;
    // The last test reworks A + B X C as (A + B) X C, which applies only to a lone A followed by a
    // two-factor product.
    return terms[0].size() == 1 && terms[1].size() == 2 &&
           typed == times(plus(terms[0][0], terms[1][0]), terms[1][1]).decimal();
}

// How many of a problem's answers were wrong: all but a right last one.
int wrongAnswers(const ProblemEntry& problem)
{
    // A problem marked right first or right later ends with one right try; every other try was
    // wrong. Three tries ending right give two wrong answers.
    return problem.tries - (problem.outcome == Mark::RightFirst || problem.outcome == Mark::RightLater ? 1 : 0);
}

template <typename Take> void forEachWrongAnswer(const RecordFile& reading, const SetEntry& set, Take take)
{
    // The wrong answers are the problem's first tries, read by index in the order they were given.
    for (const ProblemEntry& problem : reading.problemsOf(set))
        for (int i = 0; i < wrongAnswers(problem); ++i)
            take(problem, reading.answer(problem, i));
}

// Walks only the sets the filter admits, in every file, and hands each wrong answer to take with
// its reading and set.
template <typename Take> void forEachWrongAnswer(const std::vector<FolderFile>& files, const Filter& filter, Take take)
{
    for (const FolderFile& file : files)
        for (const SetEntry& set : file.reading.sets)
            if (filter.admits(set))
                forEachWrongAnswer(file.reading, set, [&](const ProblemEntry& problem, std::string_view typed) {
                    take(file.reading, set, problem, typed);
                });
}

} // namespace

std::string_view mistakeTitle(MistakeKind kind) { return kKindTexts[static_cast<std::size_t>(kind)].title; }

std::string_view mistakeExplanation(MistakeKind kind) { return kKindTexts[static_cast<std::size_t>(kind)].explanation; }

std::optional<Decimal> problemValue(std::string_view problem)
{
    const auto terms = termsOf(problem);
    if (!terms)
        return std::nullopt;
    return sumOf(*terms).decimal();
}

std::optional<AnswerShape> answerShape(std::string_view problem)
{
    const auto terms = termsOf(problem);
    if (!terms)
        return std::nullopt;
    const Exact worked = sumOf(*terms);
    const Decimal answer = worked.decimal();
    // An answer with no digits gets a default shape.
    if (answer.digits.empty())
        return AnswerShape{};
    AnswerShape shape;
    // places counts the answer's digits after the point: exponent -2 gives 2, any exponent of 0 or
    // more gives 0.
    shape.places = int(std::max<std::int64_t>(0, -answer.exponent));
    // belowOne holds when the digits end at or before the point: digits "5" with exponent -1 is
    // 0.5.
    shape.belowOne = std::int64_t(answer.digits.size()) + answer.exponent <= 0;
    // zerosDropped holds when the exact work carried more places than the answer keeps after its
    // trailing zeros go.
    shape.zerosDropped = worked.places > shape.places;
    return shape;
}

MistakeKind mistakeKind(std::string_view problem, std::string_view typed)
{
    const auto terms = termsOf(problem);
    // A problem that cannot be read or a typed text that is no number is Other.
    if (!terms || !isPlainNumber(typed, true))
        return MistakeKind::Other;
    const Decimal answer = sumOf(*terms).decimal();
    const Decimal value = leadingDecimal(typed);
    if (value == answer) {
        // The value is right, so the fault is in how it is written; a leading point is checked
        // before a trailing zero, so ".50" counts as a leading point.
        if (typed.front() == '.')
            return MistakeKind::LeadingPoint;
        if (typed.back() == '0' && typed.find('.') != std::string_view::npos)
            return MistakeKind::ZeroAfterPoint;
        return MistakeKind::Other; // the right value, judged wrong: the drill's rounding at level 9
    }
    // Sum faults come before the point place, so a typed term alone is Sum even where its digits
    // match the answer's.
    if (isSumFault(*terms, value, answer))
        return MistakeKind::Sum;
    // The same digits with another exponent: the point moved.
    if (value.digits == answer.digits)
        return MistakeKind::PointPlace;
    return MistakeKind::Digits;
}

std::uint32_t MistakeCounts::total() const
{
    std::uint32_t sum = 0;
    for (const std::uint32_t count : byKind)
        sum += count;
    return sum;
}

std::optional<MistakeKind> MistakeCounts::dominant() const
{
    // max_element takes the first maximum, so a tie goes to the earlier kind; all zero means no
    // leading kind.
    const auto most = std::max_element(byKind.begin(), byKind.end());
    if (*most == 0)
        return std::nullopt;
    return kAllMistakeKinds[static_cast<std::size_t>(most - byKind.begin())];
}

void addMistakes(PupilMistakes& mistakes, const RecordFile& reading, const SetEntry& set, std::size_t examples)
{
    forEachWrongAnswer(reading, set, [&](const ProblemEntry& problem, std::string_view typed) {
        const std::string_view text = reading.problemText(problem);
        const MistakeKind kind = mistakeKind(text, typed);
        // Each wrong answer is added both to its set's level and to index 0, all levels together.
        mistakes.levels[set.level].add(kind);
        mistakes.levels[0].add(kind);
        // With examples set to zero, mistakes are only counted and no examples are kept.
        if (examples == 0)
            return;
        auto& list = mistakes.examples[static_cast<std::size_t>(kind)];
        WrongAnswer example{std::string(text), std::string(typed), set.level, set.day};
        // Each kind keeps at most examples entries. Below that the new one is added; otherwise it
        // replaces the one with the earliest day, but only when it is later, so a tie on the day
        // keeps the older entry.
        if (list.size() < examples) {
            list.push_back(std::move(example));
            return;
        }
        const auto oldest = std::min_element(list.begin(), list.end(),
                                             [](const WrongAnswer& a, const WrongAnswer& b) { return a.day < b.day; });
        if (oldest->day < example.day)
            *oldest = std::move(example);
    });
}

PupilMistakes pupilMistakes(const std::vector<FolderFile>& files, std::string_view name, const Filter& filter,
                            std::size_t examples)
{
    PupilMistakes mistakes;
    const std::string key = pupilKey(name);
    std::unordered_map<std::string_view, bool> isThisPupil; // by the name as written
    // lastName caches the answer for the previous set's name, so a run of sets under one name
    // skips the map; a null data() means nothing is cached yet.
    std::string_view lastName; // a file's sets are mostly one pupil's: the last answer holds
    bool lastIsThisPupil = false;
    for (const FolderFile& file : files)
        for (const SetEntry& set : file.reading.sets) {
            if (!filter.admits(set))
                continue;
            const std::string_view written = file.reading.pupil(set);
            if (!lastName.data() || written != lastName) {
                auto known = isThisPupil.find(written);
                if (known == isThisPupil.end())
                    known = isThisPupil.emplace(written, pupilKey(written) == key).first;
                lastName = written;
                lastIsThisPupil = known->second;
            }
            if (lastIsThisPupil)
                addMistakes(mistakes, file.reading, set, examples);
        }
    // addMistakes keeps examples in no order, so they are sorted newest first once all sets are
    // read.
    sortExamples(mistakes);
    return mistakes;
}

std::unordered_map<std::string, PupilMistakes> everyPupilsMistakes(const std::vector<FolderFile>& files,
                                                                   const Filter& filter, std::size_t examples)
{
    std::unordered_map<std::string, PupilMistakes> byKey;
    std::unordered_map<std::string_view, PupilMistakes*> byName; // by the name as written
    for (const FolderFile& file : files)
        for (const SetEntry& set : file.reading.sets) {
            if (!filter.admits(set))
                continue;
            const std::string_view written = file.reading.pupil(set);
            auto known = byName.find(written);
            if (known == byName.end())
                known = byName.emplace(written, &byKey[pupilKey(written)]).first;
            addMistakes(*known->second, file.reading, set, examples);
        }
    for (auto& [key, mistakes] : byKey)
        sortExamples(mistakes);
    return byKey;
}

void sortExamples(PupilMistakes& mistakes)
{
    for (auto& list : mistakes.examples)
        std::stable_sort(list.begin(), list.end(),
                         [](const WrongAnswer& a, const WrongAnswer& b) { return a.day > b.day; });
}

std::array<MistakeCounts, kLevels + 1> classMistakes(const std::vector<FolderFile>& files, const Filter& filter)
{
    // Index 0 gathers all levels together; the other indexes are level numbers.
    std::array<MistakeCounts, kLevels + 1> counts{};
    forEachWrongAnswer(
        files, filter,
        [&](const RecordFile& reading, const SetEntry& set, const ProblemEntry& problem, std::string_view typed) {
            const MistakeKind kind = mistakeKind(reading.problemText(problem), typed);
            counts[set.level].add(kind);
            counts[0].add(kind);
        });
    return counts;
}

std::string mistakesText(const RecordFile& reading, const ProblemEntry& problem)
{
    std::string text;
    // The kinds of the wrong tries in order, joined by the Japanese comma; a problem without wrong
    // tries gives an empty text.
    for (int i = 0; i < wrongAnswers(problem); ++i)
        text += (text.empty() ? "" : "、") +
                std::string(mistakeTitle(mistakeKind(reading.problemText(problem), reading.answer(problem, i))));
    return text;
}

} // namespace report
