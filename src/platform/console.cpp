// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#elif !defined(__APPLE__)
#include <string_view>
#include <xcb/xcb.h>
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

// The window platform Qt's option or QT_QPA_PLATFORM names, without its options; empty when
// neither does.
std::string_view chosenPlatform(int argc, char* argv[])
{
    std::string_view chosen;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if ((argument == "-platform" || argument == "--platform") && k + 1 < argc)
            chosen = argv[k + 1];
        else if (argument.starts_with("-platform="))
            chosen = argument.substr(10);
        else if (argument.starts_with("--platform="))
            chosen = argument.substr(11);
    }
    if (chosen.empty() && isSet("QT_QPA_PLATFORM"))
        chosen = std::getenv("QT_QPA_PLATFORM");
    return chosen.substr(0, chosen.find(':'));
}

// Whether Qt will show the window through the X server DISPLAY names: the xcb platform chosen, or
// chosen by Qt itself where no Wayland display is named.
bool showsThroughX(int argc, char* argv[])
{
    const std::string_view chosen = chosenPlatform(argc, argv);
    if (!chosen.empty())
        return chosen == "xcb";
    return isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY");
}

bool xServerAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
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
    if (showsThroughX(argc, argv) && isSet("DISPLAY") && !xServerAnswers()) {
        std::fprintf(stderr, "%s: 画面がありません: DISPLAY=%s の X サーバーに接続できません\n", program,
                     std::getenv("DISPLAY"));
        return false;
    }
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || choosesPlatform(argc, argv))
        return true;
    std::fprintf(stderr,
                 "%s: 画面がありません: DISPLAY も WAYLAND_DISPLAY も設定されていません "
                 "(デスクトップの中で起動するか、xvfb-run をつけてください)\n",
                 program);
    return false;
#endif
}
