// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_setup.h"

#include "server/requests.h"

#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sys/random.h>

namespace json = boost::json;

namespace {

// The string under key, or nothing when the key is absent or holds another JSON type, so a name
// given as a number counts as missing.
std::optional<std::string> text(const json::object& object, std::string_view key)
{
    const json::value* value = object.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return std::string(value->as_string());
}

} // namespace

// Appends a slash only when one is missing, so "/srv/kiroku/5-1" and "/srv/kiroku/5-1/" both give
// "/srv/kiroku/5-1/"; an empty folder stays empty and still reads as no folder.
std::string folderText(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Either every class with an empty error, or no classes and the reason; the first faulty entry
// ends the reading, so no partial list is returned.
ClassesReading parseClassesFile(std::string_view bytes)
{
    boost::system::error_code error;
    const json::value value = json::parse(json::string_view(bytes.data(), bytes.size()), error);
    if (error)
        return {{}, "not JSON: " + error.message()};
    const json::object* top = value.if_object();
    const json::value* classes = top ? top->if_contains("classes") : nullptr;
    if (!classes || !classes->is_array() || classes->as_array().empty())
        return {{}, "it lists no classes (\"classes\": [...])"};
    ClassesReading reading;
    std::set<std::string> names;
    for (const json::value& entry : classes->as_array()) {
        // The entry's place counting from 1: every earlier entry has been pushed, so the third
        // entry gets 3 for its message.
        const std::size_t number = reading.classes.size() + 1;
        const json::object* object = entry.if_object();
        const auto name = object ? text(*object, "name") : std::nullopt;
        const auto record = object ? text(*object, "recordFolder") : std::nullopt;
        const json::value* copyValue = object ? object->if_contains("copyFolder") : nullptr;
        // copyFolder may be absent, but when present it must be a string; a name counts its
        // characters through characterCount, not its bytes.
        if (!name || name->empty() || characterCount(*name) > kMaxNameCharacters || !record || record->empty() ||
            (copyValue && !copyValue->is_string()))
            return {{}, "class " + std::to_string(number) + " needs a name (1 to 64 characters) and a recordFolder"};
        // Names are compared byte for byte, so a repeat is refused only when exactly equal.
        if (!names.insert(*name).second)
            return {{}, "the class name " + *name + " is used twice"};
        const std::string copy = copyValue ? std::string(copyValue->as_string()) : std::string();
        // An empty copyFolder gives an empty copy folder, the same as leaving it out.
        reading.classes.push_back({*name, {folderText(*record), copy.empty() ? std::string() : folderText(copy)}});
    }
    return reading;
}

std::filesystem::path defaultStateFolder()
{
    // With no colon, find gives npos and substr keeps the whole value; "/var/lib/a:/var/lib/b"
    // gives "/var/lib/a".
    if (const char* state = std::getenv("STATE_DIRECTORY"); state && *state) {
        // systemd may list several, separated by colons: the first is ours.
        const std::string folders(state);
        return folders.substr(0, folders.find(':'));
    }
    // Only an absolute XDG_DATA_HOME is used; a relative or empty one falls through to HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "miruteka-server";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the folder is relative: "./.local/share/miruteka-server".
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/miruteka-server";
}

std::filesystem::path journalFileOf(const std::filesystem::path& stateFolder, std::string_view className)
{
    // The name's bytes in hexadecimal: any name makes a file name, and no two the same.
    static constexpr char hex[] = "0123456789abcdef";
    std::string name = "journal-";
    // Two lowercase hex digits per byte: the name "A" (byte 0x41) gives "journal-41", so a slash
    // or dot in a name never reaches the path.
    for (unsigned char c : className) {
        name += hex[c >> 4];
        name += hex[c & 15];
    }
    return stateFolder / name;
}

Instant systemNow()
{
    // The date in local time as yyyy/mm/dd, and the seconds since local midnight with
    // milliseconds: 09:30:15.250 gives 34215.25.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The millisecond part is taken from the epoch count, since local time shifts only whole
    // seconds and the fraction is the same in both.
    const double fraction =
        double(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000) / 1000;
    char date[48];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return {date, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction};
}

std::string timeZoneText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // %Z gives the zone's abbreviation and %z its offset, as in "JST (UTC+0900)".
    std::strftime(text, sizeof text, "%Z (UTC%z)", &local);
    return text;
}

std::optional<Instant> parseInstant(std::string_view text)
{
    int year, month, day, hour, minute, second;
    char end;
    const std::string copy(text);
    // The trailing %c catches anything after the seconds: then seven fields match and the text is
    // refused.
    if (std::sscanf(copy.c_str(), "%d/%d/%d %d:%d:%d%c", &year, &month, &day, &hour, &minute, &second, &end) != 6)
        return std::nullopt;
    // The day is checked only against 1 to 31, not the month's length; the year is not checked.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    char date[48];
    // Pads as systemNow does, so "8:05:00" with month 4 gives month "04" and 29100 seconds.
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", year, month, day);
    return Instant{date, double(hour * 3600 + minute * 60 + second)};
}

TestHook testHookFromEnvironment()
{
    TestHook hook;
    // An unreadable clock leaves clock empty, as though the variable were unset.
    if (const char* clock = std::getenv("MIRUTEKA_SERVER_TEST_CLOCK"))
        hook.clock = parseInstant(clock);
    if (const char* seed = std::getenv("MIRUTEKA_SERVER_TEST_SEED"))
        hook.seed = std::uint32_t(std::strtoul(seed, nullptr, 10));
    if (const char* stop = std::getenv("MIRUTEKA_SERVER_TEST_STOP_AFTER_WRITE"))
        hook.stopAfterWrite = std::string_view(stop) == "1";
    return hook;
}

std::uint32_t systemSeed()
{
    std::uint32_t seed = 0;
    // A failed or short getrandom falls back to the steady clock's count, cut to 32 bits.
    if (getrandom(&seed, sizeof seed, 0) != ssize_t(sizeof seed))
        seed = std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return seed;
}
