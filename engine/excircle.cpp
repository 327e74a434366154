// Drawing of one cell: centre square, half-lenses, wall bars and lens outlines.
#include "engine/excircle.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <cmath>

namespace {

// Start angles (sixteenths of a degree) of the four quarter arcs of a circle; each spans a quarter.
constexpr int upAngle = 720;
// Qt counts these angles counter-clockwise from three o'clock, so with a 1440 span up covers 45°
// to 135°, left 135° to 225°, down 225° to 315° and right 315° round to 45°.
constexpr int rightAngle = 5040;
constexpr int downAngle = 3600;
constexpr int leftAngle = 2160;
constexpr int quarterSpan = 1440;

// Grey with alpha 90 of 255, so the lens outlines stay faint over the colours they cross.
const QColor gridColor(100, 100, 100, 90);

// A one-pixel (cosmetic) pen and a solid brush in one colour.
void UseSolid(QPainter& painter, const QColor& color)
{
    // The painter keeps this pen and brush, so every chord drawn after this call takes the colour
    // until the next call.
    painter.setPen(QPen(color, 0));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
}

}  // namespace

ExCircle::ExCircle()
{
    // With 60 the diameter becomes 84, the truncated diagonal of a 60-pixel square.
    SetBlockSize(60);
}

void ExCircle::SetBlockSize(int bs)
{
    blockSize = bs;
    // Diameter is the square's diagonal, truncated to an int: 60 gives sqrt(7200) ≈ 84.85, so 84.
    // This makes the circle reach about to the square's corners, so neighbouring circles overlap
    // in lenses.
    diameter = static_cast<int>(std::sqrt(static_cast<double>(bs) * bs + static_cast<double>(bs) * bs));
}

void ExCircle::SetGeneralColor(const QColor& c)
{
    // All four own arms take the new colour too, so IsAllColorsSet is true right after this call
    // until RefreshColors writes map colours into the arms.
    for (QColor& arm : ring0)
        arm = c;
    generalColor = c;
}

// The win test calls this on figure cells: a cell counts as set only when each of its four own
// arms equals its centre colour.
bool ExCircle::IsAllColorsSet() const
{
    for (const QColor& arm : ring0)
        if (arm != generalColor)
            return false;
    return true;
}

void ExCircle::DrawCircle(QPainter& painter)
{
    // An ordinary cell draws its square first, then the half-lenses over it, so the half-lenses
    // cover the square's edges.
    if (!isBorder) {
        FillCenter(painter);
        DrawRing0(painter);
        DrawRing1(painter);
        return;
    }
    // A wall cell draws only its bars, each half a block thick and two blocks long, centred on the
    // cell. With a block of 60, h is 30 and the down bar covers x-30..x+90 and y+30..y+60, the
    // lower half of the cell.
    const int h = blockSize / 2;
    painter.setPen(QPen(QColor(0, 0, 0), 0));
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    if (borderDown)
        painter.drawRect(QRect(x - h, y + h, 2 * blockSize, h));
    if (borderLeft)
        painter.drawRect(QRect(x, y - h, h, 2 * blockSize));
    if (borderUp)
        painter.drawRect(QRect(x - h, y, 2 * blockSize, h));
    if (borderRight)
        painter.drawRect(QRect(x + h, y - h, h, 2 * blockSize));
}

void ExCircle::DrawCircleFrame(QPainter& painter)
{
    painter.setPen(QPen(gridColor, 0));
    painter.setBrush(Qt::NoBrush);
    DrawUp(painter);
    DrawRight(painter);
    DrawDown(painter);
    DrawLeft(painter);
}

void ExCircle::FillCenter(QPainter& painter)
{
    UseSolid(painter, generalColor);
    painter.drawRect(QRect(x, y, blockSize, blockSize));
}

void ExCircle::DrawRing0(QPainter& painter)
{
    // Each arm is the facing half-lens of the neighbour's circle on that side.
    UseSolid(painter, ring0[intGetClidx(0)]);
    DrawFillHalfDown(painter, x, y - blockSize);
    UseSolid(painter, ring0[intGetClidx(1)]);
    DrawFillHalfLeft(painter, x + blockSize, y);
    UseSolid(painter, ring0[intGetClidx(2)]);
    DrawFillHalfUp(painter, x, y + blockSize);
    UseSolid(painter, ring0[intGetClidx(3)]);
    DrawFillHalfRight(painter, x - blockSize, y);
}

void ExCircle::DrawRing1(QPainter& painter)
{
    // These are chords of this cell's own circle, the outer halves of the four lenses.
    UseSolid(painter, ring1[intGetClidx(0)]);
    DrawFillHalfUp(painter, x, y);
    UseSolid(painter, ring1[intGetClidx(1)]);
    DrawFillHalfRight(painter, x, y);
    UseSolid(painter, ring1[intGetClidx(2)]);
    DrawFillHalfDown(painter, x, y);
    UseSolid(painter, ring1[intGetClidx(3)]);
    DrawFillHalfLeft(painter, x, y);
}

int ExCircle::intGetClidx(const int& i) const
{
    // Maps a side to its colour slot, undoing the cell's rotation with one wrap. With rotation 1,
    // side 0 gives slot 3 and side 1 gives slot 0. The single wrap keeps the slot in 0..3 only for
    // rotation 0 to 3.
    int slot = 4 + i - rotation;
    if (slot > 3)
        slot -= 4;
    return slot;
}

QRectF ExCircle::CircleRect(int px, int py) const
{
    // Margin that centres the circle on the square: block 60 and diameter 84 give k = 12, so the
    // rectangle is (px-12, py-12, 84, 84) with its centre at (px+30, py+30).
    const int k = (diameter - blockSize) / 2;
    return QRectF(QRect(px - k, py - k, diameter, diameter));
}

void ExCircle::DrawFillHalf(QPainter& painter, int px, int py, int startAngle)
{
    // The chord fills the area between the quarter arc and the straight line joining its ends,
    // using the current brush.
    painter.drawChord(CircleRect(px, py), startAngle, quarterSpan);
}

void ExCircle::DrawHalf(QPainter& painter, int px, int py, int startAngle)
{
    // Only the outline of the arc is drawn, with the current pen. The brush is not used.
    painter.drawArc(CircleRect(px, py), startAngle, quarterSpan);
}

void ExCircle::DrawFillHalfUp(QPainter& painter, const int& px, const int& py)
{
    DrawFillHalf(painter, px, py, upAngle);
}

void ExCircle::DrawFillHalfRight(QPainter& painter, const int& px, const int& py)
{
    DrawFillHalf(painter, px, py, rightAngle);
}

void ExCircle::DrawFillHalfDown(QPainter& painter, const int& px, const int& py)
{
    DrawFillHalf(painter, px, py, downAngle);
}

void ExCircle::DrawFillHalfLeft(QPainter& painter, const int& px, const int& py)
{
    DrawFillHalf(painter, px, py, leftAngle);
}

void ExCircle::DrawHalfUp(QPainter& painter)
{
    DrawHalf(painter, x, y, upAngle);
}

void ExCircle::DrawHalfRight(QPainter& painter)
{
    DrawHalf(painter, x, y, rightAngle);
}

void ExCircle::DrawHalfDown(QPainter& painter)
{
    DrawHalf(painter, x, y, downAngle);
}

void ExCircle::DrawHalfLeft(QPainter& painter)
{
    DrawHalf(painter, x, y, leftAngle);
}

// Each lens outline is the own circle's arc plus the neighbour's facing arc; the neighbour's circle
// is reached by shifting this cell for one draw and putting it back.
void ExCircle::DrawUp(QPainter& painter)
{
    DrawHalfUp(painter);
    // DrawHalfDown reads x and y, so the move is what puts the arc on the upper neighbour's
    // circle. If the following line did not undo it, every later draw of this cell would be one
    // block too high.
    y -= blockSize;
    DrawHalfDown(painter);
    y += blockSize;
}

void ExCircle::DrawRight(QPainter& painter)
{
    DrawHalfRight(painter);
    x += blockSize;
    DrawHalfLeft(painter);
    x -= blockSize;
}

void ExCircle::DrawDown(QPainter& painter)
{
    DrawHalfDown(painter);
    y += blockSize;
    DrawHalfUp(painter);
    y -= blockSize;
}

void ExCircle::DrawLeft(QPainter& painter)
{
    DrawHalfLeft(painter);
    x -= blockSize;
    DrawHalfRight(painter);
    x += blockSize;
}
