// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the drill's artwork and window icon and writes them as PNG files, with both programs'
// icons at the sizes desktops ask for and as scalable SVG in hicolor/, and as Windows icon files.
//
//   make_artwork <folder>
//
// Run it with QT_QPA_PLATFORM=offscreen; it needs the IPA fonts for the big
// captions and DejaVu Sans Bold for the large icons' figures. Every picture is drawn from flat cartoon shapes with a
// dark outline, so the whole set can be redrawn whenever a picture changes.

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// ---------------------------------------------------------------- palette

const QColor kInk(70, 50, 45); // outline of every figure
const QColor kEye(45, 35, 35);
const QColor kMouth(190, 60, 70);
const QColor kTongue(255, 140, 150);
const QColor kCheek(255, 120, 140, 120);
const QColor kWhite(255, 255, 255);

const QColor kSkinLight(255, 222, 190);
const QColor kSkinTan(240, 198, 160);
const QColor kHairBlack(55, 50, 60);
const QColor kHairDark(95, 60, 40);
const QColor kHairBrown(150, 95, 55);

// ---------------------------------------------------------------- drawing helpers

QPen inkPen(qreal width) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A flat shape with the dark cartoon outline.
void drawShape(QPainter& p, const QPainterPath& path, const QColor& fill, qreal ink)
{
    p.setPen(inkPen(ink));
    p.setBrush(fill);
    p.drawPath(path);
}

QPainterPath ellipsePath(QPointF centre, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// An arm or a leg: a thick rounded stroke along `line`, outlined.
void drawLimb(QPainter& p, const QPainterPath& line, qreal width, const QColor& colour, qreal ink)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, width + 2 * ink, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
}

QPainterPath curve(QPointF from, QPointF control, QPointF to)
{
    QPainterPath path(from);
    path.quadTo(control, to);
    return path;
}

// A caption as an outline, its bounding box placed with its top-left at `topLeft`.
QPainterPath captionPath(const QString& text, int pixelSize, QPointF topLeft)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    return path.translated(topLeft - box.topLeft());
}

// Big caption letters: a soft shadow, a wide outline, then a white body that
// is stroked as well as filled so the strokes come out bold.
void drawCaption(QPainter& p, const QPainterPath& text, const QColor& outline, qreal outlineWidth)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 70), outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text.translated(3, 4));
    p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text);
    p.setPen(QPen(kWhite, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kWhite);
    p.drawPath(text);
}

// A five-pointed sparkle.
void drawStar(QPainter& p, QPointF centre, qreal radius, const QColor& fill, qreal ink)
{
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        const qreal r = (k % 2 == 0) ? radius : radius * 0.45;
        const qreal a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const QPointF point = centre + QPointF(r * std::cos(a), r * std::sin(a));
        if (k == 0) {
            star.moveTo(point);
        } else {
            star.lineTo(point);
        }
    }
    star.closeSubpath();
    drawShape(p, star, fill, ink);
}

// ---------------------------------------------------------------- faces and children

enum class Expression { Smile, Grin, Laugh };

// Eyes, cheeks, a small nose and a mouth on a head of radius r.
void drawFace(QPainter& p, QPointF c, qreal r, Expression mood)
{
    const qreal eyeX = 0.36 * r;
    const qreal eyeY = 0.08 * r;

    // rosy cheeks first, so the eyes and mouth sit on top
    p.setPen(Qt::NoPen);
    p.setBrush(kCheek);
    for (const int side : {-1, 1}) {
        p.drawEllipse(c + QPointF(side * 0.56 * r, 0.36 * r), 0.16 * r, 0.1 * r);
    }

    if (mood == Expression::Laugh) {
        // happy closed eyes: little upturned arcs
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kEye, std::max(1.4, 0.07 * r), Qt::SolidLine, Qt::RoundCap));
        for (const int side : {-1, 1}) {
            const QPointF e = c + QPointF(side * eyeX, eyeY);
            p.drawPath(
                curve(e + QPointF(-0.13 * r, 0.04 * r), e + QPointF(0, -0.16 * r), e + QPointF(0.13 * r, 0.04 * r)));
        }
    } else {
        for (const int side : {-1, 1}) {
            const QPointF e = c + QPointF(side * eyeX, eyeY);
            p.setPen(Qt::NoPen);
            p.setBrush(kEye);
            p.drawEllipse(e, 0.085 * r, 0.12 * r);
            p.setBrush(kWhite);
            p.drawEllipse(e + QPointF(0.03 * r, -0.045 * r), 0.032 * r, 0.032 * r);
        }
    }

    // nose: a tiny soft arc
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 130, 110), std::max(1.0, 0.045 * r), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve(c + QPointF(-0.05 * r, 0.27 * r), c + QPointF(0, 0.32 * r), c + QPointF(0.05 * r, 0.27 * r)));

    const qreal mouthY = 0.43 * r;
    const qreal lineWidth = std::max(1.3, 0.055 * r);
    if (mood == Expression::Smile) {
        p.setPen(QPen(kEye, lineWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(
            curve(c + QPointF(-0.2 * r, mouthY), c + QPointF(0, mouthY + 0.24 * r), c + QPointF(0.2 * r, mouthY)));
        return;
    }
    // open mouth: flat top, round bottom, a tongue peeking out
    const qreal half = (mood == Expression::Laugh) ? 0.26 * r : 0.22 * r;
    const qreal depth = (mood == Expression::Laugh) ? 0.36 * r : 0.3 * r;
    QPainterPath mouth(c + QPointF(-half, mouthY));
    mouth.cubicTo(c + QPointF(-half, mouthY + depth), c + QPointF(half, mouthY + depth), c + QPointF(half, mouthY));
    mouth.closeSubpath();
    p.setPen(QPen(kEye, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kMouth);
    p.drawPath(mouth);
    p.save();
    p.setClipPath(mouth);
    p.setPen(Qt::NoPen);
    p.setBrush(kTongue);
    p.drawEllipse(c + QPointF(0, mouthY + 0.8 * depth), 0.55 * half, 0.35 * depth);
    p.restore();
}

enum class Hair { Short, Spiky, Bob, Pigtails, Ponytail, Cap };

struct Kid {
    QColor skin;
    QColor hair;
    QColor shirt;
    Hair style;
    QColor accent; // ribbon, hair band or cap colour
};

// The hair behind the head: pigtails, a ponytail or the back of a bob.
void drawBackHair(QPainter& p, QPointF c, qreal r, const Kid& kid, qreal ink)
{
    switch (kid.style) {
    case Hair::Bob: {
        QPainterPath back;
        back.addRoundedRect(QRectF(c.x() - 1.12 * r, c.y() - 0.9 * r, 2.24 * r, 1.55 * r), 0.5 * r, 0.5 * r);
        drawShape(p, back, kid.hair, ink);
        break;
    }
    case Hair::Pigtails:
        for (const int side : {-1, 1}) {
            // a teardrop hanging down and outwards from above the ear
            const QPointF top = c + QPointF(side * 0.82 * r, -0.25 * r);
            const QPointF tip = c + QPointF(side * 1.42 * r, 0.95 * r);
            QPainterPath tail(top);
            tail.cubicTo(top + QPointF(side * 0.85 * r, 0.05 * r), tip + QPointF(side * 0.25 * r, -0.3 * r), tip);
            tail.cubicTo(tip + QPointF(-side * 0.35 * r, -0.05 * r), top + QPointF(0, 0.6 * r), top);
            drawShape(p, tail, kid.hair, ink);
        }
        break;
    case Hair::Ponytail: {
        const QPointF top = c + QPointF(0.75 * r, -0.7 * r);
        const QPointF tip = c + QPointF(1.45 * r, 0.35 * r);
        QPainterPath tail(top);
        tail.cubicTo(top + QPointF(0.8 * r, -0.25 * r), tip + QPointF(0.3 * r, -0.4 * r), tip);
        tail.cubicTo(tip + QPointF(-0.3 * r, -0.1 * r), top + QPointF(0.2 * r, 0.5 * r), top);
        drawShape(p, tail, kid.hair, ink);
        break;
    }
    case Hair::Short:
    case Hair::Spiky:
    case Hair::Cap: break;
    }
}

// The region above the hair line; intersected with the skull it gives the hair.
QPainterPath hairRegion(QPointF c, qreal r, Hair style)
{
    QPainterPath region;
    const qreal top = c.y() - 1.6 * r;
    switch (style) {
    case Hair::Short:
    case Hair::Spiky: {
        // a zigzag fringe with short sideburns
        region.moveTo(c.x() - 1.3 * r, top);
        region.lineTo(c.x() - 1.3 * r, c.y() + 0.05 * r);
        region.lineTo(c.x() - 0.86 * r, c.y() + 0.05 * r);
        region.lineTo(c.x() - 0.72 * r, c.y() - 0.42 * r);
        const int teeth = 5;
        for (int k = 0; k < teeth; ++k) {
            const qreal x0 = -0.72 + 1.44 * k / teeth;
            const qreal x1 = -0.72 + 1.44 * (k + 1) / teeth;
            region.lineTo(c.x() + (x0 + x1) / 2 * r, c.y() - 0.22 * r);
            region.lineTo(c.x() + x1 * r, c.y() - 0.42 * r);
        }
        region.lineTo(c.x() + 0.86 * r, c.y() + 0.05 * r);
        region.lineTo(c.x() + 1.3 * r, c.y() + 0.05 * r);
        region.lineTo(c.x() + 1.3 * r, top);
        break;
    }
    case Hair::Bob:
    case Hair::Pigtails:
    case Hair::Ponytail: {
        // rounded bangs that frame the face
        const qreal side = (style == Hair::Ponytail) ? 0.0 : 0.35;
        region.moveTo(c.x() - 1.3 * r, top);
        region.lineTo(c.x() - 1.3 * r, c.y() + side * r);
        region.lineTo(c.x() - 0.8 * r, c.y() + side * r);
        region.quadTo(c.x() - 0.75 * r, c.y() - 0.3 * r, c.x() - 0.5 * r, c.y() - 0.3 * r);
        const int scallops = 3;
        for (int k = 0; k < scallops; ++k) {
            const qreal x0 = -0.5 + 1.0 * k / scallops;
            const qreal x1 = -0.5 + 1.0 * (k + 1) / scallops;
            region.quadTo(c.x() + (x0 + x1) / 2 * r, c.y() - 0.5 * r, c.x() + x1 * r, c.y() - 0.3 * r);
        }
        region.quadTo(c.x() + 0.75 * r, c.y() - 0.3 * r, c.x() + 0.8 * r, c.y() + side * r);
        region.lineTo(c.x() + 1.3 * r, c.y() + side * r);
        region.lineTo(c.x() + 1.3 * r, top);
        break;
    }
    case Hair::Cap: region.addRect(QRectF(c.x() - 1.3 * r, top, 2.6 * r, 1.6 * r - 0.35 * r)); break;
    }
    region.closeSubpath();
    return region;
}

// A whole head: back hair, ears, face, front hair and its ornaments.
void drawKidHead(QPainter& p, QPointF c, qreal r, const Kid& kid, Expression mood)
{
    const qreal ink = std::max(1.5, 0.055 * r);
    drawBackHair(p, c, r, kid, ink);

    if (kid.style == Hair::Spiky) {
        // tufts sticking up above the crown
        QPainterPath tufts(c + QPointF(-0.8 * r, -0.5 * r));
        const std::array<QPointF, 7> tips = {QPointF(-0.85, -1.05), QPointF(-0.45, -0.95), QPointF(-0.3, -1.3),
                                             QPointF(0.05, -1.05),  QPointF(0.3, -1.35),   QPointF(0.5, -1.0),
                                             QPointF(0.9, -1.0)};
        for (std::size_t k = 0; k < tips.size(); ++k) {
            tufts.lineTo(c + tips[k] * r);
            if (k + 1 < tips.size()) {
                tufts.lineTo(c + (tips[k] + tips[k + 1]) / 2 * r * 0.8);
            }
        }
        tufts.lineTo(c + QPointF(0.8 * r, -0.5 * r));
        tufts.closeSubpath();
        drawShape(p, tufts, kid.hair, ink);
    }

    for (const int side : {-1, 1}) {
        drawShape(p, ellipsePath(c + QPointF(side * 0.95 * r, 0.12 * r), 0.2 * r, 0.24 * r), kid.skin, ink);
    }
    const QPainterPath head = ellipsePath(c, r, 0.95 * r);
    drawShape(p, head, kid.skin, ink);
    drawFace(p, c, r, mood);

    const QPainterPath skull = ellipsePath(c + QPointF(0, -0.04 * r), 1.05 * r, 1.0 * r);
    if (kid.style == Hair::Cap) {
        QPainterPath dome = skull.intersected(hairRegion(c, r, Hair::Cap));
        drawShape(p, dome, kid.accent, ink);
        QPainterPath visor;
        visor.moveTo(c + QPointF(-0.95 * r, -0.25 * r));
        visor.quadTo(c + QPointF(-0.2 * r, -0.55 * r), c + QPointF(0.55 * r, -0.28 * r));
        visor.quadTo(c + QPointF(1.05 * r, -0.12 * r), c + QPointF(1.35 * r, -0.22 * r));
        visor.quadTo(c + QPointF(1.0 * r, -0.45 * r), c + QPointF(0.5 * r, -0.45 * r));
        visor.lineTo(c + QPointF(-0.95 * r, -0.25 * r));
        drawShape(p, visor, kid.accent.darker(120), ink);
        drawShape(p, ellipsePath(c + QPointF(0, -0.98 * r), 0.1 * r, 0.07 * r), kid.accent.darker(120), ink);
        // a strip of hair showing under the cap at the sides
        for (const int side : {-1, 1}) {
            QPainterPath burn =
                skull.intersected(ellipsePath(c + QPointF(side * 1.0 * r, -0.2 * r), 0.22 * r, 0.3 * r));
            drawShape(p, burn, kid.hair, ink);
        }
        return;
    }

    const QPainterPath hair = skull.intersected(hairRegion(c, r, kid.style));
    drawShape(p, hair, kid.hair, ink);
    // a soft shine on the hair
    p.setPen(QPen(QColor(255, 255, 255, 90), std::max(1.5, 0.08 * r), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(
        curve(c + QPointF(-0.55 * r, -0.62 * r), c + QPointF(-0.25 * r, -0.88 * r), c + QPointF(0.1 * r, -0.82 * r)));

    if (kid.style == Hair::Pigtails) {
        for (const int side : {-1, 1}) {
            const QPointF knot = c + QPointF(side * 0.92 * r, -0.28 * r);
            for (const int wing : {-1, 1}) {
                QPainterPath bow(knot);
                bow.lineTo(knot + QPointF(wing * 0.3 * r, -0.2 * r));
                bow.lineTo(knot + QPointF(wing * 0.3 * r, 0.2 * r));
                bow.closeSubpath();
                drawShape(p, bow, kid.accent, ink);
            }
            drawShape(p, ellipsePath(knot, 0.09 * r, 0.09 * r), kid.accent.lighter(115), ink);
        }
    } else if (kid.style == Hair::Bob || kid.style == Hair::Ponytail) {
        // a hair band over the crown
        p.setBrush(Qt::NoBrush);
        QPainterPath band(c + QPointF(-0.82 * r, -0.42 * r));
        band.quadTo(c + QPointF(0, -1.28 * r), c + QPointF(0.82 * r, -0.42 * r));
        p.setPen(QPen(kInk, 0.17 * r + 2 * ink, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(band);
        p.setPen(QPen(kid.accent, 0.17 * r, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(band);
    }
}

// Shoulders and chest under a head of radius r centred at c, down to `bottom`.
void drawTorso(QPainter& p, QPointF c, qreal r, const Kid& kid, qreal bottom)
{
    const qreal ink = std::max(1.5, 0.055 * r);
    const qreal top = c.y() + 0.8 * r;
    QPainterPath body;
    body.addRoundedRect(QRectF(c.x() - 1.05 * r, top, 2.1 * r, bottom - top + r), 0.5 * r, 0.5 * r);
    drawShape(p, body, kid.shirt, ink);
    // the neck dips into a round neckline
    QPainterPath neck(c + QPointF(-0.28 * r, 0.6 * r));
    neck.lineTo(c + QPointF(-0.28 * r, 0.9 * r));
    neck.quadTo(c + QPointF(0, 1.3 * r), c + QPointF(0.28 * r, 0.9 * r));
    neck.lineTo(c + QPointF(0.28 * r, 0.6 * r));
    drawShape(p, neck, kid.skin, ink);
}

QImage transparentCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// ---------------------------------------------------------------- the pictures

// Shown over a lane when a set has been answered without a miss.
QImage drawPerfect()
{
    const int width = 761;
    const int height = 217;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white); // shows only in the hairline seams between rays
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Twenty rays from the lower-left corner, in ten bright colours twice over;
    // their ends are spread evenly along the top and right edges.
    const std::array<QColor, 10> rays = {
        QColor(255, 70, 70),  QColor(255, 150, 40), QColor(255, 220, 0),  QColor(150, 220, 40), QColor(40, 200, 90),
        QColor(30, 200, 200), QColor(60, 160, 255), QColor(90, 100, 240), QColor(170, 90, 230), QColor(255, 90, 190)};
    const QPointF origin(0, height);
    const qreal edge = width + height;
    auto edgePoint = [&](qreal t) { // t from 0 (top-left) to 1 (bottom-right)
        const qreal s = t * edge;
        return s <= width ? QPointF(s, 0) : QPointF(width, s - width);
    };
    const int count = 20;
    p.setPen(Qt::NoPen);
    for (int k = 0; k < count; ++k) {
        QPainterPath ray(origin);
        const qreal from = qreal(k) / count;
        const qreal to = qreal(k + 1) / count;
        ray.lineTo(edgePoint(from));
        if (from * edge < width && to * edge > width) {
            ray.lineTo(width, 0); // this ray takes in the top-right corner
        }
        ray.lineTo(edgePoint(to));
        ray.closeSubpath();
        p.setBrush(rays[k % rays.size()]);
        p.drawPath(ray);
    }
    // a bright glow where the rays start
    QRadialGradient glow(origin, 260);
    glow.setColorAt(0, QColor(255, 255, 255, 255));
    glow.setColorAt(0.35, QColor(255, 255, 230, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(glow);
    p.drawRect(image.rect());

    drawStar(p, QPointF(505, 42), 17, QColor(255, 245, 120), 2.5);
    drawStar(p, QPointF(724, 110), 22, QColor(255, 245, 120), 2.5);
    drawStar(p, QPointF(660, 178), 13, kWhite, 2.2);
    drawStar(p, QPointF(470, 100), 10, kWhite, 2.0);

    const QColor grey(120, 120, 120);
    drawCaption(p, captionPath(QStringLiteral("全問正解"), 100, QPointF(22, 10)), grey, 10);
    const QPainterPath great = captionPath(QStringLiteral("すばらしい"), 88, QPointF(0, 0));
    const QRectF box = great.boundingRect();
    drawCaption(p, great.translated(400 - box.center().x(), 205 - box.bottom()), grey, 10);
    return image;
}

// A small cartoon dog's head for the wallpaper of the finished panel.
void drawDogHead(QPainter& p, QPointF c, qreal r, const QColor& fur, const QColor& ears)
{
    const qreal ink = 1.5;
    drawShape(p, ellipsePath(c, r, 0.88 * r), fur, ink);
    // floppy ears hanging down over the sides of the head
    for (const int side : {-1, 1}) {
        QTransform place;
        place.translate(c.x() + side * 0.88 * r, c.y() + 0.05 * r);
        place.rotate(-side * 18);
        drawShape(p, place.map(ellipsePath(QPointF(0, 0), 0.32 * r, 0.62 * r)), ears, ink);
    }
    drawShape(p, ellipsePath(c + QPointF(0, 0.4 * r), 0.4 * r, 0.3 * r), QColor(255, 250, 240), ink);
    p.setPen(Qt::NoPen);
    for (const int side : {-1, 1}) {
        const QPointF eye = c + QPointF(side * 0.36 * r, -0.08 * r);
        p.setBrush(kEye);
        p.drawEllipse(eye, 0.13 * r, 0.16 * r);
        p.setBrush(kWhite);
        p.drawEllipse(eye + QPointF(0.04 * r, -0.06 * r), 0.05 * r, 0.05 * r);
    }
    p.setBrush(kEye);
    p.drawEllipse(c + QPointF(0, 0.28 * r), 0.15 * r, 0.1 * r);
    p.setBrush(kTongue);
    p.drawEllipse(c + QPointF(0, 0.6 * r), 0.1 * r, 0.12 * r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kEye, 1.1, Qt::SolidLine, Qt::RoundCap));
    QPainterPath mouth(c + QPointF(-0.2 * r, 0.46 * r));
    mouth.quadTo(c + QPointF(-0.1 * r, 0.56 * r), c + QPointF(0, 0.4 * r));
    mouth.quadTo(c + QPointF(0.1 * r, 0.56 * r), c + QPointF(0.2 * r, 0.46 * r));
    p.drawPath(mouth);
}

// A red open-top sports car seen from the side, facing right, with a driver.
void drawSportsCar(QPainter& p, QPointF origin)
{
    // origin is the point on the ground below the car's tail
    auto at = [&](qreal x, qreal y) { return origin + QPointF(x, y); };
    const qreal ink = 3;
    const QColor red(230, 45, 45);

    // speed lines and dust behind the car
    p.setPen(QPen(QColor(255, 255, 255, 230), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(-70, -60), at(-18, -60));
    p.drawLine(at(-95, -40), at(-25, -40));
    p.drawLine(at(-60, -20), at(-20, -20));
    for (const auto& puff : {QPointF(-12, -10), QPointF(-30, -6), QPointF(-22, -20)}) {
        drawShape(p, ellipsePath(origin + puff, 11, 9), QColor(245, 245, 235), 2);
    }

    // the driver sits in the open cockpit: body first, then the car's side over it
    const Kid driver{kSkinLight, kHairDark, QColor(255, 210, 60), Hair::Spiky, QColor()};
    const QPointF headCentre = at(112, -118);
    const qreal headR = 26;
    QPainterPath torso;
    torso.addRoundedRect(QRectF(headCentre.x() - 26, headCentre.y() + 18, 52, 60), 16, 16);
    drawShape(p, torso, driver.shirt, ink);
    drawKidHead(p, headCentre, headR, driver, Expression::Laugh);
    // windscreen
    QPainterPath screen(at(168, -78));
    screen.lineTo(at(150, -128));
    screen.lineTo(at(160, -130));
    screen.lineTo(at(184, -78));
    screen.closeSubpath();
    drawShape(p, screen, QColor(190, 235, 255, 200), 2.5);

    // body: a long low wedge with a rounded tail and nose
    QPainterPath body(at(10, -30));
    body.cubicTo(at(0, -60), at(10, -86), at(40, -88));
    body.lineTo(at(70, -88));
    body.cubicTo(at(80, -70), at(150, -70), at(160, -84));
    body.lineTo(at(200, -82));
    body.cubicTo(at(245, -78), at(268, -62), at(268, -40));
    body.cubicTo(at(268, -24), at(262, -22), at(250, -22));
    body.lineTo(at(20, -22));
    body.cubicTo(at(12, -22), at(10, -26), at(10, -30));
    body.closeSubpath();
    drawShape(p, body, red, ink);
    // a shine stripe and a door line
    p.setPen(QPen(QColor(255, 160, 150), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(30, -62), at(240, -60));
    p.setPen(inkPen(2));
    p.drawLine(at(95, -66), at(95, -26));
    p.drawLine(at(175, -70), at(178, -26));
    drawShape(p, ellipsePath(at(110, -54), 8, 3), QColor(255, 200, 190), 1.5);
    // a scarf streaming back in the wind
    QPainterPath scarf(headCentre + QPointF(-14, 24));
    scarf.cubicTo(headCentre + QPointF(-40, 12), headCentre + QPointF(-58, 26), headCentre + QPointF(-92, 4));
    scarf.cubicTo(headCentre + QPointF(-74, 30), headCentre + QPointF(-44, 36), headCentre + QPointF(-12, 34));
    scarf.closeSubpath();
    drawShape(p, scarf, QColor(60, 170, 255), 2.5);
    drawShape(p, ellipsePath(headCentre + QPointF(0, 28), 19, 7), QColor(60, 170, 255), 2.5);
    // the driver's arm reaching for the wheel
    drawLimb(p, curve(headCentre + QPointF(10, 34), headCentre + QPointF(28, 46), at(152, -86)), 10, driver.skin, 2.5);
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(146, -98), at(156, -78));
    // head and tail lights
    drawShape(p, ellipsePath(at(258, -54), 7, 6), QColor(255, 240, 120), 2);
    drawShape(p, ellipsePath(at(14, -56), 4, 7), QColor(255, 130, 60), 2);

    for (const qreal x : {60.0, 215.0}) {
        drawShape(p, ellipsePath(at(x, -22), 24, 24), QColor(60, 60, 70), ink);
        drawShape(p, ellipsePath(at(x, -22), 11, 11), QColor(210, 210, 220), 2);
        drawShape(p, ellipsePath(at(x, -22), 3.5, 3.5), QColor(120, 120, 130), 1.5);
    }
}

// Shown over a lane when a set ends with misses; the lane's score label lies
// along the top, so the upper band stays quiet.
QImage drawFinished()
{
    const int width = 759;
    const int height = 215;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(215, 246, 200));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // wallpaper of little dogs, every other row shifted by half a step; drawn
    // on a layer of its own so it can be faded as a whole behind the rest
    QImage wallpaper(width, height, QImage::Format_ARGB32_Premultiplied);
    wallpaper.fill(Qt::transparent);
    QPainter w(&wallpaper);
    w.setRenderHint(QPainter::Antialiasing);
    const qreal stepX = 62;
    const qreal stepY = 50;
    for (int row = 0; row * stepY < height + stepY; ++row) {
        for (int col = -1; col * stepX < width + stepX; ++col) {
            const QPointF c(col * stepX + (row % 2) * stepX / 2 + 20, row * stepY + 20);
            const bool brown = (row + col) % 3 == 0;
            drawDogHead(w, c, 12, brown ? QColor(235, 195, 140) : QColor(255, 252, 240),
                        brown ? QColor(160, 100, 60) : QColor(210, 160, 110));
        }
    }
    w.end();
    p.setOpacity(0.45);
    p.drawImage(0, 0, wallpaper);
    p.setOpacity(1);

    // the navy sign with the closing word
    const QRectF sign(14, 62, 290, 140);
    QPainterPath plate;
    plate.addRoundedRect(sign, 26, 26);
    p.setPen(QPen(QColor(255, 255, 255), 5));
    p.setBrush(QColor(25, 40, 100));
    p.drawPath(plate);
    p.setPen(QPen(QColor(120, 150, 230), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(sign.adjusted(8, 8, -8, -8), 19, 19);
    const QPainterPath word = captionPath(QStringLiteral("おわり"), 84, QPointF(0, 0));
    const QRectF box = word.boundingRect();
    p.setPen(QPen(kWhite, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kWhite);
    p.drawPath(word.translated(sign.center() - box.center()));

    drawSportsCar(p, QPointF(478, 208));
    return image;
}

// Stands beside lane 1.
QImage drawGirl()
{
    QImage image = transparentCanvas(173, 190);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Kid girl{kSkinLight, kHairDark, QColor(255, 150, 180), Hair::Pigtails, QColor(255, 80, 110)};
    const QPointF c(86.5, 82);
    const qreal r = 52;
    // the pigtails fall behind the shoulders
    drawBackHair(p, c, r, girl, 2.8);
    drawTorso(p, c, r, girl, 190);
    // a white sailor-style collar
    for (const int side : {-1, 1}) {
        QPainterPath collar(c + QPointF(side * 0.2 * r, 0.95 * r));
        collar.lineTo(c + QPointF(side * 0.75 * r, 0.86 * r));
        collar.quadTo(c + QPointF(side * 0.8 * r, 1.25 * r), c + QPointF(side * 0.05 * r, 1.42 * r));
        collar.closeSubpath();
        drawShape(p, collar, kWhite, 2.8);
    }
    drawShape(p, ellipsePath(c + QPointF(0, 1.5 * r), 0.13 * r, 0.13 * r), QColor(255, 80, 110), 2.5);
    drawKidHead(p, c, r, girl, Expression::Grin);
    return image;
}

// Stands beside lane 2: a boy scratching his head with both hands.
QImage drawBoy()
{
    QImage image = transparentCanvas(226, 239);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Kid boy{kSkinTan, kHairBlack, QColor(80, 160, 240), Hair::Short, QColor()};
    const QPointF c(113, 108);
    const qreal r = 50;
    const qreal ink = 2.8;
    drawTorso(p, c, r, boy, 239);
    // a stripe across the shirt
    p.save();
    QPainterPath shirt;
    shirt.addRoundedRect(QRectF(c.x() - 1.05 * r, c.y() + 0.8 * r, 2.1 * r, 2 * r), 0.5 * r, 0.5 * r);
    p.setClipPath(shirt);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(QRectF(0, c.y() + 1.75 * r, 226, 0.3 * r));
    p.restore();
    drawKidHead(p, c, r, boy, Expression::Laugh);

    for (const int side : {-1, 1}) {
        const QPointF shoulder = c + QPointF(side * 0.85 * r, 1.12 * r);
        const QPointF elbow = c + QPointF(side * 1.78 * r, 0.1 * r);
        const QPointF hand = c + QPointF(side * 0.92 * r, -0.68 * r);
        QPainterPath forearm(elbow);
        forearm.quadTo(c + QPointF(side * 1.5 * r, -0.75 * r), hand);
        drawLimb(p, forearm, 18, boy.skin, ink);
        QPainterPath sleeve(shoulder);
        sleeve.quadTo(c + QPointF(side * 1.55 * r, 1.0 * r), elbow);
        drawLimb(p, sleeve, 24, boy.shirt, ink);
        // the hand with three fingertips rubbing the hair
        drawShape(p, ellipsePath(hand, 0.24 * r, 0.21 * r), boy.skin, ink);
        for (int f = 0; f < 3; ++f) {
            const QPointF tip = hand + QPointF(-side * (0.12 + 0.09 * f) * r, (-0.12 + 0.1 * f) * r);
            drawShape(p, ellipsePath(tip, 0.08 * r, 0.08 * r), boy.skin, 2);
        }
        // scratching marks
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
        const QPointF mark = hand + QPointF(side * 0.2 * r, -0.5 * r);
        p.drawLine(mark, mark + QPointF(side * 0.12 * r, -0.22 * r));
        p.drawLine(mark + QPointF(side * 0.25 * r, 0.05 * r), mark + QPointF(side * 0.42 * r, -0.12 * r));
    }
    // a little drop of embarrassment
    QPainterPath drop(c + QPointF(1.05 * r, -0.35 * r));
    drop.cubicTo(c + QPointF(1.2 * r, -0.1 * r), c + QPointF(1.25 * r, 0.05 * r), c + QPointF(1.1 * r, 0.08 * r));
    drop.cubicTo(c + QPointF(0.95 * r, 0.08 * r), c + QPointF(0.95 * r, -0.1 * r), c + QPointF(1.05 * r, -0.35 * r));
    drawShape(p, drop, QColor(170, 220, 255), 2);
    return image;
}

// Stands beside lane 3: seven children cheering together.
QImage drawChildren()
{
    QImage image = transparentCanvas(213, 227);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal bottom = 227;

    struct Place {
        QPointF centre;
        qreal radius;
        Kid kid;
        Expression mood;
        int armUp; // -1 left arm, 1 right arm, 0 none
    };
    const std::array<Place, 7> group = {{
        // back row
        {{36, 62},
         21,
         {kSkinLight, kHairBrown, QColor(120, 200, 90), Hair::Ponytail, QColor(255, 200, 40)},
         Expression::Laugh,
         -1},
        {{84, 50}, 21, {kSkinTan, kHairBlack, QColor(255, 170, 50), Hair::Spiky, QColor()}, Expression::Grin, 0},
        {{131, 50},
         21,
         {kSkinLight, kHairDark, QColor(190, 130, 230), Hair::Bob, QColor(255, 120, 160)},
         Expression::Grin,
         0},
        {{178, 62},
         21,
         {kSkinTan, kHairBlack, QColor(80, 200, 200), Hair::Cap, QColor(240, 70, 70)},
         Expression::Laugh,
         1},
        // front row
        {{46, 140}, 26, {kSkinTan, kHairBlack, QColor(80, 150, 240), Hair::Short, QColor()}, Expression::Grin, -1},
        {{106.5, 132},
         27,
         {kSkinLight, kHairDark, QColor(255, 130, 160), Hair::Pigtails, QColor(255, 220, 60)},
         Expression::Laugh,
         0},
        {{167, 140}, 26, {kSkinLight, kHairBrown, QColor(250, 220, 70), Hair::Short, QColor()}, Expression::Grin, 1},
    }};

    for (const Place& place : group) {
        const QPointF c = place.centre;
        const qreal r = place.radius;
        const qreal ink = 2.2;
        if (place.armUp != 0) {
            // a waving arm raised beside the head
            const int side = place.armUp;
            QPainterPath arm(c + QPointF(side * 0.8 * r, 1.2 * r));
            arm.quadTo(c + QPointF(side * 1.45 * r, 0.4 * r), c + QPointF(side * 1.05 * r, -1.15 * r));
            drawLimb(p, arm, 0.42 * r, place.kid.shirt, ink);
            drawShape(p, ellipsePath(c + QPointF(side * 1.05 * r, -1.25 * r), 0.26 * r, 0.26 * r), place.kid.skin, ink);
        }
        drawBackHair(p, c, r, place.kid, ink);
        drawTorso(p, c, r, place.kid, bottom);
        drawKidHead(p, c, r, place.kid, place.mood);
    }
    return image;
}

// The classic 16-colour palette, which the icons keep to.
const QList<QRgb> kClassicPalette = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                                     qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                                     qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                     qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
const int kGreen = 2;
const int kOlive = 3;
const int kYellow = 11;

// The palette index of a cell of an icon's pixels: 'o' olive, 'y' yellow, 'g' green.
int cellColour(char cell) { return cell == 'o' ? kOlive : cell == 'y' ? kYellow : kGreen; }

// An icon of 16 × 16 cells, each a pixel at its own size, set one by one so that it stays crisp:
// an olive rim round a yellow square, the figure on it in green (and olive).
using IconPixels = std::array<const char*, 16>;

// The drill's window icon: "1.2" in green.
const IconPixels kDrillIconPixels = {
    "oooooooooooooooo", "oyyyyyyyyyyyyyyo", "oyyyyyyyyyyyyyyo", "oyyggyyyyygggyyo",
    "oygggyyyyggyggyo", "oyyggyyyyyyyggyo", "oyyggyyyyyyyggyo", "oyyggyyyyyyggyyo",
    "oyyggyyyyyggyyyo", "oyyggyyyyggyyyyo", "oyyggyyyyggyyyyo", "oyyggyggygggggyo",
    "oyyggyggygggggyo", "oyyyyyyyyyyyyyyo", "oyyyyyyyyyyyyyyo", "oooooooooooooooo",
};

// The report's icon, of the same family: three green bars rising from an olive base line, the
// class getting on.
const IconPixels kReportIconPixels = {
    "oooooooooooooooo", "oyyyyyyyyyyyyyyo", "oyyyyyyyyyyyyyyo", "oyyyyyyyyyygggyo",
    "oyyyyyyyyyygggyo", "oyyyyyyyyyygggyo", "oyyyyyygggygggyo", "oyyyyyygggygggyo",
    "oyyyyyygggygggyo", "oyygggygggygggyo", "oyygggygggygggyo", "oyygggygggygggyo",
    "oyygggygggygggyo", "oyooooooooooooyo", "oyyyyyyyyyyyyyyo", "oooooooooooooooo",
};

QImage drawIcon(const IconPixels& pixels)
{
    QImage image(16, 16, QImage::Format_Indexed8);
    image.setColorTable(kClassicPalette);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            image.setPixel(x, y, cellColour(pixels[y][x]));
        }
    }
    return image;
}

// An icon's figure as runs of equal cells inside the rim: each a rectangle in cells, with its
// palette index.
struct CellRun {
    QRect cells;
    int colour;
};

QList<CellRun> figureRuns(const IconPixels& pixels)
{
    QList<CellRun> runs;
    for (int y = 1; y < 15; ++y) {
        for (int x = 1; x < 15;) {
            const char cell = pixels[y][x];
            int end = x;
            while (end < 15 && pixels[y][end] == cell) {
                ++end;
            }
            if (cell != 'y') {
                runs.append({QRect(x, y, end - x, 1), cellColour(cell)});
            }
            x = end;
        }
    }
    return runs;
}

// The icon at a small desktop size, from its pixels: a rim of whole pixels, and each run of
// cells one block as wide wherever it stands, so that strokes of two cells come out equally
// wide at sizes that are no multiple of 16 (22, 24). Nothing is smoothed, so no edge is blurred.
QImage drawPixelIconAt(const IconPixels& pixels, int size)
{
    if (size == 16) {
        return drawIcon(pixels).convertToFormat(QImage::Format_ARGB32);
    }
    const int rim = std::max(1, int(std::lround(size / 16.0)));
    const double cell = (size - 2.0 * rim) / 14; // the 14 cells inside the rim
    const auto edge = [&](int k) { return rim + int(std::lround((k - 1) * cell)); };
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(kClassicPalette[kOlive]);
    QPainter p(&image);
    p.fillRect(rim, rim, size - 2 * rim, size - 2 * rim, QColor(kClassicPalette[kYellow]));
    for (const CellRun& run : figureRuns(pixels)) {
        const QRect& c = run.cells;
        p.fillRect(edge(c.left()), edge(c.top()), int(std::lround(c.width() * cell)),
                   edge(c.bottom() + 1) - edge(c.top()), QColor(kClassicPalette[run.colour]));
    }
    return image;
}

// ---------------------------------------------------------------- icons as shapes

// One filled shape of an icon, in a square of 16 units.
struct IconShape {
    QPainterPath path;
    QColor colour;
};

QPainterPath rectPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// The rim and the yellow square of both icons.
QList<IconShape> iconGround()
{
    return {{rectPath(QRectF(0, 0, 16, 16)), QColor(kClassicPalette[kOlive])},
            {rectPath(QRectF(1, 1, 14, 14)), QColor(kClassicPalette[kYellow])}};
}

// The drill's icon for large sizes and the scalable one: the same "1.2" in green, drawn from
// a bold face's outlines, filling the place the pixels' figure takes (cells 2 to 13, rows 3 to
// 12), so that it is smooth at any size instead of a blow-up of 16 pixels.
QList<IconShape> drillIconShapes()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(100);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("1.2"));
    const QRectF box = text.boundingRect();
    const QRectF place(2, 3, 12, 10);
    const qreal scale = std::min(place.width() / box.width(), place.height() / box.height());
    QTransform fit;
    fit.translate(place.center().x(), place.center().y());
    fit.scale(scale, scale);
    fit.translate(-box.center().x(), -box.center().y());
    QList<IconShape> shapes = iconGround();
    shapes.append({fit.map(text), QColor(kClassicPalette[kGreen])});
    return shapes;
}

// The report's icon as shapes: its pixels' runs, which are rectangles at any size, those of
// the rows below each other joined into one, so that no seam shows between them.
QList<IconShape> reportIconShapes()
{
    QList<CellRun> blocks;
    for (const CellRun& run : figureRuns(kReportIconPixels)) {
        const auto above = std::find_if(blocks.begin(), blocks.end(), [&](const CellRun& block) {
            return block.colour == run.colour && block.cells.left() == run.cells.left() &&
                   block.cells.width() == run.cells.width() && block.cells.bottom() + 1 == run.cells.top();
        });
        if (above != blocks.end()) {
            above->cells.setBottom(run.cells.bottom());
        } else {
            blocks.append(run);
        }
    }
    QList<IconShape> shapes = iconGround();
    for (const CellRun& block : blocks) {
        shapes.append({rectPath(block.cells), QColor(kClassicPalette[block.colour])});
    }
    return shapes;
}

QImage drawShapesAt(const QList<IconShape>& shapes, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(Qt::NoPen);
    for (const IconShape& shape : shapes) {
        p.fillPath(shape.path, shape.colour);
    }
    return image;
}

// The shapes as an SVG picture of 16 units, for hicolor/scalable.
QByteArray iconSvg(const QList<IconShape>& shapes)
{
    const auto number = [](qreal value) { return QByteArray::number(value, 'g', 6); };
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 16 16\">\n";
    for (const IconShape& shape : shapes) {
        QByteArray d;
        for (int k = 0; k < shape.path.elementCount(); ++k) {
            const QPainterPath::Element e = shape.path.elementAt(k);
            const QByteArray point = number(e.x) + ' ' + number(e.y);
            if (e.isMoveTo()) {
                d += (d.isEmpty() ? "M" : "Z M") + point;
            } else if (e.isLineTo()) {
                d += " L" + point;
            } else if (e.isCurveTo()) {
                d += " C" + point;
            } else {
                d += ' ' + point;
            }
        }
        svg += "  <path fill=\"" + shape.colour.name().toLatin1() + "\" fill-rule=\"" +
               (shape.path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero") + "\" d=\"" + d + " Z\"/>\n";
    }
    return svg + "</svg>\n";
}

// The sizes of the icons that desktops ask for; below kSmoothFrom each is drawn from its
// pixels, from there on from its shapes.
const std::array<int, 8> kDesktopIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};
const int kSmoothFrom = 48;

// The sizes in a Windows program's icon file.
const std::array<int, 6> kWindowsIconSizes = {16, 24, 32, 48, 64, 256};

QImage drawIconAt(const IconPixels& pixels, const QList<IconShape>& shapes, int size)
{
    return size < kSmoothFrom ? drawPixelIconAt(pixels, size) : drawShapesAt(shapes, size);
}

// Writes the icon at each of kWindowsIconSizes into one .ico, each picture stored as PNG, which
// Windows reads at every size. Qt's own ico writer leaves padding uninitialised, so the file
// would change on every run.
bool saveIco(const IconPixels& pixels, const QList<IconShape>& shapes, const QString& path)
{
    QList<QByteArray> pictures;
    for (const int size : kWindowsIconSizes) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!drawIconAt(pixels, shapes, size).save(&buffer, "PNG")) {
            return false;
        }
        pictures.append(buffer.data());
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(pictures.size());
    quint32 offset = 6 + 16 * pictures.size();
    for (qsizetype k = 0; k < pictures.size(); ++k) {
        const int size = kWindowsIconSizes[k];
        const quint8 side = size >= 256 ? 0 : quint8(size); // 0 stands for 256
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(pictures[k].size())
            << offset;
        offset += pictures[k].size();
    }
    for (const QByteArray& picture : pictures) {
        out.writeRawData(picture.constData(), int(picture.size()));
    }
    return out.status() == QDataStream::Ok && file.flush();
}

bool save(const QImage& image, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (!image.save(path)) {
        std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool saveBytes(const QByteArray& bytes, const QDir& folder, const QString& name)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// One program's icons: hicolor/<prefix><size>x<size>.png at the desktop sizes,
// hicolor/<prefix>scalable.svg and <icoName>.
bool saveIcons(const IconPixels& pixels, const QList<IconShape>& shapes, const QDir& folder, const QString& prefix,
               const QString& icoName)
{
    bool ok = true;
    for (const int size : kDesktopIconSizes) {
        ok = save(drawIconAt(pixels, shapes, size), folder,
                  QStringLiteral("hicolor/%1%2x%2.png").arg(prefix).arg(size)) &&
             ok;
    }
    ok = saveBytes(iconSvg(shapes), folder, QStringLiteral("hicolor/%1scalable.svg").arg(prefix)) && ok;
    if (!saveIco(pixels, shapes, folder.filePath(icoName))) {
        std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(icoName));
        ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "make_artwork: no folder %s\n", argv[1]);
        return 2;
    }
    bool ok = true;
    ok = save(drawPerfect(), folder, QStringLiteral("perfect.png")) && ok;
    ok = save(drawFinished(), folder, QStringLiteral("finished.png")) && ok;
    ok = save(drawGirl(), folder, QStringLiteral("girl.png")) && ok;
    ok = save(drawBoy(), folder, QStringLiteral("boy.png")) && ok;
    ok = save(drawChildren(), folder, QStringLiteral("children.png")) && ok;
    ok = save(drawIcon(kDrillIconPixels), folder, QStringLiteral("icon.png")) && ok;
    if (!folder.mkpath(QStringLiteral("hicolor"))) {
        std::fprintf(stderr, "make_artwork: cannot make %s/hicolor\n", argv[1]);
        return 1;
    }
    ok = saveIcons(kDrillIconPixels, drillIconShapes(), folder, QString(), QStringLiteral("icon.ico")) && ok;
    ok = saveIcons(kReportIconPixels, reportIconShapes(), folder, QStringLiteral("report-"),
                   QStringLiteral("report-icon.ico")) &&
         ok;
    return ok ? 0 : 1;
}
