// The built program on a Wayland desktop: weston, on its headless backend
// (no input devices) or on its X11 backend on the test's display (a mouse and
// a keyboard that xdotool drives), with the program as a Wayland client. What
// the desktop shows is read from weston's own screenshots or, on the X11
// backend, from the X server that shows weston's output.
#include "program_harness.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// The construction's background in the tests, 0x00BBGGRR, and as the screen shows it.
constexpr int kBackground = 0x00336699;
constexpr QRgb kBackgroundRgb = 0x996633;

// A weston of the test's own: its runtime folder (0700, as Wayland wants it)
// and its socket; the X11 backend draws its output into a window of the
// test's X server.
class Weston {
public:
    explicit Weston(bool onX)
    {
        if (!runtime_.isValid())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(QProcess::nullDevice());
        // No on-screen keyboard over the windows whenever a text field has the focus.
        QFile config(runtime_.filePath(QStringLiteral("weston.ini")));
        if (!config.open(QIODevice::WriteOnly) || config.write("[input-method]\npath=\n") < 0)
            return;
        config.close();
        process_.start(QStringLiteral("weston"),
                       {onX ? QStringLiteral("--backend=x11-backend.so") : QStringLiteral("--backend=headless-backend.so"),
                        QStringLiteral("--use-pixman"), QStringLiteral("--debug"), QStringLiteral("--socket=zeft"),
                        QStringLiteral("--width=1024"), QStringLiteral("--height=600"),
                        QStringLiteral("--config=") + config.fileName()});
        if (!process_.waitForStarted(20000))
            return;
        for (int waited = 0; waited < 30000 && process_.state() == QProcess::Running; waited += 10) {
            if (QFileInfo(Socket()).exists())
                return;
            QThread::msleep(10);
        }
    }

    ~Weston()
    {
        process_.terminate();
        if (!process_.waitForFinished(20000)) {
            process_.kill();
            process_.waitForFinished(20000);
        }
    }

    bool Runs() const { return process_.state() == QProcess::Running && QFileInfo(Socket()).exists(); }
    QString Socket() const { return runtime_.filePath(QStringLiteral("zeft")); }

    // The program as a client of this weston and of no X server, the
    // platform left to Qt's choice.
    void Join(QProcessEnvironment& env) const
    {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("zeft"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
    }

    // What weston shows now, by its screenshooter; null when it gives nothing.
    QImage Shot()
    {
        QTemporaryDir into;
        QProcess shooter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("zeft"));
        shooter.setProcessEnvironment(env);
        shooter.setWorkingDirectory(into.path());
        shooter.setProcessChannelMode(QProcess::MergedChannels);
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(20000)) {
            shooter.kill();
            shooter.waitForFinished(20000);
            return {};
        }
        const QStringList shots = QDir(into.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
        if (shots.isEmpty())
            return {};
        return QImage(into.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
    }

private:
    QTemporaryDir runtime_;
    QProcess process_;
};

// Where a shot shows the construction's background: its bounding box, the
// number of its pixels, the pixels of each axis colour inside the box, and
// the coloured pixels of the toolbar above it (none while the main window is
// disabled, as it is until the start ends).
struct ViewSeen {
    QRect box;
    int background = 0;
    int red = 0, green = 0, blue = 0;
    int toolbarColour = 0;
    // The view is drawn, with the three axes on a large area of background,
    // in a main window that takes the mouse.
    bool Drawn() const { return background > 100000 && red >= 3 && green >= 3 && blue >= 3 && toolbarColour >= 50; }
};

ViewSeen Look(const QImage& shot)
{
    ViewSeen seen;
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == kBackgroundRgb) {
                ++seen.background;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return seen;
    seen.box = QRect(QPoint(left, top), QPoint(right, bottom));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const QColor c(shot.pixel(x, y));
            if (c.red() > 160 && c.green() < 60 && c.blue() < 60)
                ++seen.red;
            else if (c.green() > 160 && c.red() < 60 && c.blue() < 60)
                ++seen.green;
            else if (c.blue() > 160 && c.red() < 60 && c.green() < 60)
                ++seen.blue;
        }
    for (int y = std::max(0, top - 40); y < top - 4; ++y)
        for (int x = left; x <= right; ++x) {
            const QColor c(shot.pixel(x, y));
            seen.toolbarColour += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 100;
        }
    return seen;
}

QString Describe(const ViewSeen& s)
{
    return QStringLiteral("background %1 pixels in %2,%3 %4x%5; axis pixels red %6 green %7 blue %8; "
                          "toolbar colour %9 pixels")
        .arg(s.background)
        .arg(s.box.x())
        .arg(s.box.y())
        .arg(s.box.width())
        .arg(s.box.height())
        .arg(s.red)
        .arg(s.green)
        .arg(s.blue)
        .arg(s.toolbarColour);
}

// The windows the program made on the desktop, as its Wayland requests
// (WAYLAND_DEBUG) tell them: each toplevel's title and its parent's title.
struct ToplevelSeen {
    QString title;
    QString parent;  // empty: none
    bool destroyed = false;
};

std::vector<ToplevelSeen> ToplevelsOf(const QString& log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression created(QStringLiteral(R"(get_toplevel\(new id xdg_toplevel@(\d+)\))"));
    static const QRegularExpression parented(QStringLiteral(R"(xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\))"));
    static const QRegularExpression destroyed(QStringLiteral(R"(xdg_toplevel@(\d+)\.destroy\(\))"));
    static const QRegularExpression titled(QStringLiteral(R"re(xdg_toplevel@(\d+)\.set_title\("(.*)"\))re"));
    std::map<QString, QString> titleOf, parentOf;
    std::map<QString, std::size_t> fresh;  // made, not titled yet: its place in the list
    std::map<QString, std::size_t> placeOf;
    std::vector<ToplevelSeen> seen;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine());
        if (const auto m = created.match(line); m.hasMatch()) {
            fresh[m.captured(1)] = placeOf[m.captured(1)] = seen.size();
            parentOf.erase(m.captured(1));
            seen.push_back({});
        } else if (const auto p = parented.match(line); p.hasMatch()) {
            parentOf[p.captured(1)] = titleOf[p.captured(2)];
        } else if (const auto d = destroyed.match(line); d.hasMatch()) {
            if (const auto it = placeOf.find(d.captured(1)); it != placeOf.end())
                seen[it->second].destroyed = true;
        } else if (const auto t = titled.match(line); t.hasMatch()) {
            const QString id = t.captured(1);
            titleOf[id] = t.captured(2);
            if (const auto it = fresh.find(id); it != fresh.end()) {
                seen[it->second] = {t.captured(2), parentOf[id]};
                fresh.erase(it);
            }
        }
    }
    return seen;
}

class WaylandTest : public ProgramTest {
protected:
    // The program's Wayland requests go to WaylandLog().
    void LaunchOn(const Weston& weston, const QStringList& arguments = {})
    {
        WriteSettings(QByteArray("ndBckCol=" + QByteArray::number(kBackground)).constData());
        channels = QProcess::SeparateChannels;
        program.setStandardErrorFile(WaylandLog());
        adjustEnvironment = [&weston](QProcessEnvironment& env) {
            weston.Join(env);
            env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        };
        Launch(arguments);
    }
    QString WaylandLog() const { return dir.filePath(QStringLiteral("wayland.log")); }

    // The pointer motions the program has received.
    int PointerMotions() const
    {
        QFile f(WaylandLog());
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        static const QRegularExpression motion(QStringLiteral(R"(wl_pointer@\d+\.motion\()"));
        int n = 0;
        for (auto it = motion.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext(); it.next())
            ++n;
        return n;
    }

    // The log's length so far.
    qint64 LogSize() const { return QFileInfo(WaylandLog()).size(); }

    // Waits until the log, from its byte `from` on, has a line `pattern`
    // matches; that match, or no match when none comes or the program ends.
    QRegularExpressionMatch WaitForLogged(const QRegularExpression& pattern, qint64 from)
    {
        const auto look = [&] {
            QFile f(WaylandLog());
            if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
                return QRegularExpressionMatch();
            return pattern.match(QString::fromUtf8(f.readAll()));
        };
        QRegularExpressionMatch m;
        for (const QDeadlineTimer cap(90000);
             !(m = look()).hasMatch() && !cap.hasExpired() && program.state() == QProcess::Running;)
            QThread::msleep(20);
        return m;
    }

    // Waits until every frame the program asked weston for, from the log's
    // byte `from` on, has been answered. Qt 6.4's Wayland plugin can fail on
    // a window that hides while its frame is in flight (an assertion in
    // libwayland ends the program), so a press that closes a window waits
    // for its redraw to end, as a hand does.
    bool WaitForFramesAnswered(qint64 from)
    {
        static const QRegularExpression asked(QStringLiteral(R"(\.frame\(new id wl_callback@(\d+)\))"));
        static const QRegularExpression answered(QStringLiteral(R"(wl_callback@(\d+)\.done\()"));
        const auto pending = [&] {
            QFile f(WaylandLog());
            std::set<QString> open;
            if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
                return open;
            while (!f.atEnd()) {
                const QString line = QString::fromUtf8(f.readLine());
                if (const auto m = asked.match(line); m.hasMatch())
                    open.insert(m.captured(1));
                else if (const auto d = answered.match(line); d.hasMatch())
                    open.erase(d.captured(1));
            }
            return open;
        };
        // Once all are answered: the caret's blink asks for new ones.
        for (const QDeadlineTimer cap(90000); !cap.hasExpired(); QThread::msleep(20))
            if (pending().empty())
                return true;
        return false;
    }

    // Waits until every window titled `title` the program made is destroyed.
    bool WaitUntilClosed(const QString& title)
    {
        const auto closed = [&] {
            const std::vector<ToplevelSeen> all = ToplevelsOf(WaylandLog());
            return std::all_of(all.begin(), all.end(), [&](const ToplevelSeen& t) { return t.title != title || t.destroyed; });
        };
        for (const QDeadlineTimer cap(90000); !cap.hasExpired() && !closed();)
            QThread::msleep(20);
        return closed();
    }

    // Shots until `wanted` holds of what they show (a generous cap); the last.
    template <typename Shoot>
    ViewSeen WaitForView(Shoot shoot, const std::function<bool(const ViewSeen&)>& wanted)
    {
        ViewSeen seen;
        const QDeadlineTimer cap(90000);
        while (!cap.hasExpired() && program.state() == QProcess::Running) {
            seen = Look(shoot());
            if (wanted(seen))
                return seen;
            QThread::msleep(100);
        }
        return seen;
    }
};

TEST_F(WaylandTest, MaximisedViewIsDrawnOnTheHeadlessDesktop)
{
    Weston weston(false);
    ASSERT_TRUE(weston.Runs()) << "weston started";
    LaunchOn(weston);
    const ViewSeen seen = WaitForView([&weston] { return weston.Shot(); }, [](const ViewSeen& s) { return s.Drawn(); });
    EXPECT_TRUE(seen.Drawn()) << Describe(seen).toStdString();
}

// Beside a Wayland desktop with an X server the program is an X client: its
// main window appears on X; a platform asked for is kept.
TEST_F(WaylandTest, AnXServerBesideWaylandIsUsedUnlessAPlatformIsAsked)
{
    Weston weston(false);
    ASSERT_TRUE(weston.Runs()) << "weston started";
    const QString display = qEnvironmentVariable("DISPLAY");
    WriteSettings(QByteArray("ndBckCol=" + QByteArray::number(kBackground)).constData());
    adjustEnvironment = [&](QProcessEnvironment& env) {
        weston.Join(env);
        env.insert(QStringLiteral("DISPLAY"), display);
    };
    Launch();
    EXPECT_NE(FindMainWindow(), 0u) << "the main window is on X";
    program.kill();
    program.waitForFinished(60000);

    // A weston of its own: one that saw a client killed may take no more shots.
    Weston other(false);
    ASSERT_TRUE(other.Runs()) << "weston started";
    adjustEnvironment = [&](QProcessEnvironment& env) {
        other.Join(env);
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    };
    Launch();
    const ViewSeen seen = WaitForView([&other] { return other.Shot(); }, [](const ViewSeen& s) { return s.Drawn(); });
    EXPECT_TRUE(seen.Drawn()) << "asked for Wayland, the program draws there: " << Describe(seen).toStdString();
    EXPECT_TRUE(x.WindowsOf(Pid()).empty()) << "and shows nothing on X";
}

// Weston's X11 backend on the test's display, without a window manager: its
// output fills the X screen, so X's root pixels and xdotool's coordinates
// are the desktop's.
class WaylandOnXTest : public WaylandTest {
protected:
    void SetUp() override
    {
        WaylandTest::SetUp();
        StopWindowManager();
    }

    ViewSeen WaitForScreen(const std::function<bool(const ViewSeen&)>& wanted)
    {
        return WaitForView([this] { return Screen(); }, wanted);
    }

    QImage Screen()
    {
        const QRect all(0, 0, 1024, 600);
        const std::vector<std::uint32_t> pixels = x.Pixels(all);
        if (pixels.empty())
            return {};
        QImage shot(all.size(), QImage::Format_RGB32);
        for (int y = 0; y < all.height(); ++y)
            for (int x0 = 0; x0 < all.width(); ++x0)
                shot.setPixel(x0, y, pixels[std::size_t(y) * all.width() + x0] | 0xFF000000u);
        return shot;
    }

    // Weston's X11 backend moves its pointer by the steps of X's and takes
    // X's place only when the pointer enters its window, which it may miss
    // for a window mapped under the pointer. Its window covers the screen
    // here: a window of the test's own, shown and taken away under the
    // pointer over weston's panel, brings the pointer in from outside. Then
    // it goes below the view; true once weston has told the program it
    // entered there (the maximised window starts at the screen's left edge).
    bool PointerBroughtIn(const ViewSeen& view)
    {
        MouseTo(QPoint(512, 10));
        xcb_connection_t* c = x.Connection();
        const xcb_window_t cover = xcb_generate_id(c);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(c, 0, cover, x.Root(), 0, 0, 1024, 600, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(c, cover);
        xcb_destroy_window(c, cover);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        const qint64 from = LogSize();
        const QPoint parked(view.box.center().x(), view.box.bottom() + 12);
        MouseTo(parked);
        static const QRegularExpression entered(
            QStringLiteral(R"(wl_pointer@\d+\.enter\(\d+, wl_surface@\d+, ([-\d.]+), )"));
        const QRegularExpressionMatch m = WaitForLogged(entered, from);
        return m.hasMatch() && m.captured(1).toDouble() == parked.x();
    }

    void MouseTo(QPoint p)
    {
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }
    void Button(bool down)
    {
        RunTool(QStringLiteral("xdotool"), {down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    void Click(int count = 1)
    {
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("1")});
    }
};

// Restored from the menu bar and maximised again from its title bar, the
// view is drawn each time.
TEST_F(WaylandOnXTest, ViewIsDrawnMaximisedRestoredAndMaximisedAgain)
{
    Weston weston(true);
    ASSERT_TRUE(weston.Runs()) << "weston started";
    LaunchOn(weston);
    const ViewSeen maximised = WaitForScreen([](const ViewSeen& s) { return s.Drawn(); });
    ASSERT_TRUE(maximised.Drawn()) << Describe(maximised).toStdString();
    ASSERT_TRUE(PointerBroughtIn(maximised)) << "weston's pointer is where X's is";

    // The restore button at the right end of the menu bar (a menu's popup
    // on Wayland takes the keys only once the desktop has shown it).
    MouseTo(QPoint(maximised.box.right() - 31, maximised.box.top() - 56));
    Click();
    // Restored, the window shows its title bar above the view.
    const ViewSeen tiled = WaitForScreen(
        [&](const ViewSeen& s) { return s.Drawn() && s.box.top() > maximised.box.top() + 10; });
    ASSERT_TRUE(tiled.Drawn() && tiled.box.top() > maximised.box.top() + 10) << Describe(tiled).toStdString();

    MouseTo(QPoint(tiled.box.center().x(), tiled.box.top() - 8));
    Click(2);
    const ViewSeen again = WaitForScreen([&](const ViewSeen& s) { return s.Drawn() && s.box == maximised.box; });
    EXPECT_TRUE(again.Drawn() && again.box == maximised.box)
        << Describe(again).toStdString() << " against " << Describe(maximised).toStdString();
}

// A click of the Point tool in the maximised view builds a point where the
// mouse is.
TEST_F(WaylandOnXTest, PointToolClickBuildsAPointUnderTheMouse)
{
    Weston weston(true);
    ASSERT_TRUE(weston.Runs()) << "weston started";
    LaunchOn(weston);
    const ViewSeen view = WaitForScreen([](const ViewSeen& s) { return s.Drawn(); });
    ASSERT_TRUE(view.Drawn()) << Describe(view).toStdString();
    ASSERT_TRUE(PointerBroughtIn(view)) << "weston's pointer is where X's is";

    const QPoint at = view.box.center() + QPoint(-90, 70);
    const QRect around(at - QPoint(5, 5), QSize(11, 11));
    const auto foreign = [&](const QImage& shot) {
        int n = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x0 = around.left(); x0 <= around.right(); ++x0)
                if ((shot.pixel(x0, y) & 0xFFFFFF) != kBackgroundRgb)
                    ++n;
        return n;
    };
    // The Point tool's button on the palette, beside the view.
    MouseTo(QPoint(view.box.left() - 140, view.box.top() + 119));
    Click();
    // The mouse off the view: the place is background only.
    MouseTo(QPoint(view.box.center().x(), view.box.bottom() + 12));
    QImage shot;
    for (int tries = 0; tries < 600 && foreign(shot = Screen()) != 0; ++tries)
        QThread::msleep(100);
    ASSERT_EQ(foreign(shot), 0) << "nothing is drawn where the click goes";

    MouseTo(at);
    Click();
    MouseTo(QPoint(view.box.center().x(), view.box.bottom() + 12));
    int drawn = 0;
    for (int tries = 0; tries < 600 && (drawn = foreign(Screen())) < 9; ++tries)
        QThread::msleep(100);
    EXPECT_GE(drawn, 9) << "a point is drawn within 5 pixels of the click at " << at.x() << "," << at.y();
}

// The pixels of a part of the screen that are not the construction's background.
int Foreign(const QImage& shot, const QRect& part)
{
    return PatchOf(shot, part, [](QRgb c) { return (c & 0xFFFFFF) != kBackgroundRgb; }).count;
}

// A number dropped from the calculator's yellow result, a new parameter's
// (Shift+Ctrl+P) and a calculated one's (Shift+Ctrl+C), is drawn where the
// press made on the dialog is released over the view.
TEST_F(WaylandOnXTest, NumberDroppedFromTheCalculatorLandsUnderTheRelease)
{
    Weston weston(true);
    ASSERT_TRUE(weston.Runs()) << "weston started";
    LaunchOn(weston);
    const ViewSeen view = WaitForScreen([](const ViewSeen& s) { return s.Drawn(); });
    ASSERT_TRUE(view.Drawn()) << Describe(view).toStdString();
    ASSERT_TRUE(PointerBroughtIn(view)) << "weston's pointer is where X's is";

    struct Drop {
        const char* keys;
        const char* expression;
        QPoint at;  // from the view's centre
    };
    const Drop drops[] = {{"shift+ctrl+p", "3", QPoint(-200, 120)}, {"shift+ctrl+c", "2+1", QPoint(150, -110)}};
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.keys);
        // The view takes the keys once clicked; a click on the background selects nothing.
        MouseTo(view.box.center() + QPoint(0, 180));
        Click();
        const QPoint at = view.box.center() + drop.at;
        // The number's text from 10 pixels above and left of the release.
        const QRect around(at - QPoint(12, 12), QSize(60, 36));
        ASSERT_EQ(Foreign(Screen(), around), 0) << "nothing is drawn where the number goes";
        // The calculator's expression and result fields are black; its result is yellow.
        const auto black = [](const QImage& shot) { return PatchOf(shot, QRgb(0)).count; };
        const auto result = [](const QImage& shot) {
            return PatchOf(shot, shot.rect(), [](QRgb c) {
                return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80;
            });
        };
        const int blackBefore = black(Screen());
        Keys(QString::fromLatin1(drop.keys));
        for (int tries = 0; tries < 600 && black(Screen()) < blackBefore + 3000; ++tries)
            QThread::msleep(100);
        ASSERT_GE(black(Screen()), blackBefore + 3000) << "the calculator opened";
        Patch shown;
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QString::fromLatin1(drop.expression)});
        Keys(QStringLiteral("Return"));
        for (int tries = 0; tries < 600 && (shown = result(Screen())).count < 10; ++tries)
            QThread::msleep(100);
        ASSERT_GE(shown.count, 10) << "the calculator shows its result";

        // Pressed, the calculator closes: once the program has told the
        // desktop, the pointer's moves go to the view; weston fades the
        // calculator out, and the view shows again where its result was,
        // above the pointer.
        const QRect was = shown.box.intersected(view.box);
        const int movesBefore = PointerMotions();
        const qint64 logged = LogSize();
        MouseTo(shown.box.center());
        for (const QDeadlineTimer cap(90000); !cap.hasExpired() && PointerMotions() == movesBefore;)
            QThread::msleep(20);
        // The result's hover drawn and shown.
        for (QImage last = Screen().copy(shown.box), now;
             (now = Screen().copy(shown.box)) != last && program.state() == QProcess::Running;)
            last = now, QThread::msleep(50);
        ASSERT_TRUE(WaitForFramesAnswered(logged));
        Button(true);
        ASSERT_TRUE(WaitUntilClosed(QStringLiteral("Calculator"))) << "the press closed the calculator";
        QImage shot;
        for (int tries = 0; tries < 600 && Foreign(shot = Screen(), was.adjusted(0, 0, 0, -shown.box.height() / 2 - 2)) > 0;
             ++tries)
            QThread::msleep(100);
        MouseTo((shown.box.center() + at) / 2);
        MouseTo(at);
        Button(false);
        // Weston draws the pointer into its output: it goes off the view.
        MouseTo(QPoint(view.box.center().x(), view.box.bottom() + 12));
        const auto landed = [&] { return Foreign(shot, was) == 0 && Foreign(shot, around) >= 20; };
        for (int tries = 0; tries < 600 && (shot = Screen(), !landed()); ++tries)
            QThread::msleep(100);
        ASSERT_EQ(Foreign(shot, was), 0) << "the calculator has gone";
        EXPECT_GE(Foreign(shot, around), 20) << "the number is drawn at the release " << at.x() << "," << at.y();
        // It stays there: Edit > Select all (Ctrl+A), handled after the move
        // off the view, shows it selected where it was released.
        const QImage released = shot.copy(around);
        Keys(QStringLiteral("ctrl+a"));
        for (int tries = 0; tries < 600 && (shot = Screen()).copy(around) == released; ++tries)
            QThread::msleep(100);
        EXPECT_GE(Foreign(shot, around), 20) << "the number stays at the release " << at.x() << "," << at.y();
        Keys(QStringLiteral("Escape"));
    }
}

// The border of the main window's frame as Qt draws it on Wayland.
constexpr QRgb kFrameBorder = 0xEFEFEF;

// The last pixel of the frame's border met from `from` stepping by `step`
// once the border is reached.
QPoint FrameEdge(const QImage& shot, QPoint from, QPoint step)
{
    QPoint p = from;
    while (shot.rect().contains(p + step) && (shot.pixel(p) & 0xFFFFFF) != kFrameBorder)
        p += step;
    while (shot.rect().contains(p + step) && (shot.pixel(p + step) & 0xFFFFFF) == kFrameBorder)
        p += step;
    return p;
}

// The main window restored and made larger by its lower right corner comes
// back at that size at the next start.
TEST_F(WaylandOnXTest, MainWindowSizeDraggedBeforeExitComesBack)
{
    Weston weston(true);
    ASSERT_TRUE(weston.Runs()) << "weston started";
    LaunchOn(weston);
    const ViewSeen maximised = WaitForScreen([](const ViewSeen& s) { return s.Drawn(); });
    ASSERT_TRUE(maximised.Drawn()) << Describe(maximised).toStdString();
    ASSERT_TRUE(PointerBroughtIn(maximised)) << "weston's pointer is where X's is";

    // The restore button among the three at the right end of the title bar.
    MouseTo(QPoint(maximised.box.right() - 38, maximised.box.top() - 80));
    Click();
    const ViewSeen restored =
        WaitForScreen([&](const ViewSeen& s) { return s.Drawn() && s.box.width() < maximised.box.width() - 100; });
    ASSERT_TRUE(restored.Drawn() && restored.box.width() < maximised.box.width() - 100)
        << Describe(restored).toStdString();

    const QImage shot = Screen();
    const int right = FrameEdge(shot, restored.box.center(), QPoint(1, 0)).x();
    const int bottom = FrameEdge(shot, QPoint(right - 1, restored.box.center().y()), QPoint(0, 1)).y();
    const QPoint corner(right - 1, bottom - 1);
    MouseTo(corner);
    const qint64 pressed = LogSize();
    Button(true);
    // Weston resizes once the program has asked it to, with the button held;
    // its grab then takes the pointer from the program.
    static const QRegularExpression resize(
        QStringLiteral(R"(xdg_toplevel@\d+\.resize\([\s\S]*wl_pointer@\d+\.leave\()"));
    ASSERT_TRUE(WaitForLogged(resize, pressed).hasMatch()) << "the press at " << corner.x() << "," << corner.y()
                                                           << " starts a resize";
    // Wider and higher, within the screen.
    MouseTo(corner + QPoint(100, 15));
    MouseTo(corner + QPoint(200, 30));
    Button(false);
    // Larger, at whatever size weston made of the drag, once two looks agree.
    const auto grew = [&](const ViewSeen& s) {
        return s.Drawn() && s.box.width() >= restored.box.width() + 150 && s.box.height() >= restored.box.height() + 10;
    };
    ViewSeen larger = WaitForScreen(grew);
    for (ViewSeen again; grew(larger) && (again = WaitForScreen(grew)).box != larger.box;)
        larger = again;
    ASSERT_TRUE(grew(larger)) << "dragged from " << corner.x() << "," << corner.y() << ": "
                              << Describe(larger).toStdString();
    const QSize grown = larger.box.size();

    // The close button at the right end of the title bar ends the program
    // as File > Exit does.
    MouseTo(QPoint(larger.box.right() + (right - restored.box.right()) - 17, larger.box.top() - 80));
    Click();
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program ended";

    Launch();
    const ViewSeen again = WaitForScreen([&](const ViewSeen& s) { return s.Drawn() && s.box.size() == grown; });
    EXPECT_EQ(again.box.size(), grown) << Describe(again).toStdString() << "; stored " << StoredRectangle().x() << ","
                                       << StoredRectangle().y() << " " << StoredRectangle().width() << "x"
                                       << StoredRectangle().height();
}

// A free point and a line through it and a second point, yellow and
// magenta, on the tests' background with the axes shown.
bool Yellowish(QRgb c) { return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) < 90; }
bool Magentaish(QRgb c) { return qRed(c) > 150 && qBlue(c) > 150 && qGreen(c) < 90; }

QString WritePointAndLine(const QString& path)
{
    InstallConstructionFileHandlers();
    int result = 0;
    CConstructionDoc doc(1, "x", kBackground, 0, 0, &result);
    doc.backgroundColour = kBackground;
    KindDefaultStyle& points = doc.kindDefaults[kKindPoint];
    points.colour = 0x0000FFFF;
    points.size = 4;
    points.shape = 1;
    doc.kindDefaults[KindOfCode(10015)].colour = 0x00FF00FF;
    auto* a = new CPointElement(10000, points, 0);
    a->position = Point3{0.0, -2.0, 0.0};
    auto* b = new CPointElement(10000, points, 0);
    b->position = Point3{0.0, 2.0, 1.5};
    auto* line = new CStraightElement(10015, doc.kindDefaults[KindOfCode(10015)], 0);
    line->parents[0] = a;
    line->parents[1] = b;
    doc.elements->Append(a);
    doc.elements->Append(b);
    doc.elements->Append(line);
    EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
    return path;
}

// The pixels of a part that differ between two shots, and their bounding box.
Patch Changed(const QImage& before, const QImage& now, const QRect& part)
{
    Patch p;
    if (before.size() != now.size())
        return p;
    int left = part.right() + 1, top = part.bottom() + 1, right = -1, bottom = -1;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x0 = part.left(); x0 <= part.right(); ++x0)
            if (now.pixel(x0, y) != before.pixel(x0, y)) {
                ++p.count;
                left = std::min(left, x0), right = std::max(right, x0);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (p.count > 0)
        p.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return p;
}

// The calculator, the Options sheet and the regular polyhedron's question,
// each opened three times: the desktop is told each time that the main
// window owns it, and it shows over the main window.
TEST_F(WaylandOnXTest, DialogsOpenOverTheMainWindowThatOwnsThem)
{
    Weston weston(true);
    ASSERT_TRUE(weston.Runs()) << "weston started";
    const QString log = WaylandLog();
    LaunchOn(weston, {WritePointAndLine(dir.filePath(QStringLiteral("line.z3d")))});
    const ViewSeen view = WaitForScreen([](const ViewSeen& s) { return s.Drawn(); });
    ASSERT_TRUE(view.Drawn()) << Describe(view).toStdString();
    ASSERT_TRUE(PointerBroughtIn(view)) << "weston's pointer is where X's is";
    // The main window, maximised, from its title bar down (weston's panel,
    // with its clock, above it).
    const QRect mainWindow(0, view.box.top() - 95, 1024, 600 - (view.box.top() - 95));
    // Below its title, whose text the decoration may set a few pixels apart.
    const QRect belowTitle = mainWindow.adjusted(0, 29, 0, 0);
    const QPoint parked(view.box.center().x(), view.box.bottom() + 12);
    // The screen once two shots in a row agree.
    const auto settled = [&] {
        QImage last = Screen(), now;
        for (int tries = 0; tries < 600 && Changed(last, now = Screen(), belowTitle).count > 0; ++tries)
            last = now, QThread::msleep(50);
        return now;
    };
    // A menu of the menu bar, then its item `ups` above its last.
    const auto fromMenu = [&](int menuX, int ups) {
        const QImage before = Screen();
        MouseTo(QPoint(menuX, view.box.top() - 56));
        Click();
        for (int tries = 0; tries < 600 && Changed(before, Screen(), mainWindow).count < 2000; ++tries)
            QThread::msleep(100);
        // Each key once the menu has shown the one before.
        const auto key = [&](const char* name) {
            const QImage shown = Screen();
            Keys(QString::fromLatin1(name));
            for (int tries = 0; tries < 600 && Changed(shown, Screen(), mainWindow).count == 0; ++tries)
                QThread::msleep(50);
        };
        // Up from no item is the last item.
        for (int i = 0; i <= ups; ++i)
            key("Up");
        Keys(QStringLiteral("Return"));
    };
    const auto clickOn = [&](const QImage& shot, const std::function<bool(QRgb)>& colour, QPoint awayFrom) {
        const Patch seen = PatchOf(shot, view.box, colour);
        // The pixel of that colour farthest from `awayFrom`.
        QPoint best = seen.box.center();
        int far = -1;
        for (int y = view.box.top(); y <= view.box.bottom(); ++y)
            for (int x0 = view.box.left(); x0 <= view.box.right(); ++x0)
                if (colour(shot.pixel(x0, y)) && (QPoint(x0, y) - awayFrom).manhattanLength() > far)
                    far = (QPoint(x0, y) - awayFrom).manhattanLength(), best = QPoint(x0, y);
        MouseTo(best);
        Click();
        return seen;
    };
    struct Case {
        std::string title;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Calculator", [&] { Keys(QStringLiteral("shift+ctrl+c")); }},
        // File > Options..., the item before Exit.
        {"Options", [&] { fromMenu(38, 1); }},
        // Construct > Regular polyhedron, then its point and its axis.
        {"Regular polyhedron",
         [&] {
             fromMenu(174, 7);
             const QImage shot = settled();
             const Patch point = clickOn(shot, Yellowish, view.box.center());
             clickOn(shot, Magentaish, point.box.center());
         }},
    };
    for (const Case& c : cases)
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(c.title + ", time " + std::to_string(round + 1));
            // The view takes the keys once clicked; its background selects nothing.
            MouseTo(QPoint(view.box.left() + 20, view.box.bottom() - 20));
            Click();
            MouseTo(parked);
            const QImage before = settled();
            const std::size_t made = ToplevelsOf(log).size();
            c.open();
            MouseTo(parked);
            std::vector<ToplevelSeen> now;
            for (int tries = 0; tries < 600 && ((now = ToplevelsOf(log)).size() <= made || now.back().title.isEmpty());
                 ++tries)
                QThread::msleep(100);
            ASSERT_GT(now.size(), made) << "a dialog opened";
            EXPECT_EQ(now[made].title.toStdString(), c.title);
            for (std::size_t i = made; i < now.size(); ++i)
                EXPECT_TRUE(now[i].parent.startsWith(QLatin1String("ZEFT 3D")))
                    << "\"" << now[i].title.toStdString() << "\" has the parent \"" << now[i].parent.toStdString()
                    << "\"";
            Patch shown;
            for (int tries = 0; tries < 600 && (shown = Changed(before, Screen(), mainWindow)).count < 5000; ++tries)
                QThread::msleep(100);
            const qint64 shownAt = LogSize();
            shown = Changed(before, settled(), mainWindow);
            EXPECT_GE(shown.count, 5000) << "the dialog shows";
            EXPECT_TRUE(mainWindow.contains(shown.box))
                << "shown at " << shown.box.x() << "," << shown.box.y() << " " << shown.box.width() << "x"
                << shown.box.height();
            // Esc closes it: the desktop is told and the main window shows again.
            ASSERT_TRUE(WaitForFramesAnswered(shownAt));
            Keys(QStringLiteral("Escape"));
            const auto closed = [&] {
                const std::vector<ToplevelSeen> all = ToplevelsOf(log);
                return std::all_of(all.begin() + std::ptrdiff_t(made), all.end(),
                                   [](const ToplevelSeen& t) { return t.destroyed; });
            };
            for (int tries = 0; tries < 600 && !closed(); ++tries)
                QThread::msleep(100);
            ASSERT_TRUE(closed()) << "Esc closed it";
            for (int tries = 0; tries < 600 && Changed(before, Screen(), shown.box).count > shown.count / 4; ++tries)
                QThread::msleep(100);
            ASSERT_LE(Changed(before, Screen(), shown.box).count, shown.count / 4) << "and it has gone";
        }
}

// The menus the program asked weston for (WAYLAND_DEBUG), from the log's
// byte `from` on: how many were made, how many weston dismissed and how many
// are still open.
struct PopupsSeen {
    int made = 0;
    int dismissed = 0;
    int open = 0;
};

PopupsSeen PopupsOf(const QString& log, qint64 from)
{
    PopupsSeen seen;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
        return seen;
    static const QRegularExpression made(QStringLiteral(R"(get_popup\(new id xdg_popup@(\d+))"));
    static const QRegularExpression done(QStringLiteral(R"(xdg_popup@(\d+)\.popup_done\()"));
    static const QRegularExpression destroyed(QStringLiteral(R"(xdg_popup@(\d+)\.destroy\()"));
    std::set<QString> open;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine());
        if (const auto m = made.match(line); m.hasMatch()) {
            ++seen.made;
            open.insert(m.captured(1));
        } else if (done.match(line).hasMatch()) {
            ++seen.dismissed;
        } else if (const auto d = destroyed.match(line); d.hasMatch()) {
            open.erase(d.captured(1));
        }
    }
    seen.open = int(open.size());
    return seen;
}

// A menu of the menu bar opened by its letter with Alt held, as a hand taps
// the letter, or by a lone Alt and then Down, shows under its title and
// stays until Esc closes it.
TEST_F(WaylandOnXTest, MenusOpenByTheirLettersAndCloseByEsc)
{
    Weston weston(true);
    ASSERT_TRUE(weston.Runs()) << "weston started";
    const QString log = WaylandLog();
    LaunchOn(weston);
    const ViewSeen view = WaitForScreen([](const ViewSeen& s) { return s.Drawn(); });
    ASSERT_TRUE(view.Drawn()) << Describe(view).toStdString();
    ASSERT_TRUE(PointerBroughtIn(view)) << "weston's pointer is where X's is";
    const QRect mainWindow(0, view.box.top() - 95, 1024, 600 - (view.box.top() - 95));
    const QRect belowTitle = mainWindow.adjusted(0, 29, 0, 0);
    const int menuBarY = view.box.top() - 56;
    const QPoint parked(view.box.center().x(), view.box.bottom() + 12);
    const auto settled = [&] {
        QImage last = Screen(), now;
        for (int tries = 0; tries < 600 && Changed(last, now = Screen(), belowTitle).count > 0; ++tries)
            last = now, QThread::msleep(50);
        return now;
    };
    // Each key of a chord pressed and released at once, as a quick hand does.
    const auto tap = [&](const char* keys) {
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"),
                                            QString::fromLatin1(keys)});
    };
    struct Case {
        const char* name;
        int titleX;  // the title's centre in the menu bar
        std::function<void()> open;
    };
    const auto withAlt = [&](const char* letter) {
        return [&tap, letter] {
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("alt")});
            tap(letter);
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("alt")});
        };
    };
    const Case cases[] = {
        {"Alt+F, File", 38, withAlt("f")},
        {"Alt+C, Construct", 174, withAlt("c")},
        {"Alt+H, Help", 574, withAlt("h")},
        {"Alt, then Down, File", 38, [&] {
             tap("alt");
             tap("Down");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view takes the keys once clicked; its background selects nothing.
        MouseTo(QPoint(view.box.left() + 20, view.box.bottom() - 20));
        Click();
        MouseTo(parked);
        const QImage before = settled();
        const qint64 from = LogSize();
        c.open();
        Patch shown;
        for (int tries = 0; tries < 600 && (shown = Changed(before, Screen(), belowTitle)).count < 5000; ++tries)
            QThread::msleep(100);
        // Shown as long as the program draws it.
        const qint64 shownAt = LogSize();
        ASSERT_TRUE(WaitForFramesAnswered(shownAt));
        shown = Changed(before, settled(), belowTitle);
        const PopupsSeen popups = PopupsOf(log, from);
        if (shown.count < 5000) {
            ADD_FAILURE() << "a menu shows: " << shown.count << " pixels changed; the program asked for "
                          << popups.made << " menus, " << popups.dismissed << " dismissed by the desktop";
            Keys(QStringLiteral("Escape"));
            continue;
        }
        EXPECT_EQ(popups.open, 1) << "one menu is open";
        EXPECT_LE(std::abs(shown.box.left() - c.titleX), 40)
            << "under its title: shown at " << shown.box.x() << "," << shown.box.y();
        EXPECT_LE(std::abs(shown.box.top() - menuBarY), 15)
            << "from the menu bar down: shown at " << shown.box.x() << "," << shown.box.y();
        // Esc closes it; the second leaves the menu bar.
        ASSERT_TRUE(WaitForFramesAnswered(LogSize()));
        Keys(QStringLiteral("Escape"));
        for (int tries = 0; tries < 600 && PopupsOf(log, from).open > 0; ++tries)
            QThread::msleep(100);
        EXPECT_EQ(PopupsOf(log, from).open, 0) << "Esc closed the menu";
        for (int tries = 0; tries < 600 && Changed(before, Screen(), belowTitle).count > 1000; ++tries)
            QThread::msleep(100);
        EXPECT_LE(Changed(before, Screen(), belowTitle).count, 1000) << "and it has gone";
        ASSERT_TRUE(WaitForFramesAnswered(LogSize()));
        Keys(QStringLiteral("Escape"));
        ASSERT_EQ(program.state(), QProcess::Running);
    }

    // The keys choose in the menu: Alt+F, then Return, is File > New.
    const auto titled = [&](const char* title) {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(".set_title(\"" + QByteArray(title) + "\")");
    };
    ASSERT_FALSE(titled("ZEFT 3D - [Construction 2]"));
    const QImage before = settled();
    withAlt("f")();
    for (int tries = 0; tries < 600 && Changed(before, Screen(), belowTitle).count < 5000; ++tries)
        QThread::msleep(100);
    ASSERT_TRUE(WaitForFramesAnswered(LogSize()));
    Keys(QStringLiteral("Return"));
    for (int tries = 0; tries < 600 && !titled("ZEFT 3D - [Construction 2]"); ++tries)
        QThread::msleep(100);
    EXPECT_TRUE(titled("ZEFT 3D - [Construction 2]")) << "a new construction is made";
}

}  // namespace
