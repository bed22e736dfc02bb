#include "records/cp932.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <algorithm>
#include <cerrno>
#include <iconv.h>
#endif

namespace {

constexpr std::string_view kMissingCharacter = "?";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

#ifndef _WIN32

// The length of the well-formed UTF-8 character at the front of text, or 0.
std::size_t utf8CharacterLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// What to put in place of input that the converter refused: the number of
// input bytes to drop and how many replacement texts stand for them.
struct Skipped {
    std::size_t bytes;
    std::size_t replacements;
};

// Runs iconv over the whole input in one pass. Where it stops at input it
// cannot take, skip() says what to drop, and replacement texts go in its place.
template <typename Skip>
std::string convert(const char* to, const char* from, std::string_view input, std::size_t outputPerInputByte,
                    std::string_view replacement, Skip skip)
{
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: nothing can be taken over.
        for (std::size_t i = 0; i < input.size(); ++i) {
            out += replacement;
        }
        return out;
    }
    out.resize(input.size() * outputPerInputByte + 8);
    char* in = const_cast<char*>(input.data()); // iconv's signature; it does not write
    std::size_t inLeft = input.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        char* outPos = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t result = iconv(cd, &in, &inLeft, &outPos, &outLeft);
        const int error = errno;
        used = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ, or EINVAL for a character cut off at the end.
        const Skipped skipped = skip(std::string_view(in, inLeft));
        const std::size_t drop = std::clamp<std::size_t>(skipped.bytes, 1, inLeft);
        in += drop;
        inLeft -= drop;
        const std::size_t needed = used + skipped.replacements * replacement.size() + inLeft * outputPerInputByte;
        if (out.size() < needed) {
            out.resize(needed + 8);
        }
        for (std::size_t i = 0; i < skipped.replacements; ++i) {
            std::copy(replacement.begin(), replacement.end(), out.begin() + static_cast<std::ptrdiff_t>(used));
            used += replacement.size();
        }
    }
    iconv_close(cd);
    out.resize(used);
    return out;
}

// Bytes that start no character of code page 932, so a run of them can be
// replaced without asking the converter byte by byte.
bool neverStartsCp932(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte == 0x80 || byte == 0xA0 || byte >= 0xFD;
}

#endif

} // namespace

#ifdef _WIN32

namespace {

std::wstring widen(UINT codePage, DWORD flags, std::string_view text)
{
    const int size = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string narrow(UINT codePage, const std::wstring& wide, const char* missing)
{
    const int size =
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, missing, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, missing, nullptr);
    return text;
}

} // namespace

std::string toCp932(std::string_view utf8)
{
    // Invalid UTF-8 becomes U+FFFD, which code page 932 lacks, so it too ends as "?".
    return narrow(932, widen(CP_UTF8, 0, utf8), kMissingCharacter.data());
}

std::string fromCp932(std::string_view bytes)
{
    std::wstring wide = widen(932, MB_ERR_INVALID_CHARS, bytes);
    if (wide.empty() && !bytes.empty()) {
        // Some byte is bad: go character by character so that only it is replaced.
        for (std::size_t i = 0; i < bytes.size();) {
            const std::size_t length =
                (IsDBCSLeadByteEx(932, static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
            std::wstring one = widen(932, MB_ERR_INVALID_CHARS, bytes.substr(i, length));
            wide += one.empty() ? std::wstring(1, L'\xFFFD') : one;
            i += one.empty() ? 1 : length;
        }
    }
    return narrow(CP_UTF8, wide, nullptr);
}

#else

std::string toCp932(std::string_view utf8)
{
    // A character that code page 932 lacks is dropped whole; a bad byte alone.
    // Code page 932 needs at most as many bytes as UTF-8 for every character.
    return convert("CP932", "UTF-8", utf8, 1, kMissingCharacter, [](std::string_view rest) {
        if (const std::size_t length = utf8CharacterLength(rest)) {
            return Skipped{length, 1};
        }
        std::size_t bad = 1;
        while (bad < rest.size() && utf8CharacterLength(rest.substr(bad)) == 0) {
            ++bad;
        }
        return Skipped{bad, bad};
    });
}

std::string fromCp932(std::string_view bytes)
{
    // A half-width katakana byte grows to three bytes of UTF-8, as does U+FFFD.
    return convert("UTF-8", "CP932", bytes, 3, kReplacementCharacter, [](std::string_view rest) {
        std::size_t bad = 1;
        while (bad < rest.size() && neverStartsCp932(rest[bad])) {
            ++bad;
        }
        return Skipped{bad, bad};
    });
}

#endif
