// An iteration of a triangle's midpoint figure (three corner rows) to depth
// 6: 3 + 9 + ... + 729 drawn copies. What one step of a drag costs it: the
// private copy made by Compute, and the passes that drawing runs.
#include "bench/gl_bench.h"
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/iteration.h"
#include "model/files/construction_file.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

const KindDefaultStyle kRow{0, 1, 0, 0, 0, 0, 0};

struct MidpointFigure {
    CElementList list;
    CIteration* it = nullptr;

    explicit MidpointFigure(int depth)
    {
        CElement* a = MakeFreePoint({-4, -3, 0});
        CElement* b = MakeFreePoint({4, -3, 0});
        CElement* c = MakeFreePoint({0, 4, 0});
        auto mid = [](CElement* p, CElement* q) {
            auto* m = new CPointElement(10070, kRow, 2);
            m->parents[0] = p;
            m->parents[1] = q;
            return m;
        };
        CElement* mab = mid(a, b);
        CElement* mbc = mid(b, c);
        CElement* mca = mid(c, a);
        CElement* parts[] = {a, b, c, mab, mbc, mca, MakeStraight(10015, a, b),
                             MakeStraight(10015, b, c), MakeStraight(10015, c, a)};
        for (CElement* e : parts)
            list.Append(e);
        it = new CIteration(kRow, 9, nullptr);
        for (int i = 0; i < 9; ++i)
            it->parents[i] = parts[i];
        const int corners[3][3] = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}};
        it->rows = 3;
        it->initialCount = 3;
        it->iterationDepth = depth;
        it->imageTable.assign(9, 0);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                it->Image(k, j) = corners[j][k];
        list.Append(it);
        list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    }
};

// A drag step: the list recomputed (the iteration copies it) and the passes
// of one drawing.
void BM_MidpointFigureDepth6(benchmark::State& state)
{
    MidpointFigure f(6);
    int copies = 0;
    for (auto _ : state) {
        f.list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
        copies = 0;
        f.it->RunPasses([&](int) {
            ++copies;
            return false;
        });
        benchmark::DoNotOptimize(copies);
    }
    state.counters["copies"] = copies;
}
BENCHMARK(BM_MidpointFigureDepth6)->Unit(benchmark::kMillisecond);

// The passes alone, as a repaint without a change runs them.
void BM_MidpointFigureDepth6Passes(benchmark::State& state)
{
    MidpointFigure f(6);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.it->RunPasses([](int) { return false; }));
}
BENCHMARK(BM_MidpointFigureDepth6Passes)->Unit(benchmark::kMillisecond);

// A repaint in the software renderer: 1092 copies of three sides and three
// midpoints.
void BM_MidpointFigureDepth6Drawn(benchmark::State& state)
{
    MidpointFigure f(6);
    for (auto _ : state) {
        StartBenchFrame();
        f.it->Draw(0x000000, 0, nullptr);
        glFinish();
    }
}
BENCHMARK(BM_MidpointFigureDepth6Drawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Iterations at the depths the reader accepts (a deep one, a wide one, a
// deep one drawing its points, one over a locus): the file read, the
// construction recomputed and drawn once.
void BM_IterationFileReadComputeDraw(benchmark::State& state, const char* file)
{
    const std::string path = std::string(ZEFT_SOURCE_DIR "/tests/model/corpus/") + file;
    for (auto _ : state) {
        int result = 0;
        auto doc = std::make_unique<CConstructionDoc>(1, "read", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        if (ReadDocumentFile(doc.get(), path) != kFileRead) {
            state.SkipWithError("not read");
            return;
        }
        doc->elements->RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
        StartBenchFrame();
        for (CElement* e = doc->elements->head; e != nullptr; e = e->next)
            if (e->defined)
                e->Draw(e->style.colour, 0, nullptr);
        glFinish();
    }
}
BENCHMARK_CAPTURE(BM_IterationFileReadComputeDraw, Deep, "ok-iteration-deep.z3d")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_IterationFileReadComputeDraw, Wide, "ok-iteration-wide.z3d")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_IterationFileReadComputeDraw, DeepPoints, "ok-iteration-deep-points.z3d")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_IterationFileReadComputeDraw, OverLocus, "ok-iteration-over-locus.z3d")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunGLBenchmarks(argc, argv); }
