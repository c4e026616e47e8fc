// Recomputation and one committed edit on a 10,000-element construction.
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

constexpr int kElements = 10000;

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

void BM_RecomputeAll(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, kElements);
    for (auto _ : state) {
        list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(list.tail->defined);
    }
    state.counters["elements"] = list.Count();
}
BENCHMARK(BM_RecomputeAll)->Unit(benchmark::kMillisecond);

void BM_ListCopy(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, kElements);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto* copy = new CElementList(&list, 0);
        bytes = HeapInUse() - before;
        benchmark::DoNotOptimize(copy->tail);
        state.PauseTiming();
        delete copy;
        state.ResumeTiming();
    }
    state.counters["bytes_per_copy"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListCopy)->Unit(benchmark::kMillisecond);

// One committed edit: list copy, relink, recomputation and undo record. The
// undo between rounds (not timed) keeps the history from growing.
void BM_CommitEdit(benchmark::State& state)
{
    int result = 0;
    CConstructionDoc doc(1, "bench", 0xFFFFFF, 0xBEBEBE, 0xFFAAAA, &result);
    auto* big = new CElementList;
    BuildConstruction(big, kElements);
    doc.ReplaceElementList(big, 0);
    for (auto _ : state) {
        auto* p = new CPointElement(10000, Row(), 0);
        p->position = Point3{1, 2, 3};
        benchmark::DoNotOptimize(doc.AddNewElements(p, nullptr));
        state.PauseTiming();
        doc.Undo();
        // Drop the redo state here so that the next commit does not pay for it.
        HistoryRecord& last = doc.history->records.back();
        delete last.list;
        doc.history->records.pop_back();
        state.ResumeTiming();
    }
    state.counters["elements"] = doc.elements->Count();
}
BENCHMARK(BM_CommitEdit)->Unit(benchmark::kMillisecond);

}  // namespace
