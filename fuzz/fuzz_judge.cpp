// The judging rule's number reader on arbitrary typed text.

#include "answer/judge.h"
#include "fuzz_support.h"

#include <cmath>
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

bool same(double a, double b) { return a == b; } // +0 and -0 alike; a NaN is never the same

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = bytesOf(data, size);

    const double number = leadingNumber(text);
    FUZZ_CHECK(!std::isnan(number));

    // The skipped characters count nowhere, wherever they stand.
    const std::string clean = withoutSkipped(text);
    FUZZ_CHECK(same(leadingNumber(clean), number));

    // A minus in front negates whatever follows, unless a sign stands there already.
    if (clean.empty() || (clean.front() != '-' && clean.front() != '+'))
        FUZZ_CHECK(same(leadingNumber("-" + std::string(text)), -number));

    const double judged = judgedValue(text);
    if (!text.empty() && text.front() == '.')
        FUZZ_CHECK(judged == -999);
    else if (!text.empty() && text.back() == '0' && text.find('.') != std::string_view::npos)
        FUZZ_CHECK(judged == -998);
    else
        FUZZ_CHECK(same(judged, number));

    // Any judged value, infinities included, compares with an expected answer without fault,
    // and only a value next to the answer is right.
    FUZZ_CHECK(!isRight(judged, 2.5F) || std::fabs(judged - 2.5) < 1e-6);
    return 0;
}
