// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/folder_reading.h"

#include "records/record_folder.h"
#include "records/utf8_path.h"
#include "report/class_parts.h"
#include "report/reading_cache.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace report {

namespace {

using namespace std::chrono;

// What the cache key and the year rule need of a file, from one look at it.
struct FileFacts {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::time_t modifiedTime = 0; // for the year rule, turned into a local date only for a file that is read
};

// What one look at a listed entry found: a file's facts, or why it cannot be read, or that it is
// gone (removed since the folder was listed: it is left out, as the next listing would).
struct Look {
    std::optional<FileFacts> facts;
    FileTrouble trouble = FileTrouble::None;
    bool gone = false;
};

FileTrouble troubleOf(int error)
{
    return error == EACCES || error == EPERM ? FileTrouble::NoPermission : FileTrouble::CannotRead;
}

// A file last written a short while ago is still being written: a last line without its end
// waits for its end. A clock that runs ahead of the file server's makes a file look younger.
LastLine lastLineOf(std::time_t modified)
{
    const auto age = std::chrono::seconds(std::time(nullptr) - modified);
    return age < kStillBeingWritten ? LastLine::Waits : LastLine::IsRead;
}

// A reading that may be used again while the file keeps its size and time: not one that waits
// for a last line (it is old by now, perhaps), nor one that met a trouble of access, which a
// change of permissions or a share back online mends without touching the file.
bool lasts(const RecordFile& reading)
{
    const FileTrouble trouble = reading.issues.trouble;
    return !reading.issues.lastLineWaiting && trouble != FileTrouble::CannotRead &&
           trouble != FileTrouble::NoPermission;
}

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

// The folder being read. On POSIX systems its files are named relative to the folder, opened
// once, which spares the system walking the whole path for each of a hundred thousand files.
class Folder {
public:
    explicit Folder(std::filesystem::path path) : path_(std::move(path))
    {
#ifndef _WIN32
        descriptor_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    }
    ~Folder()
    {
#ifndef _WIN32
        if (descriptor_ >= 0)
            ::close(descriptor_);
#endif
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Only a regular file has facts, so that a pipe or a device is never opened.
    Look look(const std::string& name) const
    {
        Look look;
#ifdef _WIN32
        const std::filesystem::path file = path_ / pathFromUtf8(name);
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(file, error);
        if (error || !std::filesystem::exists(status)) {
            std::error_code linkError;
            const bool link = std::filesystem::is_symlink(std::filesystem::symlink_status(file, linkError));
            look.gone = !link && status.type() == std::filesystem::file_type::not_found;
            look.trouble = link                                    ? FileTrouble::BrokenLink
                           : error == std::errc::permission_denied ? FileTrouble::NoPermission
                                                                   : FileTrouble::CannotRead;
            return look;
        }
        if (!std::filesystem::is_regular_file(status)) {
            look.trouble = FileTrouble::NotAFile;
            return look;
        }
        const auto size = std::filesystem::file_size(file, error);
        const auto time = std::filesystem::last_write_time(file, error);
        if (error) {
            look.trouble = error == std::errc::permission_denied ? FileTrouble::NoPermission : FileTrouble::CannotRead;
            return look;
        }
        const auto system = time_point_cast<system_clock::duration>(file_clock::to_sys(time));
        look.facts = FileFacts{size, time.time_since_epoch().count(), system_clock::to_time_t(system)};
#else
        struct stat facts {};
        if (descriptor_ < 0) {
            look.trouble = FileTrouble::CannotRead;
        } else if (::fstatat(descriptor_, name.c_str(), &facts, 0) != 0) {
            const int error = errno;
            // A link whose target is missing, or that leads round in a circle.
            struct stat link {};
            const bool isLink =
                ::fstatat(descriptor_, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
            look.gone = error == ENOENT && !isLink;
            look.trouble = isLink ? FileTrouble::BrokenLink : troubleOf(error);
        } else if (!S_ISREG(facts.st_mode)) {
            look.trouble = FileTrouble::NotAFile;
        } else {
            look.facts = FileFacts{static_cast<std::uint64_t>(facts.st_size),
                                   std::int64_t(facts.st_mtim.tv_sec) * 1'000'000'000 + facts.st_mtim.tv_nsec,
                                   facts.st_mtim.tv_sec};
        }
#endif
        return look;
    }

    // The whole file into bytes (whose room is kept from file to file); FileTrouble::None when it
    // was read to its end. gone tells a file removed since it was looked at.
    FileTrouble contentsOf(const std::string& name, std::uint64_t expectedSize, std::string& bytes, bool& gone) const
    {
        bytes.clear();
        gone = false;
#ifdef _WIN32
        errno = 0;
        std::ifstream stream(path_ / pathFromUtf8(name), std::ios::binary);
        if (!stream) {
            gone = errno == ENOENT;
            return troubleOf(errno);
        }
        bytes.resize(expectedSize);
        stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
        if (stream) // the file grew since it was looked at: the rest too
            bytes.append(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        return stream.bad() ? FileTrouble::CannotRead : FileTrouble::None;
#else
        const int file = ::openat(descriptor_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (file < 0) {
            gone = errno == ENOENT;
            return troubleOf(errno);
        }
        bytes.resize(expectedSize + 1); // one more, to see the end in the same call
        std::size_t used = 0;
        bool ok = true;
        for (;;) {
            if (used == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t got = ::read(file, bytes.data() + used, bytes.size() - used);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            used += static_cast<std::size_t>(got);
        }
        ::close(file);
        bytes.resize(used);
        return ok ? FileTrouble::None : FileTrouble::CannotRead;
#endif
    }

    // A file of the folder read whole: its reading, or why it could not be read.
    RecordFile reading(const std::string& name, const FileFacts& facts, std::string& bytes, bool& gone) const
    {
        const FileTrouble trouble = contentsOf(name, facts.size, bytes, gone);
        if (trouble != FileTrouble::None) {
            RecordFile unread;
            unread.issues.trouble = trouble;
            return unread;
        }
        return readRecordFile(name, bytes, localDate(facts.modifiedTime), lastLineOf(facts.modifiedTime));
    }

    // The record files, sorted by name; nothing when the folder cannot be listed. A folder named
    // like a record file is left out; any other entry is listed, and found unreadable if it is one.
    std::optional<std::vector<std::string>> recordFiles() const
    {
        std::vector<std::string> names;
#ifdef _WIN32
        std::error_code error;
        std::filesystem::directory_iterator entries(path_, error);
        if (error)
            return std::nullopt;
        for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            const std::u8string name = entries->path().filename().u8string();
            std::error_code unknown; // an entry that cannot be looked at is read, and found unreadable
            if (isRecordFileName(std::string_view(reinterpret_cast<const char*>(name.data()), name.size())) &&
                !entries->is_directory(unknown))
                names.emplace_back(name.begin(), name.end());
        }
        if (error)
            return std::nullopt;
#else
        // The entries' own types spare a look at each file; only links and entries of unknown type
        // are looked at.
        const int listing = descriptor_ < 0 ? -1 : ::dup(descriptor_);
        DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
        if (!entries) {
            if (listing >= 0)
                ::close(listing);
            return std::nullopt;
        }
        ::rewinddir(entries);
        bool listed = true;
        for (;;) {
            // Only readdir's own errno tells a listing that failed: a look at a broken link
            // below sets it too.
            errno = 0;
            const dirent* entry = ::readdir(entries);
            if (!entry) {
                listed = errno == 0;
                break;
            }
            if (!isRecordFileName(entry->d_name) || entry->d_type == DT_DIR)
                continue;
            struct stat facts {};
            if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                ::fstatat(descriptor_, entry->d_name, &facts, 0) == 0 && S_ISDIR(facts.st_mode))
                continue;
            names.emplace_back(entry->d_name);
        }
        ::closedir(entries);
        if (!listed)
            return std::nullopt;
#endif
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
#ifndef _WIN32
    int descriptor_ = -1;
#endif
};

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

// Runs work(i) for every i below count on the threads given, this one included, each taking
// the next i as it gets free; stops early once stop() says so.
template <typename Work, typename Stop> void inParallel(std::size_t count, unsigned threads, Work work, Stop stop)
{
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i; !stop() && (i = next.fetch_add(1)) < count;)
            work(i);
    };
    std::vector<std::thread> others;
    for (unsigned t = 1; t < threads; ++t)
        others.emplace_back(run);
    run();
    for (std::thread& thread : others)
        thread.join();
}

} // namespace

FolderReading readFolder(const std::filesystem::path& folderPath, const ReadOptions& options)
{
    FolderReading result;
    const Folder folder(folderPath);
    const std::filesystem::path cacheKey = fullPath(folderPath);
    const auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };

    // The cache is loaded while the folder is listed and its files looked at.
    CachedReading fromCache;
    std::thread cacheLoader;
    if (!options.cacheFile.empty())
        cacheLoader = std::thread([&] { fromCache = loadReadingCache(options.cacheFile, cacheKey); });
    std::optional<std::vector<std::string>> names = folder.recordFiles();
    const std::size_t total = names ? names->size() : 0;
    const unsigned threads = threadCount(options.threads, total);
    std::vector<Look> looks(total);
    inParallel(
        total, threads, [&](std::size_t i) { looks[i] = folder.look((*names)[i]); }, cancelled);
    if (cacheLoader.joinable())
        cacheLoader.join();
    if (!names)
        return result;
    std::vector<FolderFile>& cached = fromCache.files;
    result.cacheUnused = std::move(fromCache.unused);

    // Both lists are sorted by name: each file finds its cached reading in one pass.
    std::vector<FolderFile> files(total);
    std::vector<char> toRead(total, 0), gone(total, 0), fromCached(total, 0), cachedKept(cached.size(), 0);
    for (std::size_t i = 0, c = 0; i < total; ++i) {
        FolderFile& file = files[i];
        file.name = std::move((*names)[i]);
        const Look& look = looks[i];
        gone[i] = look.gone;
        if (!look.facts) {
            file.reading.issues.trouble = look.trouble;
            continue;
        }
        file.size = look.facts->size;
        file.modified = look.facts->modified;
        while (c < cached.size() && cached[c].name < file.name)
            ++c;
        if (c < cached.size() && cached[c].name == file.name && cached[c].size == file.size &&
            cached[c].modified == file.modified && lasts(cached[c].reading)) {
            file.reading = std::move(cached[c].reading);
            fromCached[i] = cachedKept[c] = 1;
        } else {
            toRead[i] = 1;
        }
    }

    std::vector<std::size_t> reading;
    for (std::size_t i = 0; i < total; ++i)
        if (toRead[i])
            reading.push_back(i);
    std::atomic<std::size_t> done{0};
    const std::size_t progressStep = std::max<std::size_t>(1, reading.size() / 200);
    if (options.progress)
        options.progress(0, reading.size());
    inParallel(
        reading.size(), threadCount(options.threads, reading.size()),
        [&](std::size_t r) {
            thread_local std::string bytes;
            const std::size_t i = reading[r];
            bool fileGone = false;
            files[i].reading = folder.reading(files[i].name, *looks[i].facts, bytes, fileGone);
            gone[i] = fileGone;
            if (bytes.capacity() > (1u << 20))
                bytes = std::string(); // an odd large file is not kept in memory
            const std::size_t nowDone = done.fetch_add(1) + 1;
            if (options.progress && (nowDone % progressStep == 0 || nowDone == reading.size()))
                options.progress(nowDone, reading.size());
        },
        cancelled);

    if (cancelled()) {
        result.status = FolderReading::Status::Cancelled;
        return result;
    }
    result.status = FolderReading::Status::Read;
    result.filesRead = reading.size();
    std::size_t listed = 0;
    for (std::size_t i = 0; i < total; ++i)
        if (!gone[i]) {
            if (listed != i) {
                files[listed] = std::move(files[i]);
                fromCached[listed] = fromCached[i];
            }
            ++listed;
        }
    files.resize(listed);
    result.cacheOutdated = !reading.empty() || cached.size() != files.size();

    // The class's figures: those of the cache, worked out again for the pupils of the files that
    // are not as it kept them: before (the cache's reading) and after (the new one).
    if (fromCache.parts) {
        std::vector<const FolderFile*> changed;
        for (std::size_t c = 0; c < cached.size(); ++c)
            if (!cachedKept[c])
                changed.push_back(&cached[c]);
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!fromCached[i])
                changed.push_back(&files[i]);
        result.parts = changed.empty()
                           ? fromCache.parts
                           : std::make_shared<const ClassParts>(classParts(*fromCache.parts, files, changed));
    } else {
        result.parts = std::make_shared<const ClassParts>(classParts(files));
    }
    result.files = std::move(files);
    return result;
}

bool keepInCache(const std::filesystem::path& folder, const ReadOptions& options, const FolderReading& reading)
{
    if (!options.cacheFile.empty() && reading.status == FolderReading::Status::Read && reading.cacheOutdated)
        return saveReadingCache(options.cacheFile, fullPath(folder), reading.files,
                                reading.parts ? *reading.parts : classParts(reading.files));
    return true;
}

std::optional<std::vector<std::string>> recordFileNames(const std::filesystem::path& folder)
{
    return Folder(folder).recordFiles();
}

std::optional<std::uint64_t> recordFileSize(const std::filesystem::path& folder, const std::string& name)
{
    const Look look = Folder(folder).look(name);
    return look.facts ? std::optional(look.facts->size) : std::nullopt;
}

FreshFile readFolderFile(const std::filesystem::path& folderPath, const std::string& name)
{
    const Folder folder(folderPath);
    FreshFile fresh;
    fresh.file.name = name;
    const Look look = folder.look(name);
    fresh.gone = look.gone;
    if (!look.facts) {
        fresh.file.reading.issues.trouble = look.trouble;
        return fresh;
    }
    fresh.file.reading = folder.reading(name, *look.facts, fresh.bytes, fresh.gone);
    if (fresh.file.reading.issues.unreadable()) {
        fresh.bytes.clear();
        return fresh;
    }
    fresh.file.size = look.facts->size;
    fresh.file.modified = look.facts->modified;
    fresh.written = localDate(look.facts->modifiedTime);
    return fresh;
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
