// One cell of the board: its square, its circle, its colours and its wall bars.
#pragma once

#include <QColor>

class QPainter;

class ExCircle {
public:
    ExCircle();

    void SetBlockSize(int bs);
    void SetGeneralColor(const QColor& c);
    bool IsAllColorsSet() const;

    void DrawCircle(QPainter& painter);
    void DrawCircleFrame(QPainter& painter);

    int x;
    int y;
    int diameter;
    int blockSize;
    bool isBorder;
    bool borderUp;
    bool borderLeft;
    bool borderDown;
    bool borderRight;
    QColor generalColor;
    QColor ring0[4];
    QColor ring1[4];
    int rotation;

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
};
