// Scale settings that no screen can have, each case on an X server of its
// own under openbox: the program either ends at once with a message and no
// window, or runs at the nearest scale it works at, with a warning, in a
// window that fits the screen and answers the keys; never above 1 GB. In a
// list of screen factors, one that is ignored keeps its place, and every
// entry ignored or changed is told of.
#include "program_harness.h"

#include "shell/screen_scale.h"

#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace {

struct ImpossibleScale {
    const char* name;
    const char* screen;    // the X server's screen
    const char* variable;  // the scale setting
    const char* value;
    bool ends;  // a message and an end; otherwise a usable window
    // Where the setting is: in the environment, an X resource set with xrdb,
    // or an XSETTINGS daemon's setting.
    enum { kVariable, kXResource, kXSettings } where = kVariable;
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
    {"ScreenFactorNoNumber", "1280x800x24", "QT_SCREEN_SCALE_FACTORS", "a", false},
    {"ScreenFactorForNoScreen", "1280x800x24", "QT_SCREEN_SCALE_FACTORS", "HDMI-1=2", false},
    {"TinyScreenAtTwo", "320x200x24", "QT_SCALE_FACTOR", "2", true},
    {"FontDpiOne", "1280x800x24", "QT_FONT_DPI", "1", false},
    {"FontDpiSix", "1280x800x24", "QT_FONT_DPI", "6", false},
    {"FontDpiTenThousand", "1280x800x24", "QT_FONT_DPI", "10000", true},
    {"XftDpiOne", "1280x800x24", "Xft.dpi", "1", false, ImpossibleScale::kXResource},
    {"XSettingsDpiTwo", "1280x800x24", "Xft/DPI", "2", true, ImpossibleScale::kXSettings},
};

void PrintTo(const ImpossibleScale& c, std::ostream* os)
{
    *os << c.variable << (c.where == ImpossibleScale::kVariable ? "=" : ": ") << c.value << " on " << c.screen;
}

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

// The program on an X server of the test's own, with what the scale cases
// read of it.
class ScaleProgramTest : public OwnServerTest {
protected:
    // Until the program ends, or its main window shows and the splash has
    // gone: the main window, or 0.
    xcb_window_t WaitForStart(qint64 pid, qint64* peak, bool* anyShown)
    {
        xcb_window_t main = 0;
        QDeadlineTimer deadline(kBoundMs);
        for (; !deadline.hasExpired() && program.state() == QProcess::Running; program.waitForFinished(10)) {
            *peak = std::max(*peak, PeakMemory(pid));
            bool splash = false;
            for (xcb_window_t w : own_->WindowsOf(pid)) {
                if (!own_->Read(w).viewable)
                    continue;
                *anyShown = true;
                const QString name = own_->Name(w);
                if (!own_->OverrideRedirect(w) && name.startsWith(QLatin1String("ZEFT 3D")))
                    main = w;
                if (own_->HasType(w, "_NET_WM_WINDOW_TYPE_SPLASH"))
                    splash = true;
            }
            if (main != 0 && !splash)
                return main;
        }
        return 0;
    }

    // What an XSETTINGS daemon does, for one integer setting that counts
    // 1024ths (Xft/DPI): it owns the selection of the first screen and keeps
    // the settings on its window, for as long as the connection lives.
    bool ServeXSettings(const char* name, int value)
    {
        xcb_connection_t* c = own_->Connection();
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, own_->Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        QByteArray settings;
        const auto card32 = [&settings](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                settings += char((v >> (8 * i)) & 0xFF);
        };
        const QByteArray key(name);
        settings += QByteArray("\0\0\0\0", 4);  // least significant byte first
        card32(0);  // serial
        card32(1);  // one setting
        settings += QByteArray("\0\0", 2);  // an integer
        settings += char(key.size() & 0xFF);
        settings += char(key.size() >> 8);
        settings += key + QByteArray((4 - key.size() % 4) % 4, '\0');
        card32(0);  // last changed
        card32(std::uint32_t(value * 1024));
        const xcb_atom_t property = own_->Atom("_XSETTINGS_SETTINGS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, property, 8, std::uint32_t(settings.size()),
                            settings.constData());
        xcb_set_selection_owner(c, w, own_->Atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, own_->Atom("_XSETTINGS_S0")), nullptr),
            &std::free);
        return owner && owner->owner == w;
    }

};

class ImpossibleScaleTest : public ScaleProgramTest, public ::testing::WithParamInterface<ImpossibleScale> {};

TEST_P(ImpossibleScaleTest, EndsWithAMessageOrRunsInAWindowThatFits)
{
    const ImpossibleScale& c = GetParam();
    ASSERT_TRUE(StartServer(c.screen)) << "an X server of " << c.screen << " with openbox";
    if (c.where == ImpossibleScale::kXSettings) {
        ASSERT_TRUE(ServeXSettings(c.variable, QByteArray(c.value).toInt())) << "an XSETTINGS daemon's setting";
    }
    if (c.where == ImpossibleScale::kXResource) {
        QFile resources(dir.filePath(QStringLiteral("resources")));
        ASSERT_TRUE(resources.open(QIODevice::WriteOnly));
        resources.write(QByteArray(c.variable) + ": " + c.value + "\n");
        resources.close();
        OnDisplay(QStringLiteral("xrdb"), {QStringLiteral("-nocpp"), QStringLiteral("-merge"), resources.fileName()});
        ASSERT_TRUE(OnDisplay(QStringLiteral("xrdb"), {QStringLiteral("-query")})
                        .contains(QString::fromLatin1(c.variable) + QLatin1String(":\t") + QLatin1String(c.value)))
            << "the resource is set";
    }
    adjustEnvironment = [&](QProcessEnvironment& env) {
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        if (c.where != ImpossibleScale::kVariable)
            env.remove(QStringLiteral("QT_FONT_DPI"));
        else
            env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    };
    channels = QProcess::MergedChannels;
    Launch();
    const qint64 pid = Pid();
    qint64 peak = 0;
    bool anyShown = false;
    const xcb_window_t main = WaitForStart(pid, &peak, &anyShown);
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

    // It answers: its File menu opens and closes with the keys, twice, and
    // its main window is still there (X takes the windows of a program that
    // has ended).
    OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(main)});
    for (int round = 0; round < 2; ++round) {
        OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")});
        EXPECT_TRUE(WaitForMenu(pid, true)) << "the File menu opened";
        OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(WaitForMenu(pid, false)) << "the File menu closed";
    }
    EXPECT_TRUE(own_->Read(main).viewable) << "the main window is still shown";
    EXPECT_EQ(program.state(), QProcess::Running)
        << "it lives; it ended with " << program.exitCode() << ", saying: "
        << QString::fromLocal8Bit(program.readAll()).left(1200).toStdString();
    peak = std::max(peak, PeakMemory(pid));
    EXPECT_LT(peak, kMemoryBound) << "the most memory it held";
}

INSTANTIATE_TEST_SUITE_P(Settings, ImpossibleScaleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ImpossibleScale>& info) {
                             return std::string(info.param.name);
                         });

// A scale setting as the start bounds it: the warnings on standard error,
// one line for each entry ignored or changed, and the setting Qt then reads.
// An entry that names a screen is checked against the screens of this test's
// X server; "{screen}" stands for the name of its one screen.
struct BoundSetting {
    const char* variable;
    const char* value;
    QStringList warnings;
    const char* after;  // nullptr: unset
};

void PrintTo(const BoundSetting& c, std::ostream* os) { *os << c.variable << "=" << c.value; }

QString Ignored(const char* entry)
{
    return QStringLiteral("zeft3d: the entry \"%1\" of QT_SCREEN_SCALE_FACTORS is no scale; it is ignored.")
        .arg(QLatin1String(entry));
}

QString ForNoScreen(const char* entry)
{
    return QStringLiteral("zeft3d: the entry \"%1\" of QT_SCREEN_SCALE_FACTORS names no screen; it is ignored.")
        .arg(QLatin1String(entry));
}

const BoundSetting kBoundSettings[] = {
    {"QT_SCREEN_SCALE_FACTORS", "1;2", {}, "1;2"},
    {"QT_SCREEN_SCALE_FACTORS", "1;0", {Ignored("0")}, "1"},
    {"QT_SCREEN_SCALE_FACTORS", "a;2", {Ignored("a")}, "=1;2"},
    {"QT_SCREEN_SCALE_FACTORS", ";2", {Ignored("")}, "=1;2"},
    {"QT_SCREEN_SCALE_FACTORS", "2;", {Ignored("")}, "2"},
    {"QT_SCREEN_SCALE_FACTORS", "-1;nan;2", {Ignored("-1"), Ignored("nan")}, "=1;=1;2"},
    {"QT_SCREEN_SCALE_FACTORS", "HDMI-1=abc;DP-1=2", {Ignored("HDMI-1=abc"), ForNoScreen("DP-1=2")}, "=1;DP-1=2"},
    {"QT_SCREEN_SCALE_FACTORS", "=2", {ForNoScreen("=2")}, "=2"},
    {"QT_SCREEN_SCALE_FACTORS", "=2;=3", {ForNoScreen("=2"), ForNoScreen("=3")}, "=2;=3"},
    {"QT_SCREEN_SCALE_FACTORS", "HDMI-1=2", {ForNoScreen("HDMI-1=2")}, "HDMI-1=2"},
    {"QT_SCREEN_SCALE_FACTORS", "{screen}=2", {}, "{screen}=2"},
    {"QT_SCREEN_SCALE_FACTORS", "2;{screen}=1.5;HDMI-1=3", {ForNoScreen("HDMI-1=3")}, "2;{screen}=1.5;HDMI-1=3"},
    {"QT_SCREEN_SCALE_FACTORS",
     "HDMI-1=20",
     {QStringLiteral("zeft3d: the entry \"HDMI-1=20\" of QT_SCREEN_SCALE_FACTORS is outside the scales of a screen "
                     "(0.5 to 8); 8 is used."),
      ForNoScreen("HDMI-1=20")},
     "HDMI-1=8"},
    {"QT_SCREEN_SCALE_FACTORS",
     "0.1;2",
     {QStringLiteral("zeft3d: the entry \"0.1\" of QT_SCREEN_SCALE_FACTORS is outside the scales of a screen (0.5 "
                     "to 8); 0.5 is used.")},
     "0.5;2"},
    {"QT_SCALE_FACTOR", "a", {QStringLiteral("zeft3d: QT_SCALE_FACTOR=a is no scale; it is ignored.")}, nullptr},
    {"QT_SCALE_FACTOR", "0", {QStringLiteral("zeft3d: QT_SCALE_FACTOR=0 is no scale; it is ignored.")}, nullptr},
};

TEST(ScaleSettings, EveryEntryIgnoredOrChangedIsToldOfAndKeepsItsPlace)
{
    const bool fontDpiSet = qEnvironmentVariableIsSet("QT_FONT_DPI");
    const QByteArray fontDpi = qgetenv("QT_FONT_DPI");
    qputenv("QT_FONT_DPI", "96");  // no X resources are read
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QByteArray screen = QGuiApplication::primaryScreen()->name().toLocal8Bit();
    ASSERT_FALSE(screen.isEmpty());
    const auto named = [&screen](const char* text) { return QByteArray(text).replace("{screen}", screen); };
    for (const BoundSetting& c : kBoundSettings) {
        SCOPED_TRACE(::testing::PrintToString(c));
        qunsetenv("QT_SCALE_FACTOR");
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
        qputenv(c.variable, named(c.value));
        // Standard error into a file while the settings are bounded.
        QTemporaryFile said;
        ASSERT_TRUE(said.open());
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        ASSERT_GE(saved, 0);
        dup2(said.handle(), STDERR_FILENO);
        WarnOfEntriesForNoScreen(BoundScaleSettings());
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        said.seek(0);
        const QStringList lines = QString::fromLocal8Bit(said.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), c.warnings.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(qEnvironmentVariableIsSet(c.variable), c.after != nullptr);
        if (c.after != nullptr) {
            EXPECT_EQ(qgetenv(c.variable), named(c.after));
        }
    }
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    if (fontDpiSet)
        qputenv("QT_FONT_DPI", fontDpi);
    else
        qunsetenv("QT_FONT_DPI");
}

// A list of screen factors for a screen cut into two monitors side by side,
// and the scales the two run at: a factor that is ignored keeps its place,
// and that screen its own scale (100 % here).
struct ScreenList {
    const char* name;
    const char* factors;
    int firstScale;
    int secondScale;
};

const ScreenList kLists[] = {
    {"BothGiven", "2;1", 2, 1},
    {"IgnoredZero", "0;2", 1, 2},
    {"IgnoredNegative", "-1;2", 1, 2},
    {"NoNumber", "abc;2", 1, 2},
    {"Empty", ";2", 1, 2},
    {"IgnoredByName", "elsewhere=0;2", 1, 2},
};

void PrintTo(const ScreenList& c, std::ostream* os) { *os << "QT_SCREEN_SCALE_FACTORS=" << c.factors; }

class ScreenListTest : public ScaleProgramTest, public ::testing::WithParamInterface<ScreenList> {
protected:
    static constexpr int kMonitorWidth = 1280;

    // The File menu, in device pixels as X shows it, of the program started
    // with the list (none: unset) on two monitors of 1280 x 1440 each, its
    // main window maximised on the second (true) or the first.
    QRect FileMenu(const char* factors, bool second)
    {
        if (!StartServer("2560x1440x24", {{QStringLiteral("first"), QStringLiteral("1280/339x1440/381+0+0"),
                                           QStringLiteral("screen")},
                                          {QStringLiteral("second"), QStringLiteral("1280/339x1440/381+1280+0"),
                                           QStringLiteral("none")}})) {
            ADD_FAILURE() << "an X server with two monitors and openbox";
            return {};
        }
        WriteSettings(second ? "mwLeft=1400\nmwTop=100\nmwRight=1900\nmwBottom=500\nmwState=3\n"
                             : "mwLeft=100\nmwTop=100\nmwRight=600\nmwBottom=500\nmwState=3\n");
        adjustEnvironment = [&](QProcessEnvironment& env) {
            env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
            env.remove(QStringLiteral("QT_SCALE_FACTOR"));
            env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
            if (factors != nullptr)
                env.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QString::fromLatin1(factors));
        };
        channels = QProcess::MergedChannels;
        Launch();
        const qint64 pid = Pid();
        qint64 peak = 0;
        bool anyShown = false;
        const xcb_window_t main = WaitForStart(pid, &peak, &anyShown);
        QRect menu;
        if (main == 0) {
            program.waitForReadyRead(0);
            ADD_FAILURE() << "a main window; it said: " << program.readAll().toStdString();
        } else {
            OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), Hex(main)});
            OnDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+f")});
            if (WaitForMenu(pid, true))
                menu = own_->Read(ShownMenu(pid)).client;
            else
                ADD_FAILURE() << "the File menu opened";
            EXPECT_EQ(menu.left() >= kMonitorWidth, second) << "the menu is on the monitor of the main window";
        }
        program.kill();
        program.waitForFinished(60000);
        StopSpawned(manager_);
        StopSpawned(server_);
        manager_ = server_ = -1;
        own_.reset();
        return menu;
    }
};

TEST_P(ScreenListTest, EachScreenRunsAtItsScale)
{
    const ScreenList& c = GetParam();
    // The File menu at 100 %, where no factor is given.
    static QRect atOwnScale;
    if (atOwnScale.isEmpty())
        atOwnScale = FileMenu(nullptr, false);
    ASSERT_FALSE(atOwnScale.isEmpty());
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "on the second monitor" : "on the first monitor");
        const int scale = second ? c.secondScale : c.firstScale;
        const QRect menu = FileMenu(c.factors, second);
        ASSERT_FALSE(menu.isEmpty());
        EXPECT_NEAR(menu.width(), atOwnScale.width() * scale, 2)
            << "at 100 % the menu is " << atOwnScale.width() << " x " << atOwnScale.height() << ", here "
            << menu.width() << " x " << menu.height();
        EXPECT_NEAR(menu.height(), atOwnScale.height() * scale, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ScreenListTest, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ScreenList>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
