// One camera-drag step of the construction window (mouse move to finished
// frame) against a bare redraw of the same frame, on 1,000 points and 1,000
// segments in a maximised window. Run it under a virtual X server.
#include "window_bench.h"

#include "model/elements/point.h"
#include "model/elements/straight.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

namespace {

// 1,000 points on a grid joined in a closed chain of segments.
void Build(CConstructionDoc* doc, CElementList* list)
{
    CElement* prev = nullptr;
    for (int i = 0; i < 1000; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[1], 0);
        p->position = Point3{(i % 10) - 4.5, (i / 10 % 10) - 4.5, (i / 100) - 4.5};
        list->Append(p);
        if (prev != nullptr) {
            auto* s = new CStraightElement(10015, doc->kindDefaults[3], 0);
            s->parents[0] = prev;
            s->parents[1] = p;
            list->Append(s);
        }
        prev = p;
    }
    auto* s = new CStraightElement(10015, doc->kindDefaults[3], 0);
    s->parents[0] = prev;
    s->parents[1] = list->head;
    list->Append(s);
}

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
