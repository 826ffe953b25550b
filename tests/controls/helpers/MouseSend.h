#pragma once
// Sends one mouse event straight to a widget, with the held buttons given explicitly, so that
// drags and moves carry exactly the buttons a test means.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void sendMouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void pressAt(QWidget *w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b);
}

inline void releaseAt(QWidget *w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

inline void moveTo(QWidget *w, QPointF pos, Qt::MouseButtons held = Qt::NoButton)
{
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void clickAt(QWidget *w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    pressAt(w, pos, b);
    releaseAt(w, pos, b);
}
