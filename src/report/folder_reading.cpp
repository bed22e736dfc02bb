#include "report/folder_reading.h"

#include "report/reading_cache.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace report {

namespace {

using namespace std::chrono;

// What the cache key and the year rule need of a file, from one look at it.
struct FileFacts {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    year_month_day modifiedDate; // in local time
};

year_month_day localDate(std::time_t time)
{
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    return year_month_day{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                          day(static_cast<unsigned>(local.tm_mday))};
}

// Nothing when the path is no regular file (so that a pipe or a device is never opened) or
// cannot be looked at.
std::optional<FileFacts> factsOf(const std::filesystem::path& path)
{
#ifdef _WIN32
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    const auto system = time_point_cast<system_clock::duration>(file_clock::to_sys(time));
    return FileFacts{size, time.time_since_epoch().count(), localDate(system_clock::to_time_t(system))};
#else
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return std::nullopt;
    return FileFacts{static_cast<std::uint64_t>(facts.st_size),
                     std::int64_t(facts.st_mtim.tv_sec) * 1'000'000'000 + facts.st_mtim.tv_nsec,
                     localDate(facts.st_mtim.tv_sec)};
#endif
}

// The whole file, or nothing when it cannot be read to its end.
std::optional<std::string> contentsOf(const std::filesystem::path& path, std::uint64_t expectedSize)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string bytes;
    bytes.resize(expectedSize);
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    if (stream) {
        // The file grew since it was looked at: the rest too.
        bytes.append(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    if (stream.bad())
        return std::nullopt;
    return bytes;
}

std::string utf8Name(const std::filesystem::path& path)
{
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

// The record files of a folder, sorted by name; nothing when the folder cannot be listed.
std::optional<std::vector<std::string>> recordFilesIn(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    std::vector<std::string> names;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::string name = utf8Name(entries->path());
        std::error_code unknown; // an entry that cannot be looked at is read, and found unreadable
        if (isRecordFileName(name) && !entries->is_directory(unknown))
            names.push_back(std::move(name));
    }
    if (error)
        return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

// The folder's full path: the same folder keeps the same cache however it was named.
std::filesystem::path fullPath(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(folder, error);
    return (error ? folder : full).lexically_normal();
}

unsigned threadCount(unsigned asked, std::size_t files)
{
    const unsigned threads = asked ? asked : std::clamp(2 * std::thread::hardware_concurrency(), 2u, 16u);
    return static_cast<unsigned>(std::clamp<std::size_t>(files, 1, threads));
}

} // namespace

FolderReading readFolder(const std::filesystem::path& folder, const ReadOptions& options)
{
    FolderReading result;
    std::optional<std::vector<std::string>> names = recordFilesIn(folder);
    if (!names)
        return result;
    const std::filesystem::path cacheKey = fullPath(folder);

    std::vector<FolderFile> cached;
    std::unordered_map<std::string_view, FolderFile*> cachedByName;
    if (!options.cacheFile.empty()) {
        cached = loadReadingCache(options.cacheFile, cacheKey);
        for (FolderFile& file : cached)
            cachedByName.emplace(file.name, &file);
    }

    std::vector<FolderFile> files(names->size());
    std::vector<char> readFromDisk(files.size(), 0);
    std::atomic<std::size_t> next{0}, done{0};
    const std::size_t total = files.size();
    const std::size_t progressStep = std::max<std::size_t>(1, total / 200);
    const auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };

    const auto work = [&] {
        for (std::size_t i; !cancelled() && (i = next.fetch_add(1)) < total;) {
            FolderFile& file = files[i];
            file.name = std::move((*names)[i]);
            const std::filesystem::path path =
                folder / std::filesystem::path(std::u8string(file.name.begin(), file.name.end()));
            const std::optional<FileFacts> facts = factsOf(path);
            if (facts) {
                file.size = facts->size;
                file.modified = facts->modified;
            }
            const auto hit = cachedByName.find(file.name);
            if (facts && hit != cachedByName.end() && hit->second->size == facts->size &&
                hit->second->modified == facts->modified) {
                file.reading = std::move(hit->second->reading);
            } else {
                readFromDisk[i] = 1;
                const std::optional<std::string> bytes = facts ? contentsOf(path, facts->size) : std::nullopt;
                if (bytes) {
                    file.reading = readRecordFile(file.name, *bytes, facts->modifiedDate);
                } else {
                    file.reading = RecordFile{};
                    file.reading.issues.unreadable = true;
                }
            }
            const std::size_t nowDone = done.fetch_add(1) + 1;
            if (options.progress && (nowDone % progressStep == 0 || nowDone == total))
                options.progress(nowDone, total);
        }
    };
    std::vector<std::thread> threads;
    const unsigned count = threadCount(options.threads, total);
    for (unsigned t = 1; t < count; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();

    if (cancelled()) {
        result.status = FolderReading::Status::Cancelled;
        return result;
    }
    result.status = FolderReading::Status::Read;
    result.filesRead = static_cast<std::size_t>(std::count(readFromDisk.begin(), readFromDisk.end(), 1));
    const bool changed = result.filesRead > 0 || cached.size() != files.size();
    if (!options.cacheFile.empty() && changed)
        saveReadingCache(options.cacheFile, cacheKey, files);
    result.files = std::move(files);
    return result;
}

std::filesystem::path cacheFileFor(const std::filesystem::path& cacheFolder, const std::filesystem::path& folder)
{
    // FNV-1a of the folder's full path: the same name for the same folder in every run.
    const std::u8string text = fullPath(folder).u8string();
    std::uint64_t hash = 14695981039346656037ull;
    for (const char8_t c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    constexpr char digits[] = "0123456789abcdef";
    std::string name = "reading-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += digits[(hash >> shift) & 0xF];
    return cacheFolder / (name + ".cache");
}

} // namespace report
