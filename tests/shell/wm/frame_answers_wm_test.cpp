// The built program where the window manager's word on frames cannot be
// taken as it comes: a window manager of the test's own that tells frames
// that cannot be true, and openbox managing another screen of the display
// than the program's, or the program's own second screen. The window is
// placed where X shows it on its screen, and the placement stored is that.
#include "program_harness.h"

#include <array>
#include <atomic>
#include <thread>

#include <poll.h>

namespace {

const char* const kStoredNormal = "mwLeft=100\nmwTop=50\nmwRight=900\nmwBottom=550\nmwState=1\n";
const QRect kStoredNormalFrame(100, 50, 800, 500);

// A window manager of the test's own: it announces itself on the root
// window with the frame extents and their request, tells every window asked
// for and every window mapped the frame it was given, maps and configures
// windows as they ask, draws no frames and gives a mapped window the keys.
class TinyManager {
public:
    explicit TinyManager(std::array<std::uint32_t, 4> edges) : edges_(edges), x_()
    {
        c_ = x_.Connection();
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, x_.Root(), XCB_CW_EVENT_MASK, &events));
        if (error != nullptr) {
            std::free(error);
            return;
        }
        check_ = xcb_generate_id(c_);
        xcb_create_window(c_, 0, check_, x_.Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          0, nullptr);
        for (xcb_window_t w : {x_.Root(), check_})
            Set(w, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check_});
        Set(x_.Root(), "_NET_SUPPORTED", XCB_ATOM_ATOM,
            {x_.Atom("_NET_SUPPORTING_WM_CHECK"), x_.Atom("_NET_FRAME_EXTENTS"),
             x_.Atom("_NET_REQUEST_FRAME_EXTENTS")});
        xcb_flush(c_);
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }

    ~TinyManager()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (running_) {
            xcb_delete_property(c_, x_.Root(), x_.Atom("_NET_SUPPORTING_WM_CHECK"));
            xcb_delete_property(c_, x_.Root(), x_.Atom("_NET_SUPPORTED"));
            xcb_destroy_window(c_, check_);
            xcb_aux_sync();
        }
    }

    bool Running() const { return running_; }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    void Set(xcb_window_t w, const char* property, xcb_atom_t type, std::vector<std::uint32_t> values)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, x_.Atom(property), type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }

    void TellFrame(xcb_window_t w)
    {
        // left, right, top, bottom
        Set(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {edges_[0], edges_[1], edges_[2], edges_[3]});
    }

    void Run()
    {
        const xcb_atom_t request = x_.Atom("_NET_REQUEST_FRAME_EXTENTS");
        while (!stop_) {
            xcb_generic_event_t* e = xcb_poll_for_event(c_);
            if (e == nullptr) {
                pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
                poll(&fd, 1, 20);
                continue;
            }
            switch (e->response_type & 0x7F) {
            case XCB_MAP_REQUEST: {
                const xcb_window_t w = reinterpret_cast<xcb_map_request_event_t*>(e)->window;
                TellFrame(w);
                xcb_map_window(c_, w);
                xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
                break;
            }
            case XCB_CONFIGURE_REQUEST: {
                const auto* r = reinterpret_cast<xcb_configure_request_event_t*>(e);
                std::vector<std::uint32_t> v;
                const std::uint16_t mask = r->value_mask;
                if (mask & XCB_CONFIG_WINDOW_X) v.push_back(static_cast<std::uint32_t>(r->x));
                if (mask & XCB_CONFIG_WINDOW_Y) v.push_back(static_cast<std::uint32_t>(r->y));
                if (mask & XCB_CONFIG_WINDOW_WIDTH) v.push_back(r->width);
                if (mask & XCB_CONFIG_WINDOW_HEIGHT) v.push_back(r->height);
                if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) v.push_back(r->border_width);
                if (mask & XCB_CONFIG_WINDOW_SIBLING) v.push_back(r->sibling);
                if (mask & XCB_CONFIG_WINDOW_STACK_MODE) v.push_back(r->stack_mode);
                xcb_configure_window(c_, r->window, mask, v.data());
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (m->type == request)
                    TellFrame(m->window);
                break;
            }
            default: break;
            }
            std::free(e);
            xcb_flush(c_);
        }
    }

    std::array<std::uint32_t, 4> edges_;
    XServer x_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    bool running_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct BadFrameCase {
    const char* name;
    std::array<std::uint32_t, 4> edges;  // left, right, top, bottom
};

void PrintTo(const BadFrameCase& c, std::ostream* os) { *os << c.name; }

const BadFrameCase kBadFrames[] = {
    {"ThirtyThousand", {30000, 30000, 30000, 30000}},
    {"MinusFive", {4, 4, 0xFFFFFFFBu, 4}},
    {"LargestInt", {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu}},
};

class BadFrameAnswer : public ProgramTest, public ::testing::WithParamInterface<BadFrameCase> {};

}  // namespace

TEST_P(BadFrameAnswer, TheWindowIsPlacedAsWithoutOneAndTheStoredPlacementIsWhereXShowsIt)
{
    StopWindowManager();
    TinyManager manager(GetParam().edges);
    ASSERT_TRUE(manager.Running());
    WriteSettings(kStoredNormal);
    Launch();
    const xcb_window_t main = FindMainWindow();
    ASSERT_NE(main, 0u);
    // The window manager draws no frame: X shows the window itself.
    QString wrong;
    ASSERT_TRUE(WatchStart(main, [&wrong](const XWindow& w) {
        if (w.viewable && w.client != kStoredNormalFrame && wrong.isEmpty())
            wrong = QStringLiteral("%1,%2 %3x%4").arg(w.client.x()).arg(w.client.y()).arg(w.client.width()).arg(
                w.client.height());
    }));
    EXPECT_TRUE(wrong.isEmpty()) << "shown at " << wrong.toStdString();

    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), Hex(main)});
    Keys(QStringLiteral("alt+f"));
    ASSERT_TRUE(WaitForMenu(true)) << "the File menu opened";
    Keys(QStringLiteral("x"));
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program ended";
    EXPECT_EQ(StoredRectangle(), kStoredNormalFrame);
}

INSTANTIATE_TEST_SUITE_P(Edges, BadFrameAnswer, ::testing::ValuesIn(kBadFrames),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Two screens

namespace {

// An X server of the test's own with two screens; DISPLAY names its second
// screen while the object lives, until Leave.
class TwoScreens : public OwnXServer {
public:
    TwoScreens() : OwnXServer({"1024x600x24", "1024x600x24"}, 1) {}
};

struct ScreenCase {
    const char* name;
    int managed;  // the screen openbox manages; the program is on screen 1
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

const ScreenCase kScreens[] = {
    {"OpenboxOnTheProgramsScreen", 1},
    {"OpenboxOnTheOtherScreenOnly", 0},
};

class SecondScreen : public TwoScreens, public ProgramTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void TearDown() override
    {
        EndProgram();
        Leave();
        ProgramTest::TearDown();
    }
};

}  // namespace

TEST_P(SecondScreen, ThePlacementIsThatOfTheWindowsOwnScreen)
{
    const bool framed = GetParam().managed == 1;
    ASSERT_TRUE(StartManagerOn(GetParam().managed));
    WriteSettings(kStoredNormal);
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    Settle(main);
    // Under a window manager the frame is at the stored rectangle, without
    // one the window itself.
    const auto outer = [framed](const XWindow& w) { return framed ? w.Frame() : w.client; };
    const XWindow idle = x.Read(main);
    EXPECT_EQ(outer(idle), kStoredNormalFrame) << Describe(idle).toStdString();
    if (framed) {
        EXPECT_FALSE(idle.extents.isNull()) << "openbox framed the window";
    }

    // The user's move is followed and stored.
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowmove"), Hex(main), QStringLiteral("180"), QStringLiteral("70")});
    const QRect wanted = QRect(QPoint(180, 70), idle.client.size()).marginsAdded(framed ? idle.extents : QMargins());
    EXPECT_TRUE(WaitForX(main, [&](const XWindow& w) { return outer(w) == wanted; }))
        << Describe(x.Read(main)).toStdString();
    Settle(main);
    QuitWithTheMenu(main);
    EXPECT_EQ(StoredRectangle(), wanted);
}

INSTANTIATE_TEST_SUITE_P(Screens, SecondScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });
