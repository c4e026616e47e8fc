// Small helpers of the dialog tests: real windows, pictures and colours.
#pragma once

#include "dialogs/controls/colorref.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QTest>
#include <QWidget>

// Shows a top-level window and gives it the keyboard.
inline void ShowActive(QWidget* w)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

inline QImage Picture(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of exactly this colour inside the rectangle.
inline int CountColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF))
                ++n;
    return n;
}

inline int CountRef(const QImage& image, const QRect& rect, COLORREF colour)
{
    return CountColour(image, rect, ColorRefToQColor(colour));
}

// Colours compared as 8-bit RGB.
inline QRgb Rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }
inline QRgb PixelAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Press, release, double click, release: what a double click delivers.
inline void DoubleClick(QWidget* w, const QPoint& at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Moves the real pointer, so the window system reports enter and leave.
inline void MoveMouse(QWidget* w, const QPoint& at)
{
    QCursor::setPos(w->mapToGlobal(at));
    QTest::qWait(30);
}
