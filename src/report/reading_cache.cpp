#include "report/reading_cache.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <type_traits>

namespace report {

namespace {

// The layout of the entries is this build's own: a cache of another build is not read.
constexpr char kMagic[8] = {'M', 'R', 'T', 'K', 'R', 'P', 'T', '1'};
constexpr std::uint32_t kLayout = (sizeof(ProblemEntry) << 16) ^ (sizeof(SetEntry) << 8) ^ 1;

// Kept as bytes whole: every bit pattern of their members is a value (Outcome is a byte).
static_assert(std::is_trivially_copyable_v<ProblemEntry> && std::is_trivially_copyable_v<SetEntry>);

class Writer {
public:
    template <typename T> void value(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void text(std::string_view s)
    {
        value(static_cast<std::uint64_t>(s.size()));
        bytes_ += s;
    }
    template <typename T> void array(const std::vector<T>& items)
    {
        value(static_cast<std::uint64_t>(items.size()));
        bytes_.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Reads what Writer wrote; once anything does not fit, every later read fails too.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return rest_.empty(); }

    template <typename T> T value()
    {
        T v{};
        if (take(sizeof v))
            std::memcpy(&v, taken_.data(), sizeof v);
        return v;
    }
    std::string text()
    {
        const auto size = value<std::uint64_t>();
        return take(size) ? std::string(taken_) : std::string();
    }
    template <typename T> std::vector<T> array()
    {
        const auto count = value<std::uint64_t>();
        std::vector<T> items;
        if (count > rest_.size() / sizeof(T) || !take(count * sizeof(T)))
            return fail(), items;
        items.resize(count);
        std::memcpy(items.data(), taken_.data(), taken_.size());
        return items;
    }
    void fail() { ok_ = false; }

private:
    bool take(std::uint64_t size)
    {
        if (!ok_ || size > rest_.size()) {
            ok_ = false;
            return false;
        }
        taken_ = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return true;
    }

    std::string_view rest_;
    std::string_view taken_;
    bool ok_ = true;
};

// Whether a reading's entries all point inside it, as readRecordFile makes them.
bool wellFormed(const RecordFile& reading)
{
    const std::uint64_t textSize = reading.text.size();
    for (const ProblemEntry& p : reading.problems) {
        std::uint64_t end = std::uint64_t(p.textStart) + p.textLength;
        for (const std::uint16_t length : p.answerLengths)
            end += length;
        if (end > textSize || p.tries < 1 || p.tries > 3 || p.outcome > Outcome::Unfinished)
            return false;
    }
    for (const SetEntry& s : reading.sets) {
        if (std::uint64_t(s.pupilStart) + s.pupilLength > textSize || s.level < 1 || s.level > 10 ||
            s.problemCount == 0 || std::uint64_t(s.firstProblem) + s.problemCount > reading.problems.size())
            return false;
    }
    return true;
}

std::string folderKey(const std::filesystem::path& folder)
{
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

// The flags of FileIssues as the bits of one byte, so that no byte is read as a bool.
std::uint8_t flagsOf(const FileIssues& issues)
{
    return static_cast<std::uint8_t>(issues.unreadable | issues.empty << 1 | issues.noHeader << 2 |
                                     issues.undated << 3);
}

void write(Writer& out, const FileIssues& issues)
{
    out.value(issues.brokenBytes);
    out.value(issues.unknownLines);
    out.value(issues.unplacedLines);
    out.value(flagsOf(issues));
}

FileIssues readIssues(Reader& in)
{
    FileIssues issues;
    issues.brokenBytes = in.value<std::uint32_t>();
    issues.unknownLines = in.value<std::uint32_t>();
    issues.unplacedLines = in.value<std::uint32_t>();
    const auto flags = in.value<std::uint8_t>();
    issues.unreadable = flags & 1;
    issues.empty = flags & 2;
    issues.noHeader = flags & 4;
    issues.undated = flags & 8;
    return issues;
}

} // namespace

bool saveReadingCache(const std::filesystem::path& cacheFile, const std::filesystem::path& folder,
                      const std::vector<FolderFile>& files)
{
    Writer out;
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
    }
    std::error_code error;
    std::filesystem::create_directories(cacheFile.parent_path(), error);
    std::filesystem::path temporary = cacheFile;
    temporary += ".new";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(out.bytes().data(), static_cast<std::streamsize>(out.bytes().size()));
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

std::vector<FolderFile> loadReadingCache(const std::filesystem::path& cacheFile, const std::filesystem::path& folder)
{
    std::string bytes;
    try {
        std::ifstream stream(cacheFile, std::ios::binary);
        if (!stream)
            return {};
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    } catch (...) {
        return {};
    }
    Reader in(bytes);
    const auto magic = in.value<std::array<char, sizeof kMagic>>();
    if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0 || in.value<std::uint32_t>() != kLayout ||
        in.text() != folderKey(folder))
        return {};
    const auto count = in.value<std::uint64_t>();
    std::vector<FolderFile> files;
    for (std::uint64_t i = 0; i < count && in.ok(); ++i) {
        FolderFile& file = files.emplace_back();
        file.name = in.text();
        file.size = in.value<std::uint64_t>();
        file.modified = in.value<std::int64_t>();
        file.reading.issues = readIssues(in);
        file.reading.text = in.text();
        file.reading.sets = in.array<SetEntry>();
        file.reading.problems = in.array<ProblemEntry>();
        if (!wellFormed(file.reading))
            in.fail();
    }
    if (!in.ok() || !in.atEnd())
        return {};
    return files;
}

} // namespace report
