// Placing the game's top-level windows in the middle of the whole desktop.
#include "shell/desktop.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

QPoint desktopCentre(const QSize& windowSize)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    return QPoint((desktop.width() - windowSize.width()) / 2, (desktop.height() - windowSize.height()) / 2);
}
