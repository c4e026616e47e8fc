// Peak memory of the program itself (the VmHWM of the zeft3d process) at its
// start and through a drag by the real pointer, with its main window and one
// construction window maximised on screens of 1920 x 1080, 3840 x 2160 and
// 7680 x 4320, each its own Xvfb with openbox. The program opens the grid chain
// construction that desktops/mouse.sh drags (1,002 elements); xdotool presses on
// its magenta free point and drags it. Counters in MB (10^6 bytes) and in
// pictures of the screen (width x height x 4 bytes); the summary at the end
// gives the growth from the smallest screen to the largest.
// ZEFT3D=PATH runs that program instead of the one built with this benchmark.
//
// What grows with the screen: the off-screen target's picture; the canvas
// the maximised window's frames are drawn on (colour, depth and stencil);
// during a drag the kept picture of what does not move (the same, and a
// second one when the frame has a tail); outside the program's hands, the
// OpenGL window's back and depth buffers, which Mesa makes, and Qt's backing
// store of the main window.
#include "tests/shell/wm/x_server.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace {

constexpr int kChainPoints = 500;

QString ProgramPath()
{
    const QByteArray chosen = qgetenv("ZEFT3D");
    return chosen.isEmpty() ? QStringLiteral(ZEFT3D_PATH) : QString::fromLocal8Bit(chosen);
}

// VmHWM of a process in bytes; 0 when it cannot be read.
double PeakBytes(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

bool WaitUntil(const std::function<bool()>& done, int ms, int pollMs = 50)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

bool Magenta(std::uint32_t rgb)
{
    return (rgb >> 16 & 0xFF) > 200 && (rgb >> 8 & 0xFF) < 90 && (rgb & 0xFF) > 200;
}

// The magenta pixels of a part of the root window: their middle and count.
struct Spot {
    QPoint at;
    int count = 0;
};

Spot MagentaIn(XServer& x, const QRect& part)
{
    const std::vector<std::uint32_t> pixels = x.Pixels(part);
    Spot s;
    qint64 sx = 0, sy = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (Magenta(pixels[i])) {
            ++s.count;
            sx += qint64(i % std::size_t(part.width()));
            sy += qint64(i / std::size_t(part.width()));
        }
    if (s.count > 0)
        s.at = part.topLeft() + QPoint(int(sx / s.count), int(sy / s.count));
    return s;
}

// One X server with openbox and the program on it; all end with the object.
class Desktop {
public:
    Desktop(QSize screen, const QString& file) : screen_(screen)
    {
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"),
                                              QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!xvfb_.waitForStarted(20000))
            return;
        QElapsedTimer t;
        t.start();
        while (!xvfb_.canReadLine() && xvfb_.state() == QProcess::Running && t.elapsed() < 30000)
            xvfb_.waitForReadyRead(100);
        if (!xvfb_.canReadLine())
            return;
        display_ = QStringLiteral(":") + QString::fromLatin1(xvfb_.readLine().trimmed());
        x_ = std::make_unique<XServer>(display_.toLocal8Bit().constData());
        if (!x_->Connected())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        manager_.setProcessEnvironment(env);
        manager_.setStandardOutputFile(QProcess::nullDevice());
        manager_.setStandardErrorFile(QProcess::nullDevice());
        manager_.start(QStringLiteral("openbox"), {});
        if (!manager_.waitForStarted(20000) || !WaitUntil([this] { return x_->ManagerRuns(); }, 30000))
            return;
        QDir(dir_.path()).mkpath(QStringLiteral("config"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env_ = env;
        program_.setProcessEnvironment(env);
        program_.setStandardOutputFile(QProcess::nullDevice());
        program_.start(ProgramPath(), {file});
        ready_ = program_.waitForStarted(20000);
    }
    ~Desktop()
    {
        for (QProcess* p : {&program_, &manager_, &xvfb_}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(30000);
            }
        }
    }

    bool Ready() const { return ready_ && Running(); }
    bool Running() const { return program_.state() == QProcess::Running; }
    double Peak() const { return PeakBytes(program_.processId()); }
    XServer& X() { return *x_; }
    QRect Screen() const { return QRect(QPoint(0, 0), screen_); }

    void Tool(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(30000);
    }

private:
    QSize screen_;
    QTemporaryDir dir_;
    QProcess xvfb_, manager_, program_;
    QString display_;
    QProcessEnvironment env_;
    std::unique_ptr<XServer> x_;
    bool ready_ = false;
};

QString Num(int v) { return QString::number(v); }

struct Figures {
    double start = 0;
    double drag = 0;
};
std::map<std::pair<int, int>, Figures>& Results()
{
    static std::map<std::pair<int, int>, Figures> results;
    return results;
}

// range(0) x range(1): the screen.
void BM_PeakMemory(benchmark::State& state)
{
    const QSize screen(int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chain.z3d"));
    QProcess writer;
    writer.setStandardOutputFile(QProcess::nullDevice());
    writer.start(QStringLiteral(WRITE_GRID_CHAIN_PATH), {file, Num(kChainPoints)});
    if (!writer.waitForFinished(60000) || writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0) {
        state.SkipWithError("the construction was not written");
        return;
    }
    Figures figures;
    for (auto _ : state) {
        Desktop desktop(screen, file);
        if (!desktop.Ready()) {
            state.SkipWithError("the X server, openbox or the program did not start");
            return;
        }
        XServer& x = desktop.X();
        // The start is over when the free point stays where it is (the
        // window may still be placed or resized when it first shows).
        Spot spot;
        int still = 0;
        const bool shown = WaitUntil(
            [&] {
                const Spot now = MagentaIn(x, desktop.Screen());
                still = now.count > 0 && now.at == spot.at ? still + 1 : 0;
                spot = now;
                return still >= 4 || !desktop.Running();
            },
            120000, 250);
        if (!shown || !desktop.Running()) {
            state.SkipWithError("the construction was not shown");
            return;
        }
        figures.start = desktop.Peak();

        // The pointer on the point until it shows hovered: its label, in its
        // colour, comes up next to it.
        const QPoint p = spot.at;
        const QRect around(p - QPoint(300, 300), QSize(600, 600));
        const QRect part = around.intersected(desktop.Screen());
        bool hovered = false;
        for (int nudge : {1, -1, 1, -1}) {
            desktop.Tool({QStringLiteral("mousemove"), Num(p.x() + nudge), Num(p.y())});
            desktop.Tool({QStringLiteral("mousemove"), Num(p.x()), Num(p.y())});
            hovered = WaitUntil([&] { return MagentaIn(x, part).count >= spot.count + 10; }, 5000, 100);
            if (hovered)
                break;
        }
        if (!hovered) {
            state.SkipWithError("the free point does not show hovered");
            return;
        }
        const Spot before = MagentaIn(x, part);
        // 40 moves of 2 px right and 1 px down; the peak is read while the
        // button is still down, once the point has followed.
        constexpr int kMoves = 40;
        QStringList chain;
        for (int i = 1; i <= kMoves; ++i)
            chain << QStringLiteral("mousemove") << Num(p.x() + 2 * i) << Num(p.y() + i) << QStringLiteral("sleep")
                  << QStringLiteral("0.03");
        desktop.Tool({QStringLiteral("mousedown"), QStringLiteral("1")});
        desktop.Tool(chain);
        const bool followed = WaitUntil(
            [&] {
                const Spot now = MagentaIn(x, part);
                return now.count > 0 && now.at.x() - before.at.x() > kMoves;
            },
            60000, 100);
        figures.drag = desktop.Peak();
        desktop.Tool({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (!followed) {
            state.SkipWithError("the free point did not follow the drag");
            return;
        }
    }
    const double picture = double(screen.width()) * screen.height() * 4;
    state.counters["start_MB"] = figures.start / 1e6;
    state.counters["drag_MB"] = figures.drag / 1e6;
    state.counters["picture_MB"] = picture / 1e6;
    state.counters["start_pictures"] = figures.start / picture;
    state.counters["drag_pictures"] = figures.drag / picture;
    Results()[{screen.width(), screen.height()}] = figures;
}
BENCHMARK(BM_PeakMemory)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Args({7680, 4320})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void PrintGrowth()
{
    const auto& r = Results();
    if (r.size() < 2)
        return;
    const auto& [small, a] = *r.begin();
    const auto& [large, b] = *r.rbegin();
    const double picture = double(large.first) * large.second * 4;
    std::printf("growth from %dx%d to %dx%d: start %.0f MB (%.2f pictures), drag %.0f MB (%.2f pictures) "
                "of %.0f MB each\n",
                small.first, small.second, large.first, large.second, (b.start - a.start) / 1e6,
                (b.start - a.start) / picture, (b.drag - a.drag) / 1e6, (b.drag - a.drag) / picture, picture / 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintGrowth();
    return 0;
}
