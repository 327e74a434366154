// Pointer events sent straight to a widget: the real pointer stays where it is, so no other widget
// lights up under it and no earlier test's pointer reaches this one.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

inline void sendMove(QWidget& widget, QPoint pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void sendPress(QWidget& widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, widget.mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}
