// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_file.h"

#include "records/cp932.h"
#include "records/utf8_path.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <windows.h>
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

bool cutBack(int fd, FileSize size)
{
    const errno_t error = _chsize_s(fd, size);
    errno = error;
    return error == 0;
}

void closeFile(int fd) { _close(fd); }

bool removeFile(const std::filesystem::path& file) { return _wremove(file.c_str()) == 0; }

void syncFolderOf(const std::filesystem::path&)
{
    // A new name is kept by the file system itself here.
}

std::optional<std::uint64_t> deviceOf(const std::filesystem::path& folder)
{
    struct _stat64 status {};
    if (_wstat64(folder.c_str(), &status) != 0)
        return std::nullopt;
    return std::uint64_t(status.st_dev);
}

bool makeFolder(const std::filesystem::path& folder) { return _wmkdir(folder.c_str()) == 0; }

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

// A folder with the setgid bit is a group's shared folder by intent: a file made there is
// made writable by the group whatever the umask of the session that makes it, as version-control
// tools do for a shared repository, so that one session with umask 022 cannot lock the group's
// other accounts out of a pupil's files. Best effort: the file is written all the same, and the
// system's error, when it could not be shared, is given back to be logged.
std::error_code shareWithFolderGroup(int fd, const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    struct stat folderStatus {};
    struct stat fileStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || !(folderStatus.st_mode & S_ISGID))
        return {};
    if (::fstat(fd, &fileStatus) != 0)
        return {errno, std::generic_category()};
    const mode_t shared = (fileStatus.st_mode & 07777) | S_IRGRP | S_IWGRP;
    if (shared != (fileStatus.st_mode & 07777) && ::fchmod(fd, shared) != 0)
        return {errno, std::generic_category()};
    return {};
}

int openOnce(const std::filesystem::path& file, int flags)
{
    // O_NONBLOCK keeps a FIFO in the way from hanging the program; a regular file ignores it.
    // A new file gets 0666 less the umask, or its folder's default ACL.
    const int fd =
        retryOnSignal([&] { return ::open(file.c_str(), flags | O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666); });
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

std::optional<std::uint64_t> deviceOf(const std::filesystem::path& folder)
{
    struct stat status {};
    if (retryOnSignal([&] { return ::stat(folder.c_str(), &status); }) != 0)
        return std::nullopt;
    return std::uint64_t(status.st_dev);
}

bool makeFolder(const std::filesystem::path& folder) { return ::mkdir(folder.c_str(), 0700) == 0; }

#endif

std::error_code lastError() { return {errno, std::generic_category()}; }

void note(RecordFaults* faults, RecordFault::Step step, const std::filesystem::path& file, std::error_code error)
{
    if (faults)
        faults->push_back({step, file, error});
}

// Opens the file for appending, emptying it when asked; a missing file is
// created, and created tells whether that happened. A file it creates in a group's shared
// folder is shared with the group, and a failure to do so is noted in shared.
int openRecord(const std::filesystem::path& file, bool empty, bool& created, std::error_code& shared)
{
    const int emptyFlag = empty ? O_TRUNC : 0;
    int fd = openOnce(file, O_CREAT | O_EXCL | emptyFlag);
    created = fd >= 0;
#ifndef _WIN32
    if (created)
        shared = shareWithFolderGroup(fd, file);
#else
    shared.clear(); // a file takes its folder's permissions
#endif
    if (fd < 0 && errno == EEXIST) {
        fd = openOnce(file, emptyFlag);
    }
    return fd;
}

// Writes all bytes at the end of the file and flushes them to the medium; on
// any failure cuts the file back to its old size, so that neither a half line
// nor an unsynced line stays to be written again by a retry.
bool writeLineBytes(int fd, std::string_view bytes, const std::filesystem::path& file, RecordFaults* faults)
{
    using Step = RecordFault::Step;
    const FileSize oldSize = fileSize(fd);
    if (oldSize < 0) {
        note(faults, Step::Write, file, lastError());
        return false;
    }
    const auto giveUp = [&](Step step) {
        note(faults, step, file, lastError());
        if (!cutBack(fd, oldSize))
            note(faults, Step::CutBack, file, lastError());
        return false;
    };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        errno = EIO; // a write that takes nothing and says nothing
        if (!writeSome(fd, data, left))
            return giveUp(Step::Write);
    }
    if (!flushToMedium(fd))
        return giveUp(Step::Flush);
    return true;
}

std::optional<AppendedLine> writeWholeFile(const std::filesystem::path& file, std::string_view utf8Line, bool empty,
                                           RecordFaults* faults)
{
    using Step = RecordFault::Step;
    try {
        const std::string bytes = encodeLine(utf8Line);
        bool created = false;
        std::error_code shared;
        const int fd = openRecord(file, empty, created, shared);
        if (fd < 0) {
            note(faults, Step::Open, file, lastError());
            return std::nullopt;
        }
        const FileSize sizeBefore = fileSize(fd);
        if (sizeBefore < 0)
            note(faults, Step::Open, file, lastError());
        const bool written = sizeBefore >= 0 && writeLineBytes(fd, bytes, file, faults);
        closeFile(fd);
        if (!written) {
            if (created && !removeFile(file)) // leave no empty file that this call made
                note(faults, Step::Remove, file, lastError());
            return std::nullopt;
        }
        if (created) {
            syncFolderOf(file);
        }
        if (shared)
            note(faults, Step::Share, file, shared);
        const auto before = static_cast<std::uintmax_t>(sizeBefore);
        return AppendedLine{file, before, before + bytes.size(), created};
    } catch (const std::bad_alloc&) {
        note(faults, Step::Write, file, std::make_error_code(std::errc::not_enough_memory));
        return std::nullopt;
    } catch (...) {
        note(faults, Step::Write, file, std::make_error_code(std::errc::io_error));
        return std::nullopt;
    }
}

} // namespace

std::string faultText(const RecordFault& fault)
{
    using Step = RecordFault::Step;
    const char* what = "";
    switch (fault.step) {
    case Step::Open: what = "cannot open"; break;
    case Step::Write: what = "cannot write a line to"; break;
    case Step::Flush: what = "cannot flush to the medium"; break;
    case Step::CutBack: what = "cannot take a line back out of"; break;
    case Step::Remove: what = "cannot remove the empty file"; break;
    case Step::Moved: what = "folder no longer on the file system it was on at Start (an unmounted share?):"; break;
    case Step::Lock: what = "cannot lock, and went on without the lock:"; break;
    case Step::Share:
        what = "cannot make writable by its folder's group (other accounts of the group may not write it):";
        break;
    case Step::Unmounted: what = "folder in a mount point with nothing mounted on it (a share not there?):"; break;
    }
    return std::string(what) + " \"" + utf8FromPath(fault.file) + "\": " + fault.error.message();
}

const RecordFault* firstStop(const RecordFaults& faults)
{
    const auto stop =
        std::find_if(faults.begin(), faults.end(), [](const RecordFault& fault) { return fault.stopped(); });
    return stop == faults.end() ? nullptr : &*stop;
}

FaultKind faultKind(const RecordFault& fault)
{
    if (fault.step == RecordFault::Step::Moved || fault.step == RecordFault::Step::Unmounted)
        return FaultKind::Gone;
    const std::error_condition error = fault.error.default_error_condition();
    if (error == std::errc::read_only_file_system)
        return FaultKind::Refused;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        // Opening a file that is there asks the file, not its folder (which the system could
        // search, or it could not have found the file).
        std::error_code lookError;
        const bool fileIsThere = std::filesystem::exists(std::filesystem::symlink_status(fault.file, lookError));
        return fault.step == RecordFault::Step::Open && fileIsThere ? FaultKind::FileRefused : FaultKind::Refused;
    }
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large)
        return FaultKind::Full;
#ifdef EDQUOT
    if (error.value() == EDQUOT && error.category() == std::generic_category())
        return FaultKind::Full;
#endif
    // Anything else means the medium does not answer as it should: missing, or a share that
    // dropped (no such file, not connected, input/output error).
    return FaultKind::Gone;
}

bool appendRecordLine(const std::filesystem::path& file, std::string_view utf8Line, RecordFaults* faults)
{
    return writeWholeFile(file, utf8Line, false, faults).has_value();
}

bool rewriteRecordFile(const std::filesystem::path& file, std::string_view utf8Line, RecordFaults* faults)
{
    return writeWholeFile(file, utf8Line, true, faults).has_value();
}

std::optional<AppendedLine> appendRecordLineUndoable(const std::filesystem::path& file, std::string_view utf8Line,
                                                     RecordFaults* faults)
{
    return writeWholeFile(file, utf8Line, false, faults);
}

bool undoAppend(const AppendedLine& line, RecordFaults* faults)
{
    const auto fail = [&](std::error_code error) {
        note(faults, RecordFault::Step::CutBack, line.file, error);
        return false;
    };
    try {
        const int fd = openOnce(line.file, 0);
        if (fd < 0) {
            return fail(lastError());
        }
        // Anything after the line would be lost with it.
        if (fileSize(fd) != static_cast<FileSize>(line.sizeAfter)) {
            closeFile(fd);
            return fail(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        const bool cut = line.createdFile || (cutBack(fd, static_cast<FileSize>(line.sizeBefore)) && flushToMedium(fd));
        const std::error_code cutError = lastError();
        closeFile(fd);
        if (!cut) {
            return fail(cutError);
        }
        if (line.createdFile) {
            if (!removeFile(line.file)) {
                return fail(lastError());
            }
            syncFolderOf(line.file);
        }
        return true;
    } catch (...) {
        return fail(std::make_error_code(std::errc::io_error));
    }
}

std::optional<std::uint64_t> folderDevice(const std::filesystem::path& folder)
{
    try {
        return deviceOf(folder.empty() ? std::filesystem::path(".") : folder);
    } catch (...) {
        return std::nullopt;
    }
}

bool makePrivateFolder(const std::filesystem::path& folder, std::error_code& error)
{
    try {
        error.clear();
        // "records/" names the folder records.
        const std::filesystem::path target = folder.has_filename() ? folder : folder.parent_path();
        if (target.has_parent_path())
            std::filesystem::create_directories(target.parent_path(), error);
        if (!error && !makeFolder(target) && errno != EEXIST)
            error = lastError();
        return !error;
    } catch (...) {
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
}

OpenRecordFile::~OpenRecordFile() { close(); }

bool OpenRecordFile::open(const std::filesystem::path& file, RecordFaults* faults)
{
    close();
    try {
        bool created = false;
        std::error_code shared;
        descriptor_ = openRecord(file, false, created, shared);
        if (descriptor_ < 0)
            note(faults, RecordFault::Step::Open, file, lastError());
        if (descriptor_ >= 0 && created) {
            syncFolderOf(file);
        }
        if (descriptor_ >= 0 && shared)
            note(faults, RecordFault::Step::Share, file, shared);
        file_ = file;
    } catch (...) {
        note(faults, RecordFault::Step::Open, file, std::make_error_code(std::errc::io_error));
        descriptor_ = -1;
    }
    return isOpen();
}

bool OpenRecordFile::writeLine(std::string_view utf8Line, RecordFaults* faults)
{
    return appendLine(utf8Line, faults).has_value();
}

std::optional<AppendedLine> OpenRecordFile::appendLine(std::string_view utf8Line, RecordFaults* faults)
{
    if (!isOpen()) {
        return std::nullopt;
    }
    try {
        const std::string bytes = encodeLine(utf8Line);
        const FileSize sizeBefore = fileSize(descriptor_);
        if (sizeBefore < 0) {
            note(faults, RecordFault::Step::Write, file_, lastError());
            return std::nullopt;
        }
        if (!writeLineBytes(descriptor_, bytes, file_, faults)) {
            return std::nullopt;
        }
        const auto before = static_cast<std::uintmax_t>(sizeBefore);
        return AppendedLine{file_, before, before + bytes.size(), false};
    } catch (...) {
        note(faults, RecordFault::Step::Write, file_, std::make_error_code(std::errc::io_error));
        return std::nullopt;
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

namespace {

// The locked byte is far past any record's end: on Windows a locked range refuses other writers'
// writes, and lines are only ever appended.
constexpr std::uint64_t kLockedByte = std::uint64_t(1) << 62;
constexpr std::chrono::milliseconds kLockRetry{20};

} // namespace

#ifdef _WIN32

RecordFileLock::RecordFileLock(const std::filesystem::path& file, std::chrono::milliseconds patience)
{
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            error_ = std::error_code(int(error), std::system_category());
        return;
    }
    handle_ = handle;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        OVERLAPPED at{};
        at.Offset = DWORD(kLockedByte & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(kLockedByte >> 32);
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            held_ = true;
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            error_ = std::error_code(int(error), std::system_category());
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = std::make_error_code(std::errc::timed_out);
            return;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

RecordFileLock::~RecordFileLock()
{
    // Closing the handle lets go of its lock.
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
}

#else

RecordFileLock::RecordFileLock(const std::filesystem::path& file, std::chrono::milliseconds patience)
{
    // O_NONBLOCK: a FIFO in the file's place cannot hold the event up.
    descriptor_ = retryOnSignal([&] { return ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK); });
    if (descriptor_ < 0) {
        if (errno != ENOENT)
            error_ = lastError();
        return;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(kLockedByte);
    lock.l_len = 1;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // A lock of the open file, not of the process: released only with this descriptor.
        if (retryOnSignal([&] { return ::fcntl(descriptor_, F_OFD_SETLK, &lock); }) == 0) {
            held_ = true;
            return;
        }
        if (errno != EAGAIN && errno != EACCES) {
            error_ = lastError(); // no locks on this file system
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = std::make_error_code(std::errc::timed_out);
            return;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

RecordFileLock::~RecordFileLock()
{
    // Closing the descriptor lets go of its lock.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

#endif
