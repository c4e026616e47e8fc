// The dotted focus rectangle, drawn the same under every style: each other
// pixel of the frame in the inverse of the colour under it.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

inline void DrawFocusRect(QPainter& p, const QRect& r, const QColor& under)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QColor dot(255 - under.red(), 255 - under.green(), 255 - under.blue());
    for (int x = r.left(); x <= r.right(); x += 2) {
        p.fillRect(x, r.top(), 1, 1, dot);
        p.fillRect(x, r.bottom(), 1, 1, dot);
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        p.fillRect(r.left(), y, 1, 1, dot);
        p.fillRect(r.right(), y, 1, 1, dot);
    }
}
