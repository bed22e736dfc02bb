// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tells whether the visible top-level window whose title starts with the text given has the
// drill's fixed frame: the system menu with its close box, and no edge to resize it by, no
// minimise and no maximise button. Prints the window's style, and on a second line its outer
// rectangle, its client area and the frame between them, in device pixels (left, top, right,
// bottom); exits 0 when it is fixed, 1 when it is not, 2 when there is no such window.
//
//   frame_style TITLE
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

struct Search {
    std::wstring titleStart;
    HWND found = nullptr;
};

BOOL CALLBACK lookAt(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    if (IsWindowVisible(window) && std::wstring(title).starts_with(search->titleStart)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int main()
{
    // Rectangles in device pixels, as the drill sees them, whatever the display scale.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count != 2) {
        std::fprintf(stderr, "usage: frame_style TITLE\n");
        return 2;
    }
    Search search{arguments[1]};
    EnumWindows(lookAt, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fprintf(stderr, "no visible window with that title\n");
        return 2;
    }
    const LONG style = GetWindowLongW(search.found, GWL_STYLE);
    struct Bit {
        const char* name;
        LONG bit;
        bool wanted;
    };
    const Bit bits[] = {{"WS_SYSMENU", WS_SYSMENU, true},
                        {"WS_THICKFRAME", WS_THICKFRAME, false},
                        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX, false},
                        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX, false}};
    bool fixed = true;
    std::printf("style 0x%08lx:", static_cast<unsigned long>(style));
    for (const Bit& b : bits) {
        const bool has = (style & b.bit) != 0;
        std::printf(" %s%s", has ? "" : "no ", b.name);
        fixed = fixed && has == b.wanted;
    }
    std::printf("\n");
    RECT outer{};
    RECT client{};
    POINT corner{0, 0};
    GetWindowRect(search.found, &outer);
    GetClientRect(search.found, &client);
    ClientToScreen(search.found, &corner);
    std::printf("outer %ld,%ld,%ld,%ld client %ld,%ld %ldx%ld frame %ld,%ld,%ld,%ld\n", outer.left, outer.top,
                outer.right, outer.bottom, corner.x, corner.y, client.right, client.bottom, corner.x - outer.left,
                corner.y - outer.top, outer.right - corner.x - client.right, outer.bottom - corner.y - client.bottom);
    return fixed ? 0 : 1;
}
