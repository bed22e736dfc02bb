// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing learning-record lines so that each line reaches the medium whole
// before the writer reports success: one write of the line in code page 932
// with CR LF, then a flush to the medium. A write that fails part way is undone
// by cutting the file back to its old size, so no half line stays behind.
// Every function answers failure with false and never throws; given a list of faults, it adds
// to it what went wrong, so that the caller can say why. A new file is made with mode 0666 less
// the umask (and any default ACL of its folder), as other programs make theirs: in a folder that
// a class's accounts share, each of them can go on writing the others' files. In a folder with
// the setgid bit, a group's folder by intent, it is made writable by the group whatever the umask.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// One thing that went wrong with a record file: the step, the file and the system's error.
struct RecordFault {
    enum class Step {
        Open,
        Write,
        Flush,     // to the medium
        CutBack,   // taking a line back out
        Remove,    // a file the failed write had made
        Moved,     // the folder is no longer on the file system it was on at the lane's Start
        Unmounted, // the folder lies in a mount point with nothing mounted on it
        Lock,      // the lock of an event, which then went on without it
        Share,     // making a new file writable by its shared folder's group; it was written all the same
    };
    Step step;
    std::filesystem::path file;
    std::error_code error;

    // Whether the fault stopped the write, rather than being noted as the write went on.
    bool stopped() const { return step != Step::Lock && step != Step::Share; }
};
using RecordFaults = std::vector<RecordFault>;
// The first fault that stopped a write, which says what the pupil is told; nothing when none did.
const RecordFault* firstStop(const RecordFaults& faults);

// One line for a log: what failed, the file, the system's error text.
std::string faultText(const RecordFault& fault);

// What a fault means for whoever looks after the computer.
enum class FaultKind {
    Gone,        // the folder or its medium is not there (or does not answer: a share that dropped)
    Refused,     // the folder is there but may not be written (permissions, read-only)
    FileRefused, // the folder takes files, but the file that is there may not be written
    Full,        // no room left
};
FaultKind faultKind(const RecordFault& fault);

// Appends one line, creating a missing file.
bool appendRecordLine(const std::filesystem::path& file, std::string_view utf8Line, RecordFaults* faults = nullptr);

// Empties the file (or creates it), then writes the line.
bool rewriteRecordFile(const std::filesystem::path& file, std::string_view utf8Line, RecordFaults* faults = nullptr);

// A line just appended, with what it takes to undo it.
struct AppendedLine {
    std::filesystem::path file;
    std::uintmax_t sizeBefore = 0;
    std::uintmax_t sizeAfter = 0;
    bool createdFile = false;
};

// Appends one line like appendRecordLine and tells where it stands.
std::optional<AppendedLine> appendRecordLineUndoable(const std::filesystem::path& file, std::string_view utf8Line,
                                                     RecordFaults* faults = nullptr);

// Takes an appended line back out, provided nothing came after it: cuts the file back to
// its size before the line, or removes the file when the line created it. The cut reaches
// the medium before this reports success; false leaves the line where it was.
bool undoAppend(const AppendedLine& line, RecordFaults* faults = nullptr);

// The file system (device) a folder lies on; nothing when it cannot be looked at.
std::optional<std::uint64_t> folderDevice(const std::filesystem::path& folder);

// Makes a folder that only its owner may enter (0700 on Unix), with any missing folders above
// it; a folder already there is left as it is. False, with the error, when it cannot be made.
bool makePrivateFolder(const std::filesystem::path& folder, std::error_code& error);

// A record file held open across one check: opened for appending (creating a
// missing file), each line one write and one flush to the medium.
class OpenRecordFile {
public:
    OpenRecordFile() = default;
    ~OpenRecordFile(); // closes
    OpenRecordFile(const OpenRecordFile&) = delete;
    OpenRecordFile& operator=(const OpenRecordFile&) = delete;

    // Closes a file already open first.
    bool open(const std::filesystem::path& file, RecordFaults* faults = nullptr);
    bool writeLine(std::string_view utf8Line, RecordFaults* faults = nullptr); // false when no file is open
    // Writes a line like writeLine and tells where it stands, so that it can be taken back.
    std::optional<AppendedLine> appendLine(std::string_view utf8Line, RecordFaults* faults = nullptr);
    bool isOpen() const;
    void close();

private:
    int descriptor_ = -1;
    std::filesystem::path file_;
};

// A lock on a record file, held for one whole event (its record line, then its copy line), so
// that two computers writing one pupil's files put their lines into the copy file in the order
// of the record file. Only a file that is there is locked: a Start that makes the file has
// nothing to keep in order yet, since each Start begins the copy file anew. It waits for a lock
// another holds at most `patience`, then goes on without it, as it does where the file system
// offers no lock or refuses one (an sshfs share); since locks are advisory, a writer that takes
// none is never held up. Locking is per open file, so two lanes of one program wait for each
// other as two computers do, and closing another descriptor of the file never drops it.
class RecordFileLock {
public:
    static constexpr std::chrono::milliseconds kPatience{3000};

    explicit RecordFileLock(const std::filesystem::path& file, std::chrono::milliseconds patience = kPatience);
    ~RecordFileLock(); // lets go
    RecordFileLock(const RecordFileLock&) = delete;
    RecordFileLock& operator=(const RecordFileLock&) = delete;

    bool held() const { return held_; }
    // Why the lock is not held: the system's error, or timed_out when another held it too long.
    // Empty when it is held, or when the file is not there.
    std::error_code error() const { return error_; }

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
    bool held_ = false;
    std::error_code error_;
};
