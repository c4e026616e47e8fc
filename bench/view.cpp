// One camera-drag step of the construction window (mouse move to finished
// frame) against a bare redraw of the same frame, on 1,000 points and 1,000
// segments in a maximised window. Run it under a virtual X server.
#include "window_bench.h"

#include "model/elements/point.h"
#include "model/elements/straight.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

namespace {

void Build(CConstructionDoc* doc, CElementList* list) { BuildClosedChain(doc, list, 1000); }

struct Session : WindowSession {
    Session() : WindowSession(Build) {}
};

Session& TheSession() { return SessionOf<Session>(); }

void BM_BareRedraw(benchmark::State& state)
{
    TimeBareRedraws(state, TheSession().window);
}
BENCHMARK(BM_BareRedraw)->Unit(benchmark::kMillisecond);

void BM_CameraDragStep(benchmark::State& state)
{
    Session& s = TheSession();
    QWidget* client = s.window->Client();
    QPoint p(300, 200);
    SendMouse(client, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    int dx = 1;
    for (auto _ : state) {
        p += QPoint(dx, 0);
        dx = -dx;
        SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        glFinish();
    }
    SendMouse(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_CameraDragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
