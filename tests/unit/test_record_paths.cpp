#include "records/record_paths.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

#ifndef _WIN32

TEST(RecordPaths, ResolvesOnASystemWithoutDriveLetters)
{
    const std::filesystem::path program = "/opt/miruteka";
    const struct {
        std::string text;
        std::optional<std::filesystem::path> path;
    } cases[] = {
        {"A:\\TARO_1211_1435.REC", std::nullopt},
        {"A:\\", std::nullopt},
        {"C:\\KIROKU\\TARO.dat", std::nullopt},
        {"a:x", std::nullopt},
        {"A:", std::nullopt},
        {std::string("rec\0x/T.REC", 11), std::nullopt},
        {"/tmp/r/TARO.REC", "/tmp/r/TARO.REC"},
        {"records\\TARO.REC", "/opt/miruteka/records/TARO.REC"},
        {"records\\", "/opt/miruteka/records/"},
        {"TARO_1211_1435.REC", "/opt/miruteka/TARO_1211_1435.REC"},
        {"..\\up\\T.REC", "/opt/miruteka/../up/T.REC"},
        {"1:x", "/opt/miruteka/1:x"},
        {"", "/opt/miruteka"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveRecordPath(c.text, program), c.path) << c.text;
    }
}

#endif
