// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keys in the server's links: 32 bytes from the system's cryptographic source, written in
// base64url without padding (43 characters). They are made once and kept in the state folder,
// which only the server's user may read.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

inline constexpr std::size_t kKeyBytes = 32;

std::string base64url(std::span<const unsigned char> bytes);

// A new key; nothing when the system's source cannot be read.
std::optional<std::string> newKey();

// Whether a text has the form of a key, so that it may be looked up at all.
bool looksLikeKey(std::string_view text);

// The keys of the state folder: the teacher's, and one for each class by its name.
struct ServerKeys {
    std::string teacher;
    std::map<std::string, std::string> classes; // class name -> key
};

// The file the keys are kept in, one a line: "teacher KEY", "class KEY NAME".
std::string keysText(const ServerKeys& keys);
ServerKeys parseKeys(std::string_view text);

// The state folder, made (mode 0700) when it is not there, and made private when it is.
std::error_code prepareStateFolder(const std::filesystem::path& folder);

// The keys kept in the folder, with a new key for the teacher and each class that has none, and
// none kept for a class that is gone; all new with renew. Written back (mode 0600) when they
// changed. Nothing, with the reason, when they cannot be read, made or kept.
struct KeysReading {
    std::optional<ServerKeys> keys;
    std::string error;
};
KeysReading loadKeys(const std::filesystem::path& stateFolder, const std::vector<std::string>& classNames, bool renew);

// Writes a file whole or not at all (a temporary file, synced, renamed over it), mode 0600.
std::error_code writePrivateFile(const std::filesystem::path& file, std::string_view bytes);
