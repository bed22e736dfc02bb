// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/guide_places.h"

#include <system_error>

namespace report {

std::vector<std::filesystem::path> guidePlaces(const std::filesystem::path& programFolder,
                                               const std::optional<std::filesystem::path>& sourceFolder)
{
    // Each candidate place ends in guide/index.html, so only the folder before it differs.
    const std::filesystem::path page = std::filesystem::path("guide") / "index.html";
    std::vector<std::filesystem::path> places = {
        (programFolder / ".." / "share" / "doc" / "miruteka" / page).lexically_normal(),
        programFolder / page,
    };
    if (sourceFolder)
        places.push_back(*sourceFolder / "docs" / page);
    return places;
}

std::optional<std::filesystem::path> findGuide(const std::vector<std::filesystem::path>& places)
{
    for (const std::filesystem::path& place : places) {
        std::error_code error;
        // With the error_code overload, a missing or unreadable place does not throw; it counts as
        // no file and the search moves on.
        if (std::filesystem::is_regular_file(place, error))
            return place;
    }
    return std::nullopt;
}

} // namespace report
