// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_frame.h"

#include <QMargins>
#include <QWindow>

#ifdef _WIN32
#include <QGuiApplication>
#include <QLoggingCategory>

#include <windows.h>
#endif

namespace {

FrameMargins reportedFrame(const QWindow& window)
{
    const QMargins margins = window.frameMargins();
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

#ifdef _WIN32
Q_LOGGING_CATEGORY(lcWindow, "miruteka.window")

// The frame Windows gives the window's style at its dots per inch, in device pixels; none where
// Windows cannot tell it.
std::optional<FrameMargins> systemFrame(HWND handle)
{
    const auto style = DWORD(GetWindowLongPtrW(handle, GWL_STYLE));
    const auto exStyle = DWORD(GetWindowLongPtrW(handle, GWL_EXSTYLE));
    const UINT dpi = GetDpiForWindow(handle);
    RECT outer{0, 0, 0, 0};
    if (dpi == 0 || !AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, dpi)) {
        qCWarning(lcWindow).nospace() << "the frame of window style 0x" << Qt::hex << style << " at " << Qt::dec << dpi
                                      << " dots per inch is not known (error " << GetLastError()
                                      << "): the window is fitted with the frame Qt reports";
        return std::nullopt;
    }
    return FrameMargins{int(-outer.left), int(-outer.top), int(outer.right), int(outer.bottom)};
}
#endif

} // namespace

FrameMargins frameMarginsOf(const QWindow& window)
{
#ifdef _WIN32
    if (!window.handle())
        return {};
    // Only Qt's Windows platform has a window of Windows' own (not its offscreen one, say).
    const bool native = QGuiApplication::platformName() == QLatin1String("windows");
    if (const auto frame = native ? systemFrame(reinterpret_cast<HWND>(window.winId())) : std::nullopt)
        return logicalFrame(*frame, window.devicePixelRatio());
#endif
    return reportedFrame(window);
}
