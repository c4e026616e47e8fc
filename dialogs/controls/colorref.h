// COLORREF values (0x00BBGGRR) to and from Qt colours.
#pragma once

#include "kernel/types.h"

#include <QColor>

inline QColor ColorRefToQColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline COLORREF QColorToColorRef(const QColor& c)
{
    return COLORREF(c.red()) | COLORREF(c.green()) << 8 | COLORREF(c.blue()) << 16;
}
