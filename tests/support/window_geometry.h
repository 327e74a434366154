// Where the tests expect the game's top-level windows to stand on the desktop.
#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>

// Frame corner of a window of this size centred on the whole virtual desktop; halves truncate toward zero.
inline QPoint centredOnDesktop(const QSize& size)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    return QPoint((desktop.width() - size.width()) / 2, (desktop.height() - size.height()) / 2);
}
