// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a learning-record file back as lines, for the records viewer.

#include <string>
#include <string_view>
#include <vector>

// Splits a record file's bytes into lines: a line ends at CR or at a CR LF
// pair (the LF is not part of the text); a lone LF does not end a line and
// stays in the text; the last line may lack its end. Empty input gives no lines.
std::vector<std::string_view> splitRecordLines(std::string_view bytes);

// The viewer's text: every line decoded from code page 932 and followed by
// CR LF, the last one included. Empty input gives "".
std::string viewerText(std::string_view bytes);
