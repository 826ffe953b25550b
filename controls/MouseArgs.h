#pragma once
// The mouse and key arguments the controls' events carry, in the classic form the hosts were
// written against: Button 1 left, 2 right, 4 middle; Shift 1 shift, 2 control, 4 alt.

#include <QMouseEvent>

namespace ctl {

inline int buttonCode(Qt::MouseButtons b)
{
    int code = 0;
    if (b & Qt::LeftButton)
        code |= 1;
    if (b & Qt::RightButton)
        code |= 2;
    if (b & Qt::MiddleButton)
        code |= 4;
    return code;
}

inline int shiftCode(Qt::KeyboardModifiers m)
{
    int code = 0;
    if (m & Qt::ShiftModifier)
        code |= 1;
    if (m & Qt::ControlModifier)
        code |= 2;
    if (m & Qt::AltModifier)
        code |= 4;
    return code;
}

// A press or release names the button that changed; a move names the buttons held.
inline int pressButton(const QMouseEvent *e) { return buttonCode(e->button()); }
inline int moveButtons(const QMouseEvent *e) { return buttonCode(e->buttons()); }

// The classic hover rule: the edges count as inside (0 <= x <= width).
inline bool insideInclusive(QPointF p, QSizeF size)
{
    return p.x() >= 0 && p.y() >= 0 && p.x() <= size.width() && p.y() <= size.height();
}

// Key codes in the classic numbering (letters and digits as their capitals' codes, Enter 13,
// Escape 27, arrows 37 to 40, Delete 46, F1 112 ...); other keys pass Qt's low 16 bits.
int keyCode(int qtKey);

} // namespace ctl
