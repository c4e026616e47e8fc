/*
 * Fits window rectangles into screen areas and, on X11, asks the server and the window manager
 * about frames, places and work areas. The geometry helpers and WaitUntilShown work on any
 * platform; the rest speaks XCB over Qt's own connection, with stubs where X11 is not built in. A
 * frame query finds the connection, then the window's screen, checks that a live manager reports
 * frames, and reads the property. An empty optional means not known, empty margins mean no frame.
 * FrameQuestion sends its request on construction and collects the reply in Answer, waiting with a
 * WindowFrameWatch.
 */
#include "platform/window_manager.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QtGui/qtguiglobal.h>

#include <algorithm>
#include <cstdint>

namespace {

// Ends a wait once the window is shown on the screen or minimised.
class ShownWatch : public QObject {
public:
    // Window and loop are borrowed, and the destructor still uses the window. A minimised window
    // may get no exposure, so the state change is a second way out of the wait.
    ShownWatch(QWindow* window, QEventLoop* loop) : window_(window), loop_(loop)
    {
        window_->installEventFilter(this);
        QObject::connect(window_, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMinimized)
                loop_->quit();
        });
    }
    ~ShownWatch() override { window_->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt also sends an expose event when a window stops being visible, hence the check of
        // isExposed.
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed())
            loop_->quit();
        // The watch only listens; the window still gets its event.
        return false;
    }

private:
    QWindow* window_;
    QEventLoop* loop_;
};

}  // namespace

QRect FittedIntoArea(const QRect& rect, const QRect& area, const QSize& least)
{
    if (!area.isValid())
        return rect;
    // The least size is applied last, so it wins over the area and the result may be larger than
    // the area.
    QRect r(rect.topLeft(), rect.size().boundedTo(area.size()).expandedTo(least));
    // Right and bottom are pulled in first, left and top last, so a rectangle too large for the
    // area keeps its top left corner inside. A 400 wide one at x 900 in an area 1000 wide has its
    // right edge moved from 1299 to 999 and starts at 600.
    r.moveRight(std::min(r.right(), area.right()));
    r.moveBottom(std::min(r.bottom(), area.bottom()));
    r.moveLeft(std::max(r.left(), area.left()));
    r.moveTop(std::max(r.top(), area.top()));
    return r;
}

QRect StoredWindowRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const auto bounded = [](std::int64_t v, std::int64_t least) {
        return static_cast<int>(std::clamp<std::int64_t>(v, least, kMaxWindowExtent));
    };
    // The differences are taken in 64 bits because right - left can exceed the 32-bit range. Right
    // and bottom are exclusive: 10 and 110 give a width of 100. Reversed edges give 0.
    return QRect(bounded(left, -kMaxWindowExtent), bounded(top, -kMaxWindowExtent),
                 bounded(std::int64_t{right} - left, 0), bounded(std::int64_t{bottom} - top, 0));
}

bool FrameFits(const QMargins& m, const QSize& outer)
{
    // The strict comparison leaves at least one pixel inside the frame: edges of 8 and 8 do not
    // fit a width of 16. The sums are 64-bit so that large margins cannot overflow.
    return m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0 &&
           std::int64_t{m.left()} + m.right() < outer.width() && std::int64_t{m.top()} + m.bottom() < outer.height();
}

bool WindowPositionsKnown()
{
    // Wayland does not tell clients where their windows are. The prefix also covers names such as
    // "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect FittedWherePositionsKnown(const QRect& rect, const QRect& area, const QSize& least)
{
    const QRect fitted = FittedIntoArea(rect, area, least);
    // Without known positions only the size is fitted; the corner stays as it was given.
    return WindowPositionsKnown() ? fitted : QRect(rect.topLeft(), fitted.size());
}

void WaitUntilShown(QWindow* window, int timeoutMs)
{
    // A window already shown or minimised might send no further event, and the loop would then run
    // until the timeout.
    if (window == nullptr || window->isExposed() || window->windowState() == Qt::WindowMinimized)
        return;
    QEventLoop loop;
    // Declared after the loop, so it is destroyed first and cannot call into a dead loop.
    ShownWatch watch(window, &loop);
    // With the loop as its context the timer is dropped when the wait ends early.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Clicks and keys stay queued, so the user cannot start another action in the middle of the
    // wait.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

#if defined(ZEFT_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

xcb_connection_t* Connection()
{
    // Null without an application or when Qt runs on another platform than X11; callers check for
    // that. The connection belongs to Qt and is not closed here.
    if (qGuiApp == nullptr)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Take(T* reply)
{
    // XCB replies are allocated with malloc and belong to the caller. A failed request gives a
    // null handle.
    return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // An atom keeps its value as long as the server runs, so each name costs one round trip per
    // connection. The cache has no lock: calls belong on one thread.
    static xcb_connection_t* cachedFor = nullptr;
    static std::map<std::string, xcb_atom_t> cache;
    if (cachedFor != c) {
        cache.clear();
        cachedFor = c;
    }
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    auto reply = Take(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    cache[name] = atom;
    return atom;
}

// The screen a window is on, as the server says; none once the window is gone.
const xcb_screen_t* ScreenOf(xcb_connection_t* c, xcb_window_t w)
{
    // The reply names the root window, which is then looked up among the screens of the set-up
    // data.
    auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!geometry)
        return nullptr;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it))
        if (it.data->root == geometry->root)
            return it.data;
    return nullptr;
}

// The 32-bit values of a property; empty when it is absent or of another form.
std::vector<std::uint32_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                    std::uint32_t longs)
{
    // The limit counts 32-bit units, and a longer property is cut off there.
    auto reply = Take(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, longs), nullptr));
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: four values arrive as 16 and give 16 / 4 = 4. They are copied
    // because the reply is freed on return.
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

bool ManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<std::uint32_t> child = Property(c, root, check, XCB_ATOM_WINDOW, 1);
    if (child.size() != 1)
        return false;
    // A manager that died leaves the property behind; its window is gone then.
    const std::vector<std::uint32_t> self = Property(c, child[0], check, XCB_ATOM_WINDOW, 1);
    return self.size() == 1 && self[0] == child[0];
}

bool ManagerSupports(xcb_connection_t* c, xcb_window_t root, const char* name)
{
    // An absent list comes back empty, so nothing counts as supported.
    const std::vector<std::uint32_t> supported =
        Property(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), Atom(c, name)) != supported.end();
}

bool FramesReported(xcb_connection_t* c, const xcb_screen_t* screen)
{
    // The support list on the root can outlast its manager too, so it counts only while the
    // manager runs.
    return ManagerRuns(c, screen->root) && ManagerSupports(c, screen->root, "_NET_FRAME_EXTENTS");
}

// The frame told for the window, none while none is told. Edges that
// together reach across the screen cannot be true: no frame then.
std::optional<QMargins> Extents(xcb_connection_t* c, xcb_window_t w, const xcb_screen_t* screen)
{
    const std::vector<std::uint32_t> v = Property(c, w, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4)
        return std::nullopt;
    // left, right, top, bottom
    const std::uint64_t width = screen->width_in_pixels, height = screen->height_in_pixels;
    // Summed in 64 bits so that huge values cannot wrap round to a small total. What passes is
    // smaller than the screen and fits an int.
    if (std::uint64_t{v[0]} + v[1] >= width || std::uint64_t{v[2]} + v[3] >= height)
        return QMargins();
    // The property's order differs from that of QMargins, hence the indices 0, 2, 1, 3: the values
    // 4, 5, 24, 6 become left 4, top 24, right 5, bottom 6.
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
}

}  // namespace

// Sees the application's X events before Qt handles them and calls told when the watched window is
// mapped or its frame or state property changes. It passes each event on, so Qt's own handling is
// unaffected.
struct WindowFrameWatch::Filter : QAbstractNativeEventFilter {
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t state = XCB_ATOM_NONE;
    std::function<void()> told;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !told)
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client; masking it lets those count as well.
        const int kind = e->response_type & 0x7F;
        if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window == window && (p->atom == extents || p->atom == state))
                told();
        } else if (kind == XCB_MAP_NOTIFY) {
            if (reinterpret_cast<const xcb_map_notify_event_t*>(e)->window == window)
                told();
        }
        return false;
    }
};

WindowFrameWatch::WindowFrameWatch(QWindow* window, std::function<void()> told) : filter_(new Filter)
{
    // Without a connection or window the filter is not installed and told is not called.
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == nullptr)
        return;
    // winId creates the native window if there is none yet, so there is an id to compare events
    // with.
    filter_->window = static_cast<xcb_window_t>(window->winId());
    filter_->extents = Atom(c, "_NET_FRAME_EXTENTS");
    filter_->state = Atom(c, "_NET_WM_STATE");
    filter_->told = std::move(told);
    // Installed last, when the fields it compares against are filled in.
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

WindowFrameWatch::~WindowFrameWatch()
{
    // The application may already be gone. Removing a filter that was not installed is ignored.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

namespace {

const xcb_visualtype_t* Visual(xcb_connection_t* c, xcb_visualid_t id, std::uint8_t* depth)
{
    // Depths belong to a screen and visuals to a depth, so the search has three levels. The depth
    // is written only when the visual is found.
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem > 0; xcb_screen_next(&s))
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d))
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0;
                 xcb_visualtype_next(&v))
                if (v.data->visual_id == id) {
                    *depth = d.data->depth;
                    return v.data;
                }
    return nullptr;
}

int Shift(std::uint32_t mask)
{
    int s = 0;
    // Counts the zero bits below the mask: 0x00FF0000 gives 16, an empty mask 32.
    while (s < 32 && ((mask >> s) & 1u) == 0)
        ++s;
    return s;
}

}  // namespace

bool WindowFramesReported(const QWindow* window)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == nullptr)
        return false;
    const xcb_screen_t* screen = ScreenOf(c, static_cast<xcb_window_t>(window->winId()));
    return screen != nullptr && FramesReported(c, screen);
}

std::optional<QMargins> WindowFrameExtents(const QWindow* window)
{
    xcb_connection_t* c = Connection();
    // The handle is checked before winId, which would otherwise create the native window just to
    // answer a question.
    if (c == nullptr || window == nullptr || window->handle() == nullptr)
        return std::nullopt;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t* screen = ScreenOf(c, w);
    if (screen == nullptr)
        return std::nullopt;
    // With no live manager that reports frames the answer is no frame. Otherwise an empty optional
    // from Extents means that the manager has not told it yet.
    if (!FramesReported(c, screen))
        return QMargins();
    return Extents(c, w, screen);
}

std::optional<OuterPlace> WindowOuterPlace(const QWindow* window)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == nullptr || window->handle() == nullptr)
        return std::nullopt;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t* screen = ScreenOf(c, w);
    if (screen == nullptr)
        return std::nullopt;
    const bool manager = ManagerRuns(c, screen->root);
    // This manager may draw a frame but does not tell its size, so the outer rectangle cannot be
    // known. With no manager at all the window's own rectangle is the outer one.
    if (manager && !ManagerSupports(c, screen->root, "_NET_FRAME_EXTENTS"))
        return std::nullopt;
    // The window manager writes the state before it moves the window and
    // tells the new frame: read the other way round, a normal state read
    // last vouches for the geometry and the frame read before it.
    auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    // The geometry's own x and y are relative to the parent, which may be the manager's frame
    // window; translating 0, 0 gives the position on the root.
    auto at = Take(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, screen->root, 0, 0), nullptr));
    if (!attributes || !geometry || !at)
        return std::nullopt;
    OuterPlace place;
    place.rect = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
    // Viewable means that the window and its ancestors are all mapped.
    place.normal = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    if (manager) {
        const std::optional<QMargins> extents = Extents(c, w, screen);
        // The rectangle still lacks its frame here, so it must not pass for a normal place.
        if (!extents)
            place.normal = false;
        else
            place.rect = place.rect.marginsAdded(*extents);
        const std::vector<std::uint32_t> states = Property(c, w, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
        const auto has = [&](const char* name) {
            return std::find(states.begin(), states.end(), Atom(c, name)) != states.end();
        };
        const bool vertical = has("_NET_WM_STATE_MAXIMIZED_VERT"), horizontal = has("_NET_WM_STATE_MAXIMIZED_HORZ");
        // Taken before normal is cleared below, since it depends on it. A window maximised in one
        // direction only is neither normal nor maximised.
        place.maximised = place.normal && vertical && horizontal;
        if (vertical || horizontal || has("_NET_WM_STATE_FULLSCREEN") || has("_NET_WM_STATE_HIDDEN"))
            place.normal = false;
    }
    // A window shown nowhere on its screen has no place to keep. The root's
    // size now: the one in the set-up is that of the connection's start.
    QRect whole(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (auto root = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr)))
        whole.setSize(QSize(root->width, root->height));
    // Tested for normal places only, so offScreen tells why an otherwise normal place was turned
    // down.
    if (place.normal && !place.rect.intersects(whole)) {
        place.normal = false;
        place.offScreen = true;
    }
    return place;
}

bool AskToMaximise(const QWindow* window)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == nullptr || window->handle() == nullptr)
        return false;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t* screen = ScreenOf(c, w);
    // The request is addressed to the manager, so without one there is nobody to carry it out.
    if (screen == nullptr || !ManagerRuns(c, screen->root))
        return false;
    xcb_client_message_event_t ask;
    // Clears the unused fields too, as the event goes out as raw bytes.
    std::memset(&ask, 0, sizeof ask);
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = w;
    ask.type = Atom(c, "_NET_WM_STATE");
    ask.data.data32[0] = 1;  // add
    ask.data.data32[1] = Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    ask.data.data32[2] = Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    ask.data.data32[3] = 1;  // from an application
    // Sent to the root with the substructure masks, because that is where the manager listens for
    // requests.
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c);
    // True means that the request went out, not that the window is maximised; WindowOuterPlace
    // shows the outcome.
    return true;
}

bool AskForGeometry(const QWindow* window, const QRect& rect)
{
    xcb_connection_t* c = Connection();
    // An empty rectangle is refused because the server accepts no window of zero width or height.
    if (c == nullptr || window == nullptr || window->handle() == nullptr || rect.isEmpty())
        return false;
    const auto w = static_cast<xcb_window_t>(window->winId());
    // The values must follow the order of the mask bits: x, y, width, height. A negative position
    // keeps its bit pattern, -8 as 0xFFFFFFF8, and the server reads it as signed.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(rect.x()), static_cast<std::uint32_t>(rect.y()),
                                    static_cast<std::uint32_t>(rect.width()),
                                    static_cast<std::uint32_t>(rect.height())};
    xcb_configure_window(c, w,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
    // A running manager may alter or ignore the request, so true only says that it was sent.
    return true;
}

struct FrameQuestion::State {
    // Starts as CannotAsk, so each early return of the constructor leaves Answer with nothing to
    // give. Only Waiting makes Answer look at the property and the clock.
    enum Kind { Waiting, Known, CannotAsk } kind = CannotAsk;
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    const xcb_screen_t* screen = nullptr;
    QWindow* qwindow = nullptr;
    QMargins frame;
    QElapsedTimer asked;
};

FrameQuestion::FrameQuestion(QWindow* window) : state_(new State)
{
    State& s = *state_;
    s.c = Connection();
    if (s.c == nullptr || window == nullptr)
        return;
    s.qwindow = window;
    s.window = static_cast<xcb_window_t>(window->winId());
    s.screen = ScreenOf(s.c, s.window);
    if (s.screen == nullptr)
        return;
    if (!FramesReported(s.c, s.screen)) {
        s.kind = State::Known;  // no window manager: no frame
        return;
    }
    // A frame told earlier is taken as it stands and no request is sent.
    if (const std::optional<QMargins> known = Extents(s.c, s.window, s.screen)) {
        s.kind = State::Known;
        s.frame = *known;
        return;
    }
    if (!ManagerSupports(s.c, s.screen->root, "_NET_REQUEST_FRAME_EXTENTS"))
        return;
    s.kind = State::Waiting;
    xcb_client_message_event_t ask;
    std::memset(&ask, 0, sizeof ask);
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = s.window;
    ask.type = Atom(s.c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(s.c, 0, s.screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(s.c);
    // The clock starts once the request is out, so Answer can deduct the time the caller spent on
    // other work.
    s.asked.start();
}

// Defined here, where State is complete, so that the member can destroy it.
FrameQuestion::~FrameQuestion() = default;

std::optional<QMargins> FrameQuestion::Answer(int waitMs)
{
    State& s = *state_;
    if (s.kind == State::Known)
        return s.frame;
    if (s.kind != State::Waiting)
        return std::nullopt;
    std::optional<QMargins> extents = Extents(s.c, s.window, s.screen);
    // The wait counts from the question: with waitMs 100 and 30 ms gone, 70 are left. A later call
    // with the same limit waits less or not at all.
    const qint64 left = waitMs - s.asked.elapsed();
    if (!extents && left > 0) {
        QEventLoop loop;
        // The watch also reports mapping and state changes, so the loop ends only once the frame
        // can be read. It is declared after the loop because its callback refers to it.
        const WindowFrameWatch watch(s.qwindow, [&loop, &s] {
            if (Extents(s.c, s.window, s.screen))
                loop.quit();
        });
        // The answer may have come before the watch saw it.
        extents = Extents(s.c, s.window, s.screen);
        if (!extents) {
            QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            // Read once more, since the loop may have ended by the timer.
            extents = Extents(s.c, s.window, s.screen);
        }
    }
    // The question stays open after a timeout, so a later call can still pick up a late answer.
    if (!extents)
        return std::nullopt;
    // From here on the stored frame is returned and later changes of the property are not seen.
    s.kind = State::Known;
    s.frame = *extents;
    return extents;
}

bool SetWindowBackgroundPicture(QWindow* window, const QImage& picture)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == nullptr || picture.isNull())
        return false;
    const auto w = static_cast<xcb_window_t>(window->winId());
    auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attributes)
        return false;
    std::uint8_t depth = 0;
    const xcb_visualtype_t* visual = Visual(c, attributes->visual, &depth);
    // Pixels are built by shifting colour channels into the visual's masks, which needs a
    // true-colour visual. Otherwise the window keeps its background and the caller gets false.
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || depth < 24)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Rows of 32-bit pixels meet every scanline pad.
    int bitsPerPixel = 0;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == depth)
            bitsPerPixel = f.data->bits_per_pixel;
    // Also refuses a depth for which the server lists no format, as the value is then still 0.
    if (bitsPerPixel != 32)
        return false;

    // Gives each pixel the QRgb layout that the loop below reads, whatever the format of the
    // picture.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const int stride = width * 4;
    const int rs = Shift(visual->red_mask), gs = Shift(visual->green_mask), bs = Shift(visual->blue_mask);
    const bool msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x, out += 4) {
            // With red, green and blue at shifts 16, 8 and 0 the colour 12 34 56 (hex) becomes
            // 0x123456.
            const std::uint32_t p = (std::uint32_t(qRed(row[x])) << rs) | (std::uint32_t(qGreen(row[x])) << gs) |
                                    (std::uint32_t(qBlue(row[x])) << bs);
            for (int k = 0; k < 4; ++k)
                out[msbFirst ? 3 - k : k] = static_cast<std::uint8_t>(p >> (8 * k));
        }
    }

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap, w, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In strips that fit the largest request the server takes.
    const std::size_t largest = std::size_t{xcb_get_maximum_request_length(c)} * 4;
    // The server states its limit in units of four bytes. At most 1 MiB is used, less 64 bytes for
    // the request's header: a picture 800 wide has rows of 3200 bytes, so 1048512 / 3200 gives
    // strips of 327 rows. A strip has at least one row, or the loop would not advance.
    const int rowsPerStrip = std::max(1, static_cast<int>((std::min<std::size_t>(largest, 1u << 20) - 64) /
                                                          static_cast<std::size_t>(stride)));
    for (int y = 0; y < height; y += rowsPerStrip) {
        // The last strip takes only the rows that are left.
        const int rows = std::min(rowsPerStrip, height - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, depth,
                      static_cast<std::uint32_t>(rows * stride),
                      bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
    }
    xcb_free_gc(c, gc);
    const std::uint32_t background = pixmap;
    // The server paints this background by itself when parts of the window are exposed. Setting it
    // does not repaint what is already visible.
    xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXMAP, &background);
    // The window keeps the picture; the id is no longer needed.
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return true;
}

void FlushWindowSystem()
{
    // Sends the buffered requests without waiting for the server to carry them out.
    if (xcb_connection_t* c = Connection())
        xcb_flush(c);
}

std::optional<QSize> SoleScreenDeviceArea()
{
    const std::optional<QRect> area = SoleScreenDeviceWorkArea();
    return area ? std::optional<QSize>(area->size()) : std::nullopt;
}

std::optional<QRect> SoleScreenDeviceWorkArea()
{
    xcb_connection_t* c = Connection();
    // The root spans all monitors, so its size describes a screen only when there is just one.
    if (c == nullptr || QGuiApplication::screens().size() != 1)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr)
        return std::nullopt;
    // The root's size now: the one in the set-up is that of the connection's start.
    auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr));
    if (!geometry)
        return std::nullopt;
    // The whole root is the answer unless a manager tells a usable work area.
    QRect area(0, 0, geometry->width, geometry->height);
    if (ManagerRuns(c, screen->root)) {
        const std::vector<std::uint32_t> desktop =
            Property(c, screen->root, Atom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 1);
        // The work area property holds four values per desktop. For desktop 2 twelve are read and
        // the last four, from index 8, are used. An unknown current desktop counts as the first.
        const std::uint32_t d = desktop.size() == 1 ? desktop[0] : 0;
        const std::vector<std::uint32_t> work =
            Property(c, screen->root, Atom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4 * (d + 1));
        if (work.size() >= 4 * (std::size_t{d} + 1)) {
            const std::uint32_t* r = work.data() + 4 * d;
            // The cap keeps the conversion to int in range.
            const auto side = [](std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, 65535)); };
            const QRect told(side(r[0]), side(r[1]), side(r[2]), side(r[3]));
            // An area wholly off the screen is ignored; one that reaches over its edge is cut to
            // it.
            if (told.intersects(area))
                area &= told;
        }
    }
    return area;
}

#else  // no X11

// Without X11 the questions are answered as not known and the requests as not made, just as the
// functions above do when there is no connection.
bool WindowFramesReported(const QWindow*) { return false; }
struct WindowFrameWatch::Filter {};
// The callback is dropped, so a caller must not rely on it to end a wait.
WindowFrameWatch::WindowFrameWatch(QWindow*, std::function<void()>) {}
WindowFrameWatch::~WindowFrameWatch() = default;
std::optional<QMargins> WindowFrameExtents(const QWindow*) { return std::nullopt; }
std::optional<OuterPlace> WindowOuterPlace(const QWindow*) { return std::nullopt; }
struct FrameQuestion::State {};
FrameQuestion::FrameQuestion(QWindow*) {}
FrameQuestion::~FrameQuestion() = default;
std::optional<QMargins> FrameQuestion::Answer(int) { return std::nullopt; }
bool SetWindowBackgroundPicture(QWindow*, const QImage&) { return false; }
void FlushWindowSystem() {}
bool AskToMaximise(const QWindow*) { return false; }
bool AskForGeometry(const QWindow*, const QRect&) { return false; }
std::optional<QRect> SoleScreenDeviceWorkArea() { return std::nullopt; }
std::optional<QSize> SoleScreenDeviceArea() { return std::nullopt; }

#endif
