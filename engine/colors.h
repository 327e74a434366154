// The board's colour table, indexed by the colour indices of a level map (0 to 11).
#pragma once

#include <QColor>
#include <array>

// 0 to 9 are figure colours; 10 is the black of figure cells and wall arms; 11 marks an empty cell.
inline const std::array<QColor, 12> fst10_colors = {
    QColor(Qt::red),         QColor(Qt::green),       QColor(192, 220, 192), QColor(255, 183, 111),
    QColor(Qt::yellow),      QColor(17, 122, 168),    QColor(14, 145, 11),   QColor(214, 27, 200),
    QColor(125, 125, 125),   QColor(Qt::black),       QColor(Qt::black),     QColor(1, 11, 111),
};

// Index of the colour that marks an empty cell.
inline constexpr int emptyColorIndex = 11;
// Index written into a wall's arm that faces the figure.
inline constexpr int wallColorIndex = 10;
