// The animation: one step with 10 entries in a 10,000-element construction
// (advance and recompute) against RecomputeAll of the same list, and the
// same step through the dialog, which keeps the run's undo step; the
// animated frame (step and redraw) of 1,000 dependants against a bare redraw;
// and the processor time of an idle program whose animation is paused. Run
// it under a virtual X server.
#include "gl_bench.h"
#include "window_bench.h"

#include "dialogs/animation_dialog.h"
#include "dialogs/animation_step.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/straight.h"

#include "dialogs/controls/styled_button.h"

#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cmath>

namespace {

CElement* Free(CConstructionDoc* doc, double x, double y)
{
    auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    p->position = Point3{x, y, 0.0};
    return p;
}

// groups of (host segment between two points, a point on it, two
// dependants); ten of the points on the segments run.
void Build(CConstructionDoc* doc, CElementList* list, int groups)
{
    for (int i = 0; i < groups; ++i) {
        const double a = i * 6.283185307179586 / groups;
        CElement* p = Free(doc, 3 * std::cos(a), 3 * std::sin(a));
        CElement* q = Free(doc, 4 * std::cos(a), 4 * std::sin(a));
        list->Append(p);
        list->Append(q);
        auto* s = Make<CStraightElement>(doc, 10015, p, q);
        list->Append(s);
        auto* on = new CPointOnObject(doc->kindDefaults[kKindPoint]);
        on->parents[0] = s;
        on->parameterU = 0.5;
        list->Append(on);
        list->Append(Make<CPointElement>(doc, 10070, on, p));
        if (i % (groups / 10) == 0 && CElementList::CountAnimations(list->animations) < 10)
            CElementList::AddAnimation(on, list->animations);
    }
}

// 200 groups of five: 1,000 elements that follow the ten running points.
struct Session200 : WindowSession {
    Session200() : WindowSession([](CConstructionDoc* doc, CElementList* list) { Build(doc, list, 200); }) {}
};

WindowSession& Session() { return SessionOf<Session200>(); }

// 2,000 groups: 10,000 elements, outside any window.
CElementList& BigList()
{
    static CElementList* list = [] {
        auto* l = new CElementList;
        Build(Session().app->ActiveConstruction, l, 2000);
        l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        return l;
    }();
    return *list;
}

void BM_RecomputeAll10k(benchmark::State& state)
{
    CElementList& list = BigList();
    for (auto _ : state)
        list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    state.counters["elements"] = list.Count();
}

void BM_AnimationStep10k(benchmark::State& state)
{
    CElementList& list = BigList();
    for (auto _ : state)
        AdvanceAnimations(list, 16.0, 1, 1.0);
    state.counters["elements"] = list.Count();
    state.counters["entries"] = CElementList::CountAnimations(list.animations);
}

// The dialog's step on a construction of 10,000 elements: the step of the
// table, the check for a run's undo step and, once in the whole run, the
// snapshot that keeps the values from before it.
void BM_DialogStep10k(benchmark::State& state)
{
    WindowSession& s = Session();
    CConstructionDoc* doc = s.app->ActiveConstruction;
    CElementList* const before = doc->elements;
    doc->ReplaceElementList(new CElementList(&BigList(), 0), 0);
    s.frame->OnCommand(5095);
    CAnimationDlg* dialog = TheAnimationDialog();
    s.frame->StopAnimationClock();  // the benchmark steps by hand
    const int records = doc->history->count();
    for (auto _ : state)
        dialog->StepAnimation(16);
    state.counters["elements"] = doc->elements->Count();
    state.counters["undo_steps"] = doc->history->count() - records;
    dialog->HideDialog();
    while (doc->elements != before && doc->CanUndo())
        doc->Undo();
}

void BM_BareRedraw1k(benchmark::State& state) { TimeBareRedraws(state, Session().window); }

void BM_AnimatedFrame1k(benchmark::State& state)
{
    WindowSession& s = Session();
    s.frame->OnCommand(5095);
    CAnimationDlg* dialog = TheAnimationDialog();
    s.frame->StopAnimationClock();  // the benchmark steps by hand
    for (auto _ : state) {
        dialog->StepAnimation(16);
        s.window->Redraw();
        glFinish();
    }
    dialog->HideDialog();
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Five seconds of the event loop with the dialog shown and paused.
void BM_IdlePausedCpu(benchmark::State& state)
{
    WindowSession& s = Session();
    s.frame->OnCommand(5095);
    CAnimationDlg* dialog = TheAnimationDialog();
    dialog->m_playButton->click();  // paused
    for (auto _ : state) {
        const double before = CpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["cpu_ms_in_5s"] = (CpuSeconds() - before) * 1000.0;
        state.counters["clock_paused"] = s.frame->Clock().Paused() ? 1 : 0;
    }
    dialog->HideDialog();
}

}  // namespace

BENCHMARK(BM_RecomputeAll10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationStep10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogStep10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRedraw1k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatedFrame1k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdlePausedCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
