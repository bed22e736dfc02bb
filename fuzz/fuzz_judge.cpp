// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The judging rule's exact number reader on arbitrary typed text.

#include "answer/judge.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>

namespace {

bool isSkipped(char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; }

// The text as the reader sees it once the skipped characters are gone.
std::string withoutSkipped(std::string_view text)
{
    std::string clean;
    for (const char ch : text)
        if (!isSkipped(ch))
            clean += ch;
    return clean;
}

bool isNormalised(const Decimal& d)
{
    if (d.digits.empty())
        return !d.negative && d.exponent == 0;
    return d.digits.find_first_not_of("0123456789") == std::string::npos && d.digits.front() != '0' &&
           d.digits.back() != '0';
}

// The same value with its last digit changed.
Decimal neighbour(Decimal d)
{
    if (d.digits.empty())
        return {false, "1", 0};
    char& last = d.digits.back();
    last = last == '9' ? '8' : static_cast<char>(last + 1);
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = bytesOf(data, size);

    const Decimal number = leadingDecimal(text);
    FUZZ_CHECK(isNormalised(number));

    // The skipped characters count nowhere, wherever they stand.
    const std::string clean = withoutSkipped(text);
    FUZZ_CHECK(leadingDecimal(clean) == number);

    // A minus in front negates whatever follows, unless a sign stands there already.
    if (clean.empty() || (clean.front() != '-' && clean.front() != '+')) {
        Decimal negated = number;
        negated.negative = !number.digits.empty();
        FUZZ_CHECK(leadingDecimal("-" + std::string(text)) == negated);
    }

    // A text is right for its own leading number and for no other value, unless it starts
    // with a point or ends in 0 after a point: then it is right for nothing.
    const bool rejected = (!text.empty() && text.front() == '.') ||
                          (!text.empty() && text.back() == '0' && text.find('.') != std::string_view::npos);
    FUZZ_CHECK(isRight(text, number) == !rejected);
    FUZZ_CHECK(!isRight(text, neighbour(number)));
    return 0;
}
