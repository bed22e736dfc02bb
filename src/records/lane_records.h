#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class Platform;

// The record files of the lanes are kept as configured text (folder text + file name);
// these find where such a text lies and write a line there. A text that names a medium this
// system does not have fails like a missing medium.
namespace LaneRecords {
std::optional<std::filesystem::path> locate(const std::string& fileText, Platform& platform);
bool append(const std::string& fileText, std::string_view line, Platform& platform);
bool rewrite(const std::string& fileText, std::string_view line, Platform& platform);
} // namespace LaneRecords
