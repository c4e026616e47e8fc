// Recomputation, committed edits, drag steps and undo on constructions of
// 10,000, 100,000 and 1,000,000 elements.
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/element_pool.h"
#include "model/elements/straight.h"
#include "model/services.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

KindDefaultStyle Row()
{
    KindDefaultStyle r;
    r.size = 1;
    return r;
}

// Free points, midpoints, segments, lines through two points and parallels,
// in dependency order: groups of five elements.
void BuildConstruction(CElementList* list, int count)
{
    std::vector<CElement*> points;
    std::vector<CElement*> lines;
    int i = 0;
    for (int n = 0; n < count; n += 5) {
        auto* a = new CPointElement(10000, Row(), 0);
        a->position = Point3{static_cast<double>(i % 97), static_cast<double>(i % 89),
                             static_cast<double>(i % 83)};
        list->Append(a);
        points.push_back(a);
        CElement* b = points.size() > 1 ? points[points.size() - 2] : a;
        auto* m = new CPointElement(10070, Row(), 0);
        m->parents[0] = a;
        m->parents[1] = b;
        list->Append(m);
        points.push_back(m);
        auto* s = new CStraightElement(10015, Row(), 0);
        s->parents[0] = a;
        s->parents[1] = m;
        list->Append(s);
        auto* l = new CStraightElement(10020, Row(), 0);
        l->parents[0] = b;
        l->parents[1] = a;
        list->Append(l);
        lines.push_back(l);
        auto* p = new CStraightElement(10085, Row(), 0);
        p->parents[0] = lines[lines.size() / 2];
        p->parents[1] = m;
        list->Append(p);
        ++i;
    }
}

std::size_t HeapInUse()
{
    // The general heap (parent arrays) and the element storage.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + ElementStorageInUse();
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// A document holding the construction as its one list state, and the active
// construction (as the document being edited is).
struct Fixture {
    explicit Fixture(int count)
    {
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "bench", 0xFFFFFF, 0xBEBEBE, 0xFFAAAA, &result);
        auto* big = new CElementList;
        BuildConstruction(big, count);
        doc->ReplaceElementList(big, 0);
        ModelApp().activeConstruction = doc.get();
    }
    ~Fixture() { ModelApp().activeConstruction = nullptr; }

    // The last free point: the element a drag moves.
    CElement* LastFreePoint() const
    {
        CElement* last = nullptr;
        for (CElement* e = doc->elements->head; e != nullptr; e = e->next)
            if (e->code == 10000)
                last = e;
        return last;
    }

    // Takes back the last edit and forgets it, so that the history stays short.
    void DropLastEdit()
    {
        doc->Undo();
        HistoryRecord& last = doc->history->records.back();
        delete last.list;
        doc->history->records.pop_back();
    }

    std::unique_ptr<CConstructionDoc> doc;
};

void BM_RecomputeAll(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(list.tail->defined);
    }
    state.counters["elements"] = list.Count();
}
BENCHMARK(BM_RecomputeAll)->Apply(Sizes);

// The same on the document's list as the edits leave it (a copy), which is
// the list a drag step recomputes.
void BM_RecomputeCommittedList(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    f.doc->BeginDragSnapshot(nullptr);
    CElementList* list = f.doc->elements;
    for (auto _ : state) {
        list->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(list->tail->defined);
    }
}
BENCHMARK(BM_RecomputeCommittedList)->Apply(Sizes);

void BM_ListCopy(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        auto* copy = new CElementList(&list, 0);
        benchmark::DoNotOptimize(copy->tail);
        state.PauseTiming();
        bytes = HeapInUse() - before;
        delete copy;
        state.ResumeTiming();
    }
    state.counters["bytes_per_copy"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListCopy)->Apply(Sizes);

// The copy alone of the document's list, the list a commit copies.
void BM_CopyCommittedList(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    f.doc->BeginDragSnapshot(nullptr);
    for (auto _ : state) {
        auto* copy = new CElementList(f.doc->elements, 0);
        benchmark::DoNotOptimize(copy->tail);
        state.PauseTiming();
        delete copy;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyCommittedList)->Apply(Sizes);

// One committed edit, adding one free point: list copy, relink, recomputation
// and undo record. bytes_per_element is what the kept undo step costs.
void BM_AddOnePoint(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* p = new CPointElement(10000, Row(), 0);
        p->position = Point3{1, 2, 3};
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.doc->AddNewElements(p, nullptr));
        state.PauseTiming();
        bytes = HeapInUse() - before;
        f.DropLastEdit();
        state.ResumeTiming();
    }
    state.counters["bytes_per_element"] =
        static_cast<double>(bytes) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_AddOnePoint)->Apply(Sizes);

// The first step of a drag: the undo snapshot.
void BM_DragStart(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CElement* hovered = f.LastFreePoint();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.doc->BeginDragSnapshot(hovered));
        state.PauseTiming();
        f.DropLastEdit();
        f.doc->dragSnapshot = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragStart)->Apply(Sizes);

// A later step of dragging the last free point: what the gesture moves was
// found at its first step; the step moves it and recomputes.
void BM_DragStep(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    CElement* hovered = f.doc->BeginDragSnapshot(f.LastFreePoint());
    CElementList* list = f.doc->elements;
    DragTargets targets;
    list->CollectDragTargets(hovered, &targets);
    double dx = 0.001;
    for (auto _ : state) {
        for (CElement* q : targets.freePoints)
            static_cast<CPointElement*>(q)->position.x += dx;
        dx = -dx;
        list->RecomputeAll(f.doc->angleMode, f.doc->unitScale, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(list->tail->defined);
    }
}
BENCHMARK(BM_DragStep)->Apply(Sizes);

// Undo and redo between two list states.
void BM_Undo(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    f.doc->AddNewElements(new CPointElement(10000, Row(), 0), nullptr);
    for (auto _ : state) {
        f.doc->Undo();
        state.PauseTiming();
        f.doc->Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Undo)->Apply(Sizes);

void BM_Redo(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    f.doc->AddNewElements(new CPointElement(10000, Row(), 0), nullptr);
    f.doc->Undo();
    for (auto _ : state) {
        f.doc->Redo();
        state.PauseTiming();
        f.doc->Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Redo)->Apply(Sizes);

}  // namespace
