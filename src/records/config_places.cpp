// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/config_places.h"

#include "records/record_file.h"
#include "records/record_paths.h"

namespace {

// The home folder as folder text, ending with its separator so that names join to it.
std::string homeText(const std::filesystem::path& home)
{
    const std::u8string text = (home / "").u8string();
    return std::string(text.begin(), text.end());
}

// A folder line of the user's or the administrator's file: relative lines name folders in the
// user's home, since no folder of the program is theirs.
std::string inHome(const std::string& line, const std::filesystem::path& home)
{
    return isRelativeRecordText(line) ? homeText(home) + line : line;
}

} // namespace

std::vector<std::filesystem::path> settingsFiles(const std::filesystem::path& programFolder,
                                                 const std::optional<InstalledPlaces>& installed,
                                                 std::string_view fileName)
{
    std::vector<std::filesystem::path> files{programFolder / fileName};
    if (installed) {
        files.push_back(installed->userConfigFolder / fileName);
        files.push_back(installed->systemConfigFolder / fileName);
    }
    return files;
}

std::vector<std::filesystem::path> recordConfigFiles(const std::filesystem::path& programFolder,
                                                     const std::optional<InstalledPlaces>& installed)
{
    return settingsFiles(programFolder, installed, kRecordConfigName);
}

RecordConfig findRecordConfig(const std::filesystem::path& programFolder,
                              const std::optional<InstalledPlaces>& installed, const ConfigReader& read)
{
    const std::vector<std::filesystem::path> files = recordConfigFiles(programFolder, installed);
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::optional<std::string> bytes = read(files[k]);
        if (!bytes) {
            continue;
        }
        RecordConfig config = parseRecordConfig(*bytes);
        if (k > 0) {
            config.recordDrive = inHome(config.recordDrive, installed->homeFolder);
            if (!config.copyFolder.empty()) {
                config.copyFolder = inHome(config.copyFolder, installed->homeFolder);
            }
        }
        return config;
    }
    RecordConfig config;
    if (installed) {
        config.recordDrive = homeText(installed->homeFolder) + std::string(kHomeRecordFolder);
    }
    return config;
}

RecordConfig loadRecordConfig(const std::filesystem::path& programFolder,
                              const std::optional<InstalledPlaces>& installed)
{
    try {
        bool found = false;
        const auto read = [&found](const std::filesystem::path& file) {
            std::optional<std::string> bytes = readConfigBytes(file);
            found = found || bytes.has_value();
            return bytes;
        };
        RecordConfig config = findRecordConfig(programFolder, installed, read);
        if (installed && !found) {
            // Children's records are theirs alone. A home that refuses the folder shows at the first Start.
            std::error_code error;
            makePrivateFolder(installed->homeFolder / kHomeRecordFolder, error);
        }
        return config;
    } catch (...) {
        return {};
    }
}
