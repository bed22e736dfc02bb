// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the drill and the report find their settings: the record folder, the copy folder and the
// window's scale. A program that was built, or copied into a folder of its own, reads RECDRV.DAT
// and miruteka.ini from its own folder only. An installed program lives in the system's program
// folder, which is no place for a teacher's file, so it looks in these places, the computer's
// administrator's first and the user's own last, so that what an administrator sets holds for
// every account on the computer:
//
//   1. the group policy's values (Windows),
//   2. the values the installer set for every user of the computer (Windows),
//   3. the files beside the program, in a folder that only an administrator may write to,
//   4. the computer's settings folder (/etc/miruteka, %PROGRAMDATA%\miruteka),
//   5. the user's own settings folder (~/.config/miruteka, %APPDATA%\miruteka).
//
// Each setting comes from the first place that sets it. A place that is there but cannot be read
// ends the search for what it may set: that setting is unknown, and the drill says so, rather
// than take one from a place further down, which could send a class's records out of the
// teacher's reach. With no place setting the record folder, an installed program records into a
// folder in the user's home.

#include "records/config.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// What one place sets: nothing where it leaves a setting to the places after it.
struct SettingsValues {
    std::optional<std::string> recordFolder; // the text put in front of every record file name
    std::optional<std::string> copyFolder;   // the same for copy files; empty: no copies
    std::optional<std::string> scale;        // the window's scale as written: "1.5", "fit"
};

// One place settings are looked for in: a settings file, or the values of a registry key.
struct SettingsPlace {
    enum class State { Absent, Read, Unreadable };
    std::string name;           // the file or the key, as a message shows it (UTF-8)
    std::filesystem::path file; // the file; empty for a registry key
    State state = State::Absent;
    SettingsValues values;      // what it sets, when read
    std::error_code error;      // why it could not be read
    bool foldersInHome = false; // its relative folders lie in the user's home, not the program's folder
    bool mayHoldFolders = true; // whether it can set the record and copy folders
    bool mayHoldScale = true;   // whether it can set the scale
};

// The places an installed program looks in, beside its own folder.
struct InstalledPlaces {
    std::filesystem::path userConfigFolder;   // the user's own settings (~/.config/miruteka)
    std::filesystem::path systemConfigFolder; // the computer's, for every user (/etc/miruteka)
    std::filesystem::path homeFolder;         // the user's home
    // Windows: the values under HKLM\SOFTWARE\Policies\Miruteka (group policy) and under
    // HKLM\SOFTWARE\Miruteka (the installer's); read by the platform. Absent elsewhere.
    SettingsPlace policy{};
    SettingsPlace installer{};
};

inline constexpr std::string_view kRecordConfigName = "RECDRV.DAT";
// The teacher's settings file, which holds the scale, looked for where RECDRV.DAT is.
inline constexpr std::string_view kSettingsFileName = "miruteka.ini";
// The record folder of an installed program that no place gives one, in the user's home.
#ifdef _WIN32
inline constexpr std::string_view kHomeRecordFolder = "miruteka-records\\";
#else
inline constexpr std::string_view kHomeRecordFolder = "miruteka-records/";
#endif

// A place that could not be read, and the settings it left unknown.
struct UnreadableSettings {
    std::string name;
    std::error_code error;
    bool folders = false; // the record and copy folders
    bool scale = false;
};

// The settings chosen from the places.
struct ChosenSettings {
    RecordConfig records;             // the folders set, else the defaults
    std::optional<std::string> scale; // the scale as written, when a place set it
    std::string scaleFrom;            // the place that set it
    std::vector<UnreadableSettings> unreadable;

    // A place that may set the folders could not be read, before any place that set them: no
    // record may be written, since the folders are not known.
    bool foldersUnknown() const;
};

// The places to look in, first first, none of them read yet (the registry's as given).
std::vector<SettingsPlace> settingsPlaces(const std::filesystem::path& programFolder,
                                          const std::optional<InstalledPlaces>& installed);

// Each setting from the first place that sets it, or unknown where a place that may set it could
// not be read first. Relative folders of a place whose folders lie in the home are joined to
// home. With no record folder set, a program with a home (an installed one) records into
// kHomeRecordFolder there, any other keeps the default (the record disk).
ChosenSettings chooseSettings(const std::vector<SettingsPlace>& places,
                              const std::optional<std::filesystem::path>& home);

// The places read with read, then chosen from.
using SettingsFileReader = std::function<SettingsFileReading(const std::filesystem::path&)>;
ChosenSettings findSettings(const std::filesystem::path& programFolder, const std::optional<InstalledPlaces>& installed,
                            const SettingsFileReader& read);

// findSettings on the real files. When the home record folder is the one chosen, it is created
// here, so that the first Start and the records viewer find it. Never throws.
ChosenSettings loadSettings(const std::filesystem::path& programFolder,
                            const std::optional<InstalledPlaces>& installed);

// The folders of loadSettings.
RecordConfig loadRecordConfig(const std::filesystem::path& programFolder,
                              const std::optional<InstalledPlaces>& installed);

// For a message and the log: the place and the system's reason ("… RECDRV.DAT: Permission denied").
std::string unreadableText(const UnreadableSettings& unreadable);
