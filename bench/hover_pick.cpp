// One mouse move of hover picking (pick ray, hit tests along it, the proposed
// intersection of the midpoint tool) on 10,000 mixed elements: points,
// segments, lines, rays, circles, spheres and a few planes, with the mouse
// over the crossing of two lines.
#include "gl_bench.h"

#include "model/document.h"
#include "model/elements/circle.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "model/services.h"
#include "view/hover_picking.h"
#include "shell/tool_modes.h"
#include "view/camera.h"

#include <memory>
#include <random>

namespace {

// Times repeated hover picks at one fixed pixel of a seeded construction. A Fixture builds the
// document and works out the pixel where the two lines cross, Choose loads a tool's pick settings,
// and Move then turns the pixel into a ray and picks along it. Choose has to come before Move,
// which uses the settings it stores. Fixtures are made inside the benchmark functions, so the
// OpenGL context from RunGLBenchmarks already exists, and its size matches the constants here.
constexpr int kWidth = 1024;
constexpr int kHeight = 600;

template <class T>
T* Make(CConstructionDoc& doc, int code, std::initializer_list<CElement*> parents)
{
    auto* e = new T(code, doc.kindDefaults[KindOfCode(code)], 0);
    int i = 0;
    for (CElement* p : parents)
        e->parents[i++] = p;
    return e;
}

CPointElement* FreePoint(CConstructionDoc& doc, Point3 at)
{
    auto* p = new CPointElement(10000, doc.kindDefaults[kKindPoint], 0);
    p->position = at;
    return p;
}

// Two lines crossing at the origin, then groups of five elements around it.
void Build(CConstructionDoc& doc, CElementList* list, int count)
{
    // The fixed seed gives both benchmarks the same construction, so their times can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-5.0, 5.0);
    std::uniform_real_distribution<double> near(-0.5, 0.5);
    CElement* ends[4] = {FreePoint(doc, {-3, -1, 0}), FreePoint(doc, {3, 1, 0}), FreePoint(doc, {-3, 1, 0}),
                         FreePoint(doc, {3, -1, 0})};
    for (CElement* e : ends)
        list->Append(e);
    list->Append(Make<CStraightElement>(doc, 10020, {ends[0], ends[1]}));
    list->Append(Make<CStraightElement>(doc, 10020, {ends[2], ends[3]}));
    CElement* previous = ends[3];
    // Stops before a group would pass count: the 6 elements above plus 1,998 groups of five make
    // 9,996 for a count of 10,000.
    for (int g = 0; list->Count() + 5 <= count; ++g) {
        // Braced values are evaluated left to right, so the draws fall to x, y and z in a fixed
        // order; as plain function arguments their order would be unspecified.
        auto* a = FreePoint(doc, {place(random), place(random), place(random)});
        auto* b = FreePoint(doc, {a->position.x + near(random), a->position.y + near(random),
                                  a->position.z + near(random)});
        list->Append(a);
        list->Append(b);
        list->Append(Make<CStraightElement>(doc, 10015, {a, b}));
        CElement* m = Make<CPointElement>(doc, 10070, {a, b});
        list->Append(m);
        switch (g % 5) {
        case 0: list->Append(Make<CStraightElement>(doc, 10020, {a, b})); break;
        case 1: list->Append(Make<CSphere>(doc, 10060, {a, m})); break;
        case 2: list->Append(Make<CCircle>(doc, 10030, {a, b, previous})); break;
        case 3: list->Append(Make<CStraightElement>(doc, 10025, {m, previous})); break;
        default:
            // True for g = 4, 504, 1004 and 1504, so a count of 10,000 gets four planes; the other
            // groups that come here get a segment.
            if (g % 500 == 4)
                list->Append(Make<CPlane>(doc, 10050, {a, b, previous}));
            else
                list->Append(Make<CStraightElement>(doc, 10015, {m, previous}));
            break;
        }
        // Ties the next group to this one. Points a and b lie within 0.5 of each other on each
        // axis, but previous can be anywhere in the cube, so the shapes using it are often much
        // longer.
        previous = a;
    }
}

struct Fixture {
    Fixture()
    {
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "bench", 0xFFFFFF, 0xBEBEBE, 0xFFAAAA, &result);
        auto* list = new CElementList;
        Build(*doc, list, 10000);
        doc->ReplaceElementList(list, 0);
        ModelApp().activeConstruction = doc.get();
        const Point3 origin = ProjectPoint(*doc, kWidth, kHeight, Point3{0, 0, 0});
        x = int(origin.x + 0.5);
        // The projected y counts up from the bottom edge and the mouse y down from the top, hence
        // the flip. Adding 0.5 rounds to the nearest pixel: 310.2 becomes 310, then 290.
        y = kHeight - int(origin.y + 0.5);
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the document
    // still exists.
    ~Fixture() { ModelApp().activeConstruction = nullptr; }

    // The pick state a tool starts with.
    void Choose(int mode)
    {
        pick = ToolPickState{};
        const ToolModeInfo* row = ToolModeRow(mode);
        // Bit k of the mask decides kind k: a mask of 6 would allow kinds 1 and 2 only. The row is
        // used unchecked, so mode must be one that ToolModeRow knows.
        for (int k = 0; k < kKindCount; ++k)
            pick.pickableKinds[k] = (row->kinds >> k) & 1u;
        pick.walkNumbers = row->walkNumbers;
        pick.walkParts = row->walkParts;
        // The tool is given the address of this fixture's own pick, so the fixture has to outlive
        // its use.
        tool = HoverTool{mode, &pick, 0};
    }

    void Move()
    {
        BoundVector ray;
        UnprojectPoint(*doc, kWidth, kHeight, x, y, &ray.origin, &ray.end);
        benchmark::DoNotOptimize(PickHoverElement(*doc, tool, x, y, ray));
    }

    std::unique_ptr<CConstructionDoc> doc;
    ToolPickState pick;
    HoverTool tool;
    int x = 0;
    int y = 0;
};

// Reads what the last Move left in the document, so it belongs after the loop. A proposal of 1
// shows that the run really reached a proposed crossing; a hovered_kind of 0 is also what it gives
// when nothing is hovered.
void Report(benchmark::State& state, Fixture& f)
{
    state.counters["elements"] = f.doc->elements->Count();
    state.counters["proposal"] = f.doc->proposedIntersection != nullptr ? 1 : 0;
    state.counters["hovered_kind"] = f.doc->hovered != nullptr ? f.doc->hovered->kind : 0;
}

// The midpoint tool: hits, ranking and the proposal of the crossing.
void BM_HoverPickMidpointTool(benchmark::State& state)
{
    Fixture f;
    f.Choose(26);
    for (auto _ : state)
        f.Move();
    Report(state, f);
}
BENCHMARK(BM_HoverPickMidpointTool)->Unit(benchmark::kMillisecond);

// The pointer tool: hits and ranking only.
void BM_HoverPickPointer(benchmark::State& state)
{
    Fixture f;
    f.Choose(0);
    for (auto _ : state)
        f.Move();
    Report(state, f);
}
BENCHMARK(BM_HoverPickPointer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGLBenchmarks(argc, argv); }
