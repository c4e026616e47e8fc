// The construction-list bar: a rebuild of a 10,000-element construction, and
// one step of dragging a free point with 1,000 dependants with the bar shown
// and hidden. Run it under a virtual X server.
#include "gl_bench.h"
#include "window_bench.h"

#include "dialogs/construction_list_bar.h"

#include <cmath>
#include <string>

namespace {

// 2,000 named points, each with a named segment to the first and the segment's
// midpoint and one more segment: 10,000 elements.
void BuildLarge(CConstructionDoc* doc, CElementList* list)
{
    auto* first = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    first->name = "O";
    list->Append(first);
    for (int i = 0; i < 2000; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        p->position = Point3{std::cos(i * 0.01) * 3, std::sin(i * 0.01) * 3, 0.0};
        p->name = "P" + std::to_string(i);
        list->Append(p);
        auto* s = Make<CStraightElement>(doc, 10015, first, p);
        s->name = "s" + std::to_string(i);
        list->Append(s);
        CElement* m = Make<CPointElement>(doc, 10070, first, p);
        list->Append(m);
        list->Append(Make<CStraightElement>(doc, 10015, m, p));
        if (i < 1999)
            list->Append(Make<CPointElement>(doc, 10070, m, p));
    }
}

void BM_ListRebuild10000(benchmark::State& state)
{
    WindowSession s(BuildLarge);
    s.frame->ShowListBar(true);
    CConstructionListBar* bar = s.frame->ListBar();
    CElement* first = s.app->ActiveConstruction->elements->head;
    int flip = 0;
    for (auto _ : state) {
        // A changed name: every line is formatted and the list replaced.
        first->name = (flip ^= 1) ? "O" : "Q";
        bar->RebuildList();
    }
    state.counters["lines"] = bar->List()->Count();
}
BENCHMARK(BM_ListRebuild10000)->Unit(benchmark::kMillisecond);

void DragSteps(benchmark::State& state, bool barShown)
{
    WindowSession s(BuildThousandDependants);
    s.frame->ShowListBar(barShown);
    WaitMs(100);
    QWidget* client = s.window->Client();
    CConstructionDoc* doc = s.app->ActiveConstruction;
    const Point3 at = s.window->ProjectPoint(Point3{0, 0, 0});
    QPoint p(int(at.x + 0.5), client->height() - int(at.y + 0.5));
    SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    if (!doc->hoverValid || doc->hovered != doc->elements->head) {
        state.SkipWithError("the dragged point is not under the mouse");
        return;
    }
    SendMouse(client, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    p += QPoint(1, 0);
    SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    int dx = -1;
    for (auto _ : state) {
        p += QPoint(dx, 0);
        dx = -dx;
        SendMouse(client, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
        glFinish();
    }
    SendMouse(client, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    state.counters["lines"] = s.frame->ListBar()->List()->Count();
}

void BM_DragStepBarHidden(benchmark::State& state) { DragSteps(state, false); }
void BM_DragStepBarShown(benchmark::State& state) { DragSteps(state, true); }
BENCHMARK(BM_DragStepBarHidden)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepBarShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
