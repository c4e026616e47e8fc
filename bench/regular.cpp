// Regular figures in a construction: RecomputeAll of 100 dodecahedra and 100
// regular 12-gons, each carrying a point on every face and ten intersection
// points of its edges with a plane.
// Release, one core: about 2.3 ms before the kernel hot paths were trimmed, about 1.6 ms after;
// the square-only triangle and perpendicular tests and unit-length shortcut leave it near 1.6 ms.
#include "model/element_list.h"
#include "model/elements/intersection_point.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "model/elements/straight.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

KindDefaultStyle Row()
{
    KindDefaultStyle r;
    r.size = 2;
    r.colour = 0x3366CC;
    return r;
}

CPointElement* Free(CElementList* list, Point3 p)
{
    auto* e = new CPointElement(10000, Row(), 0);
    e->position = p;
    list->Append(e);
    return e;
}

template <class T>
T* Make(CElementList* list, T* e, std::initializer_list<CElement*> parents)
{
    int i = 0;
    for (CElement* p : parents)
        e->parents[i++] = p;
    list->Append(e);
    return e;
}

void AppendChain(CElementList* list, CElement* owner, std::vector<CElement*>* subs)
{
    std::vector<CElement*> chain;
    for (CElement* e = owner; e != nullptr; e = e->next)
        chain.push_back(e);
    for (CElement* e : chain)
        list->Append(e);
    subs->assign(chain.begin() + 1, chain.end());
}

// The plane z = h, ten edges (vertex pairs) as segments or as the lines
// through them, and their crossings with the plane.
void AddCrossings(CElementList* list, double x, double h, int edgeKind,
                  const std::vector<std::pair<CElement*, CElement*>>& edges)
{
    auto* plane = Make(list, new CPlane(10050, Row(), 0),
                       {Free(list, {x, 0, h}), Free(list, {x + 1, 0, h}), Free(list, {x, 1, h})});
    const int edgeCode = edgeKind == kKindSegment ? 10015 : 10020;
    for (const auto& [a, b] : edges) {
        auto* edge = Make(list, new CStraightElement(edgeCode, Row(), 0), {a, b});
        Make(list, new CIntersectionPoint(11100, Row(), 0), {edge, plane});
    }
}

void AddPointsOnFaces(CElementList* list, const std::vector<CElement*>& faces)
{
    for (CElement* face : faces) {
        auto* p = Make(list, new CPointOnObject(Row()), {face});
        p->parameterU = 0.2;
        p->parameterV = 0.1;
    }
}

void BuildFigures(CElementList* list)
{
    for (int k = 0; k < 100; ++k) {
        const double x = 4.0 * k;
        // A dodecahedron on V0 with its axis along z; the ten edges of its belt
        // (V5..V9 to V10..V14) cross z = 1.3, about half its height.
        CElement* v0 = Free(list, {x + 1, 0, 0});
        auto* axis = Make(list, new CStraightElement(10015, Row(), 0),
                          {Free(list, {x, 0, 0}), Free(list, {x, 0, 1})});
        auto* solid = new CRegularPolyhedron(10715, Row(), Row(), 1);
        solid->parents[0] = v0;
        solid->parents[1] = axis;
        solid->LinkFaceVertices();
        std::vector<CElement*> subs;
        AppendChain(list, solid, &subs);
        std::vector<std::pair<CElement*, CElement*>> edges;
        const auto vertex = [&subs](int j) { return subs[static_cast<std::size_t>(j - 1)]; };
        for (int i = 0; i < 5; ++i) {
            edges.emplace_back(vertex(5 + i), vertex(10 + i));
            edges.emplace_back(vertex(5 + i), vertex(10 + (i + 1) % 5));
        }
        AddPointsOnFaces(list, std::vector<CElement*>(subs.begin() + 19, subs.end()));
        AddCrossings(list, x, 1.3, kKindSegment, edges);

        // A regular 12-gon about a tilted axis and a plane through its centre. A
        // plane meets at most two sides of a convex polygon, so the crossings are
        // those of the lines through ten of its sides.
        CElement* first = Free(list, {x + 1, 5, 0});
        auto* tilted = Make(list, new CStraightElement(10015, Row(), 0),
                            {Free(list, {x, 5, 0}), Free(list, {x + 1, 5, 1})});
        auto* polygon = new CRegularPolygon(10600, Row(), Row(), 12, 1);
        polygon->parents[0] = first;
        polygon->parents[1] = tilted;
        polygon->PolygonOf()->parents[0] = first;
        AppendChain(list, polygon, &subs);
        edges.clear();
        for (int i = 0; i < 10; ++i)
            edges.emplace_back(i == 0 ? first : subs[static_cast<std::size_t>(i - 1)], subs[static_cast<std::size_t>(i)]);
        AddPointsOnFaces(list, {subs.back()});
        AddCrossings(list, x, 0.5, kKindLine, edges);
    }
}

void BM_RecomputeRegularFigures(benchmark::State& state)
{
    CElementList list;
    BuildFigures(&list);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    int defined = 0;
    for (CElement* e = list.head; e != nullptr; e = e->next)
        defined += e->defined;
    for (auto _ : state) {
        list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    if (defined != list.Count())
        state.SkipWithError("not every element is defined");
    state.counters["elements"] = list.Count();
    state.counters["defined"] = defined;
}
BENCHMARK(BM_RecomputeRegularFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
