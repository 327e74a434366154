// Recording paint engine: keeps the painter's shapes and texts in order instead of rasterising them.
#include "recording_paint_device.h"

// Reporting every feature keeps QPainter from emulating unsupported operations itself, so each
// call reaches the overrides below as the painter issued it.
RecordingPaintEngine::RecordingPaintEngine()
    : QPaintEngine(AllFeatures)
{
}

void RecordingPaintEngine::updateState(const QPaintEngineState& state)
{
    // Only the parts marked dirty are taken, so pen and brush carry over between draws and each
    // recorded shape keeps the pen and brush in force when it was drawn.
    if (state.state() & DirtyPen)
        currentPen = state.pen();
    if (state.state() & DirtyBrush)
        currentBrush = state.brush();
}

// Each integer rectangle becomes its own record. Float rectangles, polygons and pixmaps are only
// counted, so a test sees a stray primitive without its shape.
void RecordingPaintEngine::drawRects(const QRect* rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i)
        shapes.push_back({RecordedShape::Rect, rects[i], {}, currentPen, currentBrush});
}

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

void RecordingPaintEngine::drawTextItem(const QPointF&, const QTextItem& item)
{
    texts << item.text();
}

// A 2000 x 2000 pixel surface at 96 dpi; the millimetre size agrees: 2000 / 96 × 25.4 ≈ 529.
int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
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
    return 0;
}
