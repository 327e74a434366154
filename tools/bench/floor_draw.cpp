// The drawing floor: the board's rectangles, chords and arcs, and the paint's copy and panel, drawn by a bare
// QPainter loop into pictures of the game's sizes; the game's drawing is measured against these figures.
// Run: torvi_floor_draw -median 9   (same rows and test names as torvi_bench_board)
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QtTest>
#include <cmath>
#include <vector>

namespace {

// Height of the time panel under the board: it is part of area's height but is left out of the
// board fill in fullRedraw.
constexpr int panelHeight = 70;
// Every arc and chord spans 1440 sixteenths of a degree, a quarter circle.
constexpr int span = 1440;
// Start angles of the quarter arcs (sixteenths of a degree).
constexpr int up = 720;
// 5040 is 315 degrees, so with the span the arc wraps round to 45, centred on three o'clock; up
// (45 to 135) is centred on twelve, left on nine and down on six.
constexpr int right = 5040;
constexpr int down = 3600;
constexpr int left = 2160;

// A level's figure cells on a board with an empty ring around it, and the sizes the game fits it to.
struct Board {
    // Width and height count one ring cell on each side, so a 16 x 11 level gives 18 x 13.
    int width = 0;   // with the ring
    int height = 0;  // with the ring
    std::vector<int> values;  // 11: empty
    int block = 60;
    int margin = 0;
    QSize area;

    // Anything outside the ringed board counts as empty, so drawWalls can ask about the neighbours
    // of ring cells.
    bool figure(int r, int c) const
    {
        return r >= 0 && c >= 0 && r < height && c < width && values[r * width + c] != 11;
    }
    // Ring cell 1 maps to margin: with block 60 and margin 40, cell (1,1) starts at (40,40) and
    // ring cell (0,0) at (-20,-20), partly off the picture.
    QPoint corner(int r, int c) const { return QPoint((c - 1) * block + margin, (r - 1) * block + margin); }
};

Board loadBoard(const QString& path)
{
    Board board;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return board;
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QList<QByteArray> size = lines.value(2).trimmed().split(',');
    const QList<QByteArray> cells = lines.value(3).trimmed().split(',');
    const int w = size.value(0).toInt();
    const int h = size.value(1).toInt();
    board.width = w + 2;
    board.height = h + 2;
    // Filled with 11 first, so the ring stays empty around the copied cells.
    board.values.assign(static_cast<size_t>(board.width) * board.height, 11);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            board.values[(r + 1) * board.width + c + 1] = cells.value(r * w + c).toInt();
    // The game's fitting: shrink the cells when the board would not fit on the desktop.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    board.margin = board.block / 2 + 10;
    // The test uses the ringed size: 18 x 60 + 80 = 1160 by 860 for the largest level; on a 1024 x
    // 768 desktop both divisions give 51, so block becomes 51 and margin 35.
    if (board.block * board.width + 2 * board.margin > desktop.width()
        || board.block * board.height + 2 * board.margin > desktop.height()) {
        board.block = std::min(desktop.width() / (board.width + 2), desktop.height() / (board.height + 2));
        board.margin = board.block / 2 + 10;
    }
    // The picture leaves out the ring but adds the panel: 16 x 60 + 80 = 1040 by 11 x 60 + 80 + 70
    // = 810 at full size.
    board.area = QSize(board.block * w + 2 * board.margin, board.block * h + 2 * board.margin + panelHeight);
    return board;
}

QColor cellColour(int value)
{
    // Hue steps of 32, so values 0 to 10 give hues 0 to 320.
    return QColor::fromHsv(value * 32, 200, 220);
}

QRect circle(const Board& board, QPoint corner)
{
    // The circle through the cell's four corners: block 60 gives a diameter of 84 (84.85
    // truncated) and k 12, so the square starts 12 pixels up and left of the corner.
    const int diameter = static_cast<int>(std::sqrt(2.0 * board.block * board.block));
    const int k = (diameter - board.block) / 2;
    return QRect(corner.x() - k, corner.y() - k, diameter, diameter);
}

void solid(QPainter& painter, const QColor& colour)
{
    // A pen width of 0 is Qt's one-pixel cosmetic pen, in the fill colour, so the edges match the
    // fill.
    painter.setPen(QPen(colour, 0));
    painter.setBrush(colour);
}

// A figure cell: its square, the four arms that reach in from its neighbours' circles, its four outer half-lenses.
void drawCell(QPainter& painter, const Board& board, int r, int c)
{
    const int b = board.block;
    const QPoint p = board.corner(r, c);
    const QColor colour = cellColour(board.values[r * board.width + c]);
    solid(painter, colour);
    painter.drawRect(QRect(p.x(), p.y(), b, b));
    const QPoint arms[4] = {p - QPoint(0, b), p + QPoint(b, 0), p + QPoint(0, b), p - QPoint(b, 0)};
    // Each neighbour's circle is cut on the side facing this cell; a quarter arc's chord joins two
    // of that neighbour's corners, which is the shared edge, so the piece bulges into this cell.
    const int armAngles[4] = {down, left, up, right};
    for (int d = 0; d < 4; ++d) {
        solid(painter, colour);
        painter.drawChord(QRectF(circle(board, arms[d])), armAngles[d], span);
    }
    // The cell's own circle, cut toward each side: the chord is the cell's edge, so the piece
    // bulges into the neighbour.
    const int outerAngles[4] = {up, right, down, left};
    for (int d = 0; d < 4; ++d) {
        solid(painter, colour);
        painter.drawChord(QRectF(circle(board, p)), outerAngles[d], span);
    }
}

// The four lens outlines of a cell: its own quarter arcs and the facing arcs of its neighbours' circles.
void drawOutline(QPainter& painter, const Board& board, int r, int c)
{
    const int b = board.block;
    const QPoint p = board.corner(r, c);
    painter.setPen(QPen(QColor(100, 100, 100, 90), 0));
    painter.setBrush(Qt::NoBrush);
    const QPoint sides[4] = {p - QPoint(0, b), p + QPoint(b, 0), p + QPoint(0, b), p - QPoint(b, 0)};
    const int own[4] = {up, right, down, left};
    const int facing[4] = {down, left, up, right};
    for (int d = 0; d < 4; ++d) {
        painter.drawArc(QRectF(circle(board, p)), own[d], span);
        painter.drawArc(QRectF(circle(board, sides[d])), facing[d], span);
    }
}

void drawWalls(QPainter& painter, const Board& board)
{
    const int b = board.block;
    const int h = b / 2;
    solid(painter, Qt::black);
    // Runs over the ring too, so the board's outer border comes from ring cells next to figure
    // cells.
    for (int r = 0; r < board.height; ++r) {
        for (int c = 0; c < board.width; ++c) {
            if (board.figure(r, c))
                continue;
            const QPoint p = board.corner(r, c);
            // Half a cell high, in the lower half of this empty cell, reaching half a cell past it
            // to the left and right; the other three sides are the same bar turned.
            if (board.figure(r + 1, c))
                painter.drawRect(QRect(p.x() - h, p.y() + h, 2 * b, h));
            if (board.figure(r, c + 1))
                painter.drawRect(QRect(p.x(), p.y() - h, h, 2 * b));
            if (board.figure(r - 1, c))
                painter.drawRect(QRect(p.x() - h, p.y(), 2 * b, h));
            if (board.figure(r, c - 1))
                painter.drawRect(QRect(p.x() + h, p.y() - h, h, 2 * b));
        }
    }
}

void addLevelRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("puzzle");
    QTest::newRow("largest") << QStringLiteral(":/levels/levels5/24.map") << true;
    QTest::newRow("classic") << QStringLiteral(":/levels/classic.map") << false;
}

}  // namespace

class DrawFloor : public QObject {
    Q_OBJECT

    Board board;
    // prepare makes it a white board picture; partialRedraw draws on it, paint copies it and
    // fullRedraw replaces it on each run.
    QPixmap picture;

    void prepare()
    {
        QFETCH(QString, path);
        board = loadBoard(path);
        QVERIFY(board.width > 2);
        picture = QPixmap(board.area);
        picture.fill(Qt::white);
    }

private slots:
    void fullRedraw_data() { addLevelRows(); }
    void fullRedraw()
    {
        prepare();
        // Loaded once, so reading the texture file is not timed.
        const QBrush texture(QPixmap(QStringLiteral(":/images/fon/f1.png")));
        // Each run starts from a fresh pixmap and draws the walls, then the cells, then the
        // outlines, so later layers lie on top; the outline loop leaves out the ring itself.
        QBENCHMARK {
            picture = QPixmap(board.area);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(texture);
            painter.drawRect(0, 0, board.area.width(), board.area.height() - panelHeight);
            drawWalls(painter, board);
            for (int r = 0; r < board.height; ++r)
                for (int c = 0; c < board.width; ++c)
                    if (board.figure(r, c))
                        drawCell(painter, board, r, c);
            for (int r = 1; r < board.height - 1; ++r)
                for (int c = 1; c < board.width - 1; ++c)
                    if (board.figure(r, c))
                        drawOutline(painter, board, r, c);
        }
    }

    void partialRedraw_data() { addLevelRows(); }
    void partialRedraw()
    {
        prepare();
        // Middle of the ringed board: 13 x 18 gives row 6 and col 8; the timed part redraws the 3
        // x 3 block around it on the existing picture.
        const int row = (board.height - 1) / 2;
        const int col = (board.width - 1) / 2;
        QBENCHMARK {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            for (int r = row - 1; r <= row + 1; ++r)
                for (int c = col - 1; c <= col + 1; ++c)
                    if (board.figure(r, c))
                        drawCell(painter, board, r, c);
            for (int r = row - 1; r <= row + 1; ++r)
                for (int c = col - 1; c <= col + 1; ++c)
                    if (board.figure(r, c))
                        drawOutline(painter, board, r, c);
        }
    }

    void paint_data() { addLevelRows(); }
    void paint()
    {
        prepare();
        QFETCH(bool, puzzle);
        // A separate target, so picture stays the unchanged source of every run.
        QPixmap target(board.area);
        const QBrush panel(QPixmap(QStringLiteral(":/images/fon/f9.png")));
        const QFont font(QStringLiteral("Times"), 20);
        const int h = board.area.height();
        QBENCHMARK {
            QPainter painter(&target);
            painter.drawPixmap(0, 0, picture);
            painter.setBrush(panel);
            painter.drawRect(0, h - panelHeight, board.area.width(), panelHeight);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(Qt::white);
            painter.setFont(font);
            painter.drawText(QRect(10, h - panelHeight, 200, 50), Qt::AlignTop, QStringLiteral("Time: 12 "));
            if (puzzle)
                painter.drawText(QRect(10, h - panelHeight + 10, 400, 50), Qt::AlignBottom, QStringLiteral("Level: 5-24"));
        }
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DrawFloor floor;
    return QTest::qExec(&floor, argc, argv);
}

#include "floor_draw.moc"
