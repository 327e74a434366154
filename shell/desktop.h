// Placing the game's top-level windows in the middle of the whole desktop.
#pragma once

#include <QPoint>
#include <QSize>

// Top-left point that centres a window of the given size on the virtual desktop.
QPoint desktopCentre(const QSize& windowSize);
