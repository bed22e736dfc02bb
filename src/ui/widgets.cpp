// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets.h"

#include "ui/scale.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <cstdlib>
#include <functional>

namespace {

// The client area of a panel: paints the panel's picture or the persistent image.
class PanelClient : public QWidget {
public:
    explicit PanelClient(QWidget* parent) : QWidget(parent) {}
    std::function<void(QPainter&)> paintContent;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!paintContent)
            return;
        QPainter painter(this);
        paintContent(painter);
    }
};

} // namespace

void setBackColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QBrush face = palette().brush(QPalette::Button);
    const bool sunken = isDown() || isChecked();
    qDrawWinButton(&painter, rect(), palette(), sunken, &face);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    const QRect label = rect().translated(sunken ? QPoint(scaled(1), scaled(1)) : QPoint());
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(scaled(4), scaled(4), -scaled(4), -scaled(4));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

Panel::Panel(QWidget* parent, bool framed) : QFrame(parent), client_(new PanelClient(this)), framed_(framed)
{
    if (framed) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(scaled(kFrameWidth));
    }
    client_->setAutoFillBackground(false);
    client_->installEventFilter(this);
}

namespace {

// A picture as it shows at the layout scale on a screen of the given pixel ratio. Decoded and
// scaled when first painted, once for all panels that show it: the result panels are hidden at
// start, so start-up decodes only the pictures in view.
QPixmap shownPicture(const QString& resource, qreal pixelRatio)
{
    const double factor = layoutScale() * pixelRatio;
    const QString key = resource + QLatin1Char('@') + QString::number(factor);
    QPixmap shown;
    if (QPixmapCache::find(key, &shown))
        return shown;
    shown.load(resource);
    if (factor != 1.0) {
        const QSize size = scaled(shown.size());
        shown = shown.scaled(QSize(qRound(size.width() * pixelRatio), qRound(size.height() * pixelRatio)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    shown.setDevicePixelRatio(pixelRatio);
    QPixmapCache::insert(key, shown);
    return shown;
}

} // namespace

void Panel::setPicture(const QString& resource)
{
    QWidget* client = client_;
    static_cast<PanelClient*>(client_)->paintContent = [resource, client](QPainter& painter) {
        painter.drawPixmap(0, 0, shownPicture(resource, client->devicePixelRatioF()));
    };
    client_->update();
}

void Panel::showAtScale()
{
    if (framed_)
        setLineWidth(scaled(kFrameWidth));
    client_->setGeometry(contentsRect());
    client_->update();
}

void Panel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    client_->setGeometry(contentsRect());
}

bool Panel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::MouseButtonPress)
        emit clicked();
    return QFrame::eventFilter(watched, event);
}

Surface::Surface(QWidget* parent) : Panel(parent)
{
    static_cast<PanelClient*>(client())->paintContent = [this](QPainter& painter) {
        if (image_.isNull())
            painter.fillRect(client()->rect(), backColor_);
        else
            painter.drawImage(0, 0, image_);
    };
    client()->setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& Surface::image() const
{
    // Made when first drawn into: until then the surface shows its back colour alone, and
    // start-up spares filling an image of the whole client area.
    if (image_.isNull()) {
        const qreal pixelRatio = devicePixelRatioF();
        const QSize size = contentsRect().size();
        image_ = QImage(qRound(size.width() * pixelRatio), qRound(size.height() * pixelRatio), QImage::Format_RGB32);
        image_.setDevicePixelRatio(pixelRatio);
        image_.fill(backColor_);
    }
    return image_;
}

void Surface::beginDrawing(QPainter& painter)
{
    image(); // made if not yet
    painter.begin(&image_);
    painter.scale(layoutScale(), layoutScale());
}

void Surface::drawn(const QRect& layoutRect)
{
    // A pixel more all round: shapes and text may reach a little past their box.
    const QRect onScreen = scaled(layoutRect).adjusted(-1, -1, 1, 1);
    changed_ |= onScreen;
    client()->update(onScreen);
}

void Surface::setBackColor(const QColor& color)
{
    ::setBackColor(*this, color);
    backColor_ = color;
    if (!image_.isNull())
        image_.fill(color);
    changed_ = client()->rect();
    client()->update();
}

void Surface::showAtScale()
{
    Panel::showAtScale();
    if (image_.isNull())
        return;
    const QImage before = image_;
    image_ = QImage();
    image();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), image_.deviceIndependentSize()), before);
}

void Surface::setSurfaceFont(const QFont& font)
{
    font_ = font;
    client()->setFont(font);
}

void Surface::roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    QPainter painter;
    beginDrawing(painter);
    painter.setPen(foreColor_);
    painter.setBrush(fillStyle_ == Solid ? QBrush(fillColor_) : QBrush(Qt::NoBrush));
    // The outline runs on the pixels inside the box; the right and bottom edges stay outside.
    painter.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), ellipseWidth / 2.0,
                            ellipseHeight / 2.0);
    drawn(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void Surface::print(const QString& text)
{
    QPainter painter;
    beginDrawing(painter);
    painter.setFont(font_);
    painter.setPen(foreColor_);
    const QFontMetrics metrics(font_, &image_);
    painter.drawText(currentX_, currentY_ + metrics.ascent(), text);
    drawn(QRect(currentX_, currentY_, metrics.horizontalAdvance(text), metrics.height()));
    // Like a printed line, the next print starts on the following line at the left margin.
    currentX_ = 0;
    currentY_ += metrics.height();
}

int Surface::textWidth(const QString& text) const { return QFontMetrics(font_, &image()).horizontalAdvance(text); }

void Surface::fillRect(int x1, int y1, int x2, int y2, const QColor& color)
{
    QPainter painter;
    beginDrawing(painter);
    // The far corner lies just outside the filled area: (110, y) to (136, y + 26) fills 26 x 26.
    const QRect area(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    painter.fillRect(area, color);
    drawn(area);
}

void Surface::refresh()
{
    // Only what was drawn since the last time: the controls on the rest stay as they are.
    client()->repaint(changed_);
    changed_ = QRect();
}
