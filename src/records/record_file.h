// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing learning-record lines so that each line reaches the medium whole
// before the writer reports success: one write of the line in code page 932
// with CR LF, then a flush to the medium. A write that fails part way is undone
// by cutting the file back to its old size, so no half line stays behind.
// Every function answers failure with false and never throws.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

// Appends one line, creating a missing file.
bool appendRecordLine(const std::filesystem::path& file, std::string_view utf8Line);

// Empties the file (or creates it), then writes the line.
bool rewriteRecordFile(const std::filesystem::path& file, std::string_view utf8Line);

// A line just appended, with what it takes to undo it.
struct AppendedLine {
    std::filesystem::path file;
    std::uintmax_t sizeBefore = 0;
    std::uintmax_t sizeAfter = 0;
    bool createdFile = false;
};

// Appends one line like appendRecordLine and tells where it stands.
std::optional<AppendedLine> appendRecordLineUndoable(const std::filesystem::path& file, std::string_view utf8Line);

// Takes an appended line back out, provided nothing came after it: cuts the file back to
// its size before the line, or removes the file when the line created it. The cut reaches
// the medium before this reports success; false leaves the line where it was.
bool undoAppend(const AppendedLine& line);

// A record file held open across one check: opened for appending (creating a
// missing file), each line one write and one flush to the medium.
class OpenRecordFile {
public:
    OpenRecordFile() = default;
    ~OpenRecordFile(); // closes
    OpenRecordFile(const OpenRecordFile&) = delete;
    OpenRecordFile& operator=(const OpenRecordFile&) = delete;

    bool open(const std::filesystem::path& file); // closes a file already open first
    bool writeLine(std::string_view utf8Line);    // false when no file is open
    bool isOpen() const;
    void close();

private:
    int descriptor_ = -1;
};
