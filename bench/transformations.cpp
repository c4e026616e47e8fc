// The central symmetry of 1,000 preselected points in a construction of
// 10,000 elements (one commit, drawn) against adding one point to the same
// construction; and "=" of the calculator with 23 references. Run it under a
// virtual X server.
#include "window_bench.h"

#include "dialogs/calculator_dialog.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "tools/tool_click.h"
#include "tools/transformation_tools.h"

#include <QLineEdit>

#include <cmath>

namespace {

// The total including the numbers, so the points are 10,000 - 23 = 9,977.
constexpr int kCount = 10000;
constexpr int kPreselected = 1000;

constexpr int kNumbers = 23;

// Free points on a spiral, the last of them the centre, then 23 free numbers:
// 10,000 elements.
void Build(CConstructionDoc* doc, CElementList* list)
{
    // Indices 0 to 9976 are points and 9977 to 9999 numbers. The benchmarks below find the centre
    // and the first number by this order.
    for (int i = 0; i < kCount - kNumbers; ++i) {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        const double a = i * 0.01;
        // The radius grows from 1 to about 11 and the height to about 1, so no two points
        // coincide.
        p->position = Point3{std::cos(a) * (1 + i * 1e-3), std::sin(a) * (1 + i * 1e-3), i * 1e-4};
        list->Append(p);
    }
    for (int i = 0; i < kNumbers; ++i) {
        auto* n = new CFreeNumber(doc->kindDefaults[kKindNumber], 0, &doc->numberFont, 2);
        // The values run from 0 to 22, with the texts placed 20 apart down the window.
        n->SetInitialValue(i);
        n->x = 10;
        n->y = 10 + 20 * i;
        list->Append(n);
    }
}

// SessionOf creates its session without arguments, so this type binds Build to a default
// constructor.
struct Session : WindowSession {
    Session() : WindowSession(Build) {}
};

// The first benchmark to ask builds the construction and the others reuse it, so each must leave
// the 10,000 elements as it found them.
WindowSession& TheSession() { return SessionOf<Session>(); }

void BM_AddOnePoint(benchmark::State& state)
{
    WindowSession& s = TheSession();
    CConstructionDoc* doc = s.app->ActiveConstruction;
    for (auto _ : state) {
        doc->AddNewElements(new CPointElement(10000, doc->kindDefaults[kKindPoint], 0), nullptr);
        state.PauseTiming();
        // Takes the new point out again, untimed; otherwise the construction would grow with each
        // iteration.
        doc->Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddOnePoint)->Unit(benchmark::kMillisecond);

void BM_ApplyTransformationOf1000Points(benchmark::State& state)
{
    WindowSession& s = TheSession();
    CConstructionDoc* doc = s.app->ActiveConstruction;
    for (auto _ : state) {
        state.PauseTiming();
        CElement* e = doc->elements->head;
        // The list starts with the points, so this selects indices 0 to 999. The centre at 9976 is
        // not among them.
        for (int i = 0; i < kPreselected; ++i, e = e->next)
            e->selected = 1;
        s.frame->SetToolMode(32, 1, 1, 0);
        // Index 10000 - 23 - 1 = 9976 is the last point, picked here as the centre of the
        // symmetry.
        AppendPick(s.app->pick.toolInputs.data(), doc->elements->FindByIndex(kCount - kNumbers - 1, 1));
        ToolClick click{*s.app, *doc, s.window};
        state.ResumeTiming();
        ApplyTransformation(click, 32, true, nullptr);
        state.PauseTiming();
        // Each selected point must yield one image, 11,000 elements in all. Otherwise the time
        // would describe less work than the name promises, and the run is reported as an error.
        if (doc->elements->Count() != kCount + kPreselected)
            state.SkipWithError("the images were not all made");
        doc->Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyTransformationOf1000Points)->Unit(benchmark::kMillisecond);

void BM_EqualsWith23References(benchmark::State& state)
{
    WindowSession& s = TheSession();
    s.frame->OnCommand(5200);
    CCalculatorDlg* calc = CalculatorDialog();
    if (calc == nullptr || !calc->isVisible()) {
        state.SkipWithError("no calculator");
        return;
    }
    // Index 9977 is the first number; the other 22 follow it in the list.
    CElement* e = s.app->ActiveConstruction->elements->FindByIndex(kCount - kNumbers, 1);
    QString formula;
    for (int i = 0; i < kNumbers; ++i, e = e->next) {
        calc->AddReference(e);
        // Joins one letter for each reference, from "a+b+c" on up to "w", the 23rd letter.
        formula += QString(i == 0 ? "" : "+") + QChar('a' + i);
    }
    auto* edit = calc->findChild<QLineEdit*>(QStringLiteral("id1081"));
    for (auto _ : state) {
        // The text is set again in each iteration, so OnEquals starts from the same formula, and
        // setting it is part of the measured time.
        edit->setText(formula);
        calc->OnEquals();
    }
    // Checked once after the loop, so it speaks for the last evaluation.
    if (!calc->ResultValid())
        state.SkipWithError("no result");
    calc->hide();
}
BENCHMARK(BM_EqualsWith23References)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
