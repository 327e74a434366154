// Icons, the star, the two faded list backgrounds and the texture tiles.
#include "art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace art {

namespace {

// Drawings are made in a 32 x 32 unit box, so one drawing serves every size.
constexpr qreal unitBox = 32;

using UnitPainting = std::function<void(QPainter&)>;

// Paints a drawing made in the 32 x 32 unit box onto a square picture of `side` pixels.
QImage squarePicture(int side, const UnitPainting& paint)
{
    // The canvas starts fully transparent, so any part of the unit box the drawing leaves
    // untouched stays see-through in the icon.
    QImage image = canvas(side, side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by side / 32 maps the unit box onto the whole picture: for side 64 the factor is 2,
    // so the star's top corner at (16, 2) lands on pixel (32, 4).
    p.scale(side / unitBox, side / unitBox);
    paint(p);
    return image;
}

// A light picture on white for list backgrounds: the drawing at full strength, then faded.
QImage fadedBackground(int side, qreal drawingSide, const UnitPainting& paint)
{
    // The drawing is rendered at full strength into its own image first, so overlapping parts such
    // as the two figures stay as they are and are faded together as one picture.
    const QImage drawing = squarePicture(int(drawingSide), paint);
    QImage image = canvas(side, side);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setOpacity(0.16);
    // With side 180 and drawingSide 144 the offset is (180 - 144) / 2 = 18, which leaves an
    // 18-pixel white margin on every side.
    const int offset = int((side - drawingSide) / 2);
    p.drawImage(offset, offset, drawing);
    return image;
}

void paintDisc(QPainter& p, QColor light, QColor dark)
{
    // The gradient's centre at (12, 10) sits up and left of the disc's centre (16, 16), so the
    // light colour gathers in the upper-left part of the disc.
    QRadialGradient shade(QPointF(12, 10), 20);
    shade.setColorAt(0, light);
    shade.setColorAt(1, dark);
    p.setBrush(shade);
    p.setPen(QPen(dark.darker(140), 1));
    // Radius 14.5 plus half of the 1-unit pen reaches 15, which leaves one unit between the
    // outline and each edge of the 32-unit box.
    p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
}

void paintBlueDisc(QPainter& p)
{
    paintDisc(p, QColor(110, 180, 255), QColor(18, 84, 190));
}

void paintRedDisc(QPainter& p)
{
    paintDisc(p, QColor(255, 120, 105), QColor(190, 22, 14));
}

// A figure's shoulders: a block with rounded upper corners.
QPainterPath shoulders(qreal left, qreal top, qreal width, qreal bottom)
{
    // With r at 0.4 of the width, the two corner arcs together take 0.8 of the width and never
    // overlap. For width 17.5, r is 7 and the flat top is 3.5 long.
    const qreal r = width * 0.4;
    QPainterPath path;
    path.moveTo(left, bottom);
    path.lineTo(left, top + r);
    path.arcTo(QRectF(left, top, 2 * r, 2 * r), 180, -90);
    path.lineTo(left + width - r, top);
    path.arcTo(QRectF(left + width - 2 * r, top, 2 * r, 2 * r), 90, -90);
    path.lineTo(left + width, bottom);
    path.closeSubpath();
    return path;
}

void paintPerson(QPainter& p, QPointF head, qreal headRadius, const QRectF& body, QColor cloth)
{
    QLinearGradient clothShade(body.topLeft(), body.bottomRight());
    clothShade.setColorAt(0, cloth.lighter(135));
    clothShade.setColorAt(1, cloth.darker(115));
    p.setPen(QPen(cloth.darker(220), 1));
    p.setBrush(clothShade);
    // The body is drawn before the head, so the head covers the top of the shoulders.
    p.drawPath(shoulders(body.left(), body.top(), body.width(), body.bottom()));

    QRadialGradient skin(head - QPointF(headRadius * 0.35, headRadius * 0.4), headRadius * 1.3);
    skin.setColorAt(0, QColor(255, 226, 196));
    skin.setColorAt(1, QColor(222, 160, 112));
    p.setPen(QPen(QColor(120, 72, 40), 1));
    p.setBrush(skin);
    p.drawEllipse(head, headRadius, headRadius);
}

// The wrench lies along the x axis of its own frame, the open jaw at the right end.
void paintWrench(QPainter& p)
{
    QPainterPath wrench;
    wrench.addRoundedRect(QRectF(-12, -2.4, 20, 4.8), 2.4, 2.4);
    wrench.addEllipse(QPointF(8.5, 0), 5.6, 5.6);
    // Simplifying merges the handle and the head into one outline, so the pen draws no seam where
    // they overlap.
    wrench = wrench.simplified();
    QPainterPath jaw;
    jaw.addRect(QRectF(8.5, -2.1, 7, 4.2));
    QPainterPath hole;
    hole.addEllipse(QPointF(-9.6, 0), 1.2, 1.2);
    // The jaw rectangle runs from x 8.5 to 15.5 and so cuts through the right side of the head
    // disc, whose edge is at 14.1. The hole goes through the handle near its left end.
    wrench = wrench.subtracted(jaw).subtracted(hole);

    // The gradient spans -5.6 to 5.6, the full height of the head disc.
    QLinearGradient steel(0, -5.6, 0, 5.6);
    steel.setColorAt(0, QColor(236, 240, 245));
    steel.setColorAt(0.5, QColor(168, 176, 188));
    steel.setColorAt(1, QColor(104, 112, 126));
    p.setPen(QPen(QColor(52, 58, 70), 1));
    p.setBrush(steel);
    p.drawPath(wrench);
}

// The screwdriver lies along the x axis of its own frame, the handle at the left end.
void paintScrewdriver(QPainter& p)
{
    QLinearGradient shaftShade(0, -1.1, 0, 1.1);
    shaftShade.setColorAt(0, QColor(230, 232, 236));
    shaftShade.setColorAt(1, QColor(120, 126, 136));
    p.setPen(QPen(QColor(60, 64, 72), 0.8));
    p.setBrush(shaftShade);
    QPainterPath shaft;
    shaft.moveTo(-2, -1.1);
    shaft.lineTo(10, -1.1);
    shaft.lineTo(12.5, -0.4);
    shaft.lineTo(12.5, 0.4);
    shaft.lineTo(10, 1.1);
    shaft.lineTo(-2, 1.1);
    shaft.closeSubpath();
    p.drawPath(shaft);

    QLinearGradient grip(0, -3.3, 0, 3.3);
    grip.setColorAt(0, QColor(255, 150, 120));
    grip.setColorAt(0.5, QColor(226, 40, 30));
    grip.setColorAt(1, QColor(140, 16, 10));
    p.setPen(QPen(QColor(96, 10, 6), 1));
    p.setBrush(grip);
    // The grip is drawn after the shaft and covers its left end, from -2 to -1.5, so the shaft
    // seems to come out of the grip.
    p.drawRoundedRect(QRectF(-13, -3.3, 11.5, 6.6), 2.6, 2.6);
    p.setPen(QPen(QColor(255, 200, 180, 160), 0.8));
    p.drawLine(QPointF(-11, -1.2), QPointF(-3.5, -1.2));
}

void paintPeople(QPainter& p)
{
    // The blue figure is drawn first, with its head higher, so the green figure drawn next stands
    // in front of it.
    paintPerson(p, QPointF(21.5, 8.5), 5, QRectF(13, 15, 17.5, 11.5), QColor(40, 92, 190));
    paintPerson(p, QPointF(11.5, 12.5), 5.5, QRectF(2, 19.5, 19, 11.5), QColor(46, 160, 72));
}

void paintStar(QPainter& p)
{
    QPainterPath star;
    const QPointF centre(16, 17);
    for (int i = 0; i < 10; ++i) {
        // Corners alternate between the outer radius 15 and the inner radius 6.6, which gives five
        // points.
        const qreal radius = i % 2 == 0 ? 15 : 6.6;
        // Corners start straight up at -π/2 and step π/5 (36 degrees). Corner 0 is (16, 2), and
        // the two lowest points, at 54 and 126 degrees, reach y 17 + 15·sin 54° ≈ 29.1.
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF corner = centre + radius * QPointF(std::cos(angle), std::sin(angle));
        if (i == 0)
            star.moveTo(corner);
        else
            star.lineTo(corner);
    }
    star.closeSubpath();

    // The gradient runs from y 2 to 30, so it covers the star from its top point down past its
    // lowest points at about 29.1.
    QLinearGradient gold(0, 2, 0, 30);
    gold.setColorAt(0, QColor(255, 248, 150));
    gold.setColorAt(0.5, QColor(255, 214, 30));
    gold.setColorAt(1, QColor(242, 150, 0));
    p.setPen(QPen(QColor(160, 92, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(gold);
    p.drawPath(star);
}

}  // namespace

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage textureTile(QColor base, QColor line)
{
    // Each pixel is set directly and no painter is used, so the tile holds the exact colours
    // without antialiasing.
    QImage tile(5, 5, QImage::Format_ARGB32);
    tile.fill(base);
    // Only the main diagonal, from (0, 0) to (4, 4), takes the line colour.
    for (int i = 0; i < 5; ++i)
        tile.setPixelColor(i, i, line);
    return tile;
}

QImage usersIcon()
{
    return squarePicture(32, paintPeople);
}

QImage starPicture()
{
    // This is the same drawing as top10Icon, but at 64 pixels, so the scale is 2.
    return squarePicture(64, paintStar);
}

QImage top10Icon()
{
    return squarePicture(32, paintStar);
}

QImage mainMenuIcon()
{
    return squarePicture(32, [](QPainter& p) {
        paintBlueDisc(p);
        QPainterPath house;
        house.moveTo(16, 6.5);
        house.lineTo(26, 15.5);
        house.lineTo(23, 15.5);
        house.lineTo(23, 24.5);
        house.lineTo(9, 24.5);
        house.lineTo(9, 15.5);
        house.lineTo(6, 15.5);
        house.closeSubpath();
        // The chimney is added as a separate rectangle on the right slope of the roof, and
        // simplifying then joins it to the house outline.
        house.addRect(QRectF(19.5, 8, 2.6, 5));
        house = house.simplified();
        QPainterPath door;
        door.addRoundedRect(QRectF(14.2, 18.2, 3.6, 6.3), 0.8, 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The door is cut out rather than painted, so the blue disc shows through it.
        p.drawPath(house.subtracted(door));
    });
}

QImage optionsIcon()
{
    return squarePicture(32, [](QPainter& p) {
        // Each tool is wrapped in save and restore, so the wrench's -45 degree turn starts from
        // the unrotated frame rather than from the screwdriver's 45 degrees.
        p.save();
        p.translate(16, 16);
        p.rotate(45);
        paintScrewdriver(p);
        p.restore();
        p.save();
        p.translate(16, 16);
        p.rotate(-45);
        // The wrench is drawn second, so it lies on top where the two tools cross at (16, 16).
        paintWrench(p);
        p.restore();
    });
}

QImage previewIcon()
{
    return squarePicture(32, [](QPainter& p) {
        const QRectF frame(1.5, 3.5, 23, 18.5);
        p.setPen(QPen(QColor(70, 70, 80), 1));
        p.setBrush(QColor(250, 250, 246));
        p.drawRect(frame);

        // Insetting by 2 gives the view from (3.5, 5.5) to (22.5, 20), inside the frame's white
        // border.
        const QRectF view = frame.adjusted(2, 2, -2, -2);
        QLinearGradient sky(view.topLeft(), view.bottomLeft());
        sky.setColorAt(0, QColor(90, 160, 240));
        sky.setColorAt(1, QColor(200, 232, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRect(view);
        p.setBrush(QColor(255, 210, 40));
        p.drawEllipse(QPointF(8, 9.5), 2.3, 2.3);
        QPainterPath hills;
        hills.moveTo(view.left(), view.bottom() - 5);
        hills.quadTo(view.left() + 6, view.bottom() - 10, view.left() + 11, view.bottom() - 5);
        hills.quadTo(view.left() + 15, view.bottom() - 8, view.right(), view.bottom() - 4);
        hills.lineTo(view.bottomRight());
        hills.lineTo(view.bottomLeft());
        hills.closeSubpath();
        p.setBrush(QColor(52, 150, 60));
        p.drawPath(hills);

        const QPointF lens(21, 19.5);
        p.setPen(QPen(QColor(120, 70, 30), 3.6, Qt::SolidLine, Qt::RoundCap));
        // The handle starts at lens + (5, 5), about 7.07 from the lens centre. It is drawn first,
        // and the rim's 2.2 pen reaches 6.5 + 1.1 = 7.6, so the rim covers the handle's rounded
        // start.
        p.drawLine(lens + QPointF(5, 5), QPointF(29.5, 29.5));
        QRadialGradient glass(lens - QPointF(2, 2), 7);
        glass.setColorAt(0, QColor(255, 255, 255, 170));
        glass.setColorAt(1, QColor(170, 210, 240, 90));
        p.setPen(QPen(QColor(40, 44, 52), 2.2));
        p.setBrush(glass);
        p.drawEllipse(lens, 6.5, 6.5);
    });
}

QImage aboutIcon()
{
    return squarePicture(32, [](QPainter& p) {
        paintBlueDisc(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.3), 2.4, 2.4);
        QPainterPath letter;
        letter.addRoundedRect(QRectF(13.8, 13.5, 4.4, 10.5), 1, 1);
        letter.addRoundedRect(QRectF(11.8, 13.5, 4, 2.2), 0.6, 0.6);
        letter.addRoundedRect(QRectF(11.5, 22.3, 9, 2.4), 0.8, 0.8);
        p.drawPath(letter.simplified());
    });
}

QImage closeIcon()
{
    return squarePicture(32, [](QPainter& p) {
        paintRedDisc(p);
        p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: a 290-degree sweep from 125 degrees leaves a
        // gap from 55 to 125 degrees, centred on the top. The vertical bar passes through that
        // gap.
        p.drawArc(QRectF(8.5, 9.5, 15, 15), 125 * 16, 290 * 16);
        p.drawLine(QPointF(16, 7.5), QPointF(16, 16));
    });
}

QImage addButtonIcon()
{
    return squarePicture(32, [](QPainter& p) {
        QRadialGradient face(QPointF(12, 10), 20);
        face.setColorAt(0, Qt::white);
        face.setColorAt(1, QColor(214, 240, 214));
        p.setPen(QPen(QColor(36, 150, 52), 2.4));
        p.setBrush(face);
        p.drawEllipse(QPointF(16, 16), 13.8, 13.8);
        QPainterPath plus;
        plus.addRoundedRect(QRectF(7.5, 13.6, 17, 4.8), 1.2, 1.2);
        // The two bars, each 17 by 4.8, are both centred on (16, 16) and cross there.
        plus.addRoundedRect(QRectF(13.6, 7.5, 4.8, 17), 1.2, 1.2);
        p.setPen(QPen(QColor(20, 100, 34), 0.8));
        p.setBrush(QColor(44, 176, 64));
        p.drawPath(plus.simplified());
    });
}

QImage deleteButtonIcon()
{
    return squarePicture(32, [](QPainter& p) {
        paintRedDisc(p);
        p.setPen(QPen(Qt::white, 4.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
    });
}

QImage okButtonIcon()
{
    return squarePicture(32, [](QPainter& p) {
        QPainterPath tick;
        tick.moveTo(5.5, 17);
        tick.lineTo(12.5, 24.5);
        tick.lineTo(26.5, 7.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(16, 96, 30), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        // The same open path is stroked twice, first 7 wide and dark, then 4.4 wide and light.
        // This leaves a dark edge of (7 - 4.4) / 2 = 1.3 units on each side, and the missing brush
        // keeps the path from being filled.
        p.setPen(QPen(QColor(60, 190, 70), 4.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    });
}

QImage profileListBackground()
{
    // The 144-pixel drawing is scaled by 144 / 32 = 4.5 and centred on a 180-pixel white square.
    return fadedBackground(180, 144, paintPeople);
}

QImage top10ListBackground()
{
    return fadedBackground(180, 144, paintStar);
}

}  // namespace art
