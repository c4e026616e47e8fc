// DXF export of a 10,000-element construction with sphere and cylinder meshes.
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/circle.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "model/files/dxf_export.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Sets the defined flag by hand because nothing here runs RecomputeAll. The element's concrete
// type is returned so that the caller can fill in its geometry after the append.
template <class T>
T* Add(CConstructionDoc* doc, T* e)
{
    e->defined = 1;
    doc->elements->Append(e);
    return e;
}

// The branch order settles the mix: 100 spheres, 100 cylinders, 4,900 straight elements on the
// remaining even indices and 4,900 circles on the remaining odd ones. No element gets parents; the
// coordinates are written straight into the fields.
std::unique_ptr<CConstructionDoc> MixedConstruction()
{
    int result = 0;
    auto doc = std::make_unique<CConstructionDoc>(1, "b", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    const KindDefaultStyle row{};
    for (int i = 0; i < 10000; ++i) {
        // Runs from 0 to 9.999, so elements of one kind differ in their coordinates.
        const double d = i * 0.001;
        if (i % 100 == 0) {
            auto* s = Add(doc.get(), new CSphere(10060, row, 0));
            s->centre = {d, 0, 0};
            s->surfacePoint = {d, 0, 1};
            s->radius = 1;
        } else if (i % 100 == 1) {
            auto* c = Add(doc.get(), new CCylinder(10061, row, 0));
            c->baseCentre = {d, 0, 0};
            c->axisEnd = {d, 0, 3};
            c->basePoint = {d + 1, 0, 0};
        } else if (i % 2 == 0) {
            auto* s = Add(doc.get(), new CStraightElement(10015, row, 0));
            s->point1 = {d, 1.0 / 3, 2};
            s->point2 = {d + 1, 2.0 / 3, -2};
        } else {
            auto* c = Add(doc.get(), new CCircle(10030, row, 0));
            c->centre = {d, 1, 1};
            // The 0.25 keeps the radius well above zero: i = 3 gives 0.253, i = 9999 gives 10.249.
            c->radius = 0.25 + d;
            // The axis leaves the centre by (0.3, 0.2, 1), so the circle's plane is tilted against
            // all the coordinate planes.
            c->axis = {{d, 1, 1}, {d + 0.3, 1.2, 2}};
        }
    }
    return doc;
}

void BM_ExportDxf(benchmark::State& state)
{
    const auto doc = MixedConstruction();
    const std::string path = "/tmp/zeft_bench_dxf.dxf";
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportDxf(doc.get(), path));
    // Each pass exports to the same path, so one removal after the timed loop is enough.
    std::remove(path.c_str());
}
BENCHMARK(BM_ExportDxf)->Unit(benchmark::kMillisecond);

// The same drawing built in memory only: the formatting without the file.
void BM_DxfDrawing(benchmark::State& state)
{
    const auto doc = MixedConstruction();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string drawing = DxfDrawing(doc.get());
        // The document does not change between passes, so the last size stands for them all.
        bytes = drawing.size();
        benchmark::DoNotOptimize(drawing.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DxfDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
