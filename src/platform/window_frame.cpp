// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_frame.h"

#include <QLoggingCategory>
#include <QMargins>
#include <QWindow>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcWindow, "miruteka.window")

FrameMargins reportedFrame(const QWindow& window)
{
    const QMargins margins = window.frameMargins();
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

} // namespace

FrameMargins frameMarginsOf(const QWindow& window)
{
#ifdef _WIN32
    if (!window.handle())
        return {};
    const auto handle = reinterpret_cast<HWND>(window.winId());
    const auto style = DWORD(GetWindowLongPtrW(handle, GWL_STYLE));
    const auto exStyle = DWORD(GetWindowLongPtrW(handle, GWL_EXSTYLE));
    const UINT dpi = GetDpiForWindow(handle);
    RECT outer{0, 0, 0, 0};
    if (dpi == 0 || !AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, dpi)) {
        qCWarning(lcWindow) << "the frame of style" << Qt::hex << style << "is not known (error" << Qt::dec
                            << GetLastError() << "); the window is fitted with the frame Qt reports";
        return reportedFrame(window);
    }
    return logicalFrame({int(-outer.left), int(-outer.top), int(outer.right), int(outer.bottom)},
                        window.devicePixelRatio());
#else
    return reportedFrame(window);
#endif
}
