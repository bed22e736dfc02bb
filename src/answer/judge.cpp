// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer/judge.h"

#include <algorithm>
#include <cmath>

namespace {

// Exponents are held within this bound, far beyond any answer and any text's length, so
// that adding a text's digit counts to one never overflows.
constexpr std::int64_t kExponentBound = 1'000'000'000'000'000'000;

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool isSkipped(char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; }

// Strips the zeros that do not change the value and moves the exponent to match.
Decimal normalised(bool negative, std::string digits, std::int64_t exponent)
{
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    const auto last = digits.find_last_not_of('0');
    exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits = digits.substr(first, last - first + 1);
    return {negative, std::move(digits), exponent};
}

} // namespace

Decimal scaledDecimal(std::int64_t numerator, int places)
{
    const bool negative = numerator < 0;
    // Digits of the magnitude, taken one by one so that the lowest numerator has them too.
    std::string digits;
    for (std::int64_t rest = numerator; rest != 0; rest /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + std::abs(rest % 10)));
    return normalised(negative, std::move(digits), -places);
}

Decimal leadingDecimal(std::string_view text)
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

    std::string digits;
    std::int64_t fractionDigits = 0;
    bool seenPoint = false;
    for (; pos < size; ++pos) {
        if (isDigit(clean[pos])) {
            digits += clean[pos];
            fractionDigits += seenPoint ? 1 : 0;
        } else if (clean[pos] == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return {};

    // The exponent counts only when at least one digit follows the letter and its sign.
    std::int64_t exponent = 0;
    if (pos < size && (clean[pos] == 'e' || clean[pos] == 'E')) {
        std::size_t p = pos + 1;
        const bool negativeExponent = p < size && clean[p] == '-';
        if (p < size && (clean[p] == '+' || clean[p] == '-'))
            ++p;
        for (; p < size && isDigit(clean[p]); ++p)
            exponent = exponent >= kExponentBound / 10 ? kExponentBound : exponent * 10 + (clean[p] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    return normalised(negative, std::move(digits), exponent - fractionDigits);
}

Decimal exactAnswer(float stored, int places)
{
    double scale = 1; // a power of ten, exact in a double
    for (int i = 0; i < places; ++i)
        scale *= 10;
    return scaledDecimal(std::llround(static_cast<double>(stored) * scale), places);
}

bool isRight(std::string_view typed, const Decimal& expected)
{
    if (!typed.empty() && typed.front() == '.')
        return false; // judged as -999
    if (!typed.empty() && typed.back() == '0' && typed.find('.') != std::string_view::npos)
        return false; // judged as -998
    return leadingDecimal(typed) == expected;
}
