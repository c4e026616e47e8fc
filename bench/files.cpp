// Writing and reading a construction of 10,000 elements.
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>

namespace {

const KindDefaultStyle kPointRow{0, 2, 0, 0, 0, 0, 0xFF};
const KindDefaultStyle kStraightRow{0, 1, 0, 0, 0, 0, 0xFF00};

// 2,000 rounds of two free points, their segment, a line and the segment's
// midpoint: 10,000 elements, every fifth one named, ten animated. With
// auxiliary set, half of them are auxiliary: every segment (needed by its
// midpoint) and every line (needed by nothing), and every other midpoint
// (so that its segment is needed by nothing either).
std::unique_ptr<CConstructionDoc> BigConstruction(bool auxiliary = false)
{
    int result = 0;
    auto doc = std::make_unique<CConstructionDoc>(1, "bench", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    for (int i = 0; i < 2000; ++i) {
        char name[16] = {'P'};
        const auto end = std::to_chars(name + 1, name + sizeof name, i).ptr;
        auto* a = MakeFreePoint({i * 0.5, 1.0, -2.0}, kPointRow, std::string(name, end));
        auto* b = MakeFreePoint({1.0, i * 0.25, 3.0}, kPointRow);
        auto* s = MakeStraight(10015, a, b, kStraightRow);
        auto* l = MakeStraight(10020, a, b, kStraightRow);
        auto* m = new CPointElement(10077, KindDefaultStyle{}, 1);
        m->parents[0] = s;
        if (auxiliary) {
            s->auxiliary = 1;
            l->auxiliary = 1;
            m->auxiliary = i % 2;
        }
        for (CElement* e : {static_cast<CElement*>(a), static_cast<CElement*>(b), static_cast<CElement*>(s),
                            static_cast<CElement*>(l), static_cast<CElement*>(m)})
            doc->elements->Append(e);
        if (i < 10)
            CElementList::AddAnimation(a, doc->elements->animations);
    }
    doc->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    return doc;
}

void BM_WriteConstruction(benchmark::State& state)
{
    auto doc = BigConstruction();
    QByteArray out;
    for (auto _ : state) {
        DocumentBytes(doc.get(), doc->elements, &out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_WriteConstruction)->Unit(benchmark::kMillisecond);

void BM_ReadConstruction(benchmark::State& state)
{
    auto doc = BigConstruction();
    QByteArray bytes;
    DocumentBytes(doc.get(), doc->elements, &bytes);
    for (auto _ : state) {
        int result = 0;
        CConstructionDoc target(1, "read", 0, 0, 0, &result);
        if (ReadDocumentBytes(&target, bytes) != kFileRead)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(target.elements->head);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadConstruction)->Unit(benchmark::kMillisecond);

// The whole save: copy, purge, checks, bytes and the atomic file write.
void BM_SaveConstructionFile(benchmark::State& state)
{
    auto doc = BigConstruction();
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.z3d").toStdString();
    for (auto _ : state)
        if (WriteDocumentFile(doc.get(), path) != 1)
            state.SkipWithError("not written");
}
BENCHMARK(BM_SaveConstructionFile)->Unit(benchmark::kMillisecond);

// The whole save of a construction in which half the elements are
// auxiliary: the purge leaves 6,000 of the 10,000.
void BM_SaveHalfAuxiliaryConstructionFile(benchmark::State& state)
{
    auto doc = BigConstruction(true);
    const auto source = std::make_unique<CElementList>(doc->elements, 0);
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.z3d").toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        doc->ReplaceElementList(new CElementList(source.get(), 0), 0);
        state.ResumeTiming();
        if (WriteDocumentFile(doc.get(), path) != 1)
            state.SkipWithError("not written");
    }
    state.counters["written"] = doc->elements->Count();
}
BENCHMARK(BM_SaveHalfAuxiliaryConstructionFile)->Unit(benchmark::kMillisecond);

void BM_OpenConstructionFile(benchmark::State& state)
{
    auto doc = BigConstruction();
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.z3d").toStdString();
    WriteDocumentFile(doc.get(), path);
    for (auto _ : state) {
        int result = 0;
        CConstructionDoc target(1, "read", 0, 0, 0, &result);
        if (ReadDocumentFile(&target, path) != kFileRead)
            state.SkipWithError("not read");
    }
}
BENCHMARK(BM_OpenConstructionFile)->Unit(benchmark::kMillisecond);

}  // namespace
