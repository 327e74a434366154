// Recording paint engine: keeps the painter's shapes and texts in order instead of rasterising them.
#include "tests/support/recording_paint_device.h"

#include <algorithm>

// Advertising every feature tells QPainter that the engine handles pens, brushes and transforms
// itself, so the draw calls below receive the shapes as the painter was given them.
RecordingPaintEngine::RecordingPaintEngine()
    : QPaintEngine(AllFeatures)
{
}

// Only the pen and brush are kept. Each shape copies whichever pair was set last, and all other
// state changes are ignored.
void RecordingPaintEngine::updateState(const QPaintEngineState& state)
{
    if (state.state() & DirtyPen)
        currentPen = state.pen();
    if (state.state() & DirtyBrush)
        currentBrush = state.brush();
}

void RecordingPaintEngine::drawRects(const QRect* rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i)
        shapes.push_back({RecordedShape::Rect, rects[i], {}, currentPen, currentBrush});
}

// Floating-point rectangles are only counted, so the list of shapes holds integer rectangles and
// paths alone.
void RecordingPaintEngine::drawRects(const QRectF*, int)
{
    ++otherDrawCalls;
}

void RecordingPaintEngine::drawPath(const QPainterPath& path)
{
    shapes.push_back({RecordedShape::Path, {}, path, currentPen, currentBrush});
}

void RecordingPaintEngine::drawPolygon(const QPointF*, int, PolygonDrawMode)
{
    ++otherDrawCalls;
}

void RecordingPaintEngine::drawPixmap(const QRectF&, const QPixmap&, const QRectF&)
{
    ++otherDrawCalls;
}

void RecordingPaintEngine::drawTextItem(const QPointF& origin, const QTextItem& item)
{
    // The origin is mapped through the painter's current transform, so after translate(10, 0) a
    // text drawn at (5, 5) is kept at (15, 5).
    texts << std::pair(state->transform().map(origin), item.text());
}

QStringList RecordingPaintDevice::texts() const
{
    QList<std::pair<QPointF, QString>> sorted = engine.texts;
    // Texts are ordered by exact y, then by x, and stable_sort keeps drawing order for texts at
    // the same point. For example, (9, 20) "B", (3, 20) "A" and (0, 5) "T" come out as T, A, B.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QStringList result;
    for (const auto& text : sorted)
        result << text.second;
    return result;
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        // The surface is 2000 pixels square at 96 dpi. 2000 / 96 inches is about 529 mm, so the
        // physical size agrees with the pixel size.
        return 2000;
    case PdmWidthMM:
    case PdmHeightMM:
        return 529;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    // Any metric not listed above reports 0.
    return 0;
}
