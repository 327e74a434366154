// The preview window: the current level's solved figure, one 20-pixel square per cell.
#include "shell/spicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int squareSide = 20;
}

SPicture::SPicture(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog);
    setWindowIcon(QIcon(QStringLiteral(":/images/preview.png")));
}

void SPicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(event->rect(), Qt::white);
    if (!gfReady)
        return;
    // The members are filled together, but never trust them to read past the colours held.
    const size_t cells = static_cast<size_t>(std::max(gfWidth, 0)) * static_cast<size_t>(std::max(gfHeight, 0));
    if (cells > gfColors.size())
        return;
    for (int r = 0; r < gfHeight; ++r) {
        for (int c = 0; c < gfWidth; ++c) {
            // Filled, not outlined: an antialiased outline would spread half a pixel past the square.
            painter.fillRect(QRect(squareSide * c, squareSide * r, squareSide, squareSide),
                             gfColors[static_cast<size_t>(r * gfWidth + c)]);
        }
    }
}
