// A paint device that draws nothing and logs every shape a QPainter hands it, with the pen and brush, and
// every text.
#pragma once

#include <QBrush>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QStringList>
#include <vector>

struct RecordedShape {
    enum Kind { Rect, Path };
    Kind kind;
    QRect rect;          // Rect: the integer rectangle as the painter gave it
    QPainterPath path;   // Path: chords and arcs reach a paint engine as paths
    QPen pen;
    QBrush brush;
};

class RecordingPaintEngine : public QPaintEngine {
public:
    RecordingPaintEngine();

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override;
    void drawRects(const QRect* rects, int rectCount) override;
    void drawRects(const QRectF* rects, int rectCount) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override;
    void drawTextItem(const QPointF& origin, const QTextItem& item) override;
    Type type() const override { return User; }

    std::vector<RecordedShape> shapes;
    // Each text with where it was drawn; no font is needed to tell them apart.
    QList<std::pair<QPointF, QString>> texts;
    // Anything drawn that is neither an integer rectangle nor a path.
    int otherDrawCalls = 0;

private:
    QPen currentPen;
    QBrush currentBrush;
};

class RecordingPaintDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    const std::vector<RecordedShape>& shapes() const { return engine.shapes; }
    // The texts as the player reads them: top to bottom, then left to right.
    QStringList texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    mutable RecordingPaintEngine engine;
};
