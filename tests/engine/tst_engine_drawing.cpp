// What the board asks a painter to draw: shapes, pens, brushes and order, and pixels of a rendered board.
#include "engine/colors.h"
#include "engine/excircle.h"
#include "engine/game_engine.h"
#include "level_file.h"
#include "tests/support/recording_paint_device.h"
#include "store/utils.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One shape the drawing should produce: a filled integer rectangle, a filled chord or an outline arc.
struct Expected {
    // Rect entries are matched against recorded rectangles; Chord and Arc entries are both matched
    // as paths built by quarterPath, closed for a chord and open for an arc.
    enum Kind { Rect, Chord, Arc };
    Kind kind;
    QRect rect;      // the rectangle, or the circle rectangle of a chord or an arc
    int angle = 0;   // start angle in sixteenths of a degree; every chord and arc spans 1440
    QColor color;
};

Expected rectOf(QRect rect, QColor color)
{
    return {Expected::Rect, rect, 0, color};
}

Expected chordOf(QRect circle, int angle, QColor color)
{
    return {Expected::Chord, circle, angle, color};
}

// Every outline uses this one translucent grey, so mismatch expects it as the pen colour of each
// arc, with no brush.
Expected arcOf(QRect circle, int angle)
{
    return {Expected::Arc, circle, angle, QColor(100, 100, 100, 90)};
}

// The path a painter hands its engine for drawChord or drawArc of that rectangle and angles.
QPainterPath quarterPath(QRect circle, int angle, bool closed)
{
    // QPainterPath takes degrees, so sixteenths are divided by 16.0. For example, angle 3600
    // starts at 225 degrees and 1440 sweeps 90 degrees to 315, the lower quarter of the circle,
    // because Qt angles run counter-clockwise with y pointing down.
    const QRectF rect(circle);
    QPainterPath path;
    // arcMoveTo places the first point on the ellipse itself, so no line is drawn from the path's
    // origin to the arc's start.
    path.arcMoveTo(rect, angle / 16.0);
    path.arcTo(rect, angle / 16.0, 1440 / 16.0);
    // Closing adds the straight chord from the arc's end back to its start, which gives a chord
    // its filled segment. An arc stays open.
    if (closed)
        path.closeSubpath();
    return path;
}

QString describe(const RecordedShape& shape)
{
    // Rectangles print their own box and paths print their bounding box, so a failure message
    // always gives a position and size.
    const QRectF box = shape.kind == RecordedShape::Rect ? QRectF(shape.rect) : shape.path.boundingRect();
    return QStringLiteral("%1 (%2, %3, %4, %5) pen %6 width %7 brush %8 style %9")
        .arg(shape.kind == RecordedShape::Rect ? "rect" : "path")
        .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
        .arg(shape.pen.color().name(QColor::HexArgb)).arg(shape.pen.widthF())
        .arg(shape.brush.color().name(QColor::HexArgb)).arg(int(shape.brush.style()));
}

// Empty when the shape is the expected one, drawn with a one-pixel solid pen and the right brush.
QString mismatch(const RecordedShape& shape, const Expected& expected)
{
    // Width 0 is Qt's cosmetic one-pixel pen. This also rejects the blue width-5 pen that record
    // leaves on the painter, so each drawing has to set its own pen. Colours must match exactly,
    // alpha included.
    bool same = shape.pen.style() == Qt::SolidLine && shape.pen.widthF() == 0 && shape.pen.color() == expected.color;
    switch (expected.kind) {
    case Expected::Rect:
        same = same && shape.kind == RecordedShape::Rect && shape.rect == expected.rect;
        break;
    case Expected::Chord:
        same = same && shape.kind == RecordedShape::Path && shape.path == quarterPath(expected.rect, expected.angle, true);
        break;
    case Expected::Arc:
        same = same && shape.kind == RecordedShape::Path && shape.path == quarterPath(expected.rect, expected.angle, false);
        break;
    }
    // Outlines must be unfilled. Rectangles and chords must be filled solid with the same colour
    // as their pen.
    if (expected.kind == Expected::Arc)
        same = same && shape.brush.style() == Qt::NoBrush;
    else
        same = same && shape.brush.style() == Qt::SolidPattern && shape.brush.color() == expected.color;
    return same ? QString() : describe(shape);
}

bool matches(const std::vector<RecordedShape>& shapes, const std::vector<Expected>& expected, QString* failure)
{
    // Counts are checked first so that a missing or extra shape is reported as such, not as a
    // shifted mismatch at every later index. After that the order matters: shapes are compared
    // index by index.
    if (shapes.size() != expected.size()) {
        *failure = QStringLiteral("%1 shapes drawn, %2 expected").arg(shapes.size()).arg(expected.size());
        return false;
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        const QString wrong = mismatch(shapes[i], expected[i]);
        if (!wrong.isEmpty()) {
            *failure = QStringLiteral("shape %1 is %2").arg(i).arg(wrong);
            return false;
        }
    }
    return true;
}

// The do/while(false) makes the macro one statement. QVERIFY2 returns from the enclosing function
// on failure, so the macro only works inside a void test slot.
#define COMPARE_SHAPES(shapes, expected)                                    \
    do {                                                                    \
        QString failure;                                                    \
        QVERIFY2(matches(shapes, expected, &failure), qPrintable(failure)); \
    } while (false)

// The nine shapes of a figure cell at (x, y) with block size 60 (circle 84, reach 12), its colours as set.
std::vector<Expected> figureCellShapes(const ExCircle& cell)
{
    // circle(px, py) is the 84-pixel circle centred on the 60-pixel square at (px, py). It spans
    // px - 12 to px + 72, with its centre at px + 30, so it reaches 12 pixels past each edge. The
    // first four chords come from the neighbours' circles and bulge into this square through its
    // top, right, bottom and left edges, using ring0. The last four come from this square's own
    // circle and bulge outward through the same four edges, using ring1. At (100, 100), circle(x,
    // y - 60) is QRect(88, 28, 84, 84).
    const int x = cell.x, y = cell.y;
    const auto circle = [](int px, int py) { return QRect(px - 12, py - 12, 84, 84); };
    return {
        rectOf(QRect(x, y, 60, 60), cell.generalColor),
        chordOf(circle(x, y - 60), 3600, cell.ring0[0]),
        chordOf(circle(x + 60, y), 2160, cell.ring0[1]),
        chordOf(circle(x, y + 60), 720, cell.ring0[2]),
        chordOf(circle(x - 60, y), 5040, cell.ring0[3]),
        chordOf(circle(x, y), 720, cell.ring1[0]),
        chordOf(circle(x, y), 5040, cell.ring1[1]),
        chordOf(circle(x, y), 3600, cell.ring1[2]),
        chordOf(circle(x, y), 2160, cell.ring1[3]),
    };
}

std::vector<Expected> frameShapes(const ExCircle& cell)
{
    // Each pair outlines one lens: this square's outward arc, then the matching arc of the
    // neighbour's circle, in the order top, right, bottom, left.
    const int x = cell.x, y = cell.y;
    const auto circle = [](int px, int py) { return QRect(px - 12, py - 12, 84, 84); };
    return {
        arcOf(circle(x, y), 720),  arcOf(circle(x, y - 60), 3600),
        arcOf(circle(x, y), 5040), arcOf(circle(x + 60, y), 2160),
        arcOf(circle(x, y), 3600), arcOf(circle(x, y + 60), 720),
        arcOf(circle(x, y), 2160), arcOf(circle(x - 60, y), 5040),
    };
}

// Black wall bars of a cell at (x, y) with block size 60, in drawing order.
std::vector<Expected> wallShapes(const ExCircle& cell)
{
    // Each bar covers half of the cell along its side and extends 30 pixels past the cell at both
    // ends. Bars of neighbouring walls therefore overlap, closing the corners. The order is down,
    // left, up, right, which is not the order of the flags.
    const int x = cell.x, y = cell.y;
    const QColor black(0, 0, 0);
    std::vector<Expected> bars;
    if (cell.borderDown)
        bars.push_back(rectOf(QRect(x - 30, y + 30, 120, 30), black));
    if (cell.borderLeft)
        bars.push_back(rectOf(QRect(x, y - 30, 30, 120), black));
    if (cell.borderUp)
        bars.push_back(rectOf(QRect(x - 30, y, 120, 30), black));
    if (cell.borderRight)
        bars.push_back(rectOf(QRect(x + 30, y - 30, 30, 120), black));
    return bars;
}

void append(std::vector<Expected>& to, const std::vector<Expected>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Every part gets a different colour, so any part drawn with another part's colour fails the
// comparison: general is colour 4, ring0 is colours 0 to 3, and ring1 is colours 5 to 8.
ExCircle colouredCellAt(int x, int y)
{
    ExCircle cell;
    cell.x = x;
    cell.y = y;
    cell.SetGeneralColor(fst10_colors[4]);
    for (int i = 0; i < 4; ++i) {
        cell.ring0[i] = fst10_colors[i];
        cell.ring1[i] = fst10_colors[5 + i];
    }
    return cell;
}

template <typename Draw>
std::vector<RecordedShape> record(Draw draw)
{
    // Antialiasing is switched on as it is for real drawing, so the recorded paths are the ones a
    // rendering painter would produce.
    RecordingPaintDevice device;
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen and brush the drawing must not depend on.
    painter.setPen(QPen(Qt::blue, 5));
    painter.setBrush(QBrush(Qt::cyan, Qt::Dense4Pattern));
    draw(painter);
    // The painter is ended before the shapes are copied out, so every call it made has reached the
    // device.
    painter.end();
    return device.shapes();
}

QImage renderBoard(game_engine_class& engine)
{
    // The two outer wall columns are left out and a margin of dv is added on each side. Height
    // uses fieldWidth too, so the image is always square.
    const int side = (engine.fieldWidth - 2) * engine.blockSize + 2 * engine.dv;
    QImage image(side, side, QImage::Format_ARGB32);
    // A white fill makes every pixel no shape covers read back as white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    engine.DrawField(painter);
    return image;
}

}  // namespace

// Each slot builds its cells or engine from scratch. It either records the drawing calls and
// compares them with expected shapes, or renders a board and samples pixels.
class EngineDrawingTest : public QObject {
    Q_OBJECT

    static void setUpClassic(game_engine_class& engine, int gameType)
    {
        QVERIFY(engine.LoadPuzzleLevel(QStringLiteral(":/levels/classic.map")));
        engine.InitPuzzleLevel();
        // gameType is set after InitPuzzleLevel. The slots use 0 for no game, 1 for classic and 2
        // for puzzle.
        engine.gameType = gameType;
    }

    static const ExCircle& cellOf(const game_engine_class& engine, int row, int col)
    {
        // circles is row-major with fieldWidth columns. Row 0 and column 0 are the wall ring, so
        // the figure cells of this level are rows and columns 1 to 3.
        return engine.circles[row * engine.fieldWidth + col];
    }

private slots:
    // drawGrid is global and QtTest calls init before every slot, so one test's grid setting never
    // leaks into the next.
    void init() { settings_file::drawGrid = 0; }

    // The expected shapes are written out as literal numbers, so the geometry in figureCellShapes
    // is itself checked against fixed values.
    void figureCellShapesInOrder()
    {
        ExCircle cell = colouredCellAt(100, 100);
        const auto shapes = record([&](QPainter& painter) { cell.DrawCircle(painter); });
        const std::vector<Expected> expected = {
            rectOf(QRect(100, 100, 60, 60), fst10_colors[4]),
            chordOf(QRect(88, 28, 84, 84), 3600, fst10_colors[0]),
            chordOf(QRect(148, 88, 84, 84), 2160, fst10_colors[1]),
            chordOf(QRect(88, 148, 84, 84), 720, fst10_colors[2]),
            chordOf(QRect(28, 88, 84, 84), 5040, fst10_colors[3]),
            chordOf(QRect(88, 88, 84, 84), 720, fst10_colors[5]),
            chordOf(QRect(88, 88, 84, 84), 5040, fst10_colors[6]),
            chordOf(QRect(88, 88, 84, 84), 3600, fst10_colors[7]),
            chordOf(QRect(88, 88, 84, 84), 2160, fst10_colors[8]),
        };
        COMPARE_SHAPES(shapes, expected);
    }

    void oddBlockSizeShapes()
    {
        ExCircle cell = colouredCellAt(100, 100);
        // With block 59, the reach is still (83 - 59) / 2 = 12. The circle above therefore starts
        // at y = 100 - 59 - 12 = 29.
        cell.SetBlockSize(59);
        QCOMPARE(cell.diameter, 83);
        auto shapes = record([&](QPainter& painter) { cell.DrawCircle(painter); });
        QCOMPARE(shapes.size(), size_t(9));
        QVERIFY(mismatch(shapes[0], rectOf(QRect(100, 100, 59, 59), fst10_colors[4])).isEmpty());
        QVERIFY(mismatch(shapes[1], chordOf(QRect(88, 29, 83, 83), 3600, fst10_colors[0])).isEmpty());
        QVERIFY(mismatch(shapes[5], chordOf(QRect(88, 88, 83, 83), 720, fst10_colors[5])).isEmpty());

        // A wall draws none of its figure shapes. Half of 59 rounds down to 29, so the bar is x -
        // 29 = 71, y + 29 = 129, 2 * 59 = 118 wide and 29 tall.
        cell.isBorder = cell.borderDown = true;
        shapes = record([&](QPainter& painter) { cell.DrawCircle(painter); });
        COMPARE_SHAPES(shapes, std::vector<Expected>{rectOf(QRect(71, 129, 118, 29), QColor(0, 0, 0))});
    }

    void wallBars_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("right");
        QTest::newRow("down only") << false << false << true << false;
        QTest::newRow("left only") << false << true << false << false;
        QTest::newRow("up and right") << true << false << false << true;
        QTest::newRow("all four, a hole") << true << true << true << true;
    }

    void wallBars()
    {
        QFETCH(bool, up);
        QFETCH(bool, left);
        QFETCH(bool, down);
        QFETCH(bool, right);
        // A wall draws only its bars, whatever colours it holds.
        ExCircle cell = colouredCellAt(100, 100);
        cell.isBorder = true;
        cell.borderUp = up;
        cell.borderLeft = left;
        cell.borderDown = down;
        cell.borderRight = right;
        const auto shapes = record([&](QPainter& painter) { cell.DrawCircle(painter); });
        // wallShapes fixes the drawing order, so the four-bar row also checks that the bars come
        // down, left, up, right.
        COMPARE_SHAPES(shapes, wallShapes(cell));
    }

    void lowerWallBarCoversTheLowerHalf()
    {
        ExCircle cell;
        cell.x = cell.y = 100;
        cell.isBorder = cell.borderDown = true;
        const auto shapes = record([&](QPainter& painter) { cell.DrawCircle(painter); });
        QCOMPARE(shapes.size(), size_t(1));
        // The QRect is given by its inclusive corners, which is the same as QRect(70, 130, 120,
        // 30). With the cell's default size, this is the bar wallShapes gives for block size 60.
        // Only the rectangle is checked here, not the colour.
        QCOMPARE(shapes[0].rect, QRect(QPoint(70, 130), QPoint(189, 159)));
    }

    void lensOutlines()
    {
        ExCircle cell = colouredCellAt(100, 100);
        const auto shapes = record([&](QPainter& painter) { cell.DrawCircleFrame(painter); });
        const std::vector<Expected> expected = {
            arcOf(QRect(88, 88, 84, 84), 720),  arcOf(QRect(88, 28, 84, 84), 3600),
            arcOf(QRect(88, 88, 84, 84), 5040), arcOf(QRect(148, 88, 84, 84), 2160),
            arcOf(QRect(88, 88, 84, 84), 3600), arcOf(QRect(88, 148, 84, 84), 720),
            arcOf(QRect(88, 88, 84, 84), 2160), arcOf(QRect(28, 88, 84, 84), 5040),
        };
        COMPARE_SHAPES(shapes, expected);
        // Drawing the outlines must leave the cell's position as it was.
        QCOMPARE(cell.x, 100);
        QCOMPARE(cell.y, 100);
    }

    void noGameDrawsNothing()
    {
        // The grid is on, so even outlines would count, but game type 0 must produce no shape from
        // either the full or the block redraw.
        settings_file::drawGrid = 1;
        game_engine_class engine;
        setUpClassic(engine, 0);
        const auto shapes = record([&](QPainter& painter) {
            engine.DrawField(painter);
            engine.DrawFieldFrom(painter, 2, 2, 3, 3);
        });
        QVERIFY(shapes.empty());
    }

    void fullRedraw_data()
    {
        QTest::addColumn<int>("gameType");
        QTest::addColumn<int>("grid");
        QTest::newRow("classic") << 1 << 0;
        QTest::newRow("classic with grid") << 1 << 1;
        QTest::newRow("puzzle with grid") << 2 << 1;
    }

    void fullRedraw()
    {
        QFETCH(int, gameType);
        QFETCH(int, grid);
        settings_file::drawGrid = grid;
        game_engine_class engine;
        setUpClassic(engine, gameType);
        // The rotation moves colours away from the loaded arrangement. The expected shapes are
        // read from the engine afterwards, so any arrangement is compared.
        engine.RotateClockwise(2, 2);

        // Walls row by row, then figure cells row by row, then their outlines.
        std::vector<Expected> expected;
        int walls = 0;
        // Walls are collected in circles order, which is row by row. Twelve walls giving twelve
        // bars means each wall of this level has exactly one border side.
        for (const ExCircle& cell : engine.circles)
            if (cell.isBorder) {
                append(expected, wallShapes(cell));
                ++walls;
            }
        QCOMPARE(walls, 12);
        QCOMPARE(expected.size(), size_t(12));
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                append(expected, figureCellShapes(cellOf(engine, r, c)));
        // All outlines follow all fills, so each lens is outlined on top of both neighbours'
        // fills.
        if (grid)
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 3; ++c)
                    append(expected, frameShapes(cellOf(engine, r, c)));

        const auto shapes = record([&](QPainter& painter) { engine.DrawField(painter); });
        COMPARE_SHAPES(shapes, expected);
    }

    void holeBarsLieUnderTheFigure()
    {
        game_engine_class engine;
        // A hole at (2, 2) inside a 3 x 3 figure.
        QTemporaryDir dir;
        const QString path = writeLevelFile(dir, QStringLiteral("holed.map"), levelBytes("3,3", "1,2,3,4,11,5,6,7,8"));
        QVERIFY(engine.LoadPuzzleLevel(path));
        engine.InitPuzzleLevel();
        engine.gameType = 2;
        const ExCircle& hole = cellOf(engine, 2, 2);
        std::vector<Expected> expected;
        for (const ExCircle& cell : engine.circles)
            if (cell.isBorder)
                append(expected, wallShapes(cell));
        // The hole's bars come in the wall pass, before any figure cell, and the hole itself is
        // skipped among the figure cells.
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                if (r != 2 || c != 2)
                    append(expected, figureCellShapes(cellOf(engine, r, c)));
        const auto shapes = record([&](QPainter& painter) { engine.DrawField(painter); });
        COMPARE_SHAPES(shapes, expected);
        QCOMPARE(wallShapes(hole).size(), size_t(4));
        // The figure cell above the hole paints its lower outer half-lens black over the hole's bar.
        const Expected aboveHole = figureCellShapes(cellOf(engine, 1, 2))[7];
        QCOMPARE(aboveHole.color, QColor(Qt::black));
    }

    void blockRedraw_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("ncols");
        QTest::addColumn<int>("nrows");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QList<QPoint>>("cells");  // (column, row) of the figure cells drawn, in order
        // In these rows the block starts one before the given row and column and spans ncols
        // columns by nrows rows, clipped to figure cells 1 to 3. For example, row 1, column 1 over
        // 3 by 3 leaves columns and rows 1 to 2. Row 3, column 2 with 2 columns and 1 row leaves
        // columns 1 to 2 of row 2. No row expects wall bars, even next to the walls.
        const QList<QPoint> topLeft = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
        QTest::newRow("corner block") << 1 << 1 << 3 << 3 << 0 << topLeft;
        QTest::newRow("corner block with grid") << 1 << 1 << 3 << 3 << 1 << topLeft;
        QTest::newRow("middle block") << 2 << 2 << 3 << 3 << 0
                                      << QList<QPoint>{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
        QTest::newRow("columns before rows") << 3 << 2 << 2 << 1 << 0 << QList<QPoint>{{1, 2}, {2, 2}};
        // A zero or negative count draws nothing, not even outlines with the grid on.
        QTest::newRow("no columns") << 2 << 2 << 0 << 3 << 1 << QList<QPoint>{};
        QTest::newRow("negative rows") << 2 << 2 << 3 << -1 << 1 << QList<QPoint>{};
    }

    void blockRedraw()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, ncols);
        QFETCH(int, nrows);
        QFETCH(int, grid);
        QFETCH(QList<QPoint>, cells);
        settings_file::drawGrid = grid;
        game_engine_class engine;
        setUpClassic(engine, 1);
        // The rotation is at the block's own row and column, so the redrawn cells hold moved
        // colours.
        engine.RotateCounterClockwise(row, col);

        std::vector<Expected> expected;
        for (QPoint cell : cells)
            append(expected, figureCellShapes(cellOf(engine, cell.y(), cell.x())));
        if (grid)
            for (QPoint cell : cells)
                append(expected, frameShapes(cellOf(engine, cell.y(), cell.x())));
        const auto shapes = record([&](QPainter& painter) { engine.DrawFieldFrom(painter, row, col, ncols, nrows); });
        COMPARE_SHAPES(shapes, expected);
    }

    void renderedClassicBoard()
    {
        game_engine_class engine;
        setUpClassic(engine, 1);
        // Cell (2, 2) turned clockwise: the lens on its left moves to its top, carrying the orange
        // arm of (2, 1) into the lower edge of (1, 2); cell (1, 1) turned clockwise carries the
        // top wall's black into the left edge of (1, 2).
        engine.RotateClockwise(2, 2);
        engine.RotateClockwise(1, 1);
        const QImage image = renderBoard(engine);
        // 260 is three 60-pixel squares plus a 40-pixel margin on each side, matching the square
        // origins at 40 used by the centre checks below.
        QCOMPARE(image.size(), QSize(260, 260));
        const auto at = [&](int x, int y) { return image.pixelColor(x, y); };

        // Centres of the nine squares.
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                QCOMPARE(at(40 + (c - 1) * 60 + 30, 40 + (r - 1) * 60 + 30), fst10_colors[(r - 1) * 3 + (c - 1)]);
        // The black frame: bars in the margin and closed at all four corners.
        for (const QPoint p : {QPoint(130, 25), QPoint(25, 130), QPoint(235, 130), QPoint(130, 235), QPoint(25, 25),
                               QPoint(235, 25), QPoint(25, 235), QPoint(235, 235), QPoint(12, 12), QPoint(247, 247)})
            QCOMPARE(at(p.x(), p.y()), QColor(Qt::black));
        // Outside the bars the background stays.
        QCOMPARE(at(5, 130), QColor(Qt::white));
        QCOMPARE(at(130, 254), QColor(Qt::white));
        // The lens over the edge between (1, 2) and (2, 2): orange on the upper side, yellow below.
        QCOMPARE(at(130, 95), fst10_colors[3]);
        QCOMPARE(at(130, 105), fst10_colors[4]);
        // The lens over the edge between (1, 1) and (1, 2): red inside (1, 1), black inside (1, 2).
        QCOMPARE(at(96, 70), fst10_colors[0]);
        QCOMPARE(at(104, 70), QColor(Qt::black));
        // Where no turn reached, each half-lens keeps its own square's colour.
        QCOMPARE(at(190, 155), fst10_colors[5]);
        QCOMPARE(at(190, 165), fst10_colors[8]);
    }

    void gridOutlinesAreFaint()
    {
        settings_file::drawGrid = 1;
        game_engine_class engine;
        setUpClassic(engine, 1);
        const QImage image = renderBoard(engine);
        // The outline of the lens over the (1, 1) | (1, 2) edge crosses its middle row near x 88 and 112.
        const QColor red = fst10_colors[0];
        bool tinted = false;
        for (int x = 84; x <= 92; ++x) {
            const QColor pixel = image.pixelColor(x, 70);
            // A pixel that differs from the fill but keeps red above 150 shows a translucent
            // stroke blended into the red, not an opaque dark line.
            tinted = tinted || (pixel != red && pixel.red() > 150 && pixel.green() > 15);
        }
        QVERIFY(tinted);
        // The same engine is rendered again with the grid off: the scanned pixels are then the
        // pure fill, so the tint comes only from the outlines.
        settings_file::drawGrid = 0;
        const QImage plain = renderBoard(engine);
        for (int x = 84; x <= 92; ++x)
            QCOMPARE(plain.pixelColor(x, 70), red);
    }
};

// QTEST_MAIN supplies main, which runs every private slot. Because the Q_OBJECT class lives in
// this .cpp, its moc output has to be included here.
QTEST_MAIN(EngineDrawingTest)
#include "tst_engine_drawing.moc"
