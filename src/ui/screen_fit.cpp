// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screen_fit.h"

#include "platform/window_frame.h"
#include "ui/look.h"
#include "ui/scale.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

ScaleSetting chosenSetting;

ScreenRect availableArea(const QScreen* screen)
{
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kClientSize);
    return {area.x(), area.y(), area.width(), area.height()};
}

WindowFit fitOn(const QScreen* screen, const FrameMargins& frame)
{
    const ScreenRect area = availableArea(screen);
    const double pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    return chosenSetting.scale ? placeWindow(*chosenSetting.scale, area, frame) : fitWindow(area, frame, pixelRatio);
}

FrameMargins frameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? frameMarginsOf(*handle) : FrameMargins{};
}

// Fits the window again whenever the frame the window system gives it differs from the one it
// was last fitted with: a frame never changes with the window's size, so this settles at once.
class FrameWatcher : public QObject {
public:
    explicit FrameWatcher(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

    void fit()
    {
        frame_ = frameOf(window_);
        const WindowFit fit = fitOn(window_.screen(), frame_);
        if (fit.scale != layoutScale()) {
            setLayoutScale(fit.scale);
            rescaleWindow(window_);
        }
        window_.setFixedSize(scaled(kClientSize));
        // Placed by its client area, which the window system keeps where it is put when it adds
        // the frame round it; a position by the frame would be taken before the frame is known.
        window_.setGeometry(fit.client.x, fit.client.y, fit.client.width, fit.client.height);
    }

protected:
    // The frame is known once the window system has made the window (its handle arrives), or,
    // where a window manager adds it, by the time the window is first exposed.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::WinIdChange && window_.windowHandle())
            window_.windowHandle()->installEventFilter(this);
        if ((type == QEvent::WinIdChange || type == QEvent::Expose || type == QEvent::Move) &&
            frameOf(window_) != frame_)
            fit();
        return false;
    }

private:
    QWidget& window_;
    FrameMargins frame_;
};

} // namespace

void chooseLayoutScale(const ScaleSetting& setting)
{
    chosenSetting = setting;
    setLayoutScale(fitOn(QGuiApplication::primaryScreen(), FrameMargins{}).scale);
}

void setFixedFrame(QWidget& window)
{
    window.setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void fitToScreen(QWidget& window)
{
    for (QObject* child : window.children()) {
        if (auto* watcher = dynamic_cast<FrameWatcher*>(child)) {
            watcher->fit();
            return;
        }
    }
    (new FrameWatcher(window))->fit();
}
