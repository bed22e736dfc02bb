// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The server's decoding of a page's requests: any bytes either decode to a request within its
// limits or are refused, never more.
#include "server/requests.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (const auto event = decodeEvent(body)) {
        if (!isPageId(event->tab) || !isPageId(event->lane) || event->seq < 1 ||
            characterCount(event->name) > kMaxNameCharacters || characterCount(event->typed) > kMaxTypedCharacters)
            std::abort();
        if (event->kind == EventKind::Level && (event->level < 1 || event->level > 10))
            std::abort();
    }
    if (const auto lanes = decodeLanes(body))
        if (lanes->lanes.empty() || lanes->lanes.size() > kMaxLanesPerPage)
            std::abort();
    (void)decodeRecord(body);
    return 0;
}
