// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_file.h"

#include "records/cp932.h"

#include <cerrno>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string encodeLine(std::string_view utf8Line)
{
    std::string bytes = toCp932(utf8Line);
    bytes += kLineEnd;
    return bytes;
}

#ifdef _WIN32

using FileSize = long long;

int openOnce(const std::filesystem::path& file, int flags)
{
    return _wopen(file.c_str(), flags | _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

FileSize fileSize(int fd) { return _filelengthi64(fd); }

bool writeSome(int fd, const char*& data, std::size_t& left)
{
    const int written = _write(fd, data, static_cast<unsigned>(left));
    if (written <= 0) {
        return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
    return true;
}

bool flushToMedium(int fd) { return _commit(fd) == 0; }

bool cutBack(int fd, FileSize size) { return _chsize_s(fd, size) == 0; }

void closeFile(int fd) { _close(fd); }

bool removeFile(const std::filesystem::path& file) { return _wremove(file.c_str()) == 0; }

void syncFolderOf(const std::filesystem::path&)
{
    // A new name is kept by the file system itself here.
}

#else

using FileSize = off_t;

template <typename Call> auto retryOnSignal(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

int openOnce(const std::filesystem::path& file, int flags)
{
    // O_NONBLOCK keeps a FIFO in the way from hanging the program; a regular file ignores it.
    const int fd =
        retryOnSignal([&] { return ::open(file.c_str(), flags | O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644); });
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

FileSize fileSize(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_size : -1;
}

bool writeSome(int fd, const char*& data, std::size_t& left)
{
    const ssize_t written = retryOnSignal([&] { return ::write(fd, data, left); });
    if (written <= 0) {
        return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
    return true;
}

bool flushToMedium(int fd)
{
    return retryOnSignal([&] { return ::fsync(fd); }) == 0;
}

bool cutBack(int fd, FileSize size)
{
    return retryOnSignal([&] { return ::ftruncate(fd, size); }) == 0;
}

void closeFile(int fd)
{
    // Not retried: on Linux the descriptor is gone even when close reports EINTR.
    ::close(fd);
}

bool removeFile(const std::filesystem::path& file) { return ::unlink(file.c_str()) == 0; }

// A new file's name lives in its folder, which must reach the medium too, or a
// power cut can lose the file. Best effort: some file systems cannot sync a folder.
void syncFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = retryOnSignal([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd >= 0) {
        retryOnSignal([&] { return ::fsync(fd); });
        ::close(fd);
    }
}

#endif

// Opens the file for appending, emptying it when asked; a missing file is
// created, and created tells whether that happened.
int openRecord(const std::filesystem::path& file, bool empty, bool& created)
{
    const int emptyFlag = empty ? O_TRUNC : 0;
    int fd = openOnce(file, O_CREAT | O_EXCL | emptyFlag);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
        fd = openOnce(file, emptyFlag);
    }
    return fd;
}

// Writes all bytes at the end of the file and flushes them to the medium; on
// any failure cuts the file back to its old size, so that neither a half line
// nor an unsynced line stays to be written again by a retry.
bool writeLineBytes(int fd, std::string_view bytes)
{
    const FileSize oldSize = fileSize(fd);
    if (oldSize < 0) {
        return false;
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        if (!writeSome(fd, data, left)) {
            cutBack(fd, oldSize);
            return false;
        }
    }
    if (!flushToMedium(fd)) {
        cutBack(fd, oldSize);
        return false;
    }
    return true;
}

std::optional<AppendedLine> writeWholeFile(const std::filesystem::path& file, std::string_view utf8Line, bool empty)
{
    try {
        const std::string bytes = encodeLine(utf8Line);
        bool created = false;
        const int fd = openRecord(file, empty, created);
        if (fd < 0) {
            return std::nullopt;
        }
        const FileSize sizeBefore = fileSize(fd);
        const bool written = sizeBefore >= 0 && writeLineBytes(fd, bytes);
        closeFile(fd);
        if (!written) {
            if (created) {
                removeFile(file); // leave no empty file that this call made
            }
            return std::nullopt;
        }
        if (created) {
            syncFolderOf(file);
        }
        const auto before = static_cast<std::uintmax_t>(sizeBefore);
        return AppendedLine{file, before, before + bytes.size(), created};
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool appendRecordLine(const std::filesystem::path& file, std::string_view utf8Line)
{
    return writeWholeFile(file, utf8Line, false).has_value();
}

bool rewriteRecordFile(const std::filesystem::path& file, std::string_view utf8Line)
{
    return writeWholeFile(file, utf8Line, true).has_value();
}

std::optional<AppendedLine> appendRecordLineUndoable(const std::filesystem::path& file, std::string_view utf8Line)
{
    return writeWholeFile(file, utf8Line, false);
}

bool undoAppend(const AppendedLine& line)
{
    try {
        const int fd = openOnce(line.file, 0);
        if (fd < 0) {
            return false;
        }
        // Anything after the line would be lost with it.
        bool undone = fileSize(fd) == static_cast<FileSize>(line.sizeAfter);
        if (undone && !line.createdFile) {
            undone = cutBack(fd, static_cast<FileSize>(line.sizeBefore)) && flushToMedium(fd);
        }
        closeFile(fd);
        if (undone && line.createdFile) {
            undone = removeFile(line.file);
            syncFolderOf(line.file);
        }
        return undone;
    } catch (...) {
        return false;
    }
}

OpenRecordFile::~OpenRecordFile() { close(); }

bool OpenRecordFile::open(const std::filesystem::path& file)
{
    close();
    try {
        bool created = false;
        descriptor_ = openRecord(file, false, created);
        if (descriptor_ >= 0 && created) {
            syncFolderOf(file);
        }
    } catch (...) {
        descriptor_ = -1;
    }
    return isOpen();
}

bool OpenRecordFile::writeLine(std::string_view utf8Line)
{
    if (!isOpen()) {
        return false;
    }
    try {
        return writeLineBytes(descriptor_, encodeLine(utf8Line));
    } catch (...) {
        return false;
    }
}

bool OpenRecordFile::isOpen() const { return descriptor_ >= 0; }

void OpenRecordFile::close()
{
    if (descriptor_ >= 0) {
        closeFile(descriptor_);
        descriptor_ = -1;
    }
}
