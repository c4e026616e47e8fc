// Circles, arcs and spheres in a construction: recomputation of 10,000 elements
// in dependency order, the hover walk (every element's HitTest against one pick
// ray), and a frame of 1,000 of them drawn by the element list next to the same
// geometry issued as bare OpenGL calls. Run it under a virtual X server.
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/point.h"
#include "model/elements/sphere.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "render/curves2d.h"
#include "render/styles.h"

#include "bench/gl_bench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Linear congruential generator whose unsigned state wraps modulo 2^64. The seed is fixed and each
// builder makes its own instance, so every run gets the same geometry and timings stay comparable.
class Random {
public:
    double Next(double lo, double hi)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the upper 53 bits, as many as a double holds exactly, and the division
        // maps them to a fraction from 0 up to 1. The low bits of such a generator are the least
        // random.
        return lo + (hi - lo) * double(state_ >> 11) / double(1ull << 53);
    }

private:
    std::uint64_t state_ = 4242;
};

KindDefaultStyle Row(int size, int shape, COLORREF colour)
{
    KindDefaultStyle r;
    r.size = size;
    r.shape = shape;
    r.colour = colour;
    return r;
}

// Parents are stored in the order given and must already be in the list, because appending the new
// element after them is what keeps the list in dependency order.
template <class T>
T* Make(CElementList* list, int code, std::initializer_list<CElement*> parents)
{
    auto* e = new T(code, Row(2, 0, 0x3366CC), 0);
    int i = 0;
    for (CElement* p : parents)
        e->parents[i++] = p;
    list->Append(e);
    return e;
}

CPointElement* FreePoint(CElementList* list, Random& r, bool shown)
{
    auto* p = new CPointElement(10000, Row(2, 0, 0x0000FF), 0);
    p->position = Point3{r.Next(-5, 5), r.Next(-5, 5), r.Next(-5, 5)};
    p->shown = shown ? 1 : 0;
    list->Append(p);
    return p;
}

// Units of ten elements: four points, a circle through three of them, an arc,
// two spheres, their section circle and the circle's centre. Crowded: every
// point anywhere in one 10-unit cube, so that most curves are large and pass
// near the pick ray. Spread: small units on a grid, as in a drawing.
void BuildConstruction(CElementList* list, int count, bool spread)
{
    Random r;
    // Only whole units are built: a count of 1,005 gives 100 units, or 1,000 elements.
    for (int i = 0; i + 10 <= count; i += 10) {
        const int g = i / 10;
        // Unit 100 lands at (-3, -5, -1): 100 % 23 is 8, 100 / 23 is 4 and 100 % 7 is 2. No two
        // units share a cell before 3,059 of them, since 23, 19 and 7 have no common factor.
        const Point3 at{(g % 23) - 11.0, ((g / 23) % 19) - 9.0, (g % 7) - 3.0};
        CPointElement* p[4];
        for (auto*& q : p) {
            q = FreePoint(list, r, true);
            // Shrinks the random offset from ±5 to ±0.5 around the cell. Both layouts draw the
            // same random numbers, so they differ only in scale and placement.
            if (spread)
                q->position = Point3{at.x + 0.1 * q->position.x, at.y + 0.1 * q->position.y,
                                     at.z + 0.1 * q->position.z};
        }
        auto* c = Make<CCircle>(list, 10030, {p[0], p[1], p[2]});
        Make<CArc>(list, 10045, {p[1], p[2], p[3]});
        auto* s1 = Make<CSphere>(list, 10060, {p[0], p[1]});
        auto* s2 = Make<CSphere>(list, 10060, {p[3], p[2]});
        Make<CCircle>(list, 11001, {s1, s2});
        Make<CPointElement>(list, 10071, {c});
    }
    // The points were moved after being appended and the derived elements have had no
    // recomputation yet, so one pass here settles everything before a caller times or tests it.
    list->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
}

void BM_RecomputeRound(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, 10000, state.range(0) != 0);
    for (auto _ : state)
        list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    state.SetLabel(std::to_string(list.Count()) + (state.range(0) ? " spread" : " crowded"));
}
BENCHMARK(BM_RecomputeRound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HoverWalkRound(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, 10000, state.range(0) != 0);
    const BoundVector ray{Point3{0.3, -0.2, 20}, Point3{-0.1, 0.4, -20}};
    int hits = 0;
    for (auto _ : state) {
        // Reset in each round, so that the label reports the hits of one walk and not their sum
        // over all rounds.
        hits = 0;
        Point3 out;
        for (CElement* e = list.head; e != nullptr; e = e->next)
            if (e->defined)
                hits += e->HitTest(0, 0, ray, 0, &out);
        benchmark::DoNotOptimize(hits);
    }
    state.SetLabel(std::to_string(hits) + (state.range(0) ? " hits, spread" : " hits, crowded"));
}
BENCHMARK(BM_HoverWalkRound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- A frame of 400 circles, 300 arcs and 300 spheres (their points hidden).

struct Frame {
    CElementList list;
    // These vectors point at elements that are also in the list. They let the bare OpenGL
    // benchmark reach each kind directly, without walking the hidden points.
    std::vector<CCircle*> circles;
    std::vector<CArc*> arcs;
    std::vector<CSphere*> spheres;
};

// Built on the first call and kept until the process ends, so both frame benchmarks draw the same
// geometry. With the hidden points the list holds 3,700 elements, of which 1,000 are shown.
const Frame& TheFrame()
{
    static Frame* frame = [] {
        auto* f = new Frame;
        Random r;
        const auto three = [&] {
            return std::vector<CElement*>{FreePoint(&f->list, r, false), FreePoint(&f->list, r, false),
                                          FreePoint(&f->list, r, false)};
        };
        for (int i = 0; i < 400; ++i) {
            const auto p = three();
            f->circles.push_back(Make<CCircle>(&f->list, 10030, {p[0], p[1], p[2]}));
        }
        for (int i = 0; i < 300; ++i) {
            const auto p = three();
            f->arcs.push_back(Make<CArc>(&f->list, 10045, {p[0], p[1], p[2]}));
        }
        for (int i = 0; i < 300; ++i) {
            CPointElement* c = FreePoint(&f->list, r, false);
            CPointElement* s = FreePoint(&f->list, r, false);
            // Replaces the random position with one half a unit from the first parent. The unused
            // draws still advance the generator, so removing them would change every later sphere.
            s->position = Point3{c->position.x + 0.5, c->position.y, c->position.z};
            auto* sphere = Make<CSphere>(&f->list, 10060, {c, s});
            sphere->style.transparency = 40;
            f->spheres.push_back(sphere);
        }
        f->list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        return f;
    }();
    return *frame;
}

void BM_RoundFrameByElements(benchmark::State& state)
{
    Frame& f = const_cast<Frame&>(TheFrame());
    const BoundVector sight{Point3{0, 0, 20}, Point3{0, 0, 0}};
    for (auto _ : state) {
        StartBenchFrame();
        f.list.DrawAll(0, 0x202020, 0xFF0000, 0, nullptr, 1, nullptr, 0, 0, sight);
        // Waits until OpenGL has finished the frame; otherwise the loop would time little more
        // than issuing the commands.
        glFinish();
    }
}
BENCHMARK(BM_RoundFrameByElements)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same tori, arc pieces and spheres, with the arc samples computed once.
void BM_RoundFrameBareGL(benchmark::State& state)
{
    const Frame& f = TheFrame();
    // Size 2 and shape 0 are the values Make gives every element, so the tubes match the element
    // list's.
    const double w = CurveWidthForStyle(2, 0);
    std::vector<std::vector<Point3>> arcSamples;
    for (const CArc* a : f.arcs) {
        std::vector<Point3> samples{a->startPoint};
        // Any other arc shape keeps its single start point, and the drawing loop, which needs
        // pairs of samples, then draws nothing for it.
        if (a->arcShape == kArcTrue) {
            // An arc length of 6.3 gives 60 pieces; below 3 the count stays at 29, and from 40 on
            // it stays at 399.
            const int n = int(std::clamp(10.0 * std::trunc(a->radius * a->sweepAngle), 29.0, 399.0));
            for (int i = 1; i <= n; ++i) {
                Point3 q;
                // Each sample is turned from the start point, not from the previous sample, so
                // rounding errors do not add up along the arc.
                RotatePointAboutAxis(a->axis, a->startPoint, a->sweepAngle * i / n, &q);
                samples.push_back(q);
            }
        }
        arcSamples.push_back(std::move(samples));
    }
    for (auto _ : state) {
        StartBenchFrame();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        SetGLColor(0x3366CC);
        for (const CCircle* c : f.circles) {
            const BoundVector u = UnitVector(c->axis);
            glPushMatrix();
            // OpenGL applies the last transformation first: the torus is turned onto the circle's
            // axis about the origin and then moved to the centre.
            glTranslated(c->centre.x, c->centre.y, c->centre.z);
            RotateOnto(u.end.x, u.end.y, u.end.z);
            DrawTorus(float(w), 8, float(c->radius), int(25 * (c->radius + 1)));
            glPopMatrix();
        }
        for (const auto& samples : arcSamples)
            for (size_t i = 1; i < samples.size(); ++i)
                BareTube(samples[i - 1], samples[i], w);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        float material[4];
        // 40 is the transparency TheFrame sets on its spheres; the two must change together.
        TransparencyMaterial(40, material);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
        glEnable(GL_CULL_FACE);
        SetGLColorAlpha(0x3366CC, 240);
        for (const CSphere* s : f.spheres) {
            glPushMatrix();
            glTranslated(s->centre.x, s->centre.y, s->centre.z);
            // Culling front faces first draws the far wall, and the second pass blends the near
            // wall over it. In the other order the depth test could reject the far wall.
            glCullFace(GL_FRONT);
            gluSphere(GLUQuadric, s->radius - 0.001, 49, 49);
            glCullFace(GL_BACK);
            gluSphere(GLUQuadric, s->radius - 0.001, 49, 49);
            glPopMatrix();
        }
        // Culling, material and blending are put back so that the next round's opaque tori and
        // tubes do not inherit the sphere settings.
        glDisable(GL_CULL_FACE);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
        glDisable(GL_BLEND);
        glFinish();
    }
}
BENCHMARK(BM_RoundFrameBareGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) { return RunGLBenchmarks(argc, argv); }
