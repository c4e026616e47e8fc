// The program itself, the built zeft3d, started as a process of its own on
// the test's display with a settings store of the test's, and only what X
// shows of it: its windows, their frames, the root window's pixels, the
// state of its main thread, the settings it writes when it quits.
#pragma once

#include "wm_harness.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <csignal>

// The pixels of a picture's part that are wanted, and their bounding box.
struct Patch {
    int count = 0;
    QRect box;
    QPointF Centre() const { return QRectF(box).center(); }
};

template <class Wanted>
Patch PatchOf(const QImage& picture, const QRect& part, Wanted wanted)
{
    Patch p;
    const QRect r = part.intersected(picture.rect());
    int left = r.right() + 1, top = r.bottom() + 1, right = -1, bottom = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (wanted(row[x])) {
                ++p.count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (p.count > 0)
        p.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return p;
}

// A COLORREF (0x00BBGGRR) as the screen shows it.
inline QRgb Rgb(COLORREF c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The pixels of one colour in the whole picture.
inline Patch PatchOf(const QImage& picture, QRgb colour)
{
    return PatchOf(picture, picture.rect(), [colour](QRgb c) { return (c & 0xFFFFFF) == (colour & 0xFFFFFF); });
}

// The box of a colour in a picture: the longest runs of rows and of columns
// with at least `least` pixels of it (a toolbar image may have a few pixels
// of it, a frame's edge a row). A view partly covered still spans its box.
inline QRect ColourBox(const QImage& picture, QRgb colour, int least)
{
    std::vector<int> rows(std::size_t(picture.height())), columns(std::size_t(picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                ++rows[std::size_t(y)];
                ++columns[std::size_t(x)];
            }
    }
    const auto span = [least](const std::vector<int>& counts) {
        int first = -1, last = -2;
        for (int i = 0, start = -1; i < int(counts.size()); ++i) {
            if (counts[std::size_t(i)] < least) {
                start = -1;
                continue;
            }
            start = start < 0 ? i : start;
            if (i - start > last - first)
                first = start, last = i;
        }
        return std::make_pair(first, last);
    };
    const auto [top, bottom] = span(rows);
    const auto [left, right] = span(columns);
    return top < 0 || left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// An X server of the test's own with the given screens ("1280x800x24"
// each); DISPLAY names one of them while the object lives, until Leave.
class OwnXServer {
public:
    OwnXServer(const std::vector<std::string>& screens, int used)
    {
        server_ = StartXServer(screens, &display_);
        if (const char* d = std::getenv("DISPLAY"))
            saved_ = d;
        if (server_ > 0)
            setenv("DISPLAY", (display_ + "." + std::to_string(used)).c_str(), 1);
    }
    ~OwnXServer()
    {
        Leave();
        StopSpawned(manager_);
        StopSpawned(server_);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    void Leave() { setenv("DISPLAY", saved_.c_str(), 1); }

    // A window manager on one screen; true once it has announced itself there.
    bool StartManagerOn(int screen, WindowManager manager = WindowManager::Openbox)
    {
        const std::string name = display_ + "." + std::to_string(screen);
        manager_ = SpawnWindowManager(manager, name);
        XServer there(name.c_str());
        for (int waited = 0; waited < 30000; waited += 20) {
            if (there.ManagerRuns())
                return true;
            QThread::msleep(20);
        }
        return false;
    }

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    std::string display_;
    std::string saved_;
};

// The name of a case run under openbox (true) or without a window manager.
inline std::string ManagerCaseName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "UnderOpenbox" : "WithoutWindowManager";
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(x.Connected());
    }

    void TearDown() override
    {
        PauseWindowManager(false);
        EndProgram();
        StartWindowManager();
    }

    // The program killed, if it still runs.
    void EndProgram()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(60000);
        }
    }

    QString StorePath() const { return dir.filePath(QStringLiteral("ZEFT/ZEFT 3D 7.conf")); }

    // The Settings group of the store: "name=value" lines.
    void WriteSettings(const char* lines)
    {
        QSettings store(StorePath(), QSettings::IniFormat);
        store.clear();
        for (const QByteArray& line : QByteArray(lines).split('\n')) {
            const QList<QByteArray> kv = line.split('=');
            if (kv.size() == 2)
                store.setValue(QStringLiteral("Settings/") + QString::fromLatin1(kv[0]), kv[1].toInt());
        }
        store.sync();
    }

    // The normal rectangle the program stored when it quit.
    QRect StoredRectangle() const
    {
        QSettings s(StorePath(), QSettings::IniFormat);
        const int left = s.value("Settings/mwLeft").toInt(), top = s.value("Settings/mwTop").toInt();
        return QRect(QPoint(left, top),
                     QPoint(s.value("Settings/mwRight").toInt() - 1, s.value("Settings/mwBottom").toInt() - 1));
    }

    void Launch(const QStringList& arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
        // The program makes an OpenGL context: the driver's leaks at exit are not its own.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:halt_on_error=1"));
        if (adjustEnvironment)
            adjustEnvironment(env);
        program.setProcessEnvironment(env);
        if (childSetup)
            program.setChildProcessModifier(childSetup);
        program.setWorkingDirectory(dir.path());
        program.setProgram(QStringLiteral(ZEFT3D_PROGRAM));
        program.setArguments(arguments);
        program.setProcessChannelMode(channels);
        program.start();
        ASSERT_TRUE(program.waitForStarted(20000)) << program.errorString().toStdString();
    }

    std::int64_t Pid() const { return program.processId(); }

    // Waits for a window of the program that `wanted` picks; 0 when none
    // comes or the program ends first.
    xcb_window_t WaitForWindow(const std::function<bool(xcb_window_t)>& wanted, int ms = 60000)
    {
        for (int waited = 0; waited < ms && program.state() == QProcess::Running; waited += 5) {
            for (xcb_window_t w : x.WindowsOf(Pid()))
                if (wanted(w))
                    return w;
            QThread::msleep(5);
        }
        return 0;
    }

    bool IsMainWindow(xcb_window_t w)
    {
        const QString name = x.Name(w);
        return !x.OverrideRedirect(w) && (name == QLatin1String("ZEFT 3D") || name.startsWith(QLatin1String("ZEFT 3D - [")));
    }

    xcb_window_t FindMainWindow()
    {
        return WaitForWindow([this](xcb_window_t w) { return IsMainWindow(w); });
    }

    // Launches the program and waits until its start is over; its main
    // window, or 0 (with a failure) when it does not come.
    xcb_window_t StartProgram(const QStringList& arguments = {})
    {
        Launch(arguments);
        const xcb_window_t main = FindMainWindow();
        if (main == 0 || !WatchStart(main)) {
            ADD_FAILURE() << "the program started and showed its main window";
            return 0;
        }
        return main;
    }

    xcb_window_t SplashNow()
    {
        for (xcb_window_t w : x.WindowsOf(Pid()))
            if (x.HasType(w, "_NET_WM_WINDOW_TYPE_SPLASH"))
                return w;
        return 0;
    }

    // The start is over: the main window is on the screen and no splash is.
    bool Started(xcb_window_t main)
    {
        if (!x.Read(main).viewable)
            return false;
        const xcb_window_t splash = SplashNow();
        return splash == 0 || !x.Read(splash).viewable;
    }

    // Reads X until the start is over, calling `each` with every reading.
    bool WatchStart(xcb_window_t main, const std::function<void(const XWindow&)>& each = {}, int ms = 60000)
    {
        for (int waited = 0; waited < ms && program.state() == QProcess::Running; waited += 5) {
            const XWindow w = x.Read(main);
            if (each)
                each(w);
            if (Started(main))
                return true;
            QThread::msleep(5);
        }
        return false;
    }

    bool WaitForX(xcb_window_t w, const std::function<bool(const XWindow&)>& wanted, int ms = 30000)
    {
        return wanted(WaitForXWindow(w, wanted, ms));
    }

    // A pop-up of the program is on the screen (its menus are the only ones).
    bool MenuShown()
    {
        for (xcb_window_t w : x.WindowsOf(Pid()))
            if (x.OverrideRedirect(w) && x.Read(w).viewable)
                return true;
        return false;
    }

    bool WaitForMenu(bool shown)
    {
        for (int waited = 0; waited < 30000; waited += 10) {
            if (MenuShown() == shown)
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    static QString Hex(xcb_window_t w) { return QStringLiteral("0x%1").arg(w, 0, 16); }

    void Activate(xcb_window_t main)
    {
        if (x.ManagerRuns())
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(main)});
        else
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), Hex(main)});
    }

    void Keys(const QString& keys) { RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}); }

    static void MouseTo(QPoint p)
    {
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }

    // A drag with the left button as a hand makes it, in steps.
    static void MouseDrag(QPoint from, QPoint to, int steps = 12)
    {
        MouseTo(from);
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= steps; ++step)
            MouseTo(from + (to - from) * step / steps);
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // Everything the program and the window manager were given before is
    // handled: the program has opened and closed its File menu for the keys
    // typed after, and the window manager has answered a request made after.
    void Settle(xcb_window_t main)
    {
        Activate(main);
        Keys(QStringLiteral("alt+f"));
        ASSERT_TRUE(WaitForMenu(true)) << "the File menu opened";
        Keys(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitForMenu(false)) << "the File menu closed";
        Keys(QStringLiteral("Escape"));
        if (!x.ManagerRuns())
            return;
        const QStringList above = {QStringLiteral("-i"), QStringLiteral("-r"), Hex(main), QStringLiteral("-b")};
        RunTool(QStringLiteral("wmctrl"), above + QStringList{QStringLiteral("add,above")});
        ASSERT_TRUE(WaitForX(main, [](const XWindow& w) { return w.states.contains(QLatin1String("ABOVE")); }));
        RunTool(QStringLiteral("wmctrl"), above + QStringList{QStringLiteral("remove,above")});
        ASSERT_TRUE(WaitForX(main, [](const XWindow& w) { return !w.states.contains(QLatin1String("ABOVE")); }));
    }

    // File > Exit with the keys; the program ends and has written its settings.
    void QuitWithTheMenu(xcb_window_t main)
    {
        Activate(main);
        Keys(QStringLiteral("alt+f"));
        ASSERT_TRUE(WaitForMenu(true)) << "the File menu opened";
        Keys(QStringLiteral("x"));
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program ended";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // A shown top-level window of the program with this title, none of `besides`.
    bool IsBox(xcb_window_t w, const QString& name, const std::vector<xcb_window_t>& besides)
    {
        return std::find(besides.begin(), besides.end(), w) == besides.end() && x.Name(w) == name &&
               !x.OverrideRedirect(w) && x.Read(w).viewable;
    }

    // The program has ended (its end is noticed here, with no event loop).
    bool Ended() { return program.state() == QProcess::NotRunning || program.waitForFinished(0); }

    std::string HowItEnded()
    {
        if (!Ended())
            return "the program runs";
        return program.exitStatus() == QProcess::CrashExit
                   ? "the program was ended by signal " + std::to_string(program.exitCode())
                   : "the program ended with code " + std::to_string(program.exitCode());
    }

    // Waits for a shown top-level window of the program with this title; 0
    // when none comes or the program ends.
    xcb_window_t WaitForBox(const QString& name, const std::vector<xcb_window_t>& besides = {})
    {
        for (int waited = 0; waited < 60000 && !Ended(); waited += 10) {
            for (xcb_window_t w : x.WindowsOf(Pid()))
                if (IsBox(w, name, besides))
                    return w;
            QThread::msleep(10);
        }
        return 0;
    }

    bool WaitUntilGone(xcb_window_t box)
    {
        for (int waited = 0; waited < 30000; waited += 10) {
            const std::vector<xcb_window_t> all = x.WindowsOf(Pid());
            if (std::find(all.begin(), all.end(), box) == all.end() || !x.Read(box).viewable)
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    void KeysTo(xcb_window_t w, const QString& keys)
    {
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(w)});
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            Keys(k);
    }

    // A stopped program draws nothing more until it goes on; X and the
    // window manager keep showing what it drew.
    void Freeze(bool frozen) const { kill(static_cast<pid_t>(Pid()), frozen ? SIGSTOP : SIGCONT); }

    // The scheduling state of the program's main thread: 'R' while it runs or
    // waits for a processor, 'S' while it sleeps.
    char MainThreadState() const
    {
        QFile f(QStringLiteral("/proc/%1/task/%1/stat").arg(Pid()));
        if (!f.open(QIODevice::ReadOnly))
            return '?';
        const QByteArray stat = f.readAll();
        const int close = stat.lastIndexOf(')');
        return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : '?';
    }

    QTemporaryDir dir;
    XServer x;
    QProcess program;
    // Changes the program's environment before each launch (a desktop
    // scale, another windowing system).
    std::function<void(QProcessEnvironment&)> adjustEnvironment;
    // Runs in the child between fork and exec (a limit, a signal's
    // disposition): async-signal-safe calls only.
    std::function<void()> childSetup;
    // What becomes of the program's output (MergedChannels: the test reads it).
    QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel;
};

// The test's own display of one screen, by default 1280 x 800 (wide enough
// for the main toolbar floating at its full length). As a base before the
// program's fixture it is there when that fixture connects to X, and DISPLAY
// names it for the program and the X tools while the test runs.
class OwnDisplay {
protected:
    explicit OwnDisplay(const char* screen = "1280x800x24") : ownDisplay_{{screen}, 0} {}
    OwnXServer ownDisplay_;
};

// The program on the test's own display under the window manager of the case.
class ManagedProgramTest : public OwnDisplay, public ProgramTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    using OwnDisplay::OwnDisplay;

    void SetUp() override
    {
        ASSERT_TRUE(ownDisplay_.StartManagerOn(0, GetParam())) << ManagerName(GetParam()) << " runs";
        ProgramTest::SetUp();
    }
};

// The name of a case run under that window manager.
inline std::string WindowManagerCaseName(const ::testing::TestParamInfo<WindowManager>& info)
{
    return info.param == WindowManager::Xfwm4 ? "UnderXfwm4" : "UnderOpenbox";
}

// The program on an X server of the test's own, with a screen of the test's
// and openbox on it; `own` reads that server.
class OwnServerTest : public ProgramTest {
protected:
    void TearDown() override
    {
        EndProgram();
        StopSpawned(manager_);
        StopSpawned(server_);
        ProgramTest::TearDown();
    }

    // An X server with the screen ("1280x800x24") and a window manager on
    // it; the screen is cut into RandR monitors first, when `monitors` names
    // them.
    bool StartServer(const char* screen, const QList<QStringList>& monitors = {},
                     WindowManager manager = WindowManager::Openbox)
    {
        server_ = StartXServer({screen}, &display_);
        if (server_ < 0)
            return false;
        own_ = std::make_unique<XServer>(display_.c_str());
        if (!own_->Connected())
            return false;
        for (const QStringList& monitor : monitors)
            OnDisplay(QStringLiteral("xrandr"), QStringList{QStringLiteral("--setmonitor")} + monitor);
        if (OnDisplay(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")})
                .startsWith(QStringLiteral("Monitors: %1\n").arg(std::max<qsizetype>(1, monitors.size()))) == false)
            return false;
        manager_ = SpawnWindowManager(manager, display_);
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(10))
            if (own_->ManagerRuns())
                return true;
        return false;
    }

    // An X tool on the test's display.
    QString OnDisplay(const QString& tool, const QStringList& args)
    {
        return RunTool(QStringLiteral("env"),
                       QStringList{QStringLiteral("DISPLAY=") + QString::fromStdString(display_), tool} + args);
    }

    // A part of the screen of the test's own server as X shows it; null
    // when X cannot give it.
    QImage Shot(const QRect& part)
    {
        const std::vector<std::uint32_t> pixels = own_->Pixels(part);
        if (pixels.size() != std::size_t(part.width()) * std::size_t(part.height()))
            return {};
        QImage image(part.size(), QImage::Format_RGB32);
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(pixels.data() + std::size_t(y) * std::size_t(part.width()), part.width(),
                        reinterpret_cast<QRgb*>(image.scanLine(y)));
        return image;
    }

    // The pop-up menu of the program on the test's own server, or 0.
    xcb_window_t ShownMenu(qint64 pid)
    {
        for (xcb_window_t w : own_->WindowsOf(pid))
            if (own_->OverrideRedirect(w) && own_->Read(w).viewable)
                return w;
        return 0;
    }

    bool MenuShown(qint64 pid) { return ShownMenu(pid) != 0; }
    using ProgramTest::MenuShown;

    bool WaitForMenu(qint64 pid, bool shown)
    {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(10))
            if (program.state() != QProcess::Running || MenuShown(pid) == shown)
                return MenuShown(pid) == shown;
        return false;
    }
    using ProgramTest::WaitForMenu;

    std::string display_;
    pid_t server_ = -1;
    pid_t manager_ = -1;
    std::unique_ptr<XServer> own_;
};

