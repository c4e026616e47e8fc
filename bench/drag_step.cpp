// One step of dragging a free point with 1,000 dependants in a maximised
// construction window (mouse move, the point moved, the list recomputed, the
// frame drawn at once) against a bare redraw of the same frame. Run it under
// a virtual X server.
#include "gl_bench.h"
#include "window_bench.h"

namespace {

struct Session : WindowSession {
    Session() : WindowSession(BuildThousandDependants) {}

    // The construction as built, nothing hovered, in the window as set up.
    // A drag leaves its point where the last step put it (one pixel off
    // after an odd number of steps), so every run starts from here.
    void Reset()
    {
        CConstructionDoc* doc = app->ActiveConstruction;
        static_cast<CPointElement*>(doc->elements->head)->position = Point3{0, 0, 0};
        doc->elements->RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
        doc->ClearHover();
        Settle();
    }
    // The client pixel of the dragged point.
    QPoint Grab()
    {
        const Point3 at = window->ProjectPoint(Point3{0, 0, 0});
        return QPoint(int(at.x + 0.5), window->Client()->height() - int(at.y + 0.5));
    }
};

Session& TheSession() { return SessionOf<Session>(); }

void BM_BareRedraw(benchmark::State& state)
{
    Session& s = TheSession();
    s.Reset();
    TimeBareRedraws(state, s.window);
}
BENCHMARK(BM_BareRedraw)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state)
{
    Session& s = TheSession();
    s.Reset();
    QWidget* client = s.window->Client();
    CConstructionDoc* doc = s.app->ActiveConstruction;
    QPoint p = s.Grab();
    SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    // Every run starts alike, so either all runs measure or all report this
    // before their loop (runs of different iteration counts stop the
    // statistics).
    if (!doc->hoverValid || doc->hovered != doc->elements->head) {
        state.SkipWithError("the dragged point is not under the mouse");
        return;
    }
    SendMouse(client, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    p += QPoint(1, 0);
    SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);  // the drag starts
    int dx = -1;
    for (auto _ : state) {
        p += QPoint(dx, 0);
        dx = -dx;
        SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        glFinish();
    }
    SendMouse(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    state.counters["elements"] = doc->elements->Count();
    state.counters["undo_records"] = doc->history->count();
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
