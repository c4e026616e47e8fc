// The program started by its own executable, under openbox and without a
// window manager: the main window's frame is at the stored rectangle from its
// first appearance on and after the program has been idle, the user's moves
// and sizes stay and are stored, quitting and starting again gives the same
// frame; the splash shows its picture whenever it is mapped, a file's first
// frame fills the view, and a start that waits for the window manager sleeps.
#include "program_harness.h"

#include "model/files/construction_file.h"
#include "shell/splash.h"

#include <QDeadlineTimer>

namespace {

const char* const kStoredNormal = "mwLeft=100\nmwTop=50\nmwRight=900\nmwBottom=550\nmwState=1\n";
const QRect kStoredNormalFrame(100, 50, 800, 500);

// The construction's background shows where its view is drawn.
constexpr COLORREF kBackground = kFirstBackground;

QString WriteConstruction(const QTemporaryDir& dir)
{
    InstallConstructionFileHandlers();
    int result = 0;
    CConstructionDoc doc(1, "x", kBackground, 0, 0, &result);
    EXPECT_EQ(result, 1);
    doc.backgroundColour = kBackground;
    AddPointsTo(&doc, 0x000000FF, -1.0);
    const QString path = dir.filePath(QStringLiteral("start.z3d"));
    EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
    return path;
}

// ---- The stored placement

struct PlacementCase {
    const char* name;
    const char* settings;
    bool manager;  // openbox runs
    bool restore;  // stored maximised: restored with the window manager first
    QRect frame;   // the window's outer rectangle in the normal state
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

const PlacementCase kPlacements[] = {
    {"Normal", kStoredNormal, true, false, kStoredNormalFrame},
    {"NormalAtTheCorner", "mwLeft=0\nmwTop=0\nmwRight=800\nmwBottom=500\nmwState=1\n", true, false,
     QRect(0, 0, 800, 500)},
    // Off every screen: the factory rectangle, left 10, top 10, right 700, bottom 500.
    {"RefusedGivesTheFactoryRectangle", "mwLeft=5000\nmwTop=3000\nmwRight=5600\nmwBottom=3400\nmwState=1\n", true,
     false, QRect(10, 10, 690, 490)},
    {"MaximisedThenRestored", "mwLeft=0\nmwTop=0\nmwRight=600\nmwBottom=400\nmwState=3\n", true, true,
     QRect(0, 0, 600, 400)},
    {"NormalWithoutWindowManager", kStoredNormal, false, false, kStoredNormalFrame},
    {"NormalAtTheCornerWithoutWindowManager", "mwLeft=0\nmwTop=0\nmwRight=800\nmwBottom=500\nmwState=1\n", false,
     false, QRect(0, 0, 800, 500)},
};

class StoredPlacement : public ProgramTest, public ::testing::WithParamInterface<PlacementCase> {};

}  // namespace

TEST_P(StoredPlacement, TheFrameIsAtTheStoredRectangleFromItsFirstAppearanceOn)
{
    const PlacementCase& c = GetParam();
    if (!c.manager)
        StopWindowManager();
    WriteSettings(c.settings);
    Launch();
    const xcb_window_t main = FindMainWindow();
    ASSERT_NE(main, 0u);

    // Every reading of X while the program starts.
    int shown = 0;
    QString wrong;
    ASSERT_TRUE(WatchStart(main, [&](const XWindow& w) {
        if (!w.viewable)
            return;
        ++shown;
        const bool right = c.restore ? w.Maximised() : w.Frame() == c.frame;
        if (!right && wrong.isEmpty())
            wrong = QStringLiteral("reading %1: ").arg(shown) + Describe(w);
    }));
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
    if (c.manager) {
        EXPECT_FALSE(x.Read(main).extents.isNull()) << "the window manager framed the window";
    }

    if (c.restore) {
        Settle(main);
        RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), Hex(main), QStringLiteral("-b"),
                                           QStringLiteral("remove,maximized_vert,maximized_horz")});
        ASSERT_TRUE(WaitForX(main, [](const XWindow& w) { return !w.Maximised(); }));
        EXPECT_TRUE(WaitForX(main, [&c](const XWindow& w) { return w.Frame() == c.frame; }))
            << Describe(x.Read(main)).toStdString();
    }

    // Still there once the program has had every event it was given.
    Settle(main);
    const XWindow idle = x.Read(main);
    EXPECT_EQ(idle.Frame(), c.frame) << Describe(idle).toStdString();

    QuitWithTheMenu(main);
    EXPECT_EQ(StoredRectangle(), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Quit and start again

namespace {

class Restart : public ProgramTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(Restart, EveryRoundGivesBackTheSameFrame)
{
    if (!GetParam())
        StopWindowManager();
    WriteSettings(kStoredNormal);
    for (int round = 1; round <= 3; ++round) {
        const xcb_window_t main = StartProgram();
        ASSERT_NE(main, 0u);
        Settle(main);
        const XWindow w = x.Read(main);
        EXPECT_EQ(w.Frame(), kStoredNormalFrame) << "round " << round << ": " << Describe(w).toStdString();
        QuitWithTheMenu(main);
        EXPECT_EQ(StoredRectangle(), kStoredNormalFrame) << "round " << round;
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, Restart, ::testing::Values(true, false),
                         ManagerCaseName);

// ---- The user's moves and sizes

namespace {

struct MoveCase {
    const char* name;
    bool manager;
    // The gesture on the window where X shows it; the frame it asks for.
    std::function<QRect(const QString& window, const XWindow& now)> gesture;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

QStringList Numbers(std::initializer_list<int> values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

// The client window moved to 180,70 by a request of its own position.
QRect ClientMovedTo180x70(const XWindow& w)
{
    return QRect(QPoint(180, 70), w.client.size()).marginsAdded(w.extents);
}

const MoveCase kMoves[] = {
    {"TitleBarDraggedWithTheMouse", true,
     [](const QString& id, const XWindow& w) {
         // Step by step, each step once the window manager has made it; the
         // first only takes the pointer past the window manager's drag
         // threshold, and the move follows from the next on.
         const QPoint grab(w.Frame().left() + 200, w.Frame().top() + w.extents.top() / 2);
         RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("mousemove")} + Numbers({grab.x(), grab.y()}) +
                                                QStringList{QStringLiteral("mousedown"), QStringLiteral("1")});
         for (int step = 1; step <= 6; ++step) {
             RunTool(QStringLiteral("xdotool"),
                     QStringList{QStringLiteral("mousemove")} + Numbers({grab.x() + 10 * step, grab.y() + 5 * step}));
             const QRect there = w.Frame().translated(10 * step, 5 * step);
             if (step > 1)
                 WaitForXWindow(id.toUInt(nullptr, 16), [&there](const XWindow& now) { return now.Frame() == there; });
         }
         RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
         return w.Frame().translated(60, 30);
     }},
    {"MovedWithXdotool", true,
     [](const QString& id, const XWindow& w) {
         RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("windowmove"), id} + Numbers({180, 70}));
         return ClientMovedTo180x70(w);
     }},
    {"MovedByTheWindowManager", true,
     [](const QString& id, const XWindow& w) {
         RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-e"),
                                            QStringLiteral("0,180,70,-1,-1")});
         return ClientMovedTo180x70(w);
     }},
    {"ResizedByTheWindowManager", true,
     [](const QString& id, const XWindow& w) {
         RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-e"),
                                            QStringLiteral("0,-1,-1,640,400")});
         return QRect(w.client.topLeft(), QSize(640, 400)).marginsAdded(w.extents);
     }},
    {"MovedWithoutWindowManager", false,
     [](const QString& id, const XWindow& w) {
         RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("windowmove"), id} + Numbers({180, 70}));
         return ClientMovedTo180x70(w);
     }},
};

class UserMove : public ProgramTest, public ::testing::WithParamInterface<MoveCase> {};

}  // namespace

TEST_P(UserMove, TheFirstMoveOrSizeStaysAndIsStored)
{
    const MoveCase& c = GetParam();
    if (!c.manager)
        StopWindowManager();
    WriteSettings(kStoredNormal);
    // As a user meets it: the start is over, then the gesture.
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    const XWindow before = x.Read(main);

    const QRect wanted = c.gesture(Hex(main), before);
    EXPECT_TRUE(WaitForX(main, [&wanted](const XWindow& w) { return w.Frame() == wanted; }))
        << "the gesture put the window at " << Describe(x.Read(main)).toStdString();

    Settle(main);
    const XWindow idle = x.Read(main);
    EXPECT_EQ(idle.Frame(), wanted) << Describe(idle).toStdString();

    QuitWithTheMenu(main);
    EXPECT_EQ(StoredRectangle(), wanted);
}

INSTANTIATE_TEST_SUITE_P(Gestures, UserMove, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The splash and the first frame of a file

namespace {

class FileStart : public ProgramTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(FileStart, TheSplashShowsItsPictureAndTheFirstFrameFillsTheView)
{
    if (!GetParam())
        StopWindowManager();
    const QString path = WriteConstruction(dir);
    const QImage picture = SplashPicture().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());

    // Where the view lies once the file is open: a first start shows it.
    xcb_window_t main = StartProgram({path});
    ASSERT_NE(main, 0u);
    Settle(main);
    const QRect view = PatchOf(RootShot(), Rgb(kBackground)).box;
    ASSERT_TRUE(view.isValid()) << "the construction shows";
    QuitWithTheMenu(main);

    // The same start again. The program is stopped the moment X shows its
    // splash, and the moment the construction first shows along the view's
    // left edge: X then shows what the program had drawn by then.
    Launch({path});
    const QRect edge(view.left(), view.top(), 1, view.height());
    const QRgb background = Rgb(kBackground) & 0xFFFFFF;
    bool splashSeen = false, viewSeen = false;
    xcb_window_t splash = 0;
    const QDeadlineTimer ceiling(120000);
    while (!ceiling.hasExpired() && program.state() == QProcess::Running && !(splashSeen && viewSeen)) {
        if (!splashSeen) {
            if (splash == 0)
                splash = SplashNow();
            const XWindow s = splash != 0 ? x.Read(splash) : XWindow{};
            if (s.viewable) {
                Freeze(true);
                const QImage shot = RootShot();
                Freeze(false);
                splashSeen = true;
                const int differ = DifferentPixels(shot.copy(s.client), picture);
                if (differ > 0)
                    shot.save(QStringLiteral("/tmp/zeft_splash_wrong.png"));
                EXPECT_EQ(differ, 0) << "pixels of the mapped splash that are not its picture";
            }
        }
        if (!viewSeen) {
            const std::vector<std::uint32_t> column = x.Pixels(edge);
            if (std::find(column.begin(), column.end(), background) != column.end()) {
                Freeze(true);
                const QImage shot = RootShot();
                Freeze(false);
                viewSeen = true;
                const Patch first = PatchOf(shot, background);
                if (first.box != view)
                    shot.save(QStringLiteral("/tmp/zeft_first_frame_wrong.png"));
                EXPECT_EQ(first.box, view) << "the first picture of the construction covers the whole view";
            }
        }
        QThread::usleep(200);
    }
    EXPECT_TRUE(splashSeen);
    EXPECT_TRUE(viewSeen);
    main = FindMainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WatchStart(main));
    QuitWithTheMenu(main);
}

INSTANTIATE_TEST_SUITE_P(WithAFile, FileStart, ::testing::Values(true, false),
                         ManagerCaseName);

// ---- A window manager that does not answer

TEST_F(ProgramTest, AStartWaitingForTheWindowManagerSleepsAndTheFrameIsFittedOnceFramed)
{
    const QString path = WriteConstruction(dir);
    WriteSettings(kStoredNormal);
    // The window manager takes the requests to show the program's windows
    // and answers none of them until it goes on.
    PauseWindowManager(true);
    Launch({path});
    const xcb_window_t main = FindMainWindow();
    ASSERT_NE(main, 0u);
    // The program has placed its window to show it, and its splash, which
    // it closes while it waits, is gone.
    const auto waiting = [this, main] {
        const std::vector<std::uint32_t> hints = x.Longs(main, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
        return hints.size() >= 3 && (hints[0] & 1u) != 0 && hints[1] == 100 && hints[2] == 50 && SplashNow() == 0;
    };
    for (int waited = 0; waited < 60000 && !waiting(); waited += 5)
        QThread::msleep(5);
    ASSERT_TRUE(waiting());
    int running = 0;
    const int samples = 40;
    for (int i = 0; i < samples; ++i) {
        running += MainThreadState() == 'R' ? 1 : 0;
        QThread::msleep(25);
    }
    const bool stillWaiting = !x.Read(main).viewable;
    PauseWindowManager(false);
    EXPECT_TRUE(stillWaiting);
    EXPECT_LE(running, samples / 4) << "samples in which the waiting program ran";

    // Once answered, the start goes on and opens the file; the frame it
    // could not ask for is allowed for when the window manager frames the
    // window, and then it stays.
    ASSERT_TRUE(WatchStart(main));
    EXPECT_TRUE(WaitForX(main, [this, main](const XWindow&) { return x.Name(main).contains(QLatin1String("start")); }))
        << x.Name(main).toStdString();
    Settle(main);
    EXPECT_EQ(x.Read(main).Frame(), kStoredNormalFrame) << Describe(x.Read(main)).toStdString();
    QuitWithTheMenu(main);
    EXPECT_EQ(StoredRectangle(), kStoredNormalFrame);
}

// ---- A file the start cannot open

namespace {

struct UnopenableCase {
    const char* name;
    // The command line's path, made in the test's folder.
    std::function<QString(const QTemporaryDir&)> path;
    bool click;  // OK clicked with the mouse, else Return typed
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

QString Folder(const QTemporaryDir& dir)
{
    QDir(dir.path()).mkpath(QStringLiteral("folder"));
    return dir.filePath(QStringLiteral("folder"));
}

QString TruncatedConstruction(const QTemporaryDir& dir)
{
    const QString path = WriteConstruction(dir);
    QFile file(path);
    EXPECT_TRUE(file.resize(file.size() / 2));
    return path;
}

const UnopenableCase kUnopenable[] = {
    {"DeviceAnsweredWithAClick", [](const QTemporaryDir&) { return QStringLiteral("/dev/zero"); }, true},
    {"DeviceAnsweredWithReturn", [](const QTemporaryDir&) { return QStringLiteral("/dev/zero"); }, false},
    {"FolderAnsweredWithAClick", Folder, true},
    {"TruncatedFileAnsweredWithReturn", TruncatedConstruction, false},
};

class UnopenableFile : public ProgramTest, public ::testing::WithParamInterface<UnopenableCase> {};

}  // namespace

TEST_P(UnopenableFile, TheMessageIsAnsweredAndTheStartGoesOnWithANewConstruction)
{
    const UnopenableCase& c = GetParam();
    WriteSettings(kStoredNormal);
    const QString path = c.path(dir);
    const auto isBox = [this](xcb_window_t w) {
        return x.Name(w) == QLatin1String("ZEFT 3D 7") && x.Read(w).viewable;
    };
    // The message shows while the splash does, which then closes and
    // leaves the main window disabled, as no construction is open yet. A
    // start too slow for that is made again, and at last answered as it is.
    xcb_window_t box = 0, splash = 0;
    for (int round = 1; round <= 3 && splash == 0; ++round) {
        EndProgram();
        Launch({path});
        box = WaitForWindow(isBox);
        ASSERT_NE(box, 0u) << "the message shows";
        splash = SplashNow();
        if (splash != 0 && !x.Read(splash).viewable)
            splash = 0;
    }
    if (splash != 0) {
        EXPECT_TRUE(WaitForX(splash, [](const XWindow& w) { return !w.viewable; })) << "the splash closed";
    }
    const xcb_window_t main = FindMainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(x.Read(box).viewable);

    const XWindow b = x.Read(box);
    if (c.click) {
        // OK stands at the bottom right of the box.
        RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("mousemove")} +
                                               Numbers({b.client.right() - 40, b.client.bottom() - 20}) +
                                               QStringList{QStringLiteral("click"), QStringLiteral("1")});
    } else {
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(box)});
        Keys(QStringLiteral("Return"));
    }
    const auto boxShown = [&] {
        const std::vector<xcb_window_t> windows = x.WindowsOf(Pid());
        return std::any_of(windows.begin(), windows.end(), isBox);
    };
    bool gone = false;
    for (int waited = 0; waited < 20000 && !gone; waited += 10) {
        gone = !boxShown();
        QThread::msleep(10);
    }
    EXPECT_TRUE(gone) << "the message closed";
    EXPECT_TRUE(WaitForX(main, [this, main](const XWindow&) {
        return x.Name(main) == QLatin1String("ZEFT 3D - [Construction 1]");
    })) << x.Name(main).toStdString();
    if (HasFailure()) {
        RunTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                           QStringLiteral("/tmp/zeft_start_message_wrong.png")});
        return;
    }
    // The main window takes its input.
    Settle(main);
    QuitWithTheMenu(main);
}

INSTANTIATE_TEST_SUITE_P(OnTheCommandLine, UnopenableFile, ::testing::ValuesIn(kUnopenable),
                         [](const auto& info) { return std::string(info.param.name); });
