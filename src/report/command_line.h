// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report's command line, for scripts and a school's server:
//
//   miruteka-report [FOLDER] [--csv FILE] [--problems-csv FILE] [--html FILE] [--xlsx FILE]
//
// With any of the four options it writes those files and opens no window; without, it opens
// the window on FOLDER. Without FOLDER it reads the record folder of the drill beside it.

#include "records/config_places.h"
#include "report/figures.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace report {

struct CommandLine {
    // Each with an initializer, so that a test names only the options it sets.
    std::optional<std::string> folder = {};
    std::optional<std::string> csv = {};         // the class table
    std::optional<std::string> problemsCsv = {}; // every problem
    std::optional<std::string> html = {};        // the page
    std::optional<std::string> xlsx = {};        // the workbook
    bool help = false;                           // -h, --help: print kHelp
    bool version = false;                        // -v, --version: print versionLine()

    bool writesFiles() const { return csv || problemsCsv || html || xlsx; }
    bool operator==(const CommandLine&) const = default;
};

// The arguments after the program's name; a message when they are wrong, also when two exports
// name the same file (one would overwrite the other). With --help or --version, the program
// prints that and does nothing else (--help first).
std::variant<CommandLine, std::string> parseCommandLine(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage = "使い方: miruteka-report [フォルダ] [--csv ファイル] [--problems-csv ファイル] "
                                      "[--html ファイル] [--xlsx ファイル]";

// What --help prints; the manual page is made of it (help2man).
inline constexpr const char* kHelp = "Usage: miruteka-report [OPTION]... [FOLDER]\n"
                                     "Shows a class's progress from a folder of the drill's learning-record files\n"
                                     "(*.REC) in a window; with any of the options, writes it to files instead and\n"
                                     "opens no window. Without FOLDER, reads the record folder of the drill.\n"
                                     "\n"
                                     "Options:\n"
                                     "      --csv FILE           write the class table to FILE as CSV: one row for\n"
                                     "                           each pupil, with each level's figures\n"
                                     "      --problems-csv FILE  write every problem answered to FILE as CSV\n"
                                     "      --html FILE          write the tables and charts as one web page to FILE\n"
                                     "      --xlsx FILE          write a workbook to FILE: the class table, the kinds\n"
                                     "                           of mistakes, every problem and a sheet per pupil\n"
                                     "  -h, --help               show this help and exit\n"
                                     "  -v, --version            show the version and exit\n"
                                     "\n"
                                     "Writing files, it prints one summary line of what it read. Exit status: 0 when\n"
                                     "the folder could be read, even with broken files in it; 1 when the folder\n"
                                     "cannot be read or a file cannot be written; 2 for wrong options, also when\n"
                                     "two options name the same file.\n";

// A line of standard error: the program's name, then the message, ended by a line end.
std::string errorLine(std::string_view message);

// "miruteka-report VERSION", ended by a line end.
std::string versionLine();

// The record folder the drill uses, by the drill's own rules: the RECDRV.DAT beside the program
// and, for an installed program, the user's and the administrator's settings, then the home's
// record folder. Nothing when it names a medium this system does not have (A:\ on Linux), or
// when a settings file that may name it cannot be read.
std::optional<std::filesystem::path>
defaultRecordFolder(const std::filesystem::path& programFolder,
                    const std::optional<InstalledPlaces>& installed = std::nullopt);
// Why defaultRecordFolder gives nothing: the settings file that cannot be read, or the drive
// that the folder line names.
std::string noRecordFolderReason(const std::filesystem::path& programFolder,
                                 const std::optional<InstalledPlaces>& installed = std::nullopt);

// Reads the folder and writes the files the command line names: the summary line goes to out,
// and one line for each file that could not be read whole to err. Returns 0 when the folder
// could be read (even with broken files in it), 1 when it could not or a file could not be
// written.
// Names are put in order by `order`.
int runCommandLine(const CommandLine& commandLine, const std::filesystem::path& programFolder,
                   const std::filesystem::path& cacheFolder, std::ostream& out, std::ostream& err,
                   const std::optional<InstalledPlaces>& installed = std::nullopt, const NameOrder& order = kanaOrder);

} // namespace report
