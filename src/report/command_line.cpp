// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/command_line.h"

#include "records/config.h"
#include "records/record_paths.h"
#include "records/utf8_path.h"
#include "report/class_parts.h"
#include "report/csv_export.h"
#include "report/folder_reading.h"
#include "report/html_page.h"
#include "report/report_texts.h"
#include "report/xlsx_export.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <ostream>
#include <system_error>
#include <utility>

namespace report {

namespace {

// The system's reason for the last failed call, where it left one.
std::string systemReason()
{
    // errno is read at once, before another call can change it. When it is zero because the
    // failure set no errno, EIO's message is given instead.
    const int error = errno;
    return std::error_code(error ? error : EIO, std::generic_category()).message();
}

// Writes a file whole; false, with the system's reason, when it could not be written.
template <typename Write> bool writeFile(const std::string& name, Write write, std::string& reason)
{
    // errno is cleared so that the reason belongs to this file and not to an earlier call. Closing
    // before the check makes a failed final flush count as a failure.
    errno = 0;
    std::ofstream out(pathFromUtf8(name), std::ios::binary | std::ios::trunc);
    if (out)
        write(out);
    out.close();
    if (!out)
        reason = systemReason();
    return static_cast<bool>(out);
}

// Why a folder that could not be read refuses: what the system says when it is listed.
std::string folderReason(const std::filesystem::path& folder)
{
    // The folder is listed again only to get the system's error. If the listing now succeeds, a
    // fixed message is given.
    std::error_code error;
    std::filesystem::directory_iterator list(folder, error);
    return error ? error.message() : std::string("読みとりに失敗しました");
}

// A file that two exports name: by its full path, so that a.csv and ./a.csv are one file.
std::optional<std::string> fileNamedTwice(const CommandLine& commandLine)
{
    // Each normalized path is kept with the name as given. Text given twice is reported once, and
    // different texts for one file are joined: "a.csv, ./a.csv".
    std::vector<std::pair<std::filesystem::path, std::string>> seen;
    for (const auto& name : {commandLine.csv, commandLine.problemsCsv, commandLine.html, commandLine.xlsx}) {
        if (!name)
            continue;
        // Absolute first: the canonical form of a relative path whose first part does not exist
        // stays relative.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(pathFromUtf8(*name), error);
        std::filesystem::path path = std::filesystem::weakly_canonical(absolute, error).lexically_normal();
        // When canonicalizing fails, the lexically normalized absolute path is compared instead.
        if (error)
            path = absolute.lexically_normal();
        for (const auto& [other, otherName] : seen)
            if (other == path)
                return otherName == *name ? *name : otherName + ", " + *name;
        seen.emplace_back(std::move(path), *name);
    }
    return std::nullopt;
}

} // namespace

// Each option name is mapped to the member that stores its file. Help and version only set flags,
// so arguments after them are still checked and can still be refused.
std::variant<CommandLine, std::string> parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine commandLine;
    const struct {
        std::string_view name;
        std::optional<std::string> CommandLine::*file;
    } options[] = {
        {"--csv", &CommandLine::csv},
        {"--problems-csv", &CommandLine::problemsCsv},
        {"--html", &CommandLine::html},
        {"--xlsx", &CommandLine::xlsx},
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            commandLine.help = true;
            continue;
        }
        if (argument == "-v" || argument == "--version") {
            commandLine.version = true;
            continue;
        }
        // The first argument not starting with '-' is the folder, and a second is refused. A lone
        // "-" starts with '-' and is refused as an unknown option.
        if (!argument.starts_with('-')) {
            if (commandLine.folder)
                return "フォルダは一つだけ指定してください: " + argument;
            commandLine.folder = argument;
            continue;
        }
        const auto option = std::find_if(std::begin(options), std::end(options),
                                         [&](const auto& known) { return known.name == argument; });
        if (option == std::end(options))
            return "知らないオプションです: " + argument;
        if (commandLine.*(option->file))
            return "オプションが二度あります: " + argument;
        // The following argument is taken as the file name even when it starts with '-'; only a
        // missing or empty one is refused. ++i skips the value.
        if (i + 1 == arguments.size() || arguments[i + 1].empty())
            return "オプションのあとにファイル名がありません: " + argument;
        commandLine.*(option->file) = arguments[++i];
    }
    // Checked only after every argument has been read, because the two clashing names may come in
    // any order.
    if (const auto twice = fileNamedTwice(commandLine))
        return "同じファイルに二つを書き出すことはできません: " + *twice;
    return commandLine;
}

std::string errorLine(std::string_view message) { return "miruteka-report: " + std::string(message) + "\n"; }

std::string versionLine() { return "miruteka-report " MIRUTEKA_VERSION "\n"; }

std::optional<std::filesystem::path> defaultRecordFolder(const std::filesystem::path& programFolder,
                                                         const std::optional<InstalledPlaces>& installed)
{
    const ChosenSettings settings = loadSettings(programFolder, installed);
    // When the settings leave the folders unknown, there is nothing to resolve. Otherwise the
    // record drive line is resolved against the program folder.
    if (settings.foldersUnknown())
        return std::nullopt;
    return resolveRecordPath(settings.records.recordDrive, programFolder);
}

std::string noRecordFolderReason(const std::filesystem::path& programFolder,
                                 const std::optional<InstalledPlaces>& installed)
{
    // The first unreadable settings file that may name the folders gives the reason. Only when
    // there is none is the drive blamed.
    for (const UnreadableSettings& place : loadSettings(programFolder, installed).unreadable)
        if (place.folders)
            return "設定ファイルを読めません: " + unreadableText(place);
    return "記録のフォルダがありません (RECDRV.DAT の1行目がこのコンピュータにないドライブを指しています)";
}

int runCommandLine(const CommandLine& commandLine, const std::filesystem::path& programFolder,
                   const std::filesystem::path& cacheFolder, std::ostream& out, std::ostream& err,
                   const std::optional<InstalledPlaces>& installed, const NameOrder& order)
{
    const std::optional<std::filesystem::path> folder = commandLine.folder
                                                            ? std::optional(pathFromUtf8(*commandLine.folder))
                                                            : defaultRecordFolder(programFolder, installed);
    if (!folder) {
        err << errorLine(noRecordFolderReason(programFolder, installed));
        return 1;
    }
    ReadOptions options;
    // Without a cache folder the readings are neither loaded from nor kept in a cache.
    if (!cacheFolder.empty())
        options.cacheFile = cacheFileFor(cacheFolder, *folder);
    const FolderReading reading = readFolder(*folder, options);
    if (reading.status != FolderReading::Status::Read) {
        err << errorLine("フォルダを読めません: " + utf8FromPath(*folder) + ": " + folderReason(*folder));
        return 1;
    }

    const Filter everything;
    bool written = true;
    // Each export is skipped when its option is absent. A failed one is reported and clears
    // written, but the rest are still attempted.
    const auto write = [&](const std::optional<std::string>& name, auto writeContent) {
        std::string reason;
        if (name && !writeFile(*name, writeContent, reason)) {
            err << errorLine("ファイルを書けません: " + *name + ": " + reason);
            written = false;
        }
    };
    write(commandLine.csv, [&](std::ostream& file) { file << classTableCsv(classTable(*reading.parts, order)); });
    write(commandLine.problemsCsv, [&](std::ostream& file) { writeProblemsCsv(file, reading.files, everything); });
    write(commandLine.html,
          [&](std::ostream& file) { file << reportPage(reading.files, everything, utf8FromPath(*folder), order); });
    // The workbook does not go through writeFile, so errno is cleared here for systemReason to
    // report this write's failure.
    errno = 0;
    if (commandLine.xlsx && !writeWorkbook(pathFromUtf8(*commandLine.xlsx), reading.files, everything, order)) {
        err << errorLine("ファイルを書けません: " + *commandLine.xlsx + ": " + systemReason());
        written = false;
    }

    // The summary and the per-file issues are printed and the cache is kept even when an export
    // failed. Only the exit status tells of that failure.
    out << summaryLine(readingTotals(reading.files, *reading.parts)) << "\n";
    for (const FolderFile& file : reading.files)
        if (file.reading.issues.any())
            err << file.name << ": " << issuesText(file.reading.issues) << ": " << issuesAdvice(file.reading.issues)
                << "\n";
    keepInCache(*folder, options, reading);
    return written ? 0 : 1;
}

} // namespace report
