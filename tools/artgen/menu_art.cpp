// The main-menu picture: a stained-glass mosaic, the game's name and the two menu entries.
#include "art.h"

#include <QFont>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

namespace {

QString letteringFamily;

constexpr int menuSide = 400;
// Hot zones of the menu entries and the pieces cut out as highlights.
const QRect classicPiece(20, 20, 140, 80);
const QRect puzzlePiece(170, 300, 225, 45);
// Plaques of the two entries, well inside their hot zones so the highlight pieces hold them whole.
const QRectF classicPlaque(26, 34, 126, 46);
const QRectF puzzlePlaque(186, 304, 194, 37);

const QColor labelInk(255, 244, 214);
const QColor classicHighlightInk(232, 30, 24);
const QColor puzzleHighlightInk(40, 205, 60);
const QColor leadColour(22, 28, 44);

// A tiny linear congruential generator: the same sequence on every compiler and library.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state(seed) {}
    double next()  // in [0, 1)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint32_t state;
};

struct GlassCell {
    QPointF site;
    QPolygonF outline;
    QColor colour;
};

// Keeps the part of a convex polygon that lies closer to `own` than to `other`.
QPolygonF clipToNearer(const QPolygonF& polygon, QPointF own, QPointF other)
{
    const QPointF normal = other - own;
    const QPointF middle = (own + other) / 2;
    auto side = [&](QPointF p) { return QPointF::dotProduct(p - middle, normal); };

    QPolygonF kept;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % polygon.size()];
        const double sa = side(a);
        const double sb = side(b);
        if (sa <= 0)
            kept << a;
        if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0))
            kept << a + (b - a) * (sa / (sa - sb));
    }
    return kept;
}

QColor glassColour(QPointF site, Lcg& random)
{
    // An orange band runs from the bottom left to the top right; a few orange cells stray outside it.
    const double bandDistance = std::abs(site.y() - (menuSide - site.x()) * 0.95 - 10) / std::sqrt(2.0);
    const bool orange = bandDistance < 48 + random.between(-12, 12) || random.next() < 0.1;
    if (orange)
        return QColor::fromHsv(int(random.between(18, 36)), int(random.between(200, 245)),
                               int(random.between(215, 252)));
    return QColor::fromHsv(int(random.between(198, 222)), int(random.between(150, 225)),
                           int(random.between(120, 215)));
}

std::vector<GlassCell> mosaicCells()
{
    Lcg random(20240611u);
    constexpr double step = 48;
    std::vector<GlassCell> cells;
    for (int row = -1; row <= 9; ++row)
        for (int column = -1; column <= 9; ++column) {
            const QPointF site(column * step + step / 2 + random.between(-17, 17),
                               row * step + step / 2 + random.between(-17, 17));
            cells.push_back({site, {}, {}});
        }
    for (GlassCell& cell : cells)
        cell.colour = glassColour(cell.site, random);

    const QPolygonF frame(QRectF(-80, -80, menuSide + 160, menuSide + 160));
    for (GlassCell& cell : cells) {
        cell.outline = frame;
        for (const GlassCell& other : cells)
            if (&other != &cell)
                cell.outline = clipToNearer(cell.outline, cell.site, other.site);
    }
    return cells;
}

void paintMosaic(QPainter& p)
{
    const std::vector<GlassCell> cells = mosaicCells();
    for (const GlassCell& cell : cells) {
        // Light gathers at the middle of each pane.
        QRadialGradient glow(cell.site, 42);
        glow.setColorAt(0, cell.colour.lighter(135));
        glow.setColorAt(1, cell.colour.darker(112));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawPolygon(cell.outline);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(leadColour, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const GlassCell& cell : cells)
        p.drawPolygon(cell.outline);
}

// A light panel behind the greeting and the hint line that the game writes in black.
void paintGreetingPanel(QPainter& p)
{
    const QRectF panel(164, 24, 232, 92);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(panel.translated(2, 3), 12, 12);
    QLinearGradient light(panel.topLeft(), panel.bottomLeft());
    light.setColorAt(0, QColor(255, 255, 255, 238));
    light.setColorAt(1, QColor(240, 246, 255, 226));
    p.setBrush(light);
    p.setPen(QPen(QColor(255, 214, 150), 1.5));
    p.drawRoundedRect(panel, 12, 12);
}

QFont letteringFont(int pixelSize)
{
    QFont font(letteringFamily);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// Outline of `text` in the lettering face, centred on `centre`.
QPainterPath letteringPath(const QString& text, int pixelSize, QPointF centre)
{
    QPainterPath path;
    path.addText(0, 0, letteringFont(pixelSize), text);
    return path.translated(centre - path.boundingRect().center());
}

void paintTitle(QPainter& p)
{
    const QPainterPath title = letteringPath("Torvi", 100, QPointF(200, 206));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawPath(title.translated(4, 5));
    p.setPen(QPen(QColor(16, 30, 62), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(title);
    const QRectF box = title.boundingRect();
    QLinearGradient gold(box.topLeft(), box.bottomLeft());
    gold.setColorAt(0, QColor(255, 255, 255));
    gold.setColorAt(0.55, QColor(255, 236, 180));
    gold.setColorAt(1, QColor(255, 178, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(title);
}

// A menu entry: a dark glass plaque with the label in `ink`, outlined and shadowed.
void paintEntry(QPainter& p, const QRectF& plaque, const QString& text, QColor ink)
{
    p.setPen(QPen(QColor(255, 200, 120, 200), 1.5));
    p.setBrush(QColor(14, 22, 44, 185));
    p.drawRoundedRect(plaque, 9, 9);

    const QPainterPath label = letteringPath(text, 27, plaque.center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawPath(label.translated(2, 2));
    p.setPen(QPen(QColor(8, 12, 24), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(label);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(label);
}

// The whole menu; the highlights are cut from versions with another label colour,
// so they line up with the plain picture pixel for pixel.
QImage menuWithInks(QColor classicInk, QColor puzzleInk)
{
    QImage image = canvas(menuSide, menuSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintMosaic(p);
    paintGreetingPanel(p);
    paintTitle(p);
    paintEntry(p, classicPlaque, "Classic", classicInk);
    paintEntry(p, puzzlePlaque, "Puzzle", puzzleInk);
    return image;
}

}  // namespace

bool loadLetteringFont(const QString& fontFile)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        return false;
    letteringFamily = QFontDatabase::applicationFontFamilies(id).value(0);
    return !letteringFamily.isEmpty();
}

QImage menuPicture()
{
    return menuWithInks(labelInk, labelInk);
}

QImage classicHighlight()
{
    return menuWithInks(classicHighlightInk, labelInk).copy(classicPiece);
}

QImage puzzleHighlight()
{
    return menuWithInks(labelInk, puzzleHighlightInk).copy(puzzlePiece);
}

}  // namespace art
