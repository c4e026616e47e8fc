// What drawing code knows of the surface it draws on.
#pragma once

#include <QGuiApplication>
#include <QScreen>

enum class RenderTargetKind {
    GLWindow,   // the double-buffered OpenGL window
    Offscreen,  // the screen-sized off-screen framebuffer
    Export,     // a framebuffer made for one image export
};

struct RenderTarget {
    RenderTargetKind kind = RenderTargetKind::Offscreen;
    int width = 0;
    int height = 0;
    int dpiY = 96;  // vertical dots per inch; always the screen's

    bool isWindow() const { return kind == RenderTargetKind::GLWindow; }
};

// The screen's vertical logical resolution (96 when no screen is known).
inline int ScreenDpiY()
{
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}
