// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/cp932.h"

#include <algorithm>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

constexpr std::string_view kMissingCharacter = "?";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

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

// Bytes that start no character of code page 932, so a run of them can be
// replaced without asking the converter byte by byte.
bool neverStartsCp932(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte == 0x80 || byte == 0xA0 || byte >= 0xFD;
}

// The code point of a well-formed UTF-8 character of the given length.
char32_t codePoint(std::string_view character)
{
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(character[i])); };
    switch (character.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

// Characters that code page 932 holds only as the look-alike of another, which the Linux
// converter writes anyway (¥ as 5C, the backslash; ‾ as 7E, the tilde; — as the byte pair of
// ―, ...), and the ones that only Windows' table gives the single bytes 80, A0, FD, FE and FF,
// which start no character of code page 932. Both systems write "?" for them.
constexpr char32_t kLookAlikes[] = {0x0080, 0x00A2, 0x00A3, 0x00A5, 0x00AC, 0x2014, 0x2016,
                                    0x203E, 0x2212, 0x301C, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3};

bool isLookAlike(char32_t c)
{
    return std::find(std::begin(kLookAlikes), std::end(kLookAlikes), c) != std::end(kLookAlikes);
}

// The text with each look-alike replaced by "?"; everything else, ill-formed bytes included,
// stays as it was for the converter.
std::string withoutLookAlikes(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = std::max<std::size_t>(1, utf8CharacterLength(utf8.substr(i)));
        const std::string_view character = utf8.substr(i, length);
        if (length > 1 && isLookAlike(codePoint(character))) {
            out += kMissingCharacter;
        } else {
            out += character;
        }
        i += length;
    }
    return out;
}

#ifndef _WIN32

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

#endif

} // namespace

#ifdef _WIN32

namespace {

// UTF-16 for the system's converter, read by the same rule as on Linux: a character beyond the
// first plane (code page 932 holds none), an ill-formed character and each stray byte become
// U+FFFD, which code page 932 lacks, so that each ends as one "?".
std::wstring utf16(std::string_view utf8)
{
    constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000}; // by length: shorter forms are ill-formed
    std::wstring wide;
    wide.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = utf8CharacterLength(utf8.substr(i));
        if (length == 0) {
            wide += L'\xFFFD';
            ++i;
            continue;
        }
        const char32_t c = codePoint(utf8.substr(i, length));
        const bool wellFormed = c >= kLowest[length] && (c < 0xD800 || c > 0xDFFF);
        wide += wellFormed && c < 0x10000 ? static_cast<wchar_t>(c) : L'\xFFFD';
        i += length;
    }
    return wide;
}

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

std::string narrow(UINT codePage, DWORD flags, const std::wstring& wide, const char* missing)
{
    const int size =
        WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, missing, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), text.data(), size, missing,
                        nullptr);
    return text;
}

std::size_t cp932UnitLength(std::string_view bytes, std::size_t i)
{
    return IsDBCSLeadByteEx(932, static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
}

// A byte standing alone that starts no character of code page 932, though Windows' table
// reads it (80 as U+0080, A0 and FD to FF as private characters).
bool hasStrayByte(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = cp932UnitLength(bytes, i);
        if (length == 1 && neverStartsCp932(bytes[i])) {
            return true;
        }
        i += length;
    }
    return false;
}

} // namespace

std::string toCp932(std::string_view utf8)
{
    // Without WC_NO_BEST_FIT_CHARS the system writes look-alikes of characters it lacks.
    return narrow(932, WC_NO_BEST_FIT_CHARS, utf16(withoutLookAlikes(utf8)), kMissingCharacter.data());
}

std::string fromCp932(std::string_view bytes)
{
    if (!hasStrayByte(bytes)) {
        const std::wstring wide = widen(932, MB_ERR_INVALID_CHARS, bytes);
        if (!wide.empty() || bytes.empty()) {
            return narrow(CP_UTF8, 0, wide, nullptr);
        }
    }
    // Some byte is bad: character by character, so that only it is replaced.
    std::wstring wide;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = cp932UnitLength(bytes, i);
        const bool stray = length == 1 && neverStartsCp932(bytes[i]);
        const std::wstring one = stray ? std::wstring() : widen(932, MB_ERR_INVALID_CHARS, bytes.substr(i, length));
        wide += one.empty() ? std::wstring(1, L'\xFFFD') : one;
        i += one.empty() ? 1 : length;
    }
    return narrow(CP_UTF8, 0, wide, nullptr);
}

#else

std::string toCp932(std::string_view utf8)
{
    // A character that code page 932 lacks is dropped whole; a bad byte alone.
    // Code page 932 needs at most as many bytes as UTF-8 for every character.
    return convert("CP932", "UTF-8", withoutLookAlikes(utf8), 1, kMissingCharacter, [](std::string_view rest) {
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
