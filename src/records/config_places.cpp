// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/config_places.h"

#include "records/record_file.h"
#include "records/record_paths.h"
#include "records/utf8_path.h"

#include <algorithm>
#include <utility>

namespace {

// The home folder as folder text, ending with its separator so that names join to it.
std::string homeText(const std::filesystem::path& home)
{
    const std::u8string text = (home / "").u8string();
    return std::string(text.begin(), text.end());
}

// A settings file of the folder, not yet read.
SettingsPlace filePlace(const std::filesystem::path& folder, std::string_view fileName, bool foldersInHome)
{
    SettingsPlace place;
    place.file = folder / fileName;
    place.name = utf8FromPath(place.file);
    place.foldersInHome = foldersInHome;
    place.mayHoldFolders = fileName == kRecordConfigName;
    place.mayHoldScale = fileName == kSettingsFileName;
    return place;
}

void addFilesOf(std::vector<SettingsPlace>& places, const std::filesystem::path& folder, bool foldersInHome)
{
    places.push_back(filePlace(folder, kRecordConfigName, foldersInHome));
    places.push_back(filePlace(folder, kSettingsFileName, foldersInHome));
}

// What a settings file sets: RECDRV.DAT its folders, miruteka.ini its scale. A RECDRV.DAT with a
// first line sets both folders, a missing second line meaning no copies, so that the copies of a
// class's records never go where another file says; an empty one sets nothing.
SettingsValues valuesOf(const SettingsPlace& place, std::string_view bytes)
{
    SettingsValues values;
    if (place.mayHoldFolders) {
        RecordConfigLines lines = recordConfigLines(bytes);
        if (lines.recordFolder) {
            values.recordFolder = std::move(lines.recordFolder);
            values.copyFolder = std::move(lines.copyFolder).value_or(std::string());
        }
    }
    if (place.mayHoldScale)
        values.scale = iniValue(bytes, "scale");
    return values;
}

// One setting: from the first place that sets it. True when it is known (set, or left to its
// default by every place); false when a place that may set it could not be read first.
template <typename Take, typename MayHold>
bool chooseOne(const std::vector<SettingsPlace>& places, MayHold mayHold, Take take, ChosenSettings& chosen,
               bool UnreadableSettings::*blocked)
{
    for (const SettingsPlace& place : places) {
        if (!mayHold(place) || place.state == SettingsPlace::State::Absent)
            continue;
        if (place.state == SettingsPlace::State::Unreadable) {
            auto known = std::find_if(chosen.unreadable.begin(), chosen.unreadable.end(),
                                      [&](const UnreadableSettings& u) { return u.name == place.name; });
            if (known == chosen.unreadable.end())
                known = chosen.unreadable.insert(chosen.unreadable.end(), {place.name, place.error});
            (*known).*blocked = true;
            return false;
        }
        if (take(place))
            return true;
    }
    return true;
}

} // namespace

bool ChosenSettings::foldersUnknown() const
{
    return std::any_of(unreadable.begin(), unreadable.end(), [](const UnreadableSettings& u) { return u.folders; });
}

std::vector<SettingsPlace> settingsPlaces(const std::filesystem::path& programFolder,
                                          const std::optional<InstalledPlaces>& installed)
{
    std::vector<SettingsPlace> places;
    if (installed) {
        places.push_back(installed->policy);
        places.push_back(installed->installer);
    }
    addFilesOf(places, programFolder, false);
    if (installed) {
        addFilesOf(places, installed->systemConfigFolder, true);
        addFilesOf(places, installed->userConfigFolder, true);
    }
    return places;
}

ChosenSettings chooseSettings(const std::vector<SettingsPlace>& places,
                              const std::optional<std::filesystem::path>& home)
{
    ChosenSettings chosen;
    const auto holdsFolders = [](const SettingsPlace& place) { return place.mayHoldFolders; };
    const auto inPlace = [&](const SettingsPlace& place, const std::string& folder) {
        return home && place.foldersInHome && isRelativeRecordText(folder) ? homeText(*home) + folder : folder;
    };
    bool recordSet = false;
    chooseOne(
        places, holdsFolders,
        [&](const SettingsPlace& place) {
            if (!place.values.recordFolder)
                return false;
            chosen.records.recordDrive = inPlace(place, *place.values.recordFolder);
            recordSet = true;
            return true;
        },
        chosen, &UnreadableSettings::folders);
    chooseOne(
        places, holdsFolders,
        [&](const SettingsPlace& place) {
            if (!place.values.copyFolder)
                return false;
            // An empty line means no copies, wherever it stands.
            const std::string& folder = *place.values.copyFolder;
            chosen.records.copyFolder = folder.empty() ? folder : inPlace(place, folder);
            return true;
        },
        chosen, &UnreadableSettings::folders);
    chooseOne(
        places, [](const SettingsPlace& place) { return place.mayHoldScale; },
        [&](const SettingsPlace& place) {
            if (!place.values.scale)
                return false;
            chosen.scale = place.values.scale;
            chosen.scaleFrom = place.name;
            return true;
        },
        chosen, &UnreadableSettings::scale);
    if (chosen.foldersUnknown()) {
        // Nothing of a lower place: the folders stay those of no setting at all, which no
        // record is written to.
        chosen.records = RecordConfig{};
    } else if (!recordSet && home) {
        chosen.records.recordDrive = homeText(*home) + std::string(kHomeRecordFolder);
    }
    return chosen;
}

ChosenSettings findSettings(const std::filesystem::path& programFolder, const std::optional<InstalledPlaces>& installed,
                            const SettingsFileReader& read)
{
    std::vector<SettingsPlace> places = settingsPlaces(programFolder, installed);
    for (SettingsPlace& place : places) {
        if (place.file.empty())
            continue;
        SettingsFileReading reading = read(place.file);
        if (reading.bytes) {
            place.state = SettingsPlace::State::Read;
            place.values = valuesOf(place, *reading.bytes);
        } else if (reading.error) {
            place.state = SettingsPlace::State::Unreadable;
            place.error = reading.error;
        }
    }
    return chooseSettings(places, installed ? std::optional(installed->homeFolder) : std::nullopt);
}

ChosenSettings loadSettings(const std::filesystem::path& programFolder, const std::optional<InstalledPlaces>& installed)
{
    try {
        ChosenSettings settings = findSettings(programFolder, installed, readSettingsFile);
        const std::string homeRecords =
            installed ? homeText(installed->homeFolder) + std::string(kHomeRecordFolder) : std::string();
        if (installed && settings.records.recordDrive == homeRecords) {
            // Children's records are theirs alone. A home that refuses the folder shows at the first Start.
            std::error_code error;
            makePrivateFolder(installed->homeFolder / kHomeRecordFolder, error);
        }
        return settings;
    } catch (...) {
        ChosenSettings unknown;
        unknown.unreadable.push_back({"RECDRV.DAT", std::make_error_code(std::errc::not_enough_memory), true, true});
        return unknown;
    }
}

RecordConfig loadRecordConfig(const std::filesystem::path& programFolder,
                              const std::optional<InstalledPlaces>& installed)
{
    return loadSettings(programFolder, installed).records;
}

std::string unreadableText(const UnreadableSettings& unreadable)
{
    return unreadable.name + ": " + unreadable.error.message();
}
