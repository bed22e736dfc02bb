#include "answer/judge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool isSkipped(char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; }

// Decimal exponent of the first significant digit of a number text that from_chars found out
// of range: a positive one means it overflowed, a negative one that it underflowed.
long long magnitude(std::string_view mantissa, std::string_view exponentDigits, bool negativeExponent)
{
    long long exponent = 0;
    for (const char ch : exponentDigits) {
        exponent = exponent * 10 + (ch - '0');
        if (exponent > 1'000'000'000) // far beyond any double; stop before overflowing
            break;
    }
    if (negativeExponent)
        exponent = -exponent;

    const auto first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) // zero is never out of range
        return 0;
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    // 0 for the units digit, 1 for the tens, -1 for the tenths.
    const long long leading =
        first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    return leading + exponent;
}

} // namespace

double leadingNumber(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (const char ch : text)
        if (!isSkipped(ch))
            clean += ch;

    std::size_t pos = 0;
    const std::size_t size = clean.size();
    const bool negative = pos < size && clean[pos] == '-';
    if (pos < size && (clean[pos] == '-' || clean[pos] == '+'))
        ++pos;

    const std::size_t mantissaStart = pos;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; pos < size; ++pos) {
        if (isDigit(clean[pos]))
            seenDigit = true;
        else if (clean[pos] == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    if (!seenDigit)
        return 0;
    const std::size_t mantissaEnd = pos;

    // The exponent counts only when at least one digit follows the letter and its sign.
    std::size_t end = mantissaEnd;
    bool negativeExponent = false;
    std::size_t exponentStart = end;
    if (pos < size && (clean[pos] == 'e' || clean[pos] == 'E')) {
        std::size_t p = pos + 1;
        if (p < size && (clean[p] == '+' || clean[p] == '-')) {
            negativeExponent = clean[p] == '-';
            ++p;
        }
        exponentStart = p;
        while (p < size && isDigit(clean[p]))
            ++p;
        if (p > exponentStart)
            end = p;
    }

    // The text handed over holds only digits, one point and an exponent, so from_chars
    // (locale-independent, correctly rounded) reads no hex, inf or nan.
    double value = 0;
    const char* first = clean.data() + mantissaStart;
    if (std::from_chars(first, clean.data() + end, value).ec == std::errc::result_out_of_range) {
        const std::string_view mantissa(first, mantissaEnd - mantissaStart);
        const std::string_view exponentDigits(clean.data() + exponentStart,
                                              end > mantissaEnd ? end - exponentStart : 0);
        value =
            magnitude(mantissa, exponentDigits, negativeExponent) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

double judgedValue(std::string_view typed)
{
    if (!typed.empty() && typed.front() == '.')
        return -999;
    if (!typed.empty() && typed.back() == '0' && typed.find('.') != std::string_view::npos)
        return -998;
    return leadingNumber(typed);
}

bool isRight(double judged, float expected)
{
    // Converting a double beyond the float range is not defined by the language; no expected
    // answer lies out there.
    if (!(std::fabs(judged) <= std::numeric_limits<float>::max()))
        return false;
    return static_cast<float>(judged) == expected;
}
