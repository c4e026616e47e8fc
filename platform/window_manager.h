// What the window manager says of a top-level window, read from the X server
// itself. On another windowing system, or without a window manager that
// follows the desktop conventions, the answers say so and the callers keep
// the window as Qt places it.
#pragma once

#include <QImage>
#include <QMargins>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

// A window's rectangle fitted into a screen's available area: its size first,
// no larger than the area and no smaller than `least`, then its place, moved
// into the area as far as it goes, the top left corner (the title bar) last
// so that it stays in the area.
QRect FittedIntoArea(const QRect& rect, const QRect& area, const QSize& least = QSize());

// The same where window positions are known; elsewhere only the size is
// fitted and the rectangle keeps its place.
QRect FittedWherePositionsKnown(const QRect& rect, const QRect& area, const QSize& least = QSize());

// The largest window width or height Qt knows (QWIDGETSIZE_MAX).
inline constexpr int kMaxWindowExtent = (1 << 24) - 1;

// A window rectangle kept as its edges (in a construction file or the
// settings store, so any 32-bit numbers), bounded for arithmetic: its size is
// the true difference of the edges, none where they are in the wrong order,
// at most kMaxWindowExtent; its top left corner at most kMaxWindowExtent from
// the origin. A rectangle a screen can hold stays as it is.
QRect StoredWindowRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

// The frame's edges are no wider or higher than the outer size together.
bool FrameFits(const QMargins& frame, const QSize& outer);

// The windowing system tells a program where its windows are on the screen,
// so that screen positions (the pointer's, a window's) compare across
// windows. Not on Wayland: there each window knows only its own coordinates.
bool WindowPositionsKnown();

// The window manager of the window's screen tells the frames it puts around
// windows.
bool WindowFramesReported(const QWindow* window);

// The frame (title bar and borders) the window manager has put around the
// window, once it has said so; none without a window manager. A frame that
// cannot be true, as wide or as high as the screen, counts as no frame.
std::optional<QMargins> WindowFrameExtents(const QWindow* window);

// Before a window is first shown: the window manager is asked at once for
// the frame it will put around the window, and the answer is taken later,
// once the program has done other work meanwhile.
class FrameQuestion {
public:
    explicit FrameQuestion(QWindow* window);
    ~FrameQuestion();
    FrameQuestion(const FrameQuestion&) = delete;
    FrameQuestion& operator=(const FrameQuestion&) = delete;

    // The frame, waiting for it without spinning until waitMs after the
    // question; no frame without a window manager, none where no answer came
    // or it cannot be asked. A frame that cannot be true is no answer.
    std::optional<QMargins> Answer(int waitMs);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Where X shows a top-level window: its outer rectangle, frame included, and
// whether the window manager keeps it in the normal state (mapped on its
// screen, neither maximised, full screen nor minimised). None where X cannot
// say.
struct OuterPlace {
    QRect rect;
    bool normal = false;
    // Maximised both ways; in the normal state though shown nowhere on its
    // screen (`normal` is false then).
    bool maximised = false;
    bool offScreen = false;
};
std::optional<OuterPlace> WindowOuterPlace(const QWindow* window);

// Asks the window manager to maximise the window, also when it says it is
// maximised already: it then maximises it over the screen as it is now.
// False where it cannot be asked.
bool AskToMaximise(const QWindow* window);

// Asks for the window's own rectangle (frame excluded, in device pixels)
// also where Qt takes the window for placed so already and would ask
// nothing. False where it cannot be asked.
bool AskForGeometry(const QWindow* window, const QRect& rect);

// Calls `told` when the window manager tells a frame or a state of the
// window and when the window is mapped, for as long as the watch lives.
class WindowFrameWatch {
public:
    WindowFrameWatch(QWindow* window, std::function<void()> told);
    ~WindowFrameWatch();
    WindowFrameWatch(const WindowFrameWatch&) = delete;
    WindowFrameWatch& operator=(const WindowFrameWatch&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
};

// The picture the X server itself fills the window with whenever it is mapped
// or uncovered, before the program paints it. False where that cannot be set.
bool SetWindowBackgroundPicture(QWindow* window, const QImage& picture);

// Waits, without spinning, until the window is shown on the screen or kept
// minimised, at most timeoutMs; input events wait meanwhile.
void WaitUntilShown(QWindow* window, int timeoutMs);

// Sends what the program has asked of the windowing system so far.
void FlushWindowSystem();

// The area of the only screen that windows may cover (the work area the
// window manager tells, else the whole screen), in device pixels; none where
// the windowing system cannot say or there is more than one screen.
std::optional<QRect> SoleScreenDeviceWorkArea();
std::optional<QSize> SoleScreenDeviceArea();
