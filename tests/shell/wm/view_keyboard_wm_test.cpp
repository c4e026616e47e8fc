// The active construction's view has the keyboard, in the program itself
// under openbox: right after the start, after New, Open, a switch of windows
// and a dialog, Shift held over the view with the point tool at once puts
// the 3D cursor in its vertical mode, and moving the mouse up draws the
// cursor's vertical guide, which X then shows.
#include "program_harness.h"

#include "model/files/construction_file.h"

#include <QDeadlineTimer>

namespace {

// Maximised, so the view is large and where the screen says.
const char* const kMaximised = "mwLeft=0\nmwTop=0\nmwRight=600\nmwBottom=400\nmwState=3\n";

// On the black background the vertical guide has the z axis's dark colour;
// the z axis itself is drawn lighter.
constexpr QRgb kVerticalGuide = 0x000078;
constexpr QRgb kZAxis = 0x2626D9;

// A black construction without elements, as a file.
QString WriteBlackConstruction(const QTemporaryDir& dir)
{
    InstallConstructionFileHandlers();
    int result = 0;
    CConstructionDoc doc(1, "x", 0x000000, 0, 0, &result);
    EXPECT_EQ(result, 1);
    doc.backgroundColour = 0x000000;
    const QString path = dir.filePath(QStringLiteral("opened.z3d"));
    EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
    return path;
}

class ViewKeyboard;

struct KeyboardCase {
    const char* name;
    // What the user does after the start and before the point tool; false
    // (with a failure) when the program did not follow.
    std::function<bool(ViewKeyboard&, xcb_window_t main)> before;
};

void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }

class ViewKeyboard : public ProgramTest, public ::testing::WithParamInterface<KeyboardCase> {
public:
    void Key(const char* keys) { Keys(QString::fromLatin1(keys)); }
    QString WriteFile() { return WriteBlackConstruction(dir); }

    bool TitleBecomes(xcb_window_t main, const QString& title)
    {
        const QString wanted = QStringLiteral("ZEFT 3D - [%1]").arg(title);
        const bool done = WaitForX(main, [&](const XWindow&) { return x.Name(main) == wanted; });
        EXPECT_TRUE(done) << "the main window's title is " << x.Name(main).toStdString() << ", not "
                          << wanted.toStdString();
        return done;
    }

    // A menu opened by its letter, then the keys that choose in it.
    bool ChooseInMenu(const char* open, const QStringList& keys)
    {
        Key(open);
        if (!WaitForMenu(true)) {
            ADD_FAILURE() << open << " opened no menu";
            return false;
        }
        for (const QString& k : keys)
            Keys(k);
        const bool closed = WaitForMenu(false);
        EXPECT_TRUE(closed) << "the menu of " << open << " closed";
        return closed;
    }

    // A dialog of the program with this title is shown.
    xcb_window_t WaitForDialog(const char* title)
    {
        const xcb_window_t w = WaitForWindow([this, title](xcb_window_t w) {
            return x.Name(w) == QLatin1String(title) && x.Read(w).viewable;
        });
        EXPECT_NE(w, 0u) << "the dialog " << title << " shows";
        return w;
    }

    bool WaitGone(xcb_window_t w)
    {
        for (int waited = 0; waited < 30000; waited += 10) {
            bool shown = false;
            for (xcb_window_t v : x.WindowsOf(Pid()))
                shown = shown || (v == w && x.Read(v).viewable);
            if (!shown)
                return true;
            QThread::msleep(10);
        }
        return false;
    }
};

void Mouse(QPoint p)
{
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

// Shift stays down in the X server until released, whatever the test's end.
struct HeldShift {
    HeldShift() { RunTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("shift")}); }
    ~HeldShift() { RunTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("shift")}); }
};

const KeyboardCase kCases[] = {
    {"AtTheStart", [](ViewKeyboard&, xcb_window_t) { return true; }},
    {"AfterNew",
     [](ViewKeyboard& t, xcb_window_t main) {
         t.Key("ctrl+n");
         return t.TitleBecomes(main, QStringLiteral("Construction 2"));
     }},
    {"AfterOpen",
     [](ViewKeyboard& t, xcb_window_t main) {
         const QString path = t.WriteFile();
         t.Key("ctrl+o");
         const xcb_window_t dialog = t.WaitForDialog("Open");
         if (dialog == 0)
             return false;
         // The file name field has the keyboard.
         RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), path});
         t.Key("Return");
         return t.WaitGone(dialog) && t.TitleBecomes(main, QStringLiteral("opened"));
     }},
    {"AfterAWindowSwitch",
     [](ViewKeyboard& t, xcb_window_t main) {
         t.Key("ctrl+n");
         if (!t.TitleBecomes(main, QStringLiteral("Construction 2")))
             return false;
         // Window > 1: the first construction again.
         return t.ChooseInMenu("alt+w", {QStringLiteral("1")}) && t.TitleBecomes(main, QStringLiteral("Construction 1"));
     }},
    {"AfterADialog",
     [](ViewKeyboard& t, xcb_window_t) {
         // File > Options, the item above Exit, the last.
         if (!t.ChooseInMenu("alt+f", {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")}))
             return false;
         const xcb_window_t dialog = t.WaitForDialog("Options");
         if (dialog == 0)
             return false;
         t.Key("Escape");
         const bool gone = t.WaitGone(dialog);
         EXPECT_TRUE(gone) << "Esc closed the options";
         return gone;
     }},
};

}  // namespace

TEST_P(ViewKeyboard, ShiftOverTheViewLiftsThe3DCursorAtOnce)
{
    WriteSettings(kMaximised);
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForX(main, [](const XWindow& w) { return w.Maximised(); }));
    Settle(main);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(GetParam().before(*this, main));
    Activate(main);

    // Construct > Point, the menu's first item.
    ASSERT_TRUE(ChooseInMenu("alt+c", {QStringLiteral("Return")}));

    // The view's centre is the foot of the z axis.
    QRect axis;
    for (int waited = 0; waited < 30000 && !axis.isValid(); waited += 20) {
        axis = PatchOf(RootShot(), kZAxis).box;
        if (!axis.isValid())
            QThread::msleep(20);
    }
    ASSERT_TRUE(axis.isValid()) << "the view shows its axes";
    const QPoint start(axis.center().x() + 180, axis.bottom() + 100);
    Mouse(start);
    Mouse(start + QPoint(2, 2));

    Patch guide;
    const QRect around(start.x() - 60, start.y() - 160, 120, 200);
    {
        HeldShift shift;
        for (int step = 1; step <= 10; ++step)
            Mouse(start + QPoint(2, 2 - 8 * step));
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && guide.box.height() < 40) {
            guide = PatchOf(RootShot(), around, [](QRgb c) { return (c & 0xFFFFFF) == kVerticalGuide; });
            if (guide.box.height() < 40)
                QThread::msleep(20);
        }
    }
    if (guide.box.height() < 40)
        RootShot().save(QStringLiteral("/tmp/zeft_view_keyboard_%1.png").arg(QLatin1String(GetParam().name)));
    EXPECT_GE(guide.box.height(), 40) << "the vertical guide in " << around.x() << "," << around.y() << " "
                                      << around.width() << "x" << around.height() << ": " << guide.count
                                      << " pixels";
    Key("Escape");
    QuitWithTheMenu(main);
}

INSTANTIATE_TEST_SUITE_P(Moments, ViewKeyboard, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
