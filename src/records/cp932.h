// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Conversion between the program's UTF-8 text and the code page 932 bytes of
// the record files and RECDRV.DAT.

#include <string>
#include <string_view>

// Every character that code page 932 lacks, and every byte of invalid UTF-8,
// becomes one "?" byte, as Windows programs write it; the rest is kept intact.
std::string toCp932(std::string_view utf8);

// Every byte that does not start a valid code page 932 character becomes
// U+FFFD; the rest is kept intact.
std::string fromCp932(std::string_view bytes);
