// One cell of the board: its square, its circle, its colours and its wall bars.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

class ExCircle {
public:
    ExCircle();

    void SetBlockSize(int bs);
    void SetGeneralColor(const QColor& c);
    bool IsAllColorsSet() const;

    void DrawCircle(QPainter& painter);
    void DrawCircleFrame(QPainter& painter);

    int x = 0;
    int y = 0;
    int diameter;
    int blockSize;
    bool isBorder = false;
    bool borderUp = false;
    bool borderLeft = false;
    bool borderDown = false;
    bool borderRight = false;
    QColor generalColor;
    QColor ring0[4];  // own arms: up, right, down, left
    QColor ring1[4];  // the neighbours' arms facing this cell: up, right, down, left
    int rotation = 0;

private:
    void FillCenter(QPainter& painter);
    void DrawRing0(QPainter& painter);
    void DrawRing1(QPainter& painter);
    int intGetClidx(const int& i) const;

    void DrawFillHalfUp(QPainter& painter, const int& px, const int& py);
    void DrawFillHalfRight(QPainter& painter, const int& px, const int& py);
    void DrawFillHalfDown(QPainter& painter, const int& px, const int& py);
    void DrawFillHalfLeft(QPainter& painter, const int& px, const int& py);

    void DrawHalfUp(QPainter& painter);
    void DrawHalfRight(QPainter& painter);
    void DrawHalfDown(QPainter& painter);
    void DrawHalfLeft(QPainter& painter);

    void DrawUp(QPainter& painter);
    void DrawRight(QPainter& painter);
    void DrawDown(QPainter& painter);
    void DrawLeft(QPainter& painter);

    // The circle of the square whose top-left corner is (px, py).
    QRectF CircleRect(int px, int py) const;
    void DrawFillHalf(QPainter& painter, int px, int py, int startAngle);
    void DrawHalf(QPainter& painter, int px, int py, int startAngle);
};
