// Scale settings that no screen can have, each case on an X server of its
// own under openbox: the program either ends at once with a message and no
// window, or runs at the nearest scale it works at, with a warning, in a
// window that fits the screen and answers the keys; never above 1 GB.
#include "program_harness.h"

namespace {

struct ImpossibleScale {
    const char* name;
    const char* screen;    // the X server's screen
    const char* variable;  // the scale setting
    const char* value;
    bool ends;  // a message and an end; otherwise a usable window
};

const ImpossibleScale kCases[] = {
    {"Zero", "1280x800x24", "QT_SCALE_FACTOR", "0", false},
    {"NotANumber", "1280x800x24", "QT_SCALE_FACTOR", "nan", false},
    {"Negative", "1280x800x24", "QT_SCALE_FACTOR", "-1", false},
    {"Hundredth", "1280x800x24", "QT_SCALE_FACTOR", "0.01", false},
    {"Infinite", "1280x800x24", "QT_SCALE_FACTOR", "inf", true},
    {"Billion", "1280x800x24", "QT_SCALE_FACTOR", "1e9", true},
    {"Fifty", "1280x800x24", "QT_SCALE_FACTOR", "50", true},
    {"Seven", "1280x800x24", "QT_SCALE_FACTOR", "7", true},
    {"ScreenFactorBillion", "1280x800x24", "QT_SCREEN_SCALE_FACTORS", "1e9", true},
    {"TinyScreenAtTwo", "320x200x24", "QT_SCALE_FACTOR", "2", true},
};

void PrintTo(const ImpossibleScale& c, std::ostream* os) { *os << c.variable << "=" << c.value << " on " << c.screen; }

constexpr qint64 kMemoryBound = qint64(1) << 30;
constexpr int kBoundMs = 90000;

// The most resident memory of a process so far, in bytes; 0 once it is gone.
qint64 PeakMemory(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}

class ImpossibleScaleTest : public OwnServerTest, public ::testing::WithParamInterface<ImpossibleScale> {
protected:
    bool MenuShown(qint64 pid)
    {
        for (xcb_window_t w : own_->WindowsOf(pid))
            if (own_->OverrideRedirect(w) && own_->Read(w).viewable)
                return true;
        return false;
    }

    bool WaitForMenu(qint64 pid, bool shown)
    {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(10))
            if (program.state() != QProcess::Running || MenuShown(pid) == shown)
                return MenuShown(pid) == shown;
        return false;
    }
};

TEST_P(ImpossibleScaleTest, EndsWithAMessageOrRunsInAWindowThatFits)
{
    const ImpossibleScale& c = GetParam();
    ASSERT_TRUE(StartServer(c.screen)) << "an X server of " << c.screen << " with openbox";
    adjustEnvironment = [&](QProcessEnvironment& env) {
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    };
    channels = QProcess::MergedChannels;
    Launch();
    const qint64 pid = Pid();

    // Until it ends, or its main window shows and the splash has gone.
    qint64 peak = 0;
    bool anyShown = false;
    xcb_window_t main = 0;
    QDeadlineTimer deadline(kBoundMs);
    for (; !deadline.hasExpired() && program.state() == QProcess::Running; program.waitForFinished(10)) {
        peak = std::max(peak, PeakMemory(pid));
        bool splash = false;
        for (xcb_window_t w : own_->WindowsOf(pid)) {
            if (!own_->Read(w).viewable)
                continue;
            anyShown = true;
            const QString name = own_->Name(w);
            if (!own_->OverrideRedirect(w) && name.startsWith(QLatin1String("ZEFT 3D")))
                main = w;
            if (own_->HasType(w, "_NET_WM_WINDOW_TYPE_SPLASH"))
                splash = true;
        }
        if (main != 0 && !splash)
            break;
    }
    const QString said = [&] {
        program.waitForReadyRead(0);
        return QString::fromLocal8Bit(program.readAll());
    }();
    SCOPED_TRACE("it said: " + said.toStdString());

    if (c.ends) {
        ASSERT_EQ(program.state(), QProcess::NotRunning) << "the program ended within " << kBoundMs << " ms";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "a clean end";
        EXPECT_NE(program.exitCode(), 0);
        EXPECT_FALSE(anyShown) << "no window showed";
        EXPECT_TRUE(said.contains(QLatin1String("scale"), Qt::CaseInsensitive)) << "a message about the scale";
        EXPECT_LT(peak, kMemoryBound);
        return;
    }

    ASSERT_NE(main, 0u) << "a main window within " << kBoundMs << " ms";
    EXPECT_TRUE(said.contains(QLatin1String(c.variable))) << "a warning that names the setting";
    const QStringList sides = QString::fromLatin1(c.screen).split(QLatin1Char('x'));
    const QRect screen(0, 0, sides[0].toInt(), sides[1].toInt());
    const XWindow w = own_->Read(main);
    EXPECT_TRUE(screen.contains(w.Frame())) << "the main window fits the screen: " << Describe(w).toStdString();
    EXPECT_GE(w.client.width(), 200);
    EXPECT_GE(w.client.height(), 150);

    // It answers: its File menu opens and closes with the keys.
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(main)});
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")});
    EXPECT_TRUE(WaitForMenu(pid, true)) << "the File menu opened";
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(WaitForMenu(pid, false)) << "the File menu closed";
    EXPECT_EQ(program.state(), QProcess::Running);
    peak = std::max(peak, PeakMemory(pid));
    EXPECT_LT(peak, kMemoryBound) << "the most memory it held";
}

INSTANTIATE_TEST_SUITE_P(Settings, ImpossibleScaleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ImpossibleScale>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
