// Conics, cylinders and cones: recomputation of a 10,000-element construction,
// one hover walk (every element's hit test against one pick ray), and a frame
// of about 1,000 of them drawn through the element list next to the same
// geometry as bare OpenGL calls. Run it under a virtual X server.
#include "model/element_list.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "kernel/vectors.h"
#include "render/styles.h"

#include "bench/gl_bench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

KindDefaultStyle Row(COLORREF colour)
{
    KindDefaultStyle r;
    r.size = 1;
    r.transparency = 40;
    r.colour = colour;
    return r;
}

CPointElement* Free(CElementList* list, double x, double y, double z)
{
    auto* p = new CPointElement(10000, Row(0), 0);
    p->position = Point3{x, y, z};
    p->shown = 0;
    list->Append(p);
    return p;
}

template <class T>
T* Make(CElementList* list, int code, std::initializer_list<CElement*> parents, COLORREF colour)
{
    auto* e = new T(code, Row(colour), 0);
    int i = 0;
    for (CElement* p : parents)
        e->parents[i++] = p;
    list->Append(e);
    return e;
}

// Rounds of thirteen elements: five points and the conic through them (an
// ellipse, hyperbola, parabola or line pair by turn), its centre, its image by
// a vector, and a cylinder and a cone on that vector's points.
void BuildConstruction(CElementList* list, int count)
{
    const double r2 = std::sqrt(2.0);
    const Point3 shapes[4][5] = {
        {{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {r2, std::sqrt(0.5), 0}},
        {{-1, 0, 0}, {1, 0, 0}, {r2, 1, 0}, {r2, -1, 0}, {-r2, 1, 0}},
        {{-1, 1, 0}, {1, 1, 0}, {2, 4, 0}, {-2, 4, 0}, {0, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 2, 0}},
    };
    for (int n = 0, i = 0; n + 13 <= count; n += 13, ++i) {
        const double x = i % 11 - 5, y = i % 7 - 3, z = i % 5 - 2;
        CElement* p[5];
        for (int k = 0; k < 5; ++k) {
            const Point3 s = shapes[i % 4][k];
            p[k] = Free(list, x + s.x * 0.4, y + s.y * 0.4, z + s.z * 0.4 + 0.1 * k * (i % 3 == 0));
        }
        // Every third conic leaves its plane a little: undefined, as it must be.
        auto* conic = Make<CConic>(list, 10040, {p[0], p[1], p[2], p[3], p[4]}, 0x0000FF);
        auto* centre = Make<CPointElement>(list, 10073, {conic}, 0);
        centre->shown = 0;
        CElement* a = Free(list, x, y, z - 1);
        CElement* b = Free(list, x + 0.3, y - 0.2, z + 0.5);
        auto* v = Make<CStraightElement>(list, 10010, {a, b}, 0);
        v->shown = 0;
        Make<CConic>(list, 10923, {conic, v}, 0x0000FF);
        Make<CCylinder>(list, 10061, {p[1], v}, 0x00FF00);
        Make<CCone>(list, 10062, {p[2], a, b}, 0xFF0000);
    }
}

void BM_RecomputeAll(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, 10000);
    for (auto _ : state) {
        list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(list.tail->defined);
    }
    state.counters["elements"] = list.Count();
}
BENCHMARK(BM_RecomputeAll)->Unit(benchmark::kMillisecond);

// Every conic, cylinder and cone of the construction against one pick ray.
void BM_HoverWalk(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, 10000);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    std::vector<CElement*> shapes;
    for (CElement* e = list.head; e != nullptr; e = e->next)
        if (e->defined && (e->kind == kKindConic || e->kind == kKindCylinder || e->kind == kKindCone))
            shapes.push_back(e);
    const BoundVector ray{{0.3, 0.2, 30}, {-0.2, 0.1, -970}};
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        Point3 out;
        for (CElement* e : shapes)
            hits += e->HitTest(0, 0, ray, 0, &out);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["tested"] = static_cast<double>(shapes.size());
    state.counters["hits"] = hits;
}
BENCHMARK(BM_HoverWalk)->Unit(benchmark::kMillisecond);

// About 1,000 conics, cylinders and cones, their points hidden.
CElementList& FrameList()
{
    static CElementList list;
    if (list.head == nullptr) {
        BuildConstruction(&list, 13 * 250);
        list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    }
    return list;
}

void BM_FrameOfElements(benchmark::State& state)
{
    CElementList& list = FrameList();
    const RenderTarget* dc = nullptr;
    for (auto _ : state) {
        StartBenchFrame(false);
        list.DrawAll(0, 0x808080, 0xFF0000, 0, dc, 1, nullptr, 0, 0,
                     BoundVector{{0, 0, 20}, {0, 0, 0}});
        glFinish();
    }
}
BENCHMARK(BM_FrameOfElements)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The curve samples of one conic as its drawing primitive spaces them: chains
// of about 400 pieces (the two lines of a line pair as one piece each).
std::vector<std::vector<Point3>> CurveSamples(const CConic* c)
{
    std::vector<std::vector<Point3>> chains;
    auto chain = [&](auto parameter, int from, int to) {
        std::vector<Point3> samples;
        for (int i = from; i <= to; ++i) {
            Point3 p;
            if (c->PointAt(parameter(i), &p))
                samples.push_back(p);
        }
        chains.push_back(std::move(samples));
    };
    const double pi = 3.141592653589793;
    switch (c->conicClass) {
    case kConicEllipse:
        chain([](int i) { return i / 398.0; }, 0, 398);
        break;
    case kConicParabola:
        chain([](int i) { return i / 399.0; }, 1, 398);
        break;
    case kConicHyperbola:
        for (double vertex : {0.25, 0.75})
            chain([&](int i) { return vertex + std::sin(i / 99.0 * pi / 2.0) / 4.0; }, -98, 98);
        break;
    default:
        chains.push_back({c->line1.origin, c->line1.end});
        chains.push_back({c->line2.origin, c->line2.end});
        break;
    }
    return chains;
}

// The same geometry as bare OpenGL calls: tubes along the conics' samples
// (computed once), and the solids' quadrics drawn twice with culling.
void BM_FrameBareGL(benchmark::State& state)
{
    CElementList& list = FrameList();
    std::vector<std::vector<Point3>> chains;
    std::vector<const CAxialSolid*> solids;
    for (CElement* e = list.head; e != nullptr; e = e->next) {
        if (!e->defined || !e->shown)
            continue;
        if (e->kind == kKindConic)
            for (auto& c : CurveSamples(static_cast<const CConic*>(e)))
                chains.push_back(std::move(c));
        else if (e->kind == kKindCylinder || e->kind == kKindCone)
            solids.push_back(static_cast<const CAxialSolid*>(e));
    }
    const double w = LineWidthForStyle(1, 0);
    for (auto _ : state) {
        StartBenchFrame(false);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        SetGLColor(0x0000FF);
        for (const auto& samples : chains)
            for (size_t i = 1; i < samples.size(); ++i)
                BareTube(samples[i - 1], samples[i], w);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        float material[4];
        TransparencyMaterial(40, material);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
        glEnable(GL_CULL_FACE);
        for (const CAxialSolid* s : solids) {
            SetGLColorAlpha(s->style.colour, 240);
            const Point3 a = s->baseCentre, b = s->axisEnd;
            glPushMatrix();
            glTranslated(a.x, a.y, a.z);
            RotateOnto(b.x - a.x, b.y - a.y, b.z - a.z);
            const double top = s->kind == kKindCone ? 0.0 : s->radius;
            for (const GLenum culled : {GL_FRONT, GL_BACK}) {
                glCullFace(culled);
                gluCylinder(GLUQuadric, s->radius, top, Distance(a, b), 199, 19);
            }
            glPopMatrix();
        }
        glDisable(GL_CULL_FACE);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
        glDisable(GL_BLEND);
        glFinish();
    }
    state.counters["solids"] = static_cast<double>(solids.size());
    state.counters["curves"] = static_cast<double>(chains.size());
}
BENCHMARK(BM_FrameBareGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) { return RunGLBenchmarks(argc, argv); }
