// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the report looks for the teachers' guide, and which place wins.
#include "report/guide_places.h"
#include "temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace report;

TEST(GuidePlaces, InstalledFirstThenBesideTheProgramThenTheSourceTree)
{
    TempFolder root("guide-places");
    ASSERT_FALSE(root.path().empty());
    const std::filesystem::path program = root.path() / "usr" / "bin", source = root.path() / "src";
    const std::vector<std::filesystem::path> places = guidePlaces(program, source);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0], root.path() / "usr" / "share" / "doc" / "miruteka" / "guide" / "index.html");
    EXPECT_EQ(places[1], program / "guide" / "index.html");
    EXPECT_EQ(places[2], source / "docs" / "guide" / "index.html");
    EXPECT_EQ(guidePlaces(program, std::nullopt).size(), 2u);

    EXPECT_EQ(findGuide(places), std::nullopt);
    // A folder of that name is no guide.
    std::filesystem::create_directories(places[1]);
    EXPECT_EQ(findGuide(places), std::nullopt);
    for (const std::size_t found : {2u, 0u}) {
        std::filesystem::create_directories(places[found].parent_path());
        std::ofstream(places[found]) << "<html></html>";
        EXPECT_EQ(findGuide(places), places[found]);
    }
}
