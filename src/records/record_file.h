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
// a class's accounts share, each of them can go on writing the others' files.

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
        Flush,   // to the medium
        CutBack, // taking a line back out
        Remove,  // a file the failed write had made
        Moved,   // the folder is no longer on the file system it was on at the lane's Start
    };
    Step step;
    std::filesystem::path file;
    std::error_code error;
};
using RecordFaults = std::vector<RecordFault>;

// One line for a log: what failed, the file, the system's error text.
std::string faultText(const RecordFault& fault);

// What a fault means for whoever looks after the computer.
enum class FaultKind {
    Gone,    // the folder or its medium is not there (or does not answer: a share that dropped)
    Refused, // the folder or file is there but may not be written (permissions, read-only)
    Full,    // no room left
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
