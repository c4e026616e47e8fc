// The step-by-step replay and the options sheet: one step of the slider
// across a 10,000-element construction (the cut, the selection and the redraw
// request, then with the redraw finished), and opening the options sheet.
// Run it under a virtual X server.
#include "gl_bench.h"
#include "window_bench.h"

#include "dialogs/step_by_step_dialog.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "shell/options_sheet.h"

#include <QSlider>

#include <cmath>

namespace {

// 2,500 points, each with a segment to the first one and its midpoint and one
// more segment: 10,000 elements, 5,000 of them listable.
void BuildLarge(CConstructionDoc* doc, CElementList* list)
{
    auto* first = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    list->Append(first);
    for (int i = 0; i < 2500; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        p->position = Point3{std::cos(i * 0.01) * 3, std::sin(i * 0.01) * 3, 0.0};
        list->Append(p);
        auto* s = new CStraightElement(10015, doc->kindDefaults[kKindSegment], 0);
        s->parents[0] = first;
        s->parents[1] = p;
        list->Append(s);
        auto* m = new CPointElement(10070, doc->kindDefaults[kKindPoint], 0);
        m->parents[0] = first;
        m->parents[1] = p;
        m->shown = 0;
        list->Append(m);
        if (i < 2499) {
            auto* t = new CStraightElement(10015, doc->kindDefaults[kKindSegment], 0);
            t->parents[0] = m;
            t->parents[1] = p;
            t->shown = 0;
            list->Append(t);
        }
    }
}

// Slider steps back and forth over the whole replay; without the redraw the
// view is detached, which leaves the cut, the selection and the caption.
void StepSlider(benchmark::State& state, bool finishRedraw)
{
    WindowSession session(BuildLarge);
    CStepDlg dialog(session.app->ActiveConstruction, false, session.window);
    dialog.show();
    WaitMs(200);
    auto* slider = dialog.findChild<QSlider*>(QStringLiteral("id1050"));
    const int n = dialog.StepCount();
    int step = 1;
    int direction = 97;
    CConstructionDoc* doc = session.app->ActiveConstruction;
    DocumentView* view = doc->view;
    if (!finishRedraw)
        doc->view = nullptr;
    for (auto _ : state) {
        step += direction;
        if (step > n || step < 1) {
            direction = -direction;
            step += 2 * direction;
        }
        slider->setValue(step);
        if (finishRedraw)
            glFinish();
    }
    doc->view = view;
    state.counters["steps"] = n;
    dialog.reject();
}

void BM_StepSliderShowStep(benchmark::State& state) { StepSlider(state, false); }
void BM_StepSliderWithRedraw(benchmark::State& state) { StepSlider(state, true); }

// The whole construction redrawn, for comparison.
void BM_BareRedrawOfTheWhole(benchmark::State& state)
{
    WindowSession session(BuildLarge);
    TimeBareRedraws(state, session.window);
}

void BM_OpenOptionsSheet(benchmark::State& state)
{
    WindowSession session([](CConstructionDoc*, CElementList*) {});
    for (auto _ : state) {
        CBPropSheet sheet(*session.app);
        sheet.show();
        QApplication::processEvents();
        sheet.reject();
    }
}

}  // namespace

BENCHMARK(BM_StepSliderShowStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSliderWithRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRedrawOfTheWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenOptionsSheet)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
