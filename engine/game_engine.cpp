// The board: level map reading, set-up, turns, shuffle, win test and board drawing.
#include "engine/game_engine.h"

#include "engine/colors.h"
#include "store/report.h"
#include "store/utils.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>

namespace {

// Directions in the order up, right, down, left, as rows and columns of the sub-cell map.
constexpr int directionRow[4] = {-1, 0, 1, 0};
constexpr int directionCol[4] = {0, 1, 0, -1};

const QColor& EmptyColor()
{
    return fst10_colors[emptyColorIndex];
}

}  // namespace

int randint(int n)
{
    return std::abs(rand()) % n + 1;
}

game_engine_class::game_engine_class() = default;

bool game_engine_class::LoadPuzzleLevel(const QString& path)
{
    if (!QFile::exists(path)) {
        report::critical(QStringLiteral("Torvi"), QStringLiteral(" file ") + path + QStringLiteral("\n\n not exists"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > maxLevelFileBytes)
        return false;

    QTextStream in(&file);
    in.readLine();
    in.readLine();
    const QString sizeLine = in.readLine();
    const QString cellLine = in.readLine();
    if (sizeLine.isNull() || cellLine.isNull())
        return false;

    const QStringList sizes = sizeLine.split(u',', Qt::KeepEmptyParts);
    if (sizes.size() < 2)
        return false;
    const int width = sizes[0].toInt();
    const int height = sizes[1].toInt();
    if (width < 1 || height < 1 || width > maxLevelSide || height > maxLevelSide)
        return false;

    const QStringList fields = cellLine.split(u',', Qt::KeepEmptyParts);
    if (fields.size() < width * height)
        return false;

    // Built aside, so that a file rejected half-way leaves the current board alone.
    const int newFieldWidth = width + 2;
    const int newMapWidth = 3 * newFieldWidth;
    const int newMapHeight = 3 * (height + 2);
    std::vector<int> newMap(static_cast<size_t>(newMapWidth) * newMapHeight, emptyColorIndex);
    bool hasFigureCell = false;
    for (int r = 1; r <= height; ++r) {
        for (int c = 1; c <= width; ++c) {
            const int value = fields[(r - 1) * width + (c - 1)].toInt();
            if (value < 0 || value > emptyColorIndex)
                return false;
            hasFigureCell = hasFigureCell || value != emptyColorIndex;
            const int centre = (3 * r + 1) * newMapWidth + 3 * c + 1;
            newMap[centre] = value;
            newMap[centre - 1] = value;
            newMap[centre + 1] = value;
            newMap[centre - newMapWidth] = value;
            newMap[centre + newMapWidth] = value;
        }
    }
    if (!hasFigureCell)
        return false;

    fieldWidth = newFieldWidth;
    fieldHeight = height + 2;
    mapWidth = newMapWidth;
    mapHeight = newMapHeight;
    levelMap = std::move(newMap);
    return true;
}

void game_engine_class::InitPuzzleLevel()
{
    // Until a level has been loaded there is no board to build.
    if (levelMap.empty())
        return;
    circles.assign(static_cast<size_t>(fieldWidth) * fieldHeight, ExCircle());
    Recalc_coords();
    for (ExCircle& cell : circles) {
        cell.rotation = 0;
        cell.SetGeneralColor(EmptyColor());
    }
    for (int r = 1; r <= fieldHeight - 2; ++r)
        for (int c = 1; c <= fieldWidth - 2; ++c)
            CellAt(r, c).SetGeneralColor(fst10_colors[MapAt(3 * r + 1, 3 * c + 1)]);
    PlaceWalls();
    RefreshColors(0, fieldHeight - 1, 0, fieldWidth - 1);
}

void game_engine_class::PlaceWalls()
{
    for (int r = 1; r <= fieldHeight - 2; ++r) {
        for (int c = 1; c <= fieldWidth - 2; ++c) {
            if (!IsFigureCell(CellAt(r, c)))
                continue;
            for (int d = 0; d < 4; ++d) {
                ExCircle& neighbour = CellAt(r + directionRow[d], c + directionCol[d]);
                if (neighbour.generalColor != EmptyColor())
                    continue;
                neighbour.isBorder = true;
                // The neighbour's bar lies on its side that touches this cell.
                switch (d) {
                case 0: neighbour.borderDown = true; break;
                case 1: neighbour.borderLeft = true; break;
                case 2: neighbour.borderUp = true; break;
                case 3: neighbour.borderRight = true; break;
                }
                MapAt(3 * r + 1 + 2 * directionRow[d], 3 * c + 1 + 2 * directionCol[d]) = wallColorIndex;
            }
        }
    }
}

void game_engine_class::RefreshColors(int firstRow, int lastRow, int firstCol, int lastCol)
{
    const int rowFrom = std::max(firstRow, 0);
    const int rowTo = std::min(lastRow, fieldHeight - 1);
    const int colFrom = std::max(firstCol, 0);
    const int colTo = std::min(lastCol, fieldWidth - 1);
    for (int r = rowFrom; r <= rowTo; ++r) {
        for (int c = colFrom; c <= colTo; ++c) {
            ExCircle& cell = CellAt(r, c);
            for (int d = 0; d < 4; ++d)
                cell.ring0[d] = fst10_colors[MapAt(3 * r + 1 + directionRow[d], 3 * c + 1 + directionCol[d])];
        }
    }
    // The edge ring is never drawn, so its outer half-lenses are left as they are.
    for (int r = std::max(rowFrom, 1); r <= std::min(rowTo, fieldHeight - 2); ++r) {
        for (int c = std::max(colFrom, 1); c <= std::min(colTo, fieldWidth - 2); ++c) {
            ExCircle& cell = CellAt(r, c);
            for (int d = 0; d < 4; ++d)
                cell.ring1[d] = fst10_colors[MapAt(3 * r + 1 + 2 * directionRow[d], 3 * c + 1 + 2 * directionCol[d])];
        }
    }
}

void game_engine_class::CalcDv()
{
    blockSize = circles[0].blockSize;
    dv = blockSize / 2 + 10;
}

void game_engine_class::Recalc_coords()
{
    CalcDv();
    for (int r = 0; r < fieldHeight; ++r) {
        for (int c = 0; c < fieldWidth; ++c) {
            ExCircle& cell = CellAt(r, c);
            cell.x = (c - 1) * cell.blockSize + dv;
            cell.y = (r - 1) * cell.blockSize + dv;
        }
    }
}

void game_engine_class::SetNewBlockSize(int bs)
{
    blockSize = bs;
    for (ExCircle& cell : circles)
        cell.SetBlockSize(bs);
}

bool game_engine_class::IsTransparentBox(int row, int col) const
{
    return MapAt(3 * row + 1, 3 * col + 1) == emptyColorIndex;
}

void game_engine_class::CopyGFData(std::vector<QColor>& colors, int& width, int& height) const
{
    width = fieldWidth - 2;
    height = fieldHeight - 2;
    colors.resize(static_cast<size_t>(width) * height);
    for (int r = 1; r <= height; ++r)
        for (int c = 1; c <= width; ++c)
            colors[(r - 1) * width + (c - 1)] = CellAt(r, c).generalColor;
}

bool game_engine_class::IsFigureCell(const ExCircle& cell) const
{
    return cell.generalColor != EmptyColor();
}

void game_engine_class::RotateClockwise(int row, int col)
{
    Rotate(row, col, true);
}

void game_engine_class::RotateCounterClockwise(int row, int col)
{
    Rotate(row, col, false);
}

void game_engine_class::Rotate(int row, int col, bool clockwise)
{
    const int R = 3 * row + 1;
    const int C = 3 * col + 1;
    // All four lenses are read before any is written, so they move at once.
    int inner[4];
    int outer[4];
    for (int d = 0; d < 4; ++d) {
        inner[d] = MapAt(R + directionRow[d], C + directionCol[d]);
        outer[d] = MapAt(R + 2 * directionRow[d], C + 2 * directionCol[d]);
    }
    // Clockwise on screen each side takes the lens of the side before it (up takes left).
    const int shift = clockwise ? 3 : 1;
    for (int d = 0; d < 4; ++d) {
        const int from = (d + shift) % 4;
        MapAt(R + directionRow[d], C + directionCol[d]) = inner[from];
        MapAt(R + 2 * directionRow[d], C + 2 * directionCol[d]) = outer[from];
    }
    // Only the turned cell and its four neighbours see a changed map entry.
    RefreshColors(row - 1, row + 1, col - 1, col + 1);
}

void game_engine_class::Mix()
{
    if (gameType == 1)
        MixClassic();
    else if (gameType == 2)
        MixPuzzle();
}

void game_engine_class::MixClassic()
{
    // The classic draws rows and columns 1 to 3; a smaller board would be turned outside its map.
    if (fieldWidth - 2 < 3 || fieldHeight - 2 < 3)
        return;
    // Six turns per game level; clamping first keeps a damaged level from overflowing or running for hours.
    const auto turns = [] { return std::clamp(settings_file::Gl, 0, maxClassicShuffleLevel) * 6; };
    for (int k = 0; k < turns(); ++k) {
        const int direction = randint(2);
        const int row = randint(3);
        const int col = randint(3);
        if (direction == 1)
            RotateClockwise(row, col);
        else
            RotateCounterClockwise(row, col);
    }
}

void game_engine_class::MixPuzzle()
{
    const int levelWidth = fieldWidth - 2;
    const int levelHeight = fieldHeight - 2;
    // The search below would never end on a board without figure cells (or without any cell).
    bool hasFigureCell = false;
    for (int r = 1; r <= levelHeight && !hasFigureCell; ++r)
        for (int c = 1; c <= levelWidth && !hasFigureCell; ++c)
            hasFigureCell = !IsTransparentBox(r, c);
    if (!hasFigureCell)
        return;

    int row = 0;
    int col = 0;
    while (IsTransparentBox(row, col)) {
        row = randint(levelHeight);
        col = randint(levelWidth);
    }
    if (randint(2) == 1)
        RotateClockwise(row, col);
    else
        RotateCounterClockwise(row, col);
}

bool game_engine_class::CheckWin() const
{
    bool solved = true;
    for (int r = 1; r <= fieldHeight - 2; ++r) {
        for (int c = 1; c <= fieldWidth - 2; ++c) {
            const ExCircle& cell = CellAt(r, c);
            if (IsFigureCell(cell) && !cell.IsAllColorsSet())
                solved = false;
        }
    }
    return solved;
}

void game_engine_class::DrawField(QPainter& painter)
{
    if (gameType != 1 && gameType != 2)
        return;
    // Walls first, so that the figure's outer half-lenses lie on top of the bars.
    for (ExCircle& cell : circles)
        if (cell.isBorder && !IsFigureCell(cell))
            cell.DrawCircle(painter);
    // Then the whole board as one block; the edge ring holds no figure cell to draw or outline.
    DrawFieldFrom(painter, 1, 1, fieldWidth, fieldHeight);
}

void game_engine_class::DrawFieldFrom(QPainter& painter, int row, int col, int ncols, int nrows)
{
    if (gameType != 1 && gameType != 2)
        return;
    const auto eachFigureCell = [&](auto draw) {
        for (int r = row - 1; r <= row + nrows - 2; ++r)
            for (int c = col - 1; c <= col + ncols - 2; ++c)
                if (ExCircle& cell = CellAt(r, c); IsFigureCell(cell))
                    draw(cell);
    };
    eachFigureCell([&](ExCircle& cell) { cell.DrawCircle(painter); });
    // The outlines go over every colour of the block.
    if (settings_file::drawGrid != 0)
        eachFigureCell([&](ExCircle& cell) { cell.DrawCircleFrame(painter); });
}
