// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the drill finds RECDRV.DAT. A drill that was built or copied into a folder reads it
// from its own folder only. An installed drill lives in the system's program folder, which is
// no place for a teacher's file, so it looks further: beside itself first (that file still
// wins), then in the user's own configuration folder, then in the folder where an
// administrator sets it for every user of the machine. When it finds none, it records into a
// folder in the user's home instead of asking for the record disk.

#include "records/config.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folders an installed drill looks in after its own.
struct InstalledPlaces {
    std::filesystem::path userConfigFolder;   // the user's own settings (~/.config/miruteka)
    std::filesystem::path systemConfigFolder; // an administrator's, for every user (/etc/miruteka)
    std::filesystem::path homeFolder;         // the user's home
};

inline constexpr std::string_view kRecordConfigName = "RECDRV.DAT";
// The record folder of an installed drill that finds no RECDRV.DAT, in the user's home.
#ifdef _WIN32
inline constexpr std::string_view kHomeRecordFolder = "miruteka-records\\";
#else
inline constexpr std::string_view kHomeRecordFolder = "miruteka-records/";
#endif

// The RECDRV.DAT files to try, in order; the first that opens is the one read. Without
// installed places only the one beside the program.
std::vector<std::filesystem::path> recordConfigFiles(const std::filesystem::path& programFolder,
                                                     const std::optional<InstalledPlaces>& installed);

// The bytes of a file, or nothing when it does not open.
using ConfigReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// The folders of the first RECDRV.DAT that opens. The lines of the file beside the program are
// used as written, so a relative folder there stays relative to the program's folder. A
// relative folder (or an empty line) in the user's or the administrator's file is taken
// relative to the user's home. With none found, an installed drill records into
// kHomeRecordFolder in the home and makes no copies; any other drill keeps the defaults.
RecordConfig findRecordConfig(const std::filesystem::path& programFolder,
                              const std::optional<InstalledPlaces>& installed, const ConfigReader& read);

// findRecordConfig on the real files. When the home record folder is the one chosen, it is
// created here, so that the first Start and the records viewer find it. Never throws.
RecordConfig loadRecordConfig(const std::filesystem::path& programFolder,
                              const std::optional<InstalledPlaces>& installed);
