#include "view/child_frame.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/files/parent_kinds.h"
#include "model/services.h"
#include "platform/font_record.h"
#include "platform/window_manager.h"
#include "render/projection.h"
#include "render/text.h"
#include "view/dialog_owner.h"
#include "view/dragging.h"
#include "view/hover_picking.h"
#include "view/app_state.h"
#include "view/view_frame.h"
#include "view/scene.h"
#include "view/tool_rules.h"
#include "view/camera.h"
#include "view/export_commands.h"
#include "view/image_export.h"
#include "view/render_targets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCursor>
#include <QEnterEvent>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kCmdUndo = 57643;
constexpr int kCmdRedo = 57644;
constexpr int kCmdCut = 57635;
constexpr int kCmdCopy = 57634;
constexpr int kCmdPaste = 57637;
constexpr int kCmdDelete = 57632;
constexpr int kCmdSelectAll = 57642;
constexpr int kCmdSelectKindFirst = 32839;
constexpr int kCmdSelectKindLast = 32860;
constexpr int kCmdSelectAncestors = 32883;
constexpr int kCmdSelectDescendants = 32884;
constexpr int kCmdColour = 32828;
constexpr int kCmdFont = 32829;
constexpr int kCmdSizeFirst = 32830;
constexpr int kCmdSizeLast = 32834;
constexpr int kCmdShapeFirst = 32835;
constexpr int kCmdShapeLast = 32836;
constexpr int kCmdTransparencyFirst = 32865;
constexpr int kCmdTransparencyLast = 32880;
constexpr int kCmdAxes = 32801;
constexpr int kCmdCentral = 32809;
constexpr int kCmdParallel = 32810;

int TransparencyOf(int command)
{
    static constexpr int kPercent[] = {0, 1, 2, 3, 4, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    return kPercent[command - kCmdTransparencyFirst];
}

// The pixel step of an arrow key; (0, 0) for other keys.
QPoint ArrowStep(int key)
{
    switch (key) {
    case Qt::Key_Left: return QPoint(-1, 0);
    case Qt::Key_Up: return QPoint(0, -1);
    case Qt::Key_Right: return QPoint(1, 0);
    case Qt::Key_Down: return QPoint(0, 1);
    default: return QPoint();
    }
}

// 1 for the plus keys (keypad plus, the "=/+" key), -1 for the minus keys
// (keypad minus, the "-/_" key), 0 for others.
int NumberStep(int key)
{
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 1;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return -1;
    default: return 0;
    }
}

int FlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= kMouseLeft;
    if (buttons & Qt::RightButton)
        flags |= kMouseRight;
    if (modifiers & Qt::ShiftModifier)
        flags |= kMouseShift;
    if (modifiers & Qt::ControlModifier)
        flags |= kMouseCtrl;
    return flags;
}

// The targets live with the main frame; a display change makes the
// off-screen target again at the new screen size.
class TargetsHolder : public QObject {
public:
    explicit TargetsHolder(ViewFrame* frame)
        : QObject(frame->FrameWidget()), targets(frame->FrameWidget()), frame_(frame)
    {
        setObjectName(QStringLiteral("RenderTargets"));
        if (QScreen* screen = QGuiApplication::primaryScreen())
            QObject::connect(screen, &QScreen::geometryChanged, this, [this] { OnDisplayChange(); });
    }

    void OnDisplayChange()
    {
        targets.RebuildOffscreen(ScreenSize());
        if (auto* w = dynamic_cast<CChildFrame*>(frame_->ActiveWindow()))
            w->SelectRenderTarget(0);
        if (frame_->ActiveWindow() != nullptr)
            frame_->ActiveWindow()->Redraw();
    }

    RenderTargets targets;

private:
    ViewFrame* frame_;
};

}  // namespace

ChildFrameDialogs& ChildDialogs()
{
    static ChildFrameDialogs dialogs{
        [](COLORREF* colour) {
            const QColor chosen = QColorDialog::getColor(
                QColor(int(*colour & 0xFF), int((*colour >> 8) & 0xFF), int((*colour >> 16) & 0xFF)), DialogOwner(),
                QString(), QColorDialog::DontUseNativeDialog);
            if (!chosen.isValid())
                return false;
            *colour = COLORREF(chosen.red()) | (COLORREF(chosen.green()) << 8) | (COLORREF(chosen.blue()) << 16);
            return true;
        },
        [](CFont* font) {
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, LogFontToQFont(*font), DialogOwner());
            if (ok)
                *font = QFontToLogFont(chosen);
            return ok;
        },
    };
    return dialogs;
}

RenderTargets& TargetsOf(ViewFrame& frame)
{
    auto* holder = frame.FrameWidget()->findChild<TargetsHolder*>(QStringLiteral("RenderTargets"), Qt::FindDirectChildrenOnly);
    if (holder == nullptr)
        holder = new TargetsHolder(&frame);
    return holder->targets;
}

// The client area: it takes the mouse, the keys and the paint of the window.
class CChildFrame::ClientView : public QWidget {
public:
    explicit ClientView(CChildFrame* owner) : owner_(owner)
    {
        setObjectName(QStringLiteral("ConstructionView"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        owner_->OnPaint(painter);
    }
    void resizeEvent(QResizeEvent*) override { owner_->OnSize(); }
    // The picture shows no focus: not the base handlers, whose repaint is a
    // whole frame where the view draws through the off-screen target (a
    // press that gives the view the focus would draw the construction once
    // more before its drag begins).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void mousePressEvent(QMouseEvent* e) override
    {
        const int flags = FlagsOf(e->buttons(), e->modifiers());
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton)
            owner_->OnLButtonDown(flags, p.x(), p.y());
        else if (e->button() == Qt::RightButton)
            owner_->OnRButtonDown(flags, p.x(), p.y());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        owner_->OnMouseMove(FlagsOf(e->buttons(), e->modifiers()), p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const int flags = FlagsOf(e->buttons(), e->modifiers());
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton)
            owner_->OnLButtonUp(flags, p.x(), p.y());
        else if (e->button() == Qt::RightButton)
            owner_->OnRButtonUp(flags, p.x(), p.y());
    }
    // Not the base handler: it would press the button a second time.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint p = e->position().toPoint();
        owner_->OnLButtonDblClk(FlagsOf(e->buttons(), e->modifiers()), p.x(), p.y());
    }
    void enterEvent(QEnterEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        owner_->OnMouseEnter(p.x(), p.y());
    }
    void leaveEvent(QEvent*) override
    {
        owner_->eventPointValid_ = false;
        owner_->OnMouseLeave();
    }
    // Alt and the keys pressed with it are the system's (the menus, the
    // window manager's Alt+Tab), not the view's.
    static bool SystemKey(const QKeyEvent* e) { return e->key() == Qt::Key_Alt || (e->modifiers() & Qt::AltModifier); }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!SystemKey(e))
            owner_->OnKeyDown(e->key(), e->timestamp());
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (!e->isAutoRepeat() && !SystemKey(e))  // a held key repeats presses only
            owner_->OnKeyUp(e->key(), e->timestamp());
    }

private:
    CChildFrame* owner_;
};

CChildFrame::CChildFrame(ViewFrame* frame, CConstructionDoc* construction)
    : ConstructionWindow(frame, construction), client_(new ClientView(this))
{
    setWidget(client_);
    targets_ = &TargetsOf(*frame_);
    RegisterViewCommands();
}

CChildFrame::~CChildFrame()
{
    RenderTargets& targets = Targets();
    if (Owns())
        targets.GiveBack();
}

QWidget* CChildFrame::Client() const { return client_; }

RenderTargets& CChildFrame::Targets() const { return *targets_; }

bool CChildFrame::Owns() const { return Targets().Borrower() == client_; }

bool CChildFrame::DrawsOnGLWindow() const { return sizeState_ == kMaximised && OpenGLWindowLendable(); }

// ---- Targets and painting

void CChildFrame::SelectRenderTarget(int target)
{
    if (construction_ == nullptr || target < 0 || target > 2)
        return;
    RenderTargets& targets = Targets();
    const bool toWindow = OpenGLWindowLendable() && (target == 1 || (target == 0 && sizeState_ == kMaximised));
    if (!(toWindow ? targets.SelectWindow() : targets.SelectOffscreen()))
        return;
    EnsureCharset();
}

void CChildFrame::EnsureCharset()
{
    if (!HasGLContext() || construction_ == nullptr)
        return;
    const RenderTarget dc = CurrentRenderTarget();
    PrepareCharset2D(&dc, &construction_->labelListBase, &construction_->labelFont);
}

// The context on the target this window draws with; another window's
// selection or a display change may have moved it.
void CChildFrame::EnsureTarget()
{
    RenderTargets& targets = Targets();
    const bool wantWindow = DrawsOnGLWindow();
    if (wantWindow ? !targets.OnWindow() : !targets.OnOffscreen())
        SelectRenderTarget(0);
    else if (!MakeGLContextCurrent())
        return;
    // Another window's context took this construction's charset with it.
    if (construction_ != nullptr && construction_->labelListBase == 0)
        EnsureCharset();
}

void CChildFrame::DrawFrame(const RenderTarget& dc, int w, int h)
{
    SceneFrame frame;
    frame.w = w;
    frame.h = h;
    frame.dc = &dc;
    frame.onGLWindow = dc.isWindow() ? 1 : 0;
    // The point of the mouse event being handled, as the picks and drags
    // use it; the pointer itself may already be elsewhere.
    const QPoint mouse = eventPointValid_ ? eventPoint_ : CursorClientPos();
    frame.mouseX = mouse.x();
    frame.mouseY = mouse.y();
    if (!(drawingDragStep_ && dragFrames_.DrawStep(*construction_, frame_->State(), frame, drag_.Targets()))) {
        dragFrames_.Reset();
        DrawScene(*construction_, frame_->State(), frame);
    }
    ++framesDrawn_;
}

namespace {

// The window's size in the pixels of its framebuffer.
QSize DeviceSize(const QWindow* window)
{
    const qreal ratio = window->devicePixelRatio();
    return QSize(qRound(window->width() * ratio), qRound(window->height() * ratio));
}

}  // namespace

void CChildFrame::PaintMaximised()
{
    RenderTargets& targets = Targets();
    GLViewWindow* window = targets.Window();
    if (construction_ == nullptr || window == nullptr || !Owns())
        return;
    if (framesHeld_ > 0) {
        frameDue_ = true;
        return;
    }
    // The OpenGL window covers the client exactly; a frame drawn at another
    // size would land shifted on the screen.
    if (targets.Container()->geometry() != client_->rect())
        targets.Container()->setGeometry(client_->rect());
    // Nothing would reach the screen; the window's expose asks again.
    screenRight_ = false;
    if (exposeAwaited_ || !window->isExposed())
        return;
    // The frame is drawn in logical pixels, as the mouse and every pixel size
    // of the construction count them; the canvas magnifies it to the device.
    const int w = client_->width();
    const int h = client_->height();
    if (w <= 0 || h <= 0)
        return;
    EnsureTarget();
    if (!targets.OnWindow())
        return;
    // A context made while the window had another size would show its first
    // frame at that size, cut in a corner: it is made again at this size.
    if (swapContext_ != targets.ContextsMade() && window->size() != targets.WindowSizeAtSelect()) {
        SelectRenderTarget(0);
        if (!targets.OnWindow())
            return;
    }
    const RenderTarget dc = CurrentRenderTarget();
    const bool onCanvas = canvas_.Begin(w, h);
    DrawFrame(dc, w, h);
    const QSize device = DeviceSize(window);
    if (onCanvas)
        canvas_.End(device);
    // The driver takes the window's size when the context is made and again
    // after each swap: a frame shown at a size it has not taken yet goes to
    // the screen cut or shifted. The canvas shows it again then, at the
    // size taken with the swap; without a canvas the next frame is right.
    const QSize size = window->size();
    const int context = targets.ContextsMade();
    const bool sizeTaken = context == swapContext_ ? size == swapSize_ : size == targets.WindowSizeAtSelect();
    CurrentGLContext()->swapBuffers(window);
    if (!sizeTaken && onCanvas) {
        canvas_.End(device);
        CurrentGLContext()->swapBuffers(window);
    }
    swapContext_ = context;
    swapSize_ = size;
    if ((sizeTaken || onCanvas) && size == client_->size())
        screenRight_ = true;
    else
        QueueScreenFrame();
}

bool CChildFrame::ShowKeptFrame()
{
    RenderTargets& targets = Targets();
    GLViewWindow* window = targets.Window();
    if (!screenRight_ || framesHeld_ > 0 || exposeAwaited_ || window == nullptr || !window->isExposed() || !Owns())
        return false;
    // The driver shows the window at the size of the last swap.
    const QSize size = window->size();
    if (size != swapSize_ || size != client_->size() || swapContext_ != targets.ContextsMade() || !targets.OnWindow() ||
        !MakeGLContextCurrent())
        return false;
    if (!canvas_.Holds(size.width(), size.height()))
        return false;
    canvas_.End(DeviceSize(window));
    CurrentGLContext()->swapBuffers(window);
    return true;
}

QImage CChildFrame::MaximisedPicture(int w, int h)
{
    if (!DrawsOnGLWindow())
        return {};
    EnsureTarget();
    if (!Targets().OnWindow())
        return {};
    return canvas_.Picture(w, h);
}

// Requests come in bursts (showing, each step of a resize, each part of an
// expose): one frame after them, none when one reached the screen since.
void CChildFrame::QueueScreenFrame()
{
    screenRight_ = false;
    if (screenFrameQueued_)
        return;
    screenFrameQueued_ = true;
    QTimer::singleShot(0, client_, [this] {
        screenFrameQueued_ = false;
        if (!screenRight_ && DrawsOnGLWindow())
            PaintMaximised();
    });
}

void CChildFrame::OnPaint(QPainter& painter)
{
    if (construction_ == nullptr)
        return;
    // The OpenGL window covers the client and draws on its own exposes.
    if (DrawsOnGLWindow())
        return;
    RenderTargets& targets = Targets();
    const QSize screen = targets.Offscreen().size();
    const int w = std::min(client_->width(), screen.width());
    const int h = std::min(client_->height(), screen.height());
    if (w <= 0 || h <= 0 || sizeState_ == kMinimised)
        return;
    EnsureTarget();
    if (!targets.OnOffscreen())
        return;
    const RenderTarget dc = CurrentRenderTarget();
    DrawFrame(dc, w, h);
    if (!targets.Offscreen().ReadBack(w, h))
        return;
    // Magnified to the device as a maximised window's frame: blended at
    // fractional scales, each pixel repeated at whole ones.
    const qreal ratio = client_->devicePixelRatioF();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio != std::floor(ratio));
    painter.drawImage(QPoint(0, 0), targets.Offscreen().image(), QRect(0, screen.height() - h, w, h));
}

void CChildFrame::Redraw()
{
    if (construction_ == nullptr)
        return;
    if (framesHeld_ > 0) {
        frameDue_ = true;
        return;
    }
    if (DrawsOnGLWindow())
        PaintMaximised();
    else
        client_->repaint();
    frame_->RefreshStatusPane();
}

void CChildFrame::HoldFrames() { ++framesHeld_; }

void CChildFrame::ReleaseFrames()
{
    if (framesHeld_ == 0 || --framesHeld_ > 0 || !frameDue_)
        return;
    frameDue_ = false;
    if (construction_ == nullptr)
        return;
    // A restored window's paint draws it; a maximised one draws now if its
    // OpenGL window is exposed, else at the expose to come.
    if (!DrawsOnGLWindow())
        client_->update();
    else
        PaintMaximised();
    frame_->RefreshStatusPane();
}

void CChildFrame::OnMouseLeave()
{
    if (construction_ == nullptr || mouse_.elementDrag || mouse_.leftDown || mouse_.rightDown)
        return;
    Cursor3D& cursor = frame_->State().pick.cursor;
    if (!construction_->hoverValid && !cursor.valid)
        return;
    construction_->hoverValid = 0;
    cursor.valid = 0;
    Redraw();
}

void CChildFrame::OnSize()
{
    if (construction_ == nullptr)
        return;
    RenderTargets& targets = Targets();
    if (isMinimized()) {
        if (sizeState_ != kMinimised) {
            if (Owns())
                targets.GiveBack();
            sizeState_ = kMinimised;
            SelectRenderTarget(0);
        }
    } else if (isMaximized() && !OpenGLWindowLendable()) {
        if (sizeState_ != kMaximised) {
            if (Owns())
                targets.GiveBack();
            sizeState_ = kMaximised;
            SelectRenderTarget(0);
            Redraw();
        }
    } else if (isMaximized()) {
        if (sizeState_ != kMaximised || !Owns()) {
            exposeAwaited_ = true;
            targets.LendTo(client_, [this](bool exposure) {
                if (exposure)
                    exposeAwaited_ = false;
                // The screen lost the picture but what it shows is the same
                // (a window over it went away): the kept frame goes back.
                if (!ShowKeptFrame())
                    QueueScreenFrame();
            });
            sizeState_ = kMaximised;
            SelectRenderTarget(0);
        }
        targets.Container()->setGeometry(client_->rect());
        QueueScreenFrame();
    } else if (sizeState_ != kRestored) {
        if (Owns())
            targets.GiveBack();
        sizeState_ = kRestored;
        SelectRenderTarget(0);
        Redraw();
    }
}

QSize CChildFrame::sizeHint() const
{
    if (const QMdiArea* area = mdiArea()) {
        const QSize s = area->viewport()->size();
        return QSize(s.width() * 3 / 4, s.height() * 3 / 4);
    }
    return ConstructionWindow::sizeHint();
}

void CChildFrame::changeEvent(QEvent* event)
{
    const bool sizeKnown = restoredSizeKnown_;
    ConstructionWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Activation alone (the main window losing or getting the focus) neither
    // sizes the window nor changes what it shows.
    const Qt::WindowStates sizing = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (((static_cast<QWindowStateChangeEvent*>(event)->oldState() ^ windowState()) & sizing) == 0)
        return;
    // Restored for the first time: the size it had before it was ever
    // shown is no size for a window.
    if (!sizeKnown && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        resize(sizeHint().expandedTo(minimumSizeHint()));
    OnSize();
}

void CChildFrame::resizeEvent(QResizeEvent* event)
{
    ConstructionWindow::resizeEvent(event);
    if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        restoredSizeKnown_ = true;
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    ConstructionWindow::closeEvent(event);
    if (event->isAccepted() && Owns())
        Targets().GiveBack();
}

void CChildFrame::OnActivated()
{
    mouse_.elementDrag = mouse_.toggleArmed = mouse_.cameraMoved = false;
    mouse_.rightDown = mouse_.leftDown = false;
    if (isMaximized() && OpenGLWindowLendable() && !Owns())
        OnSize();
    // What the window shows changes with the active construction.
    Redraw();
    const QPoint p = CursorClientPos();
    if (construction_ != nullptr && !construction_->autoRotation && client_->rect().contains(p))
        PickHoverElement(p.x(), p.y());
}

// Where screen positions do not compare across windows, the pointer is where
// the view's own events put it last, or off the view.
QPoint CChildFrame::CursorClientPos() const
{
    if (WindowPositionsKnown())
        return client_->mapFromGlobal(QCursor::pos());
    return eventPointValid_ ? eventPoint_ : QPoint(-1, -1);
}

void CChildFrame::UnprojectPoint(int x, int y, Point3* nearPoint, Point3* farPoint)
{
    EnsureTarget();
    ::UnprojectPoint(*construction_, client_->width(), client_->height(), x, y, nearPoint, farPoint);
}

Point3 CChildFrame::ProjectPoint(Point3 p)
{
    EnsureTarget();
    return ::ProjectPoint(*construction_, client_->width(), client_->height(), p);
}

// ---- Cursor

void CChildFrame::SetToolCursor()
{
    if (!client_->rect().contains(CursorClientPos()))
        return;
    client_->setCursor(frame_->ToolCursorFor(construction_, mouse_.elementDrag));
}

// ---- Places of the picking, dragging and tool code

bool CChildFrame::PickRay(int x, int y, BoundVector* ray)
{
    if (construction_ == nullptr)
        return false;
    EnsureTarget();
    if (!HasGLContext())
        return false;
    ::UnprojectPoint(*construction_, client_->width(), client_->height(), x, y, &ray->origin, &ray->end);
    return true;
}

void CChildFrame::PickHoverElement(int x, int y)
{
    BoundVector ray;
    if (construction_ == nullptr || construction_->elements == nullptr || !PickRay(x, y, &ray))
        return;
    AppState& app = frame_->State();
    if (::PickHoverElement(*construction_, HoverTool{app.ToolMode, &app.pick, app.ShowHidden}, x, y, ray))
        Redraw();
}
// The current tool's click.
namespace {
ToolClickHandler g_toolClick = nullptr;
}

void InstallToolClickHandler(ToolClickHandler handler) { g_toolClick = handler; }

void CChildFrame::OnToolClick(int x, int y, int flags)
{
    if (g_toolClick != nullptr)
        g_toolClick(*this, x, y, flags);
}
bool CChildFrame::ToolAcceptsAutoPoint() const
{
    const AppState& app = frame_->State();
    return ::ToolAcceptsAutoPoint(app.ToolMode, app.pick, construction_ != nullptr ? construction_->hovered : nullptr);
}
bool CChildFrame::DragSelection(int x, int y, QPoint last)
{
    if (construction_ == nullptr)
        return false;
    const auto rayAt = [this, x, y](BoundVector* ray) { return PickRay(x, y, ray); };
    // The points take the cursor's step to this move, not the last frame's.
    FollowMouseWithCursor(x, y);
    if (drag_.Step(*construction_, frame_->State().pick.cursor, x, y, last.x(), last.y(), rayAt)) {
        drawingDragStep_ = true;
        Redraw();
        drawingDragStep_ = false;
        return true;
    }
    return false;
}

void CChildFrame::FollowMouseWithCursor(int x, int y)
{
    EnsureTarget();
    if (!HasGLContext())
        return;
    BeginCameraTransform(*construction_, client_->width(), client_->height());
    const QPoint gl = FlipWindowY(x, y);
    MoveSpaceCursor(*construction_, frame_->State().pick.cursor, gl.x(), gl.y());
    EndCameraTransform();
}

// ---- Mouse

void CChildFrame::OnLButtonDown(int flags, int x, int y)
{
    if (construction_ == nullptr)
        return;
    SetEventPoint(x, y);
    keepSelectionOnRelease_ = false;
    if (construction_->hoverValid) {
        mouse_.toggleArmed = true;
    } else {
        mouse_.leftDown = true;
        mouse_.dragPoint = QPoint(x, y);
    }
    client_->setFocus(Qt::MouseFocusReason);
    mouse_.lastPoint = QPoint(x, y);
    drag_.Reset();
    OnToolClick(x, y, flags);
}

void CChildFrame::OnRButtonDown(int, int x, int y)
{
    if (construction_ == nullptr)
        return;
    SetEventPoint(x, y);
    AppState& app = frame_->State();
    if (construction_->hoverValid && app.ToolMode == 0) {
        construction_->hoverValid = 0;
        Redraw();
        construction_->EditElementProperties(construction_->hovered);
    } else {
        mouse_.rightDown = true;
        mouse_.dragPoint = QPoint(x, y);
        client_->setFocus(Qt::MouseFocusReason);
    }
    Redraw();
}

void CChildFrame::OnMouseMove(int flags, int x, int y)
{
    if (construction_ == nullptr)
        return;
    SetEventPoint(x, y);
    // A modal dialog opened by a press may have taken its release.
    if (!(flags & kMouseLeft)) {
        mouse_.leftDown = false;
        mouse_.toggleArmed = false;
    }
    if (!(flags & kMouseRight))
        mouse_.rightDown = false;
    AppState& app = frame_->State();
    CConstructionDoc& doc = *construction_;
    const QPoint p(x, y);
    if (mouse_.elementDrag) {
        if (flags & kMouseLeft) {
            client_->setCursor(frame_->NumberedCursor(164));
            StepDrag(p);
        } else {
            // The release of a press made elsewhere went to no window.
            ReleasePressElsewhere(x, y);
        }
    } else if (!doc.hoverValid && (mouse_.leftDown || mouse_.rightDown) && p != mouse_.dragPoint) {
        bool blocked = false;
        if (mouse_.leftDown && mouse_.rightDown) {
            mouse_.dragMode = kDragZoom;
        } else if (mouse_.leftDown) {
            const int mode = app.ToolMode;
            if (mode == 0)
                mouse_.dragMode = kDragRotate;
            else if (mode >= 1 && mode <= 45)
                blocked = true;
            else
                mouse_.dragMode = mode;
        } else {
            const int mode = app.ToolMode;
            mouse_.dragMode = mode == 0 || mode == 43 || mode == 44 || mode == 48 ? kDragPan : kDragRotate;
        }
        if (!blocked) {
            client_->setCursor(frame_->NumberedCursor(mouse_.dragMode == kDragPan    ? 138
                                          : mouse_.dragMode == kDragZoom ? 139
                                                                         : 140));
            mouse_.previousDragPoint = mouse_.dragPoint;
            mouse_.dragPoint = p;
            mouse_.cameraMoved = true;
            const QPoint from = mouse_.previousDragPoint;
            // The Ctrl pan moves the screen objects instead of the camera.
            if (!DragCamera(&doc.camera, mouse_.dragMode, flags, from.x(), x, from.y(), y, app.ScreenFactor) &&
                mouse_.dragMode == kDragPan && (flags & kMouseCtrl))
                MoveAllScreenObjects(doc, x - from.x(), y - from.y());
            Redraw();
        }
    } else if (mouse_.toggleArmed && (p - mouse_.lastPoint).manhattanLength() > 0 && app.ToolMode == 0 &&
               doc.hoverValid && (flags & kMouseLeft)) {
        mouse_.elementDrag = true;
        doc.hoverValid = 0;
        // The move that starts the drag is its first step.
        const bool stepped = DragSelection(x, y, mouse_.lastPoint);
        mouse_.lastPoint = p;
        if (!stepped)
            Redraw();
    } else if (!mouse_.leftDown && !mouse_.rightDown &&
               (!doc.autoRotation || (frame_->AnimationDialog() != nullptr && frame_->AnimationDialog()->IsShown())) &&
               !(flags & (kMouseCtrl | kMouseShift))) {
        PickHoverElement(x, y);
        SetToolCursor();
    }
    if (!(flags & kMouseShift))
        app.pick.cursor.vertical = 0;
    const int keys = flags & (kMouseShift | kMouseCtrl | kMouseLeft | kMouseRight);
    if (!doc.hoverValid && ToolAcceptsAutoPoint() && (keys == 0 || keys == kMouseShift)) {
        doc.cursorGuides = 1;
        Redraw();
    }
}

void CChildFrame::BeginScreenObjectDrag(QPoint last)
{
    mouse_.leftDown = true;
    mouse_.elementDrag = true;
    mouse_.toggleArmed = false;
    mouse_.lastPoint = last;
    mouse_.dragPoint = last;
    // The press went to another window: the view takes the mouse until the release.
    client_->grabMouse();
    grabbedElsewhere_ = true;
}

namespace {

// The windowing system merges the pointer motions queued behind a slow frame
// (X does; Wayland sends each one).
bool MotionsMerged() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

// Elsewhere the moves handled together make one step, drawn once they are.
void CChildFrame::StepDrag(QPoint p)
{
    if (MotionsMerged()) {
        DragSelection(p.x(), p.y(), mouse_.lastPoint);
        mouse_.lastPoint = p;
        return;
    }
    dragTo_ = p;
    if (dragStepQueued_)
        return;
    dragStepQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { FlushDragStep(); }, Qt::QueuedConnection);
}

void CChildFrame::FlushDragStep()
{
    if (!std::exchange(dragStepQueued_, false) || !mouse_.elementDrag)
        return;
    DragSelection(dragTo_.x(), dragTo_.y(), mouse_.lastPoint);
    mouse_.lastPoint = dragTo_;
}

// The view's own coordinates of a press made elsewhere: the dragged objects
// go under the pointer (where the press's point in the view was not known).
void CChildFrame::FollowPressElsewhere(int x, int y)
{
    const QPoint p(x, y);
    if (!grabbedElsewhere_ || !mouse_.elementDrag || p == mouse_.lastPoint)
        return;
    DragSelection(x, y, mouse_.lastPoint);
    mouse_.lastPoint = p;
}

void CChildFrame::OnMouseEnter(int x, int y)
{
    if (construction_ == nullptr)
        return;
    SetEventPoint(x, y);
    // Wayland gives this window the pointer at the release of a press made
    // in a window that has gone since: here.
    if (!WindowPositionsKnown() && grabbedElsewhere_ && mouse_.elementDrag)
        ReleasePressElsewhere(x, y);
    else
        FollowPressElsewhere(x, y);
}

void CChildFrame::ReleasePressElsewhere(int x, int y)
{
    FlushDragStep();
    FollowPressElsewhere(x, y);
    mouse_.elementDrag = false;
    mouse_.leftDown = false;
    EndPressElsewhere();
}

void CChildFrame::EndPressElsewhere()
{
    if (grabbedElsewhere_) {
        grabbedElsewhere_ = false;
        client_->releaseMouse();
    }
}

void CChildFrame::RecordCameraMove()
{
    if (mouse_.cameraMoved) {
        if (!construction_->dragSnapshot)
            construction_->PushHistory(kHistoryCamera, 0);
        mouse_.cameraMoved = false;
    }
}

void CChildFrame::OnLButtonUp(int flags, int x, int y)
{
    if (construction_ == nullptr)
        return;
    FlushDragStep();
    SetEventPoint(x, y);
    AppState& app = frame_->State();
    CConstructionDoc& doc = *construction_;
    if (keepSelectionOnRelease_) {
        keepSelectionOnRelease_ = false;
    } else if (doc.hoverValid && app.ToolMode == 0) {
        // A button with the pointer on its face was pressed by the tool click.
        if (mouse_.toggleArmed && !mouse_.elementDrag && doc.hovered != nullptr && CanDragElement(doc, doc.hovered)) {
            doc.hovered->selected = doc.hovered->selected ? 0 : 1;
            mouse_.toggleArmed = false;
        }
    } else if (!mouse_.elementDrag && !mouse_.cameraMoved && !(flags & kMouseShift) && doc.elements != nullptr) {
        doc.elements->SelectAll(0, 1);
    }
    if (doc.elements != nullptr)
        doc.elements->ResetMotionButtons();
    FollowPressElsewhere(x, y);
    mouse_.leftDown = false;
    mouse_.elementDrag = false;
    EndPressElsewhere();
    if (!mouse_.rightDown)
        RecordCameraMove();
    doc.dragSnapshot = 0;
    SetToolCursor();
    if (!doc.autoRotation && !(flags & kMouseCtrl))
        PickHoverElement(x, y);
    doc.UpdateViews();
}

void CChildFrame::OnRButtonUp(int, int, int)
{
    if (construction_ == nullptr)
        return;
    mouse_.rightDown = false;
    if (!mouse_.leftDown)
        RecordCameraMove();
    construction_->dragSnapshot = 0;
}

void CChildFrame::OnLButtonDblClk(int, int, int)
{
    if (construction_ == nullptr)
        return;
    AppState& app = frame_->State();
    if (construction_->hoverValid && app.ToolMode == 0)
        app.EditElementOnDoubleClick(*construction_, construction_->hovered);
    if (construction_->elements != nullptr)
        construction_->elements->SelectAll(0, 1);
}

// ---- Keys

void CChildFrame::OnKeyDown(int key, std::uint64_t time)
{
    if (construction_ == nullptr)
        return;
    AppState& app = frame_->State();
    CConstructionDoc& doc = *construction_;
    // The release just before was the held key's repeat, not its end: the
    // edit goes on in the same undo step.
    const EndedKeyEdit ended = std::exchange(endedKeyEdit_, EndedKeyEdit{});
    if (time != 0 && key == ended.key && time == ended.time && doc.elements == ended.list &&
        doc.history != nullptr && doc.history->current == ended.record &&
        ended.record == doc.history->count() - 1)
        doc.dragSnapshot = 1;
    const bool tool = app.ToolMode != 0;
    if (tool && ToolAcceptsAutoPoint() && key == Qt::Key_Shift) {
        doc.hoverValid = 0;
        doc.cursorGuides = 1;
        Redraw();
    }
    if (doc.hoverValid && key != Qt::Key_Control) {
        doc.hoverValid = 0;
        Redraw();
        doc.hoverValid = 1;
    }
    if (key != Qt::Key_Shift && !(key == Qt::Key_Control && tool)) {
        doc.hoverValid = 0;
        Redraw();
    } else if (app.pick.cursor.valid) {
        app.pick.cursor.vertical = 1;
    }
    if (app.ToolMode != 0 || mouse_.elementDrag || doc.elements == nullptr)
        return;
    const QPoint nudge = ArrowStep(key);
    const int step = NumberStep(key);
    bool changed = false;
    if (!nudge.isNull() && doc.elements->AnySelectedScreenObject())
        changed = NudgeScreenObjects(doc, nudge.x(), nudge.y());
    if (step != 0) {
        if (doc.elements->AnySelectedFreeNumber())
            changed = StepSelectedNumbers(doc, step) || changed;
        if (doc.elements->AnySelectedIteration())
            changed = StepSelectedIterations(doc, step) || changed;
    }
    if (changed)
        Redraw();
}

void CChildFrame::OnKeyUp(int key, std::uint64_t time)
{
    if (construction_ == nullptr)
        return;
    AppState& app = frame_->State();
    CConstructionDoc& doc = *construction_;
    endedKeyEdit_ = EndedKeyEdit{};
    if (!mouse_.elementDrag && doc.dragSnapshot && app.ToolMode == 0 && doc.history != nullptr &&
        (!ArrowStep(key).isNull() || NumberStep(key) != 0))
        endedKeyEdit_ = EndedKeyEdit{key, time, doc.elements, doc.history->current};
    app.pick.cursor.vertical = 0;
    if (!mouse_.elementDrag && !doc.hoverValid && ToolAcceptsAutoPoint()) {
        doc.cursorGuides = 1;
        Redraw();
    }
    if (!mouse_.elementDrag && !doc.autoRotation && !mouse_.cameraMoved) {
        const QPoint p = CursorClientPos();
        PickHoverElement(p.x(), p.y());
    }
    if (!mouse_.elementDrag)
        doc.dragSnapshot = 0;
    if (app.ToolMode == 0 && !mouse_.elementDrag && NumberStep(key) != 0)
        doc.UpdateViews();
}

// ---- Rotation

void CChildFrame::StepAutoRotation(std::uint32_t elapsed)
{
    if (construction_ == nullptr || !construction_->autoRotation)
        return;
    RotateViewZ(&construction_->camera,
                AutoRotationAngle(elapsed, construction_->rotationSpeed, construction_->reverseRotation));
}

void CChildFrame::ToggleAutoRotation()
{
    if (construction_ == nullptr)
        return;
    AppState& app = frame_->State();
    construction_->autoRotation = construction_->autoRotation ? 0 : 1;
    if (construction_->autoRotation) {
        if (app.ToolMode != 49)
            frame_->SetToolMode(0, 1, 1, 0);
        frame_->StartAnimationClock();
    } else {
        ModelessDialog* animation = frame_->AnimationDialog();
        const CElementList* list = app.ActiveConstruction != nullptr ? app.ActiveConstruction->elements : nullptr;
        const bool animationKeeps = animation != nullptr && animation->IsShown() && !animation->IsPaused() &&
                                    list != nullptr && CElementList::CountAnimations(list->animations) > 0;
        if (!animationKeeps)
            frame_->StopAnimationClock();
        construction_->PushHistory(kHistoryCamera, 0);
    }
}

// ---- Commands

void CChildFrame::ResetPointer() { frame_->SetToolMode(0, 1, 1, 0); }

void CChildFrame::Undo(bool redo)
{
    AppState& app = frame_->State();
    const int picked = app.pick.pickCount;
    if (app.ToolMode != 0)
        ResetPointer();
    if (picked != 0 || construction_ == nullptr)
        return;
    if (redo)
        construction_->Redo();
    else
        construction_->Undo();
}

void CChildFrame::Copy()
{
    AppState& app = frame_->State();
    CElementList* list = construction_->elements;
    CopyValuesToClipboard(*list);
    list->ClearMarks();
    for (CElement* e = list->head; e != nullptr; e = list->NextTopLevel(e, 0, 0))
        if (e->selected)
            list->MarkAncestors(e, 0);
    delete app.InternalClipboard;
    app.InternalClipboard = new CElementList(list, 0);
    CElementList* clip = app.InternalClipboard;
    for (CElement* e = clip->head; e != nullptr;) {
        CElement* next = clip->NextTopLevel(e, 0, 0);
        if (!e->mark)
            clip->DeleteElement(e, 1);
        e = next;
    }
    list->ClearMarks();
}

void CChildFrame::Paste()
{
    AppState& app = frame_->State();
    if (app.InternalClipboard == nullptr)
        return;
    auto* pasted = new CElementList(app.InternalClipboard, 0);
    // Checked like a file: no element may be computed from parents it does not expect.
    if (!pasted->CheckOrder() || !LinkedChainValid(pasted->head, nullptr)) {
        delete pasted;
        return;
    }
    construction_->PasteElements(pasted, 1);
}

void CChildFrame::RegisterViewCommands()
{
    CommandMap& m = commands_;
    AppState& app = frame_->State();
    auto doc = [this] { return construction_; };
    auto list = [this]() -> CElementList* { return construction_ != nullptr ? construction_->elements : nullptr; };
    auto whenList = [list](auto test) {
        return [list, test](CommandState& s) { s.enabled = list() != nullptr && test(*list()); };
    };
    auto selected = whenList([](CElementList& l) { return l.CountSelected() > 0; });

    m.Add(kCmdUndo, [this](std::uint32_t) { Undo(false); },
          [doc](CommandState& s) { s.enabled = doc() != nullptr && doc()->CanUndo(); });
    m.Add(kCmdRedo, [this](std::uint32_t) { Undo(true); },
          [doc](CommandState& s) { s.enabled = doc() != nullptr && doc()->CanRedo(); });
    m.Add(kCmdCut, [this](std::uint32_t) {
        Copy();
        construction_->DeleteSelected();
    }, selected);
    m.Add(kCmdCopy, [this](std::uint32_t) { Copy(); }, selected);
    m.Add(kCmdPaste, [this](std::uint32_t) { Paste(); },
          [&app, doc](CommandState& s) { s.enabled = doc() != nullptr && app.InternalClipboard != nullptr; });
    m.Add(kCmdDelete, [this](std::uint32_t) { construction_->DeleteSelected(); }, selected);
    m.Add(kCmdSelectAll, [this](std::uint32_t) {
        ResetPointer();
        construction_->elements->SelectAll(1, 1);
        construction_->UpdateViews();
    }, whenList([](CElementList& l) { return l.Count() > 0; }));
    for (int c = kCmdSelectKindFirst; c <= kCmdSelectKindLast; ++c) {
        const int kind = KindFromGroupCommand(c);
        m.Add(c, [this, &app, kind](std::uint32_t) {
            if (app.ToolMode != 0)
                ResetPointer();
            construction_->elements->SelectAllOfKind(kind);
            Redraw();
        }, whenList([kind](CElementList& l) { return l.HasUnselectedOfKind(kind) != 0; }));
    }
    m.Add(kCmdSelectAncestors, [this](std::uint32_t) {
        construction_->elements->SelectAncestors(1);
        Redraw();
    }, whenList([&app](CElementList& l) { return app.ToolMode == 0 && l.SelectAncestors(0); }));
    m.Add(kCmdSelectDescendants, [this](std::uint32_t) {
        construction_->elements->SelectDescendants(1);
        Redraw();
    }, whenList([&app](CElementList& l) { return app.ToolMode == 0 && l.SelectDescendants(0); }));
    m.Add(kCmdColour, [this](std::uint32_t) {
        CElement* first = construction_->elements->FirstSelected();
        COLORREF colour = first != nullptr ? first->style.colour : 0;
        if (ChildDialogs().colour && ChildDialogs().colour(&colour))
            construction_->SetSelectedColour(colour);
    }, whenList([](CElementList& l) { return l.AnySelectedColourable() != 0; }));
    m.Add(kCmdFont, [this](std::uint32_t) {
        CFont font = ModelApp().currentFonts.numberFont;
        if (ChildDialogs().font && ChildDialogs().font(&font))
            construction_->SetSelectedFont(font);
    }, whenList([](CElementList& l) { return l.AnySelectedWithFont() != 0; }));
    for (int c = kCmdSizeFirst; c <= kCmdSizeLast; ++c)
        m.Add(c, [this, c](std::uint32_t) { construction_->SetSelectedSize(c - kCmdSizeFirst); },
              whenList([](CElementList& l) { return l.AnySelectedSizable() != 0; }));
    for (int c = kCmdShapeFirst; c <= kCmdShapeLast; ++c)
        m.Add(c, [this, c](std::uint32_t) { construction_->SetSelectedShape(c - kCmdShapeFirst); },
              whenList([](CElementList& l) { return l.AnySelectedWithShape() != 0; }));
    for (int c = kCmdTransparencyFirst; c <= kCmdTransparencyLast; ++c)
        m.Add(c, [this, c](std::uint32_t) { construction_->SetSelectedTransparency(TransparencyOf(c)); },
              whenList([](CElementList& l) { return l.AnySelectedTransparent() != 0; }));
    m.Add(kCmdAxes, [this](std::uint32_t) {
        construction_->axesShown = construction_->axesShown ? 0 : 1;
        construction_->SetModified(1);
        Redraw();
    }, [doc](CommandState& s) {
        s.enabled = doc() != nullptr;
        s.checked = s.enabled && doc()->axesShown ? 1 : 0;
    });
    for (int c : {kCmdCentral, kCmdParallel}) {
        const int projection = c == kCmdCentral ? 0 : 1;
        m.Add(c, [this, projection](std::uint32_t) {
            construction_->projection = projection;
            construction_->SetModified(1);
            Redraw();
        }, [doc, projection](CommandState& s) {
            s.enabled = doc() != nullptr;
            s.checked = s.enabled && doc()->projection == projection ? 1 : 0;
        });
    }
    for (int c = kViewStandard; c <= kViewRight; ++c)
        m.Add(c, [this, c](std::uint32_t) {
            construction_->SetStandardView(c);
            construction_->PushHistory(kHistoryCamera, 0);
            Redraw();
        });
    m.Add(kCmdAutoRotation, [this](std::uint32_t) { ToggleAutoRotation(); }, [doc](CommandState& s) {
        s.enabled = doc() != nullptr;
        s.checked = s.enabled && doc()->autoRotation ? 1 : 0;
    });
    RegisterExportCommands(*this, *frame_, m);
    // Step by step (32818) and select group (32882) are added here with their dialogs.
}
