// A focus change draws no frame: another program's window taking the focus
// over the maximised view and the main window getting it back leave the
// view's picture on the screen as it was, shown again from the kept frame;
// nor does the Alt key of Alt+Tab reach the view.
#include "shell/frame/screen_check.h"

#include <QProcess>

namespace {

// Another X client: a green window over the given rectangle of the screen,
// mapped and given the focus; it prints "ready". Then, as a window manager
// does on a click or Alt+Tab, "raise N" raises window N and gives it the
// focus. It ends when its input closes.
constexpr char kOtherClient[] = R"(
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
P, U, I = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
x.XOpenDisplay.restype = P
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = U
x.XDefaultRootWindow.argtypes = [P]
x.XCreateSimpleWindow.restype = U
x.XCreateSimpleWindow.argtypes = [P, U, I, I, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, U, U]
x.XSelectInput.argtypes = [P, U, ctypes.c_long]
x.XStoreName.argtypes = [P, U, ctypes.c_char_p]
x.XMapRaised.argtypes = [P, U]
x.XNextEvent.argtypes = [P, ctypes.c_char_p]
x.XSetInputFocus.argtypes = [P, U, I, U]
x.XSync.argtypes = [P, I]
x.XRaiseWindow.argtypes = [P, U]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
left, top, width, height = (int(a) for a in sys.argv[1:5])
w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), left, top, width, height, 0, 0, 0x00FF00)
x.XSelectInput(d, w, 1 << 17)  # StructureNotifyMask
x.XStoreName(d, w, b"other program")
x.XMapRaised(d, w)
event = ctypes.create_string_buffer(192)
while int.from_bytes(event.raw[0:4], sys.byteorder) != 19:  # MapNotify
    x.XNextEvent(d, event)
x.XSetInputFocus(d, w, 2, 0)  # RevertToParent, CurrentTime
x.XSync(d, 0)
print("ready", flush=True)
for line in sys.stdin:
    words = line.split()
    if len(words) == 2 and words[0] == "raise":
        x.XRaiseWindow(d, int(words[1]))
        x.XSetInputFocus(d, int(words[1]), 2, 0)
        x.XSync(d, 0)
)";

class FocusFramesTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure())
            return;
        Active()->backgroundColour = kFirstBackground;
        AddPointsTo(Active(), 0x000000FF, -1.0);
        Active()->SetModified(0);
        QCursor::setPos(frame->menuBar()->mapToGlobal(QPoint(600, 5)));
        Active()->UpdateViews();
    }

    CChildFrame* Window() const { return dynamic_cast<CChildFrame*>(frame->ActiveWindow()); }


    // The other program started with its window over the middle of the view;
    // true once it has the focus and the main window knows it lost it.
    bool StartOtherProgram(QProcess& other, CChildFrame* w)
    {
        const QRect client(w->Client()->mapToGlobal(QPoint(0, 0)), w->Client()->size());
        const QRect over(client.center() - QPoint(150, 100), QSize(300, 200));
        other.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"), QString::fromLatin1(kOtherClient), QString::number(over.x()),
                     QString::number(over.y()), QString::number(over.width()), QString::number(over.height())});
        if (!other.waitForStarted(10000))
            return false;
        if (!WaitFor([&] { return other.canReadLine() || other.state() != QProcess::Running; }, 10000) ||
            other.readLine().trimmed() != "ready")
            return false;
        return WaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 10000) &&
               !frame->isActiveWindow();
    }

    static void EndOtherProgram(QProcess& other)
    {
        other.closeWriteChannel();
        if (!other.waitForFinished(10000))
            other.kill();
        other.waitForFinished();
    }
};

}  // namespace

TEST_F(FocusFramesTest, AnotherProgramTakingAndGivingBackTheFocusDrawsNoFrame)
{
    CChildFrame* w = Window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isMaximized());
    const int start = SettledFrames(w);
    const QImage before = ScreenOfView(w);
    for (int round = 1; round <= 2; ++round) {
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ASSERT_TRUE(StartOtherProgram(other, w)) << "round " << round << ": the other program has no focus";
        EXPECT_EQ(SettledFrames(w) - start, 0) << "round " << round << ": the other program took the focus";
        // The main window gets the focus back over the other window.
        other.write(QByteArray("raise ") + QByteArray::number(frame->winId()) + "\n");
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get())) << "round " << round;
        EXPECT_EQ(SettledFrames(w) - start, 0) << "round " << round << ": the main window got the focus back";
        // Where the other window was, the view's picture is back.
        QImage shown;
        EXPECT_TRUE(WaitFor([&] {
            shown = ScreenOfView(w);
            return AlmostSame(shown, before);
        })) << "round " << round << ": " << DifferentPixels(shown, before) << " pixels differ from the picture before";
        EndOtherProgram(other);
    }
    EXPECT_EQ(SettledFrames(w) - start, 0);
    EXPECT_EQ(Window(), w);
}

TEST_F(FocusFramesTest, TheAltKeyOfAltTabDrawsNoFrame)
{
    CChildFrame* w = Window();
    ASSERT_NE(w, nullptr);
    w->Client()->setFocus();
    ASSERT_TRUE(WaitFor([w] { return w->Client()->hasFocus(); }));
    const int start = SettledFrames(w);
    QTest::keyPress(w->Client(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(w->Client(), Qt::Key_Tab, Qt::AltModifier);
    QTest::keyRelease(w->Client(), Qt::Key_Alt);
    EXPECT_EQ(SettledFrames(w) - start, 0);
    // Other keys still reach the view: a key press clears the hover caption.
    QTest::keyClick(w->Client(), Qt::Key_A);
    EXPECT_GT(SettledFrames(w) - start, 0);
}
