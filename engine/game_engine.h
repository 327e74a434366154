// The board: cells of a level with their sub-cell colour map, turns, shuffle, win test and drawing.
#pragma once

#include "engine/excircle.h"

#include <QColor>
#include <QString>
#include <vector>

class QPainter;

// A pseudo-random number from 1 to n, drawn from the C library generator.
int randint(int n);

class game_engine_class {
public:
    game_engine_class();

    // Reads a level map into the sizes and the sub-cell map. Returns false, leaving the engine
    // unchanged, when the file is missing (after telling the player), unreadable or unusable.
    bool LoadPuzzleLevel(const QString& path);
    // Builds the cells of the loaded level; does nothing before a level has been loaded.
    void InitPuzzleLevel();

    void CalcDv();
    void Recalc_coords();
    void SetNewBlockSize(int bs);
    bool IsTransparentBox(int row, int col) const;
    void CopyGFData(std::vector<QColor>& colors, int& width, int& height) const;

    void RotateClockwise(int row, int col);
    void RotateCounterClockwise(int row, int col);
    void Mix();
    bool CheckWin() const;

    void DrawField(QPainter& painter);
    void DrawFieldFrom(QPainter& painter, int row, int col, int ncols, int nrows);

    // Largest level width or height accepted from a map file.
    static constexpr int maxLevelSide = 64;
    // Highest game level whose classic shuffle is honoured in full; higher levels shuffle as this one.
    static constexpr int maxClassicShuffleLevel = 100;
    // Larger map files are not level maps: the largest level needs a few kilobytes.
    static constexpr qint64 maxLevelFileBytes = 1 << 20;

    int fieldWidth = 0;
    int fieldHeight = 0;
    int mapWidth = 0;
    int mapHeight = 0;
    bool gameRunning = false;
    int gameType = 0;
    int dv = 0;
    int blockSize = 0;
    std::vector<ExCircle> circles;
    std::vector<int> levelMap;

private:
    int& MapAt(int mapRow, int mapCol) { return levelMap[mapRow * mapWidth + mapCol]; }
    int MapAt(int mapRow, int mapCol) const { return levelMap[mapRow * mapWidth + mapCol]; }
    ExCircle& CellAt(int row, int col) { return circles[row * fieldWidth + col]; }
    const ExCircle& CellAt(int row, int col) const { return circles[row * fieldWidth + col]; }
    bool IsFigureCell(const ExCircle& cell) const;

    void PlaceWalls();
    // Copies the map's colours into the cells of rows firstRow..lastRow, columns firstCol..lastCol.
    void RefreshColors(int firstRow, int lastRow, int firstCol, int lastCol);
    void Rotate(int row, int col, bool clockwise);
    void MixClassic();
    void MixPuzzle();
};
