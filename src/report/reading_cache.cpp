// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reading_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <span>
#include <system_error>
#include <type_traits>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace report {

namespace {

// The layout of the entries is this build's own: a cache of another build is not read. The last
// character counts the versions of what the cache holds.
constexpr char kMagic[8] = {'M', 'R', 'T', 'K', 'R', 'P', 'T', '5'};
constexpr std::uint32_t kLayout =
    (sizeof(StartEntry) << 24) ^ (sizeof(ProblemEntry) << 16) ^ (sizeof(SetEntry) << 8) ^ 1;
// Arrays start at a multiple of this in the file, so that they can be used where they lie.
constexpr std::uint64_t kAlignment = 8;

// Kept as bytes whole: every bit pattern of their members is a value (a mark is a byte).
static_assert(std::is_trivially_copyable_v<ProblemEntry> && std::is_trivially_copyable_v<SetEntry> &&
              std::is_trivially_copyable_v<StartEntry>);
static_assert(alignof(ProblemEntry) <= kAlignment && alignof(SetEntry) <= kAlignment &&
              alignof(StartEntry) <= kAlignment);

// Writes straight into the file, so that the cache never stands in memory as a whole.
class Writer {
public:
    explicit Writer(std::ostream& stream) : stream_(stream) {}
    template <typename T> void value(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void text(std::string_view s)
    {
        value(static_cast<std::uint64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    template <typename T> void array(std::span<const T> items)
    {
        value(static_cast<std::uint64_t>(items.size()));
        static constexpr char padding[kAlignment] = {};
        bytes(padding, (kAlignment - written_ % kAlignment) % kAlignment);
        bytes(items.data(), items.size() * sizeof(T));
    }

private:
    void bytes(const void* data, std::uint64_t size)
    {
        stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        written_ += size;
    }

    std::ostream& stream_;
    std::uint64_t written_ = 0;
};

// Reads what Writer wrote from one block holding the whole file: texts and arrays are views
// into it, nothing is copied. Once anything does not fit, every later read fails too.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    template <typename T> T value()
    {
        T v{};
        if (fits(sizeof v))
            std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ += ok_ ? sizeof v : 0;
        return v;
    }
    std::string_view text()
    {
        const auto size = value<std::uint64_t>();
        if (!fits(size))
            return {};
        const std::string_view text = bytes_.substr(at_, size);
        at_ += size;
        return text;
    }
    template <typename T> std::span<const T> array()
    {
        const auto count = value<std::uint64_t>();
        const std::uint64_t padding = (kAlignment - at_ % kAlignment) % kAlignment;
        if (!fits(padding) || count > (bytes_.size() - at_ - padding) / sizeof(T))
            return fail(), std::span<const T>();
        at_ += padding;
        // The block starts aligned for any type, and the array at a multiple of kAlignment.
        const auto* items = reinterpret_cast<const T*>(bytes_.data() + at_);
        at_ += count * sizeof(T);
        return {items, count};
    }
    void fail() { ok_ = false; }

private:
    bool fits(std::uint64_t size)
    {
        ok_ = ok_ && size <= bytes_.size() - at_;
        return ok_;
    }

    std::string_view bytes_;
    std::uint64_t at_ = 0;
    bool ok_ = true;
};

// Whether a reading's entries all point inside it, as readRecordFile makes them.
bool wellFormed(const RecordFile& reading)
{
    const std::uint64_t textSize = reading.text.size();
    for (const ProblemEntry& p : reading.problems) {
        std::uint64_t end = std::uint64_t(p.textStart) + p.textLength;
        for (const std::uint8_t length : p.answerLengths)
            end += length;
        if (end > textSize || p.tries < 1 || p.tries > kTriesPerProblem || p.outcome > Mark::GivenUp ||
            p.seconds > 43200)
            return false;
    }
    for (const SetEntry& s : reading.sets) {
        if (std::uint64_t(s.pupilStart) + s.pupilLength > textSize || s.level < kLowestLevel ||
            s.level > kHighestLevel || s.problemCount == 0 ||
            std::uint64_t(s.firstProblem) + s.problemCount > reading.problems.size())
            return false;
    }
    for (const StartEntry& s : reading.starts)
        if (std::uint64_t(s.pupilStart) + s.pupilLength > textSize)
            return false;
    return reading.issues.trouble <= FileTrouble::NotRecords;
}

std::string folderKey(const std::filesystem::path& folder)
{
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

// The flags of FileIssues as the bits of one byte, so that no byte is read as a bool.
std::uint8_t flagsOf(const FileIssues& issues)
{
    return static_cast<std::uint8_t>(issues.empty | issues.noHeader << 1 | issues.undated << 2 |
                                     issues.lastLineWaiting << 3);
}

void write(Writer& out, const FileIssues& issues)
{
    out.value(issues.brokenBytes);
    out.value(issues.unknownLines);
    out.value(issues.unplacedLines);
    out.value(flagsOf(issues));
    out.value(issues.trouble);
    out.value(issues.firstUnreadLines);
}

FileIssues readIssues(Reader& in)
{
    FileIssues issues;
    issues.brokenBytes = in.value<std::uint32_t>();
    issues.unknownLines = in.value<std::uint32_t>();
    issues.unplacedLines = in.value<std::uint32_t>();
    const auto flags = in.value<std::uint8_t>();
    issues.empty = flags & 1;
    issues.noHeader = flags & 2;
    issues.undated = flags & 4;
    issues.lastLineWaiting = flags & 8;
    // Any byte is checked by wellFormed before the reading is used.
    issues.trouble = static_cast<FileTrouble>(in.value<std::uint8_t>());
    issues.firstUnreadLines = in.value<std::array<std::uint32_t, 3>>();
    return issues;
}

// The whole file in memory. Where the system can, the file is mapped rather than copied: the
// system then brings it in from its page cache in large steps, and nothing is copied. The cache
// is only ever replaced whole (by renaming), so a mapped one never changes underneath.
std::shared_ptr<const char> blockOf(const std::filesystem::path& file, std::uint64_t size)
{
#ifndef _WIN32
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;
#endif
    void* mapped = ::mmap(nullptr, size, PROT_READ, flags, descriptor, 0);
    ::close(descriptor);
    if (mapped == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<const char>(static_cast<const char*>(mapped),
                                       [size](const char* block) { ::munmap(const_cast<char*>(block), size); });
#else
    std::ifstream stream(file, std::ios::binary);
    char* bytes = new char[size];
    std::shared_ptr<const char> block(bytes, std::default_delete<const char[]>());
    stream.read(bytes, static_cast<std::streamsize>(size));
    if (!stream || std::uint64_t(stream.gcount()) != size)
        return nullptr;
    return block;
#endif
}

void write(Writer& out, const LevelFigures& figures)
{
    out.value(figures.done);
    out.value(figures.rightFirst);
    out.value(figures.givenUp);
    out.value(figures.medianSeconds);
}

LevelFigures readLevel(Reader& in)
{
    LevelFigures figures;
    figures.done = in.value<std::uint32_t>();
    figures.rightFirst = in.value<std::uint32_t>();
    figures.givenUp = in.value<std::uint32_t>();
    figures.medianSeconds = in.value<double>();
    return figures;
}

void write(Writer& out, const PupilPart& part)
{
    out.text(part.key);
    out.value(static_cast<std::uint64_t>(part.spellings.size()));
    for (const auto& [name, sets] : part.spellings) {
        out.text(name);
        out.value(sets);
    }
    out.value(part.lastDay);
    out.value(part.sets);
    out.value(part.firstSetDay);
    out.value(part.lastSetDay);
    out.value(part.unfinished);
    for (const LevelFigures& level : part.levels)
        write(out, level);
    out.value(static_cast<std::uint64_t>(part.files.size()));
    for (const std::string& file : part.files)
        out.text(file);
}

// A count of items that take at least one byte each: no more than the bytes left.
std::uint64_t countOf(Reader& in, std::uint64_t bytesLeft)
{
    const auto count = in.value<std::uint64_t>();
    if (count > bytesLeft)
        in.fail();
    return in.ok() ? count : 0;
}

PupilPart readPart(Reader& in, std::uint64_t size)
{
    PupilPart part;
    part.key = in.text();
    for (std::uint64_t i = 0, count = countOf(in, size); i < count && in.ok(); ++i) {
        std::string name(in.text());
        part.spellings.emplace_back(std::move(name), in.value<std::uint32_t>());
    }
    part.lastDay = in.value<std::int32_t>();
    part.sets = in.value<std::uint32_t>();
    part.firstSetDay = in.value<std::int32_t>();
    part.lastSetDay = in.value<std::int32_t>();
    part.unfinished = in.value<std::uint64_t>();
    for (LevelFigures& level : part.levels)
        level = readLevel(in);
    const std::uint64_t files = countOf(in, size);
    part.files.reserve(files);
    for (std::uint64_t i = 0; i < files && in.ok(); ++i)
        part.files.emplace_back(in.text());
    return part;
}

} // namespace

bool saveReadingCache(const std::filesystem::path& cacheFile, const std::filesystem::path& folder,
                      const std::vector<FolderFile>& files, const ClassParts& parts)
{
    std::error_code error;
    std::filesystem::create_directories(cacheFile.parent_path(), error);
    std::filesystem::path temporary = cacheFile;
    temporary += ".new";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        Writer out(stream);
        out.value(kMagic);
        out.value(kLayout);
        out.text(folderKey(folder));
        out.value(static_cast<std::uint64_t>(files.size()));
        for (const FolderFile& file : files) {
            out.text(file.name);
            out.value(file.size);
            out.value(file.modified);
            write(out, file.reading.issues);
            out.text(file.reading.text);
            out.array(file.reading.sets);
            out.array(file.reading.problems);
            out.array(file.reading.starts);
        }
        out.value(static_cast<std::uint64_t>(parts.pupils.size()));
        for (const PupilPart& part : parts.pupils)
            write(out, part);
        stream.close();
        if (!stream) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, cacheFile, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}

CachedReading loadReadingCache(const std::filesystem::path& cacheFile, const std::filesystem::path& folder)
{
    // One block for the whole cache: the readings are views into it and keep it.
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(cacheFile, error);
    if (error)
        return {};
    CachedReading cached;
    const auto unused = [&cached](std::string why) {
        cached = CachedReading{};
        cached.unused = std::move(why);
        return std::move(cached);
    };
    if (size == 0 || size > std::uint64_t(std::numeric_limits<std::streamsize>::max()))
        return unused("it is empty or too large");
    const std::shared_ptr<const char> block = blockOf(cacheFile, size);
    if (!block)
        return unused("it cannot be read");

    Reader in(std::string_view(block.get(), size));
    const auto magic = in.value<std::array<char, sizeof kMagic>>();
    if (std::memcmp(magic.data(), kMagic, sizeof kMagic - 1) == 0 &&
        (magic.back() != kMagic[sizeof kMagic - 1] || in.value<std::uint32_t>() != kLayout))
        return unused("it was written by another version of the report");
    if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
        return unused("it is no cache of the report");
    if (in.text() != folderKey(folder))
        return unused("it is another folder's");
    const auto count = in.value<std::uint64_t>();
    if (count > size)
        return unused("it is damaged");
    std::vector<FolderFile>& files = cached.files;
    files.reserve(count);
    for (std::uint64_t i = 0; i < count && in.ok(); ++i) {
        FolderFile& file = files.emplace_back();
        file.name = in.text();
        file.size = in.value<std::uint64_t>();
        file.modified = in.value<std::int64_t>();
        file.reading.issues = readIssues(in);
        file.reading.text = in.text();
        file.reading.sets = in.array<SetEntry>();
        file.reading.problems = in.array<ProblemEntry>();
        file.reading.starts = in.array<StartEntry>();
        file.reading.storage = block;
        if (!wellFormed(file.reading))
            in.fail();
    }
    auto parts = std::make_shared<ClassParts>();
    for (std::uint64_t i = 0, pupils = countOf(in, size); i < pupils && in.ok(); ++i)
        parts->pupils.push_back(readPart(in, size));
    const bool sorted = std::is_sorted(parts->pupils.begin(), parts->pupils.end(),
                                       [](const PupilPart& a, const PupilPart& b) { return a.key < b.key; });
    if (!in.ok() || !in.atEnd() || !sorted)
        return unused("it is damaged");
    cached.parts = std::move(parts);
    return cached;
}

} // namespace report
