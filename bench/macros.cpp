// Applying a 200-element macro and adding one point to a 10,000-element
// construction (one committed edit each), and the iteration dialog's
// creation check over such a construction.
#include "dialogs/iteration_dialog.h"
#include "dialogs/macro_dialog.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/files/macro_record.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/history.h"
#include "model/iteration_record.h"
#include "model/services.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Keep this a multiple of 4: BuildConstruction tests the count only between groups of four, so
// 10,001 would give 10,004 elements and the exact count check in the macro benchmark would fail.
constexpr int kSize = 10000;

KindDefaultStyle Row()
{
    KindDefaultStyle r;
    r.size = 1;
    return r;
}

// The new point is in no list yet; the caller appends it, after both parents.
CElement* Midpoint(CElement* a, CElement* b)
{
    auto* m = new CPointElement(10070, Row(), 2);
    m->parents[0] = a;
    m->parents[1] = b;
    return m;
}

// Free points, midpoints, segments and lines in dependency order.
void BuildConstruction(CElementList* list, int count)
{
    std::vector<CElement*> points;
    for (int i = 0; list->Count() < count; ++i) {
        auto* a = new CPointElement(10000, Row(), 0);
        // The three moduli are distinct primes, so a position comes back only after 97 x 89 x 83 =
        // 716,539 groups. The 2,500 free points built here are therefore all distinct.
        a->position = Point3{static_cast<double>(i % 97), static_cast<double>(i % 89), static_cast<double>(i % 83)};
        list->Append(a);
        // The free point of the group before. The first group has none and uses a twice, so its
        // midpoint falls on a itself.
        CElement* b = points.empty() ? a : points.back();
        points.push_back(a);
        CElement* m = Midpoint(a, b);
        list->Append(m);
        auto* s = new CStraightElement(10015, Row(), 2);
        s->parents[0] = a;
        s->parents[1] = m;
        list->Append(s);
        auto* l = new CStraightElement(10020, Row(), 2);
        l->parents[0] = b;
        l->parents[1] = m;
        list->Append(l);
    }
}

struct Fixture {
    Fixture()
    {
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "bench", 0xFFFFFF, 0xBEBEBE, 0xFFAAAA, &result);
        auto* big = new CElementList;
        BuildConstruction(big, kSize);
        doc->ReplaceElementList(big, 0);
        ModelApp().activeConstruction = doc.get();
    }
    // Runs before the members are destroyed, so the active pointer is cleared while the document
    // still exists.
    ~Fixture() { ModelApp().activeConstruction = nullptr; }

    // Brings the document back to its state before the one edit just made, so that each pass
    // starts from the same size and history. Call it once per committed edit.
    void DropLastEdit()
    {
        // The undo comes first, to take the document off the list that is deleted next. The record
        // is popped last because the reference points into it.
        doc->Undo();
        HistoryRecord& last = doc->history->records.back();
        delete last.list;
        doc->history->records.pop_back();
    }

    std::unique_ptr<CConstructionDoc> doc;
};

// A chain of 200 midpoints from two points.
MacroSlot ChainMacro()
{
    CElementList source;
    auto* a = new CPointElement(10000, Row(), 0);
    auto* b = new CPointElement(10000, Row(), 0);
    b->position = Point3{1, 0, 0};
    source.Append(a);
    source.Append(b);
    CElement* last = a;
    CElement* before = b;
    for (int i = 0; i < 200; ++i) {
        // Each midpoint needs the two points before it, so the last one depends on the entire
        // chain and none can be left out of the macro. With a at 0 and b at 1 the chain runs 1/2,
        // 1/4, 3/8 and so on.
        CElement* m = Midpoint(last, before);
        source.Append(m);
        before = last;
        last = m;
    }
    // Both arrays end with a null pointer. The two inputs are not counted in the body, which is
    // why it is expected to have 200 elements and not 202.
    CElement* initial[] = {a, b, nullptr};
    CElement* final[] = {last, nullptr};
    MacroSlot slot;
    slot.body = ExtractMacro(&source, initial, final);
    slot.inputCount = 2;
    slot.inputKinds = {kKindPoint, kKindPoint};
    slot.macroName = "chain";
    return slot;
}

void BM_AddOnePoint10k(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        auto* p = new CPointElement(10000, Row(), 0);
        // Only the edit is timed; creating the point and taking the edit back are not.
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.doc->AddNewElements(p, nullptr));
        state.PauseTiming();
        f.DropLastEdit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddOnePoint10k)->Unit(benchmark::kMillisecond);

void BM_ApplyMacro200On10k(benchmark::State& state)
{
    Fixture f;
    MacroSlot macro = ChainMacro();
    // After an error set here the loop makes no passes, and the macro is still freed at the end.
    if (macro.body->Count() != 200)
        state.SkipWithError("the body is not 200 elements");
    for (auto _ : state) {
        state.PauseTiming();
        // Looked up again on each pass because the edit and its undo can change the document's
        // list. Groups have four elements, so four steps from the head lead to the second free
        // point, and both inputs are points as the macro asks.
        CElement* inputs[] = {f.doc->elements->head, f.doc->elements->head->next->next->next->next, nullptr};
        f.doc->elements->NumberElements();
        state.ResumeTiming();
        f.doc->ApplyMacro(&macro, inputs);
        state.PauseTiming();
        if (f.doc->elements->Count() != kSize + 200)
            state.SkipWithError("the macro was not applied");
        f.DropLastEdit();
        state.ResumeTiming();
    }
    FreeMacroSlot(&macro);
}
BENCHMARK(BM_ApplyMacro200On10k)->Unit(benchmark::kMillisecond);

// Rows of the midpoint figure over the first triangle of free points.
void BM_IterationCreationCheck10k(benchmark::State& state)
{
    Fixture f;
    CElementList* list = f.doc->elements;
    // Three free points and the midpoints between them, appended at the end.
    std::vector<CElement*> corners;
    for (int i = 0; i < 3; ++i) {
        auto* p = new CPointElement(10000, Row(), 0);
        // The corners (0, 0), (1, 1) and (2, 4) lie on a parabola, so they are not in line and
        // form a real triangle.
        p->position = Point3{static_cast<double>(i), static_cast<double>(i * i), 0};
        list->Append(p);
        corners.push_back(p);
    }
    for (int i = 0; i < 3; ++i)
        list->Append(Midpoint(corners[static_cast<std::size_t>(i)], corners[static_cast<std::size_t>((i + 1) % 3)]));
    // List position of the first corner: 10,006 - 6 = 10,000. The corners are at offsets 0 to 2,
    // and the midpoints of 0-1, 1-2 and 2-0 at 3 to 5.
    const int base = list->Count() - 6;
    IterationRecord& record = GlobalIterationRecord();
    record.Reset(3);
    // The first row is the starting triangle; each other row is one corner with the midpoints of
    // its two sides, so {0, 3, 5} becomes 10,000, 10,003 and 10,005.
    const int rows[4][3] = {{0, 1, 2}, {0, 3, 5}, {3, 1, 4}, {5, 4, 2}};
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 3; ++k)
            record.table.rows[j][k] = base + rows[j][k];
        // Marks the end of the row after its three entries.
        record.table.rows[j][3] = -1;
    }
    for (auto _ : state) {
        const bool allowed = IterationCreationAllowed(record, list);
        if (!allowed)
            state.SkipWithError("the rule refused the table");
        benchmark::DoNotOptimize(allowed);
    }
    state.counters["elements"] = list->Count();
}
BENCHMARK(BM_IterationCreationCheck10k)->Unit(benchmark::kMicrosecond);

}  // namespace
