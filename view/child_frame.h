// The window of one open construction: it draws the construction through the
// one OpenGL context (straight into the borrowed OpenGL window while
// maximised, through the off-screen target otherwise), turns mouse and keys
// into camera steps, and runs the view's edit and appearance commands.
#pragma once

#include "kernel/types.h"
#include "model/font.h"
#include "view/construction_window.h"
#include "view/drag_frame.h"
#include "view/dragging.h"
#include "view/window_canvas.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>

class CChildFrame;
class RenderTargets;
class ViewFrame;
class QPainter;

struct MouseState {
    QPoint dragPoint;
    QPoint previousDragPoint;
    int dragMode = 0;
    bool leftDown = false;
    bool rightDown = false;
    bool cameraMoved = false;
    bool toggleArmed = false;
    bool elementDrag = false;
    QPoint lastPoint;
};

// The colour and font choices of the appearance commands (Qt's dialogs
// unless a test scripts them).
struct ChildFrameDialogs {
    // True with the chosen colour; starts from *colour.
    std::function<bool(COLORREF* colour)> colour;
    // True with the chosen font; starts from *font.
    std::function<bool(CFont* font)> font;
};
ChildFrameDialogs& ChildDialogs();

// The drawing targets of a main frame, made with its first construction window.
RenderTargets& TargetsOf(ViewFrame& frame);

// The tool-click dispatcher that a left press of a tool hands over to
// (installed by the main frame; none: tool clicks do nothing).
using ToolClickHandler = void (*)(CChildFrame& window, int x, int y, int flags);
void InstallToolClickHandler(ToolClickHandler handler);

class CChildFrame : public ConstructionWindow {
public:
    enum SizeState { kNotSized = 0, kMaximised = 1, kRestored = 2, kMinimised = 3 };

    CChildFrame(ViewFrame* frame, CConstructionDoc* construction);
    ~CChildFrame() override;

    void Redraw() override;
    void StepAutoRotation(std::uint32_t elapsed) override;
    void ToggleAutoRotation() override;
    void SetToolCursor() override;
    void OnActivated() override;
    void HoldFrames() override;
    void ReleaseFrames() override;

    // 0 automatic, 1 the OpenGL window, 2 the off-screen target.
    void SelectRenderTarget(int target) override;
    QPoint CursorClientPos() const;
    void UnprojectPoint(int x, int y, Point3* nearPoint, Point3* farPoint);
    Point3 ProjectPoint(Point3 p);

    QWidget* Client() const;
    int SizeStateValue() const { return sizeState_; }
    // Frames go straight into the borrowed OpenGL window (maximised where
    // the window can be lent); otherwise through the off-screen target.
    bool DrawsOnGLWindow() const;
    const MouseState& Mouse() const { return mouse_; }
    // Frames drawn since creation.
    int FramesDrawn() const { return framesDrawn_; }
    // The kept pictures of drag steps (tests count their use).
    const DragFrames& DragStepFrames() const { return dragFrames_; }
    // The coming button release changes no selection (a tool has just
    // selected what it made).
    void ClearSelectionToggle()
    {
        mouse_.toggleArmed = false;
        keepSelectionOnRelease_ = true;
    }
    // A press made elsewhere (the calculator's result) drags the hovered
    // screen object from client point last until the left button is released.
    void BeginScreenObjectDrag(QPoint last);

    // ---- Handlers (client pixels, y downwards; flags: left 1, right 2, Shift 4, Ctrl 8).
    void OnLButtonDown(int flags, int x, int y);
    void OnRButtonDown(int flags, int x, int y);
    void OnMouseMove(int flags, int x, int y);
    void OnLButtonUp(int flags, int x, int y);
    void OnRButtonUp(int flags, int x, int y);
    void OnLButtonDblClk(int flags, int x, int y);
    // time: the key event's timestamp (0 when unknown). X sends a held key as
    // release and press pairs of one timestamp, and Qt marks some of them as
    // no repeat: such a press carries on the key edit the release ended.
    void OnKeyDown(int key, std::uint64_t time = 0);
    void OnKeyUp(int key, std::uint64_t time = 0);
    void OnSize();
    // The mouse went off the view (onto the bars, say): the hover caption
    // and the 3D cursor go, unless a drag holds on.
    void OnMouseLeave();
    // The mouse came onto the view at client point x, y.
    void OnMouseEnter(int x, int y);
    void OnPaint(QPainter& painter);

    // Three quarters of the MDI area: the size of a restored or cascaded
    // window that has none of its own.
    QSize sizeHint() const override;
    // The last frame as it was drawn (while drawing on the OpenGL window,
    // before it went to the screen); null when it is not kept.
    QImage MaximisedPicture(int w, int h);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class ClientView;

    RenderTargets& Targets() const;
    bool Owns() const;
    void DrawFrame(const struct RenderTarget& dc, int w, int h);
    void PaintMaximised();
    // A frame for the OpenGL window once the events now queued are handled,
    // unless a frame reaches the screen before.
    void QueueScreenFrame();
    // The kept frame shown again, when the screen showed it whole and it is
    // still the window's picture at its size; false when a frame is needed.
    bool ShowKeptFrame();
    void EnsureTarget();
    void EnsureCharset();
    void RecordCameraMove();
    void ResetPointer();
    void RegisterViewCommands();
    void Copy();
    void Paste();
    void Undo(bool redo);
    // ---- Places of hover picking, element dragging and the tool clicks.
    void PickHoverElement(int x, int y);
    // The pick ray of a client pixel; false without an OpenGL context.
    bool PickRay(int x, int y, BoundVector* ray);
    void OnToolClick(int x, int y, int flags);
    bool ToolAcceptsAutoPoint() const;
    // One step of an element drag; true when something moved (and was drawn).
    bool DragSelection(int x, int y, QPoint last);
    // The 3D cursor moved under the client pixel (x, y) at once.
    void FollowMouseWithCursor(int x, int y);
    // A step of the element drag to client point p, or the one queued.
    void StepDrag(QPoint p);
    void FlushDragStep();
    void FollowPressElsewhere(int x, int y);
    // The press made elsewhere released at client point (x, y).
    void ReleasePressElsewhere(int x, int y);
    void EndPressElsewhere();

    void SetEventPoint(int x, int y)
    {
        eventPoint_ = QPoint(x, y);
        eventPointValid_ = true;
    }

    ClientView* client_ = nullptr;
    // The main frame's targets; they outlive every construction window, which
    // the frame deletes after its own part is gone.
    RenderTargets* targets_ = nullptr;
    MouseState mouse_;
    // The key edit that the last key release ended, while nothing else has
    // changed the list since.
    struct EndedKeyEdit {
        int key = 0;
        std::uint64_t time = 0;
        const CElementList* list = nullptr;
        int record = -1;
    } endedKeyEdit_;
    ElementDrag drag_;
    DragFrames dragFrames_;
    WindowCanvas canvas_;
    // A drag step's frame is being drawn.
    bool drawingDragStep_ = false;
    QPoint eventPoint_;  // client point of the latest mouse event
    bool eventPointValid_ = false;  // until the mouse leaves the client area
    QPoint dragTo_;  // where the queued drag step goes
    bool dragStepQueued_ = false;
    bool grabbedElsewhere_ = false;  // the mouse grabbed for a press made in another window
    bool keepSelectionOnRelease_ = false;  // the coming release leaves the selection as it is
    int sizeState_ = kNotSized;
    int framesDrawn_ = 0;
    int framesHeld_ = 0;
    bool frameDue_ = false;
    bool screenFrameQueued_ = false;
    // The OpenGL window was just shown in this window: until its expose, a
    // frame would draw into a window that may not be on the screen yet.
    bool exposeAwaited_ = false;
    // The last frame of the OpenGL window reached the screen whole, and
    // nothing has covered, moved or resized the window since.
    bool screenRight_ = false;
    // The context and the window's size of the last swap.
    int swapContext_ = -1;
    QSize swapSize_;
    // The window has had a size of its own while restored (a window that
    // opened maximised has none until its first restore).
    bool restoredSizeKnown_ = false;
};
