// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/keys.h"

#include <array>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The URL-safe base64 alphabet: a 6-bit value is its index, 0 to 63.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kKeysFile = "keys";

std::error_code lastError() { return {errno, std::generic_category()}; }

} // namespace

// Encodes each 3 bytes as 4 characters, without padding. One byte left over gives 2 characters and
// two give 3, so 4 bytes give 4 + 2 = 6.
std::string base64url(std::span<const unsigned char> bytes)
{
    std::string text;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned value = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0})
            text += kAlphabet[value >> shift & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const unsigned value = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += kAlphabet[value >> 18 & 63];
        text += kAlphabet[value >> 12 & 63];
        if (rest == 2)
            text += kAlphabet[value >> 6 & 63];
    }
    return text;
}

// `getrandom` may return fewer bytes than asked, so it is called until the array is full. Any
// failure other than an interruption gives nothing.
std::optional<std::string> newKey()
{
    std::array<unsigned char, kKeyBytes> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        got += std::size_t(n);
    }
    return base64url(bytes);
}

// The length is that of the unpadded encoding of `kKeyBytes` bytes. With 32 bytes, (128 + 2) / 3 =
// 43, which is 40 characters for 10 groups plus 3 for the last 2 bytes.
bool looksLikeKey(std::string_view text)
{
    return text.size() == (kKeyBytes * 4 + 2) / 3 && text.find_first_not_of(kAlphabet) == std::string_view::npos;
}

// Puts the key before the class name, so that `parseKeys` can read the rest of the line as a name
// that may contain blanks.
std::string keysText(const ServerKeys& keys)
{
    std::string text = "teacher " + keys.teacher + "\n";
    for (const auto& [name, key] : keys.classes)
        text += "class " + key + " " + name + "\n";
    return text;
}

// A line is skipped when its second word is not a key or its first word is neither kind. A later
// teacher line, or a later line for the same class, replaces the earlier one.
ServerKeys parseKeys(std::string_view text)
{
    ServerKeys keys;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, key;
        words >> kind >> key;
        if (!looksLikeKey(key))
            continue;
        if (kind == "teacher") {
            keys.teacher = key;
        } else if (kind == "class") {
            words.get(); // the blank before the name
            std::string name;
            std::getline(words, name);
            if (!name.empty())
                keys.classes[name] = key;
        }
    }
    return keys;
}

// The mode is set to 0700 even when the folder already existed.
std::error_code prepareStateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return error;
    if (::chmod(folder.c_str(), 0700) != 0)
        return lastError();
    return {};
}

// Writes the bytes beside the file under `.new`, syncs them and renames over the file, so a reader
// sees either the old file or the new one whole. `fchmod` sets 0600 also when the temporary file
// was already there, since the mode given to `open` applies only to a newly made file.
std::error_code writePrivateFile(const std::filesystem::path& file, std::string_view bytes)
{
    const std::filesystem::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return lastError();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const auto error = lastError();
            ::close(fd);
            return error;
        }
        written += std::size_t(n);
    }
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
        const auto error = lastError();
        ::close(fd);
        return error;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        return lastError();
    // The rename itself survives a crash once the folder is synced.
    const int folder = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

// With `renew` the kept keys are ignored. A file that exists but cannot be read is an error, while
// a missing file starts from no keys.
KeysReading loadKeys(const std::filesystem::path& stateFolder, const std::vector<std::string>& classNames, bool renew)
{
    if (const auto error = prepareStateFolder(stateFolder))
        return {std::nullopt, "cannot use the state folder " + stateFolder.string() + ": " + error.message()};
    const std::filesystem::path file = stateFolder / kKeysFile;
    ServerKeys kept;
    if (!renew) {
        std::ifstream stream(file, std::ios::binary);
        if (stream)
            kept = parseKeys(std::string(std::istreambuf_iterator<char>(stream), {}));
        else if (std::filesystem::exists(file))
            return {std::nullopt, "cannot read " + file.string()};
    }
    ServerKeys keys;
    bool changed = renew;
    // Keeps a non-empty kept key. Otherwise it makes a new one and marks the file to be written.
    const auto keyOr = [&changed](const std::string* keptKey) -> std::optional<std::string> {
        if (keptKey && !keptKey->empty())
            return *keptKey;
        changed = true;
        return newKey();
    };
    const auto teacher = keyOr(&kept.teacher);
    if (!teacher)
        return {std::nullopt, "cannot read the system's random source"};
    keys.teacher = *teacher;
    for (const std::string& name : classNames) {
        const auto found = kept.classes.find(name);
        const auto key = keyOr(found == kept.classes.end() ? nullptr : &found->second);
        if (!key)
            return {std::nullopt, "cannot read the system's random source"};
        keys.classes[name] = *key;
    }
    // Classes that are no longer named are dropped. With A and B kept and only A named, the sizes
    // are 1 and 2, so the file is written again without B.
    if (keys.classes.size() != kept.classes.size())
        changed = true;
    // The file is written only when a key was made or dropped, or with `renew`.
    if (changed)
        if (const auto error = writePrivateFile(file, keysText(keys)))
            return {std::nullopt, "cannot write " + file.string() + ": " + error.message()};
    return {keys, {}};
}
