// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QWidget>

// Fills a control's background with a colour, which is also the face colour of its buttons.
void setBackColor(QWidget& widget, const QColor& color);

// A command button painted flat in its own colour (the palette's Button colour) with the
// classic raised bevel, sunken while pressed; styles that shade the face would pale it.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A panel with the standard sunken frame, two layout pixels wide. Its children stand on its client
// area, so their positions count from inside the frame; it may show a picture from the
// client area's top-left corner (clipped at the frame), and it reports clicks on itself.
class Panel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kFrameWidth = 2;

    explicit Panel(QWidget* parent, bool framed = true);
    QWidget* client() const { return client_; }
    // The picture is drawn smoothly at the layout scale.
    void setPicture(const QString& resource);
    // Shows the frame, and what the panel draws, at the current layout scale.
    virtual void showAtScale();

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* client_;
    bool framed_;
};

// The drawing surface: a framed panel whose client area keeps a persistent image. Drawing
// goes into the image, as on a device context, and shows once the surface is refreshed.
// The drawing state (colours, fill style, current position) stays between calls. Positions,
// sizes, the font and text widths are in layout units; the image holds the screen's pixels,
// so that text and shapes are drawn at the size they show.
class Surface : public Panel {
    Q_OBJECT
public:
    enum FillStyle { Solid = 0, Transparent = 1 };

    explicit Surface(QWidget* parent);

    // The back colour, which also wipes the image to that colour.
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color) { foreColor_ = color; }
    void setFillColor(const QColor& color) { fillColor_ = color; }
    void setFillStyle(FillStyle style) { fillStyle_ = style; }
    void setCurrentPosition(int x, int y)
    {
        currentX_ = x;
        currentY_ = y;
    }
    void setSurfaceFont(const QFont& font);
    QColor foreColor() const { return foreColor_; }
    FillStyle fillStyle() const { return fillStyle_; }

    // Rounded rectangle over the bounding box (left, top) to (right, bottom), the right and
    // bottom edges excluded, with a corner ellipse of the given size: outline in the fore
    // colour, inside in the fill colour unless the fill style is transparent.
    void roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    // Prints text with the top-left corner of its cell at the current position.
    void print(const QString& text);
    int textWidth(const QString& text) const;
    // Fills the rectangle between the corners (x1, y1) and (x2, y2), the far edges excluded.
    void fillRect(int x1, int y1, int x2, int y2, const QColor& color);
    // Shows the image now, not at the next turn of the event loop.
    void refresh();
    // Keeps what the image shows, stretched to the new size until drawn again.
    void showAtScale() override;

    const QImage& image() const;

private:
    friend class SurfaceCanvas;
    // Begins drawing into the image in layout units.
    void beginDrawing(QPainter& painter);
    // Notes a rectangle drawn into, in layout units, to be shown.
    void drawn(const QRect& layoutRect);

    // Of the client area's size on the screen, in device pixels; made when first needed.
    mutable QImage image_;
    QColor backColor_ = Qt::white;
    QRect changed_; // drawn since the last refresh, in the client area's pixels
    QFont font_;
    QColor foreColor_ = Qt::black;
    QColor fillColor_ = Qt::black;
    FillStyle fillStyle_ = Transparent;
    int currentX_ = 0;
    int currentY_ = 0;
};
