// What stands over the view is what X shows there and what takes the clicks
// there, under openbox and xfwm4, at 100 % and at 150 %: a construction
// window opened after the first one was restored comes in front of it and
// takes the clicks where they overlap, each one raised in turn comes in
// front; the viewer toolbar shows over the maximised and the restored view
// and its buttons work. Read from X: the constructions' backgrounds on the
// screen, a construction from a file and a new one in two colours.
#include "program_harness.h"

#include "model/document.h"
#include "model/files/construction_file.h"

#include <QDeadlineTimer>

namespace {

constexpr COLORREF kFirst = 0x00A05A3C;  // 0x00BBGGRR
constexpr QRgb kFirstRgb = 0x3C5AA0;
constexpr COLORREF kNew = 0x0030B478;
constexpr QRgb kNewRgb = 0x78B430;

struct StackingCase {
    const char* name;
    WindowManager manager;
    const char* screen;
    double scale;
};

const StackingCase kCases[] = {
    {"OpenboxAt100", WindowManager::Openbox, "1280x800x24", 1.0},
    {"Xfwm4At150", WindowManager::Xfwm4, "2560x1440x24", 1.5},
};

void PrintTo(const StackingCase& c, std::ostream* os) { *os << c.name; }

bool Is(QRgb pixel, QRgb colour) { return (pixel & 0xFFFFFF) == colour; }
bool IsPointColour(QRgb c) { return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110; }

int Count(const QImage& shot, const QRect& part, QRgb colour)
{
    return PatchOf(shot, part, [colour](QRgb c) { return Is(c, colour); }).count;
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class ViewStacking : public OwnServerTest, public ::testing::WithParamInterface<StackingCase> {
protected:
    void SetUp() override
    {
        OwnServerTest::SetUp();
        const StackingCase& c = GetParam();
        s_ = c.scale;
        ASSERT_TRUE(StartServer(c.screen, {}, c.manager)) << "an X server with " << ManagerName(c.manager);
        const QStringList size = QString::fromLatin1(c.screen).split(QLatin1Char('x'));
        screen_ = QRect(0, 0, size[0].toInt(), size[1].toInt());
    }

    // The program maximised with a construction of the first colour without
    // axes, new constructions in the other colour; false (with a failure)
    // when its view does not show.
    bool StartWithConstruction()
    {
        InstallConstructionFileHandlers();
        int result = 0;
        CConstructionDoc doc(1, "x", kFirst, 0, 0, &result);
        doc.backgroundColour = kFirst;
        doc.axesShown = 0;
        const QString path = dir.filePath(QStringLiteral("first.z3d"));
        if (result != 1 || doc.WriteDocumentFile(path.toStdString()) != 1) {
            ADD_FAILURE() << "the construction file was written";
            return false;
        }
        WriteSettings(QByteArray("mwState=3\nndBckCol=" + QByteArray::number(kNew)).constData());
        adjustEnvironment = [this](QProcessEnvironment& env) {
            env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
            env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(s_));
        };
        Launch({path});
        for (QDeadlineTimer deadline(90000); main_ == 0 && !deadline.hasExpired(); program.waitForFinished(20))
            for (xcb_window_t w : own_->WindowsOf(Pid()))
                if (!own_->OverrideRedirect(w) && own_->Name(w).startsWith(QLatin1String("ZEFT 3D")) &&
                    own_->Read(w).viewable && own_->Read(w).Maximised())
                    main_ = w;
        if (main_ == 0) {
            ADD_FAILURE() << "the main window showed maximised";
            return false;
        }
        MoveAway();
        if (!WaitForScreen([&](const QImage& shot) { return ColourBox(shot, kFirstRgb, 20).width() > screen_.width() / 2; },
                           60000)) {
            ADD_FAILURE() << "the construction's view showed";
            return false;
        }
        return true;
    }

    // Reads the screen until `wanted` holds for it; the last reading in `last`.
    bool WaitForScreen(const std::function<bool(const QImage&)>& wanted, int ms = 30000, QImage* last = nullptr)
    {
        QImage shot;
        bool held = false;
        for (QDeadlineTimer deadline(ms); !held && !deadline.hasExpired(); program.waitForFinished(20)) {
            shot = Shot(screen_);
            held = !shot.isNull() && wanted(shot);
        }
        if (last != nullptr)
            *last = shot;
        return held;
    }

    QString Tool(const QStringList& args) { return OnDisplay(QStringLiteral("xdotool"), args); }

    // Keys to the main window, one chord after the other.
    void Keys(const QString& keys)
    {
        Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(main_)});
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            Tool({QStringLiteral("key"), k});
    }

    // A menu item chosen with its letters, once the menu has shown.
    void Menu(const QString& menu, const QString& item)
    {
        Keys(menu);
        ASSERT_TRUE(WaitForMenu(Pid(), true)) << "the menu " << menu.toStdString() << " opened";
        Tool({QStringLiteral("key"), item});
        ASSERT_TRUE(WaitForMenu(Pid(), false)) << "the menu " << menu.toStdString() << " closed";
    }

    // The program has answered the keys and clicks before: it has opened
    // and closed its File menu for the keys sent after them.
    void Settle() { Menu(QStringLiteral("alt+f"), QStringLiteral("Escape")); }

    void MoveTo(QPoint p)
    {
        Tool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }
    // The mouse on the main window's frame: nothing of the program is hovered.
    void MoveAway()
    {
        const XWindow w = own_->Read(main_);
        MoveTo(QPoint(w.client.center().x(), w.Frame().top() + std::max(1, w.extents.top() / 2)));
    }
    void Click(QPoint p)
    {
        MoveTo(p - QPoint(int(4 * s_), 0));
        MoveTo(p);
        Tool({QStringLiteral("click"), QStringLiteral("1")});
        MoveAway();
    }

    double s_ = 1;
    QRect screen_;
    xcb_window_t main_ = 0;
};

}  // namespace

// Window > Cascade, then Ctrl+N: the new construction opens restored over
// part of the first one and its view shows whole; a click of the Point tool
// where the two overlap builds the point in the new one. Raised in turn by a
// click on what shows of it, each comes in front.
TEST_P(ViewStacking, TheConstructionWindowInFrontIsWhatTheScreenShowsAndClicks)
{
    ASSERT_TRUE(StartWithConstruction());
    const int least = int(8 * s_);
    QImage shot;
    Menu(QStringLiteral("alt+w"), QStringLiteral("c"));
    Settle();
    // The first view restored, whole.
    QRect first;
    ASSERT_TRUE(WaitForScreen([&](const QImage& shot) {
        first = ColourBox(shot, kFirstRgb, least);
        return first.width() > 100 * s_ && first.right() < screen_.width() * 9 / 10 &&
               Count(shot, first, kFirstRgb) == first.width() * first.height();
    })) << "the first view restored at " << Text(first);

    Keys(QStringLiteral("ctrl+n"));
    Settle();
    // The new view: where its background shows (partly covered, it still
    // spans its whole box), over part of the first one.
    QRect fresh, overlap;
    const auto newInFront = [&](const QImage& shot) {
        fresh = ColourBox(shot, kNewRgb, least);
        overlap = fresh.intersected(first);
        return overlap.width() > 100 * s_ && overlap.height() > 50 * s_ && Count(shot, fresh, kFirstRgb) == 0 &&
               Count(shot, fresh, kNewRgb) * 10 >= fresh.width() * fresh.height() * 9;
    };
    EXPECT_TRUE(WaitForScreen(newInFront, 60000, &shot))
        << "the new view at " << Text(fresh) << " over the first one at " << Text(first)
        << " shows " << Count(shot, overlap, kFirstRgb) << " pixels of the first one and "
        << Count(shot, overlap, kNewRgb) << " of its own in the overlap of " << overlap.width() * overlap.height();
    ASSERT_TRUE(overlap.width() > 100 * s_ && overlap.height() > 50 * s_)
        << "the views overlap: " << Text(overlap);

    // Construct > Point, then a click in the overlap, away from the axes at
    // the new view's centre, low in the view (where the point is built on
    // the ground plane near the eye).
    Menu(QStringLiteral("alt+c"), QStringLiteral("Return"));
    const QPoint at(overlap.left() + int(40 * s_), overlap.bottom() - int(15 * s_));
    Click(at);
    const QRect near(at - QPoint(int(8 * s_), int(8 * s_)), QSize(int(17 * s_), int(17 * s_)));
    const auto built = [&](const QImage& shot) {
        return PatchOf(shot, near, IsPointColour).count > 0 && Count(shot, near, kNewRgb) > 0 &&
               Count(shot, near, kFirstRgb) == 0;
    };
    EXPECT_TRUE(WaitForScreen(built, 30000, &shot))
        << "a point near the click at " << at.x() << "," << at.y() << " on the new view: "
        << PatchOf(shot, near, IsPointColour).count << " point pixels, " << Count(shot, near, kNewRgb)
        << " of the new view's background, " << Count(shot, near, kFirstRgb) << " of the first one's";
    Keys(QStringLiteral("Escape"));

    // The first one raised by a click on what shows of its view: it shows
    // whole, then the new one raised the same way shows whole again.
    const auto firstInFront = [&](const QImage& shot) {
        return ColourBox(shot, kFirstRgb, least) == first && Count(shot, first, kNewRgb) == 0;
    };
    const QPoint onFirst = first.topLeft() + QPoint(int(20 * s_), int(20 * s_));
    const QPoint onNew = fresh.bottomRight() - QPoint(int(20 * s_), int(20 * s_));
    const int frame = int(40 * s_);
    ASSERT_FALSE(fresh.adjusted(-frame, -frame, frame, frame).contains(onFirst));
    ASSERT_FALSE(first.adjusted(-frame, -frame, frame, frame).contains(onNew));
    Click(onFirst);
    EXPECT_TRUE(WaitForScreen(firstInFront, 30000, &shot))
        << "the first view in front: it shows at " << Text(ColourBox(shot, kFirstRgb, least)) << " with "
        << Count(shot, first, kNewRgb) << " pixels of the new one";
    Click(onNew);
    EXPECT_TRUE(WaitForScreen(newInFront, 30000, &shot))
        << "the new view in front again: " << Count(shot, fresh, kFirstRgb) << " pixels of the first one in it";
}

// View > Viewer mode with the construction maximised, then restored: the
// viewer toolbar shows at the view's lower right, and a click on its last
// button leaves viewer mode (the bars come back around the view).
TEST_P(ViewStacking, TheViewerToolbarShowsOverTheViewAndTakesItsClicks)
{
    ASSERT_TRUE(StartWithConstruction());
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        if (!maximised)
            Menu(QStringLiteral("alt+w"), QStringLiteral("c"));
        // The view once the program has answered: maximised, it reaches the
        // main window's right edge above the status bar; restored, it lies
        // clear of it. Whole: nothing else shows in it.
        Settle();
        const QRect client = own_->Read(main_).client;
        QRect view;
        QImage shot;
        const auto settled = [&](const QImage& shot) {
            view = ColourBox(shot, kFirstRgb, 20);
            const bool placed = maximised ? view.right() >= client.right() - 2 * s_ &&
                                                view.bottom() < client.bottom() - 10 * s_
                                          : view.right() < client.right() - 50 * s_;
            return placed && view.width() > 100 * s_ && Count(shot, view, kFirstRgb) == view.width() * view.height();
        };
        ASSERT_TRUE(WaitForScreen(settled)) << "the view shows at " << Text(view);

        Menu(QStringLiteral("alt+v"), QStringLiteral("v"));
        // The view in viewer mode: maximised, it reaches the main window's
        // lower right corner (the bars and the status bar gone); restored, it
        // keeps its size and moves up with the bars above it gone.
        const auto near = [this](int a, int b) { return std::abs(a - b) <= 2 * s_; };
        // The bar: what is not the view's background at its lower right.
        QRect bar, now;
        const auto barShown = [&](const QImage& shot) {
            now = ColourBox(shot, kFirstRgb, 20);
            const bool moved = maximised ? near(now.right(), client.right()) && near(now.bottom(), client.bottom())
                                         : near(now.width(), view.width()) && near(now.height(), view.height()) &&
                                               now.top() < view.top();
            if (!moved)
                return false;
            const QRect corner(now.bottomRight() - QPoint(int(500 * s_), int(60 * s_)), now.bottomRight());
            bar = PatchOf(shot, corner.intersected(now), [](QRgb c) { return !Is(c, kFirstRgb); }).box;
            return bar.width() >= 150 * s_ && bar.height() >= 20 * s_ && now.right() - bar.right() <= 10 * s_ &&
                   now.bottom() - bar.bottom() <= 10 * s_;
        };
        ASSERT_TRUE(WaitForScreen(barShown, 30000, &shot))
            << "the viewer toolbar at the lower right of the view at " << Text(now) << ": "
            << Text(bar);

        // Still there once the program has answered (not a picture of the
        // bar left on the screen until the view draws over it); its last
        // button, at its right end, leaves viewer mode.
        const QRect shown = bar;
        Settle();
        EXPECT_TRUE(WaitForScreen([&](const QImage& shot) { return barShown(shot) && bar == shown; }, 30000, &shot))
            << "the viewer toolbar stays at " << Text(shown) << ": " << Text(bar);
        Click(QPoint(bar.right() - int(12 * s_), bar.center().y()));
        const auto back = [&](const QImage& shot) {
            const QRect r = ColourBox(shot, kFirstRgb, 20);
            return std::abs(r.left() - view.left()) <= 1 && std::abs(r.top() - view.top()) <= 1 &&
                   std::abs(r.right() - view.right()) <= 1 && std::abs(r.bottom() - view.bottom()) <= 1;
        };
        const bool left = WaitForScreen(back, 30000, &shot);
        EXPECT_TRUE(left) << "viewer mode left, the view back at " << Text(view) << ", not at "
                          << Text(ColourBox(shot, kFirstRgb, 20));
        if (!left)
            Menu(QStringLiteral("alt+v"), QStringLiteral("v"));
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, ViewStacking, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StackingCase>& info) {
                             return std::string(info.param.name);
                         });
