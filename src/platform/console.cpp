// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

void useParentConsole()
{
#ifdef _WIN32
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

#if !defined(_WIN32) && !defined(__APPLE__)
namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt's own option that names the window platform.
bool choosesPlatform(int argc, char* argv[])
{
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "-platform") == 0 || std::strcmp(argv[k], "--platform") == 0 ||
            std::strncmp(argv[k], "-platform=", 10) == 0 || std::strncmp(argv[k], "--platform=", 11) == 0)
            return true;
    return false;
}

} // namespace
#endif

bool displayOrSay(const char* program, int argc, char* argv[])
{
#if defined(_WIN32) || defined(__APPLE__)
    // The system's own window platform, which needs no variable.
    (void)program;
    (void)argc;
    (void)argv;
    return true;
#else
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || choosesPlatform(argc, argv))
        return true;
    std::fprintf(stderr,
                 "%s: 画面がありません: DISPLAY も WAYLAND_DISPLAY も設定されていません "
                 "(デスクトップの中で起動するか、xvfb-run をつけてください)\n",
                 program);
    return false;
#endif
}
