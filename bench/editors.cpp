// The element editors in a maximised construction window: opening the
// properties dialog on a 100,000-element construction (the list copied,
// installed and recomputed, the view redrawn, and put back on closing), and
// one slider step of the free-number dialog driving 1,000 dependants against
// a bare redraw of the same frame. Run it under a virtual X server.
#include "window_bench.h"

#include "dialogs/element_properties_dialog.h"
#include "dialogs/free_number_dialog.h"
#include "dialogs/working_copy.h"
#include "model/element_list.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"

#include <QSlider>

#include <cmath>
#include <memory>

namespace {

template <class T>
T* Make(CConstructionDoc* doc, int code, std::initializer_list<CElement*> parents)
{
    auto* e = new T(code, doc->kindDefaults[KindOfCode(code)], 0);
    int i = 0;
    for (CElement* p : parents)
        e->parents[i++] = p;
    return e;
}

CPointElement* FreePoint(CConstructionDoc* doc, double x, double y, double z)
{
    auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
    p->position = Point3{x, y, z};
    return p;
}

// 100,000 elements: 25,000 groups of a free point, a second free point, the
// segment between them and its midpoint.
void BuildLarge(CConstructionDoc* doc, CElementList* list)
{
    for (int i = 0; i < 25000; ++i) {
        const double a = i * 6.283185307179586 / 25000;
        CPointElement* p = FreePoint(doc, 4 * std::cos(a), 4 * std::sin(a), (i % 50) * 0.1);
        CPointElement* q = FreePoint(doc, 3 * std::cos(a), 3 * std::sin(a), 0);
        list->Append(p);
        list->Append(q);
        list->Append(Make<CStraightElement>(doc, 10015, {p, q}));
        list->Append(Make<CPointElement>(doc, 10070, {p, q}));
    }
}

// The free number first; 250 hidden numbers and 250 fixed points; for each,
// the point (n, m, m), the segment to the fixed point, its midpoint and the
// segment from the midpoint: 1,000 dependants of the first number.
void BuildNumberDriven(CConstructionDoc* doc, CElementList* list)
{
    auto* n = new CFreeNumber(doc->kindDefaults[kKindNumber], 0xFFFFFF, nullptr, 2);
    n->value = 0;
    n->minimum = -5;
    n->maximum = 5;
    n->x = 20;
    n->y = 20;
    list->Append(n);
    for (int i = 0; i < 250; ++i) {
        auto* m = new CFreeNumber(doc->kindDefaults[kKindNumber], 0xFFFFFF, nullptr, 2);
        m->value = -4 + 8.0 * i / 250;
        m->shown = 0;
        list->Append(m);
        const double a = i * 6.283185307179586 / 250;
        CPointElement* fixed = FreePoint(doc, 4 * std::cos(a), 4 * std::sin(a), 0);
        list->Append(fixed);
        CElement* p = Make<CPointElement>(doc, 10002, {n, m, m});
        list->Append(p);
        list->Append(Make<CStraightElement>(doc, 10015, {p, fixed}));
        CElement* mid = Make<CPointElement>(doc, 10070, {p, fixed});
        list->Append(mid);
        list->Append(Make<CStraightElement>(doc, 10015, {mid, fixed}));
    }
}

// Closed before the application object goes, at the end of main.
std::unique_ptr<WindowSession> g_large;
std::unique_ptr<WindowSession> g_numberDriven;

WindowSession& Large()
{
    if (g_large == nullptr)
        g_large = std::make_unique<WindowSession>(BuildLarge);
    return *g_large;
}

WindowSession& NumberDriven()
{
    if (g_numberDriven == nullptr)
        g_numberDriven = std::make_unique<WindowSession>(BuildNumberDriven);
    return *g_numberDriven;
}

// The copy of the list installed and recomputed, then put back.
void BM_WorkingCopyOf100k(benchmark::State& state)
{
    CConstructionDoc* doc = Large().app->ActiveConstruction;
    for (auto _ : state) {
        WorkingCopy copy(*doc);
        benchmark::DoNotOptimize(copy.Work());
        state.PauseTiming();
        copy.Restore();
        state.ResumeTiming();
    }
    state.counters["elements"] = doc->elements->Count();
}
BENCHMARK(BM_WorkingCopyOf100k)->Unit(benchmark::kMillisecond);

// The dialog made and shown over the copy (with the view redrawn), without
// the putting back on closing.
void BM_OpenPropertiesDialogOn100k(benchmark::State& state)
{
    CConstructionDoc* doc = Large().app->ActiveConstruction;
    for (auto _ : state) {
        auto* dialog = new CElementPropertiesDlg(*doc, doc->elements->head);
        dialog->show();
        glFinish();
        state.PauseTiming();
        dialog->reject();
        delete dialog;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPropertiesDialogOn100k)->Unit(benchmark::kMillisecond);

void BM_BareRedraw100k(benchmark::State& state) { TimeBareRedraws(state, Large().window); }
BENCHMARK(BM_BareRedraw100k)->Unit(benchmark::kMillisecond);

void BM_BareRedrawNumberDriven(benchmark::State& state) { TimeBareRedraws(state, NumberDriven().window); }
BENCHMARK(BM_BareRedrawNumberDriven)->Unit(benchmark::kMillisecond);

// One slider step: the number set, the 1,000 dependants recomputed, the
// frame drawn at once.
void BM_SliderStep(benchmark::State& state)
{
    CConstructionDoc* doc = NumberDriven().app->ActiveConstruction;
    CFreeNumberDlg dialog(*doc, doc->elements->head);
    dialog.show();
    QApplication::processEvents();
    auto* slider = dialog.findChild<QSlider*>("id1080");
    if (slider == nullptr) {
        state.SkipWithError("no slider");
        return;
    }
    int position = 100;
    for (auto _ : state) {
        position = position == 100 ? 400 : 100;
        slider->setValue(position);
        glFinish();
    }
    const double value = static_cast<CFreeNumber*>(doc->elements->head)->value;
    dialog.reject();
    state.counters["elements"] = doc->elements->Count();
    state.counters["last_value"] = value;
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_large.reset();
    g_numberDriven.reset();
    return 0;
}
