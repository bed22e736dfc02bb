// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Record lines and file names built from arbitrary pupil names and typed answers.

#include "fuzz_support.h"
#include "problems/generator.h"
#include "records/cp932.h"
#include "records/record_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

// Uniform values in [0, 1) taken from the fuzz input.
class InputRandom final : public RandomSource {
public:
    explicit InputRandom(FuzzedDataProvider& input) : input_(input) {}
    double next() override { return std::min(input_.ConsumeProbability<double>(), std::nextafter(1.0, 0.0)); }

private:
    FuzzedDataProvider& input_;
};

bool roundTrips(const std::string& text) { return fromCp932(toCp932(text)) == text; }

// A field as a line carries it: a CR or LF becomes one blank.
std::string field(std::string_view text)
{
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

// A record number: the decimal text of the value without its minus.
std::string number(long value)
{
    std::string text = std::to_string(value);
    return text.front() == '-' ? text.substr(1) : text;
}

// The line never breaks, in the program's text or in the file's bytes, and where code page
// 932 holds every character of the fields, the file gives back the line that was meant.
void checkLine(const std::string& line, const std::string& meant, bool fieldsRoundTrip)
{
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    const std::string bytes = toCp932(line);
    FUZZ_CHECK(bytes.find_first_of("\r\n") == std::string::npos);
    if (fieldsRoundTrip)
        FUZZ_CHECK(fromCp932(bytes) == meant);
}

void checkFileName(const std::string& name)
{
    const std::string part = fileNamePart(name);
    FUZZ_CHECK(part.size() <= kFileNamePartMaxBytes);
    FUZZ_CHECK(part.find_first_of("/\\:*?\"<>|") == std::string::npos);
    FUZZ_CHECK(std::none_of(part.begin(), part.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    }));
    if (isValidUtf8(name))
        FUZZ_CHECK(isValidUtf8(part));
    // Only a name that Windows would open as a device gets a "_" in front.
    const std::string record = recordFileName("", name, "2026/12/11", "14:35:09");
    FUZZ_CHECK(record == part + "_1211_1435.REC" || record == "_" + part + "_1211_1435.REC");
    const std::string copy = copyFileName("", name);
    FUZZ_CHECK(copy == part + ".dat" || copy == "_" + part + ".dat");
    if (part.find_first_of(". ") == std::string::npos)
        FUZZ_CHECK(record == part + "_1211_1435.REC");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool right = input.ConsumeBool();
    const long total = input.ConsumeIntegral<long>();
    const long spent = input.ConsumeIntegral<long>();
    const int level = input.ConsumeIntegralInRange(kLowestLevel, kHighestLevel);
    InputRandom random(input);
    const std::string problem = expressionText(level, drawOperands(level, random)) + " ";
    const std::string name = input.ConsumeRandomLengthString();
    const std::string typed = input.ConsumeRemainingBytesAsString();

    checkLine(headerLine(name), "ミルテカ '" + field(name) + "'", roundTrips(name));
    checkLine(answerLine(problem, typed, right, total, spent),
              "'" + problem + "','" + field(typed) + "'," + (right ? "○" : "×") + "," + number(total) + "," +
                  number(spent) + "'",
              roundTrips(typed));
    checkFileName(name);
    return 0;
}
