// Screens at the edge of the smallest one the main window fits on, each on an
// X server of its own under openbox: below it the program ends with a message
// and shows no window; at it, at 100 % and at 200 %, the splash, the main
// window and the Save As dialog stay inside the screen and the view is in
// sight; a screen that shrinks while the program runs gets the main window
// fitted to it, or a word where it cannot fit, and one that grows again gets
// the window back in its state. Changes of the screen under openbox and
// xfwm4: the main window keeps its state and its own rectangle, and every
// window of the program lies inside the screen after them.
#include "program_harness.h"

#include "shell/screen_scale.h"

#include <tuple>

#include <signal.h>

namespace {

constexpr int kBackground = 0x00A0C020;  // 0x00BBGGRR
constexpr QRgb kBackgroundRgb = 0x20C0A0;
constexpr int kBoundMs = 90000;

struct EdgeScreen {
    const char* name;
    int width;  // device pixels
    int height;
    int scale;
    bool ends;  // a message and an end; otherwise a main window that fits
};

const EdgeScreen kScreens[] = {
    {"NarrowerAt100", kMinScreenWidth - 1, kMinScreenHeight, 1, true},
    {"LowerAt100", kMinScreenWidth, kMinScreenHeight - 1, 1, true},
    {"HalfAPixelNarrowerAt200", 2 * kMinScreenWidth - 1, 2 * kMinScreenHeight, 2, true},
    {"HalfAPixelLowerAt200", 2 * kMinScreenWidth, 2 * kMinScreenHeight - 1, 2, true},
    {"AtTheLimitAt100", kMinScreenWidth, kMinScreenHeight, 1, false},
    {"AtTheLimitAt200", 2 * kMinScreenWidth, 2 * kMinScreenHeight, 2, false},
};

void PrintTo(const EdgeScreen& s, std::ostream* os) { *os << s.width << "x" << s.height << " at " << s.scale * 100 << " %"; }

std::string ScreenSpec(int width, int height) { return std::to_string(width) + "x" + std::to_string(height) + "x24"; }

class ScreenEdgeTest : public OwnServerTest {
protected:
    void LaunchOnOwnServer(int scale)
    {
        WriteSettings(settings_.constData());
        adjustEnvironment = [this, scale](QProcessEnvironment& env) {
            env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
            env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        };
        channels = QProcess::MergedChannels;
        Launch();
    }

    // What the program has said so far.
    QString Said()
    {
        program.waitForReadyRead(0);
        said_ += QString::fromLocal8Bit(program.readAll());
        return said_;
    }

    bool IsMain(xcb_window_t w)
    {
        return !own_->OverrideRedirect(w) && own_->Name(w).startsWith(QLatin1String("ZEFT 3D"));
    }

    // Until the program ends, or its main window shows and the splash has
    // gone; every top-level window shown meanwhile is read into `shown`.
    xcb_window_t WatchStart(std::vector<XWindow>* shown)
    {
        for (QDeadlineTimer deadline(kBoundMs); !deadline.hasExpired() && program.state() == QProcess::Running;
             program.waitForFinished(10)) {
            xcb_window_t main = 0;
            bool splash = false;
            for (xcb_window_t w : own_->WindowsOf(Pid())) {
                const XWindow read = own_->Read(w);
                if (!read.viewable)
                    continue;
                if (IsMain(w))
                    main = w;
                else if (own_->HasType(w, "_NET_WM_WINDOW_TYPE_SPLASH"))
                    splash = true;
                else
                    continue;
                shown->push_back(read);
            }
            if (main != 0 && !splash)
                return main;
        }
        return 0;
    }

    // The view's background on the screen: at least `least` of it, nearly
    // solid, inside the main window.
    bool ViewInSight(const QRect& screen, const XWindow& main, const QSize& least, QString* seen)
    {
        const QImage shot = Shot(screen);
        const Patch view = PatchOf(shot, kBackgroundRgb);
        *seen = QStringLiteral("view background %1 pixels in %2,%3 %4x%5")
                    .arg(view.count)
                    .arg(view.box.x())
                    .arg(view.box.y())
                    .arg(view.box.width())
                    .arg(view.box.height());
        return view.box.width() >= least.width() && view.box.height() >= least.height() &&
               view.count * 10 >= view.box.width() * view.box.height() * 9 && main.client.contains(view.box);
    }

    // Waits for the main window to be inside the screen with its view in sight.
    bool WaitForFit(xcb_window_t main, const QRect& screen, const QSize& least, QString* seen)
    {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20)) {
            const XWindow w = own_->Read(main);
            QString view;
            const bool fits = screen.contains(w.Frame()) && ViewInSight(screen, w, least, &view);
            *seen = Describe(w) + QStringLiteral("; ") + view;
            if (fits)
                return true;
        }
        return false;
    }

    // Sets the running screen to the size, as a display settings tool does:
    // the output's mode, or with `frameBufferOnly_` the frame buffer alone,
    // the output off (no monitor then tells the size).
    void SetScreenSize(int width, int height)
    {
        const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
        const QString w = QString::number(width), h = QString::number(height);
        QString output;
        for (const QString& line : OnDisplay(QStringLiteral("xrandr"), {}).split(QLatin1Char('\n')))
            if (line.contains(QLatin1String(" connected")))
                output = line.section(QLatin1Char(' '), 0, 0);
        ASSERT_FALSE(output.isEmpty()) << "an output that RandR names";
        if (frameBufferOnly_) {
            OnDisplay(QStringLiteral("xrandr"), {QStringLiteral("--output"), output, QStringLiteral("--off")});
            OnDisplay(QStringLiteral("xrandr"), {QStringLiteral("--fb"), size});
        } else {
            OnDisplay(QStringLiteral("xrandr"),
                      {QStringLiteral("--newmode"), size, QStringLiteral("0"), w, w, w, w, h, h, h, h});
            OnDisplay(QStringLiteral("xrandr"), {QStringLiteral("--addmode"), output, size});
            OnDisplay(QStringLiteral("xrandr"), {QStringLiteral("--output"), output, QStringLiteral("--mode"), size});
        }
        const QString now = OnDisplay(QStringLiteral("xrandr"), {});
        ASSERT_TRUE(now.contains(QStringLiteral("current %1 x %2").arg(width).arg(height))) << now.toStdString();
    }

    QByteArray settings_ = "ndBckCol=" + QByteArray::number(kBackground);
    QString said_;
    bool frameBufferOnly_ = false;
};

class ScreenEdgeStartTest : public ScreenEdgeTest, public ::testing::WithParamInterface<EdgeScreen> {};

TEST_P(ScreenEdgeStartTest, EndsWithAMessageOrFitsWithItsViewInSight)
{
    const EdgeScreen& c = GetParam();
    ASSERT_TRUE(StartServer(ScreenSpec(c.width, c.height).c_str())) << "an X server with openbox";
    LaunchOnOwnServer(c.scale);
    std::vector<XWindow> shown;
    const xcb_window_t main = WatchStart(&shown);
    SCOPED_TRACE("it said: " + Said().toStdString());

    if (c.ends) {
        ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(kBoundMs))
            << "the program ended";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "a clean end";
        EXPECT_NE(program.exitCode(), 0);
        EXPECT_TRUE(shown.empty()) << "no window showed";
        EXPECT_TRUE(Said().contains(QStringLiteral("needs at least %1 x %2").arg(kMinScreenWidth).arg(kMinScreenHeight)))
            << "a message with the size the main window needs";
        return;
    }

    ASSERT_NE(main, 0u) << "a main window within " << kBoundMs << " ms";
    const QRect screen(0, 0, c.width, c.height);
    for (const XWindow& w : shown)
        EXPECT_TRUE(screen.contains(w.Frame())) << "a window of the start inside the screen: " << Describe(w).toStdString();
    QString seen;
    EXPECT_TRUE(WaitForFit(main, screen, QSize(150, 150) * c.scale, &seen))
        << "the main window inside the screen with its view in sight: " << seen.toStdString();

    // Save As: the file dialog inside the screen too.
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(main)});
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")});
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
    xcb_window_t dialog = 0;
    for (QDeadlineTimer deadline(30000); dialog == 0 && !deadline.hasExpired(); program.waitForFinished(20))
        for (xcb_window_t w : own_->WindowsOf(Pid()))
            if (!IsMain(w) && !own_->OverrideRedirect(w) && own_->Read(w).viewable &&
                !own_->HasType(w, "_NET_WM_WINDOW_TYPE_SPLASH") && own_->Read(w).extents.top() > 0)
                dialog = w;
    ASSERT_NE(dialog, 0u) << "the Save As dialog opened";
    // Its frame as the window manager settles it.
    XWindow d;
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); program.waitForFinished(20))
        if (d = own_->Read(dialog); screen.contains(d.Frame()))
            break;
    EXPECT_TRUE(screen.contains(d.Frame())) << "the Save As dialog inside the screen: " << Describe(d).toStdString();
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_EQ(program.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenEdgeStartTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<EdgeScreen>& info) { return std::string(info.param.name); });

// The screen shrinks while the program runs, with the main window in either
// state: to the smallest screen, where the window is fitted inside it with its
// view in sight, then below it, where the program says the screen is too
// small and goes on.
class ScreenShrinkTest : public ScreenEdgeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ScreenShrinkTest, FitsTheMainWindowAgainOrSaysItCannot)
{
    const bool maximised = GetParam();
    ASSERT_TRUE(StartServer("1024x768x24")) << "an X server with openbox";
    settings_ += QByteArray("\nmwState=") + (maximised ? "3" : "1");
    LaunchOnOwnServer(1);
    std::vector<XWindow> shown;
    const xcb_window_t main = WatchStart(&shown);
    ASSERT_NE(main, 0u) << "a main window within " << kBoundMs << " ms";
    QString seen;
    ASSERT_TRUE(WaitForFit(main, QRect(0, 0, 1024, 768), QSize(150, 150), &seen)) << seen.toStdString();
    ASSERT_EQ(own_->Read(main).Maximised(), maximised) << Describe(own_->Read(main)).toStdString();

    SetScreenSize(kMinScreenWidth, kMinScreenHeight);
    EXPECT_TRUE(WaitForFit(main, QRect(0, 0, kMinScreenWidth, kMinScreenHeight), QSize(150, 150), &seen))
        << "the main window fitted inside the smaller screen with its view in sight: " << seen.toStdString();
    EXPECT_FALSE(Said().contains(QLatin1String("needs at least"))) << Said().toStdString();

    SetScreenSize(320, 200);
    bool told = false;
    for (QDeadlineTimer deadline(30000); !told && !deadline.hasExpired(); program.waitForReadyRead(20))
        told = Said().contains(QStringLiteral("the screen is 320 x 200 pixels; the main window needs at least %1 x %2")
                                   .arg(kMinScreenWidth)
                                   .arg(kMinScreenHeight));
    EXPECT_TRUE(told) << "a word that the screen is too small; it said: " << Said().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(States, ScreenShrinkTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Maximised" : "Normal");
                         });

// ---- Changes of the screen while the program runs

// The program's windows as X shows them through changes of the screen, under
// either window manager, with the manager's answers prompt or held back.
class ScreenChanges : public ScreenEdgeTest {
protected:
    void TearDown() override
    {
        HoldManager(false);
        ScreenEdgeTest::TearDown();
    }

    // The work area the window manager tells, once it covers the screen.
    QRect WorkArea(const QSize& screen)
    {
        const std::vector<std::uint32_t> area = own_->Longs(own_->Root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        if (area.size() < 4)
            return {};
        const QRect r(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                      static_cast<int>(area[3]));
        return r.size() == screen ? r : QRect();
    }

    // Waits until the main window is in its state: maximised over the work
    // area, or normal with the rectangle.
    bool WaitForState(xcb_window_t main, const QSize& screen, bool maximised, const QRect& normal, QString* seen)
    {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20)) {
            const XWindow w = own_->Read(main);
            const QRect area = WorkArea(screen);
            *seen = Describe(w) + QStringLiteral(" in the work area %1,%2 %3x%4")
                                      .arg(area.x())
                                      .arg(area.y())
                                      .arg(area.width())
                                      .arg(area.height());
            if (maximised ? w.Maximised() && area.isValid() && w.Frame() == area
                          : !w.Maximised() && w.Frame() == normal)
                return true;
        }
        return false;
    }

    // The program has handled everything X told it before: its File menu,
    // asked for by a key after them, has opened and closed. A window manager
    // held back cannot activate the window: the keys go to the window that
    // has the keyboard.
    void Answered(xcb_window_t main)
    {
        if (!held_)
            OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(main)});
        OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")});
        ASSERT_TRUE(WaitForMenu(Pid(), true)) << "the File menu opened";
        OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(WaitForMenu(Pid(), false)) << "the File menu closed";
    }

    // The screen at the size, once the program has had its word on it.
    void ShrinkBelowTheSmallest()
    {
        said_.clear();
        program.readAll();
        SetScreenSize(320, 200);
        bool told = false;
        for (QDeadlineTimer deadline(30000); !told && !deadline.hasExpired(); program.waitForReadyRead(20))
            told = Said().contains(QLatin1String("the screen is 320 x 200 pixels"));
        ASSERT_TRUE(told) << "a word that the screen is too small; it said: " << Said().toStdString();
    }

    // A window manager held back (stopped) answers nothing until it goes on.
    void HoldManager(bool held)
    {
        if (manager_ > 0 && held != held_)
            ::kill(-manager_, held ? SIGSTOP : SIGCONT);
        held_ = held;
    }

    // A change of the screen; with `slow`, the window manager answers only
    // once the program has taken the change and asked it what it asks.
    void ChangeScreen(xcb_window_t main, int width, int height, bool slow)
    {
        if (!slow) {
            SetScreenSize(width, height);
            return;
        }
        HoldManager(true);
        SetScreenSize(width, height);
        Answered(main);
        HoldManager(false);
    }

    // A shown top-level window of the program with this title, framed.
    xcb_window_t WaitForTitled(const QString& title)
    {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20))
            for (xcb_window_t w : own_->WindowsOf(Pid()))
                if (!own_->OverrideRedirect(w) && own_->Name(w) == title) {
                    const XWindow r = own_->Read(w);
                    if (r.viewable && !r.extents.isNull())
                        return w;
                }
        return 0;
    }

    // Waits until X shows the window as wanted; the last reading.
    XWindow WaitFor(xcb_window_t w, const std::function<bool(const XWindow&)>& wanted)
    {
        XWindow r = own_->Read(w);
        for (QDeadlineTimer deadline(30000); !wanted(r) && !deadline.hasExpired(); program.waitForFinished(20))
            r = own_->Read(w);
        return r;
    }

    bool held_ = false;
};

// The screen shrinks below the smallest one and grows again, once and in a
// run of quick changes: a change of the screen never changes the window's
// state. A maximised window is maximised again over the whole work area and
// its Restore gives the stored rectangle; a normal one gets back that
// rectangle, the last one that fitted.
class ScreenRoundTripTest : public ScreenChanges,
                            public ::testing::WithParamInterface<std::tuple<WindowManager, bool>> {};

TEST_P(ScreenRoundTripTest, KeepsTheWindowsStateAndItsLastFittingRectangle)
{
    const auto [manager, maximised] = GetParam();
    ASSERT_TRUE(StartServer("1920x1080x24", {}, manager)) << "an X server with " << ManagerName(manager);
    SetScreenSize(1280, 800);
    const QRect stored(100, 50, 800, 500);
    settings_ += QByteArray("\nmwLeft=100\nmwTop=50\nmwRight=900\nmwBottom=550\nmwState=") + (maximised ? "3" : "1");
    LaunchOnOwnServer(1);
    std::vector<XWindow> shown;
    const xcb_window_t main = WatchStart(&shown);
    ASSERT_NE(main, 0u) << "a main window within " << kBoundMs << " ms";
    QString seen;
    ASSERT_TRUE(WaitForState(main, QSize(1280, 800), maximised, stored, &seen)) << seen.toStdString();

    ShrinkBelowTheSmallest();
    SetScreenSize(1920, 1080);
    EXPECT_TRUE(WaitForState(main, QSize(1920, 1080), maximised, stored, &seen))
        << "at 1920 x 1080 after 320 x 200: " << seen.toStdString();
    SetScreenSize(1280, 800);
    EXPECT_TRUE(WaitForState(main, QSize(1280, 800), maximised, stored, &seen))
        << "at 1280 x 800 after 1920 x 1080: " << seen.toStdString();

    // Twenty quick changes, each before the program has answered the last.
    ShrinkBelowTheSmallest();
    for (int i = 0; i < 10; ++i) {
        SetScreenSize(1920, 1080);
        SetScreenSize(320, 200);
    }
    SetScreenSize(1280, 800);
    EXPECT_TRUE(WaitForState(main, QSize(1280, 800), maximised, stored, &seen))
        << "at 1280 x 800 after quick changes: " << seen.toStdString();

    if (maximised) {
        // A Restore after the program has seen the window maximised.
        Answered(main);
        OnDisplay(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), Hex(main), QStringLiteral("-b"),
                                             QStringLiteral("remove,maximized_vert,maximized_horz")});
        EXPECT_TRUE(WaitForState(main, QSize(1280, 800), false, stored, &seen))
            << "Restore gives the stored rectangle: " << seen.toStdString();
    }
    EXPECT_EQ(program.state(), QProcess::Running);
}

std::string ManagerAndState(const ::testing::TestParamInfo<std::tuple<WindowManager, bool>>& info)
{
    const std::string manager = std::get<0>(info.param) == WindowManager::Xfwm4 ? "Xfwm4" : "Openbox";
    return (std::get<1>(info.param) ? "MaximisedUnder" : "NormalUnder") + manager;
}

INSTANTIATE_TEST_SUITE_P(States, ScreenRoundTripTest,
                         ::testing::Combine(::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4),
                                            ::testing::Bool()),
                         ManagerAndState);

// Through a screen too small for it and on: a maximised window ends each
// change it fits maximised over the whole work area, and its Restore gives
// its own rectangle; a normal one keeps its own rectangle, moved (and only
// where needed shrunk) to lie inside the screen. Under either window manager,
// with the screen's mode changed or its frame buffer alone, and with the
// window manager answering at once or only after the program has asked.
struct ScreenPath {
    const char* name;
    WindowManager manager;
    bool maximised;
    bool frameBufferOnly;
    bool slowManager;
};

void PrintTo(const ScreenPath& p, std::ostream* os) { *os << p.name; }

const ScreenPath kScreenPaths[] = {
    {"MaximisedUnderOpenbox", WindowManager::Openbox, true, false, false},
    {"MaximisedUnderXfwm4", WindowManager::Xfwm4, true, false, false},
    {"MaximisedUnderXfwm4FrameBufferOnly", WindowManager::Xfwm4, true, true, false},
    {"MaximisedUnderSlowOpenbox", WindowManager::Openbox, true, false, true},
    {"MaximisedUnderSlowXfwm4", WindowManager::Xfwm4, true, false, true},
    {"NormalUnderOpenbox", WindowManager::Openbox, false, false, false},
    {"NormalUnderXfwm4", WindowManager::Xfwm4, false, false, false},
    {"NormalUnderSlowOpenbox", WindowManager::Openbox, false, false, true},
    {"NormalUnderSlowXfwm4", WindowManager::Xfwm4, false, false, true},
};

class ScreenPathTest : public ScreenChanges, public ::testing::WithParamInterface<ScreenPath> {};

TEST_P(ScreenPathTest, KeepsTheStateAndTheOwnRectangleMovedIntoEachScreen)
{
    const ScreenPath& c = GetParam();
    ASSERT_TRUE(StartServer("1920x1080x24", {}, c.manager)) << "an X server with " << ManagerName(c.manager);
    frameBufferOnly_ = c.frameBufferOnly;
    // Its own rectangle, frame included, near the right edge.
    const QRect own(1220, 100, 700, 500);
    settings_ += QByteArray("\nmwLeft=1220\nmwTop=100\nmwRight=1920\nmwBottom=600\nmwState=") + (c.maximised ? "3" : "1");
    LaunchOnOwnServer(1);
    std::vector<XWindow> shown;
    const xcb_window_t main = WatchStart(&shown);
    ASSERT_NE(main, 0u) << "a main window within " << kBoundMs << " ms";
    QString seen;
    ASSERT_TRUE(WaitForState(main, QSize(1920, 1080), c.maximised, own, &seen)) << seen.toStdString();

    struct Step {
        QSize screen;
        QRect normal;  // the normal window's rectangle there
    };
    const Step steps[] = {
        {{640, 480}, QRect(0, 0, 640, 480)},
        {{320, 200}, QRect()},
        {{1920, 1080}, own},
        {{1280, 1024}, QRect(580, 100, 700, 500)},
    };
    for (const Step& step : steps) {
        said_.clear();
        ChangeScreen(main, step.screen.width(), step.screen.height(), c.slowManager);
        if (!step.normal.isValid()) {
            bool told = false;
            for (QDeadlineTimer deadline(30000); !told && !deadline.hasExpired(); program.waitForReadyRead(20))
                told = Said().contains(QLatin1String("the screen is 320 x 200 pixels"));
            EXPECT_TRUE(told) << "a word that the screen is too small; it said: " << Said().toStdString();
            continue;
        }
        EXPECT_TRUE(WaitForState(main, step.screen, c.maximised, step.normal, &seen))
            << "at " << step.screen.width() << " x " << step.screen.height() << ": " << seen.toStdString();
    }
    if (c.maximised) {
        // Restore: its own rectangle moved inside the screen.
        Answered(main);
        OnDisplay(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), Hex(main), QStringLiteral("-b"),
                                             QStringLiteral("remove,maximized_vert,maximized_horz")});
        EXPECT_TRUE(WaitForState(main, QSize(1280, 1024), false, std::rbegin(steps)->normal, &seen))
            << "Restore gives its own rectangle moved inside the screen: " << seen.toStdString();
    }
    EXPECT_EQ(program.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Paths, ScreenPathTest, ::testing::ValuesIn(kScreenPaths),
                         [](const ::testing::TestParamInfo<ScreenPath>& info) { return std::string(info.param.name); });

// After a shrink, every window of the program lies wholly inside the
// screen's work area, and grown again each is back at its own place: the
// main window with Options open through the change (Options hides the
// calculator), then with the calculator, then with the text editor.
class WindowsInsideTest : public ScreenChanges, public ::testing::WithParamInterface<WindowManager> {
protected:
    // Until each window's frame lies inside the area.
    bool WaitInside(const std::vector<xcb_window_t>& windows, const QRect& area, std::string* seen)
    {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20)) {
            bool inside = true;
            seen->clear();
            for (xcb_window_t w : windows) {
                const XWindow r = own_->Read(w);
                inside = inside && r.viewable && area.contains(r.Frame());
                *seen += "\"" + own_->Name(w).toStdString() + "\" " + Describe(r).toStdString() + "; ";
            }
            if (inside)
                return true;
        }
        return false;
    }

    // The screen shrinks to the size and grows back to 1920 x 1080 with the
    // window open: inside, then back where it was.
    void ThroughAShrink(xcb_window_t main, xcb_window_t window, const QSize& screen, const QRect& mainThere)
    {
        const QRect own = WaitFor(window, [](const XWindow& r) { return !r.extents.isNull(); }).Frame();
        const QRect mainOwn = own_->Read(main).Frame();
        const std::string name = own_->Name(window).toStdString();
        SetScreenSize(screen.width(), screen.height());
        QString seen;
        EXPECT_TRUE(WaitForState(main, screen, false, mainThere, &seen))
            << "the main window with " << name << " open, fitted: " << seen.toStdString();
        std::string where;
        EXPECT_TRUE(WaitInside({main, window}, QRect(QPoint(0, 0), screen), &where))
            << "at " << screen.width() << " x " << screen.height() << ": " << where;
        SetScreenSize(1920, 1080);
        EXPECT_TRUE(WaitForState(main, QSize(1920, 1080), false, mainOwn, &seen))
            << "the main window back: " << seen.toStdString();
        const XWindow back = WaitFor(window, [&](const XWindow& r) { return r.Frame() == own; });
        EXPECT_EQ(back.Frame(), own) << name << " back: " << Describe(back).toStdString();
    }

    // Until the window is no longer shown.
    bool WaitHidden(xcb_window_t w)
    {
        return !WaitFor(w, [](const XWindow& r) { return !r.viewable; }).viewable;
    }
};

TEST_P(WindowsInsideTest, EveryWindowLiesInsideTheSmallerScreenAndGoesBackOnTheLarger)
{
    const WindowManager manager = GetParam();
    ASSERT_TRUE(StartServer("1920x1080x24", {}, manager)) << "an X server with " << ManagerName(manager);
    const QRect own(300, 200, 1000, 700);
    settings_ += "\nmwLeft=300\nmwTop=200\nmwRight=1300\nmwBottom=900\nmwState=1";
    LaunchOnOwnServer(1);
    std::vector<XWindow> shown;
    const xcb_window_t main = WatchStart(&shown);
    ASSERT_NE(main, 0u) << "a main window within " << kBoundMs << " ms";
    QString seen;
    ASSERT_TRUE(WaitForState(main, QSize(1920, 1080), false, own, &seen)) << seen.toStdString();

    // File > Options (the item above Exit), closed with Esc.
    Answered(main);
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")});
    ASSERT_TRUE(WaitForMenu(Pid(), true));
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"),
                                          QStringLiteral("Return")});
    const xcb_window_t options = WaitForTitled(QStringLiteral("Options"));
    ASSERT_NE(options, 0u) << "Options opened";
    ThroughAShrink(main, options, QSize(1024, 768), QRect(24, 68, 1000, 700));
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(options)});
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitHidden(options)) << "Esc closed Options";

    // The calculator, closed with Esc.
    Answered(main);
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift+ctrl+c")});
    const xcb_window_t calculator = WaitForTitled(QStringLiteral("Calculator"));
    ASSERT_NE(calculator, 0u) << "the calculator opened";
    ThroughAShrink(main, calculator, QSize(800, 600), QRect(0, 0, 800, 600));
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(calculator)});
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitHidden(calculator)) << "Esc closed the calculator";

    // The text tool (the Edit menu's last item), a click in the view: the
    // text editor, centred over the main window; closed with its Cancel.
    Answered(main);
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+e")});
    ASSERT_TRUE(WaitForMenu(Pid(), true));
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitForMenu(Pid(), false));
    const QPoint inView = own_->Read(main).client.center();
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(inView.x()),
                                          QString::number(inView.y()), QStringLiteral("click"), QStringLiteral("1")});
    const xcb_window_t editor = WaitForTitled(QStringLiteral("Text"));
    ASSERT_NE(editor, 0u) << "the text tool opened the editor";
    ThroughAShrink(main, editor, QSize(640, 480), QRect(0, 0, 640, 480));
    const QPoint cancel = own_->Read(editor).client.bottomRight() + QPoint(-45, -15);
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(cancel.x()),
                                          QString::number(cancel.y()), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(WaitHidden(editor)) << "Cancel closed the editor";
    EXPECT_EQ(program.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowsInsideTest, ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4),
                         [](const ::testing::TestParamInfo<WindowManager>& info) {
                             return std::string(info.param == WindowManager::Xfwm4 ? "UnderXfwm4" : "UnderOpenbox");
                         });

}  // namespace
