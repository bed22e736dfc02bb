// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/touch.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>

#include <map>
#include <utility>

namespace {

// The device that the mouse input made from fingers names. Not the touch screen: Qt keeps
// the last point of each device and would write a finger's mouse over another finger still
// down. Not the system mouse either, so that a real mouse held meanwhile keeps its own point.
const QPointingDevice* fingerMouse()
{
    static QPointer<QPointingDevice> device;
    if (!device)
        device = new QPointingDevice(QStringLiteral("finger as mouse"), -1, QInputDevice::DeviceType::Mouse,
                                     QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 1,
                                     {}, {}, QCoreApplication::instance());
    return device;
}

// Watches one control's touch events and turns its finger into mouse input for it.
class TouchAsMouse final : public QObject {
public:
    explicit TouchAsMouse(QWidget* control) : QObject(control), control_(control) {}

    // The touch handler of a control, if it has one.
    static TouchAsMouse* of(QWidget* widget)
    {
        for (QObject* child : widget->children())
            if (auto* handler = dynamic_cast<TouchAsMouse*>(child))
                return handler;
        return nullptr;
    }

    // One point's news, with its position on the screen.
    void act(int id, QEventPoint::State state, QPointF global, ulong timestamp);
    // Lets go of every finger without a click.
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TouchAsMouse* controlInsideAt(QPointF global) const;
    void send(QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons, ulong timestamp);

    QWidget* control_;
    int finger_ = -1; // the point that acts as the mouse; -1 while there is none
    // Points that landed here over a control inside, and that control's handler.
    std::map<int, QPointer<TouchAsMouse>> handedOn_;
};

bool TouchAsMouse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control_)
        return false;
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        touch->accept();
        const QPointer<QWidget> alive = control_; // a click may delete the control, and this with it
        for (const QEventPoint& point : touch->points()) {
            act(point.id(), point.state(), point.globalPosition(), touch->timestamp());
            if (!alive)
                break;
        }
        return true;
    }
    case QEvent::TouchCancel:
        cancel();
        event->accept();
        return true;
    default: return false;
    }
}

void TouchAsMouse::act(int id, QEventPoint::State state, QPointF global, ulong timestamp)
{
    if (const auto handed = handedOn_.find(id); handed != handedOn_.end()) {
        const QPointer<TouchAsMouse> inner = handed->second;
        if (state == QEventPoint::State::Released)
            handedOn_.erase(handed);
        if (inner)
            inner->act(id, state, global, timestamp);
        return;
    }
    if (state == QEventPoint::State::Pressed) {
        if (TouchAsMouse* inner = controlInsideAt(global)) {
            handedOn_[id] = inner;
            inner->act(id, state, global, timestamp);
            return;
        }
        if (finger_ >= 0)
            return;
        finger_ = id;
        // Qt gives the focus only to the control it sends a touch to, not to one it is handed on to.
        if (control_->focusPolicy() & Qt::ClickFocus)
            control_->setFocus(Qt::MouseFocusReason);
        send(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton, timestamp);
    } else if (id == finger_) {
        if (state == QEventPoint::State::Updated) {
            send(QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton, timestamp);
        } else if (state == QEventPoint::State::Released) {
            // Before the release: its click may run a modal window that brings further touches.
            finger_ = -1;
            send(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton, timestamp);
        }
    }
}

void TouchAsMouse::cancel()
{
    for (auto& [id, inner] : std::exchange(handedOn_, {}))
        if (inner)
            inner->cancel();
    if (finger_ < 0)
        return;
    finger_ = -1;
    // A release beside the control, as when a mouse lets go after sliding off.
    const QPointF outside = control_->mapToGlobal(QPointF(-1, -1));
    send(QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton, 0);
}

TouchAsMouse* TouchAsMouse::controlInsideAt(QPointF global) const
{
    for (QWidget* widget = control_->childAt(control_->mapFromGlobal(global).toPoint()); widget && widget != control_;
         widget = widget->parentWidget())
        if (TouchAsMouse* handler = of(widget))
            return handler;
    return nullptr;
}

void TouchAsMouse::send(QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons,
                        ulong timestamp)
{
    QMouseEvent mouse(type, control_->mapFromGlobal(global), control_->window()->mapFromGlobal(global), global, button,
                      buttons, QGuiApplication::keyboardModifiers(), fingerMouse());
    mouse.setTimestamp(timestamp);
    QCoreApplication::sendEvent(control_, &mouse);
}

} // namespace

void enableTouch(QWidget* control)
{
    if (TouchAsMouse::of(control))
        return;
    control->setAttribute(Qt::WA_AcceptTouchEvents);
    if (qobject_cast<QAbstractButton*>(control))
        control->setFocusPolicy(Qt::NoFocus);
    control->installEventFilter(new TouchAsMouse(control));
}
