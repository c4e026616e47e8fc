// Frame time of a scene drawn with the drawing primitives, next to a baseline that
// issues the same geometry as bare OpenGL calls (the same quadrics, tori and faces,
// without the primitives' state handling, fog or alignment matrices).
//
// Scene: 1,000 points, 1,000 segments, 200 circles, 100 translucent spheres and 50
// translucent planes, drawn off-screen at 1024 x 600 in central projection; each
// frame ends with glFinish. Run it under a virtual X server.
//
// Elements: a construction of 1,000 shaped elements (planes and polygons, their
// defining points hidden) drawn by the element list as the view draws it, next
// to the same faces as bare OpenGL calls.
#include "model/element_list.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/polygon.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "kernel/planes.h"
#include "render/curves2d.h"
#include "render/lines.h"
#include "render/polygons.h"
#include "render/solids.h"
#include "render/styles.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Scene {
    std::vector<Point3> points;
    std::vector<BoundVector> segments;
    std::vector<Point3> circleCentres;
    std::vector<double> circleRadii;
    std::vector<BoundVector> circleAxes;
    std::vector<Point3> sphereCentres;
    std::vector<std::vector<Point3>> planes;
    std::vector<COLORREF> colours;
};

class Random {
public:
    double Next(double lo, double hi)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(state_ >> 11) / double(1ull << 53);
    }

private:
    std::uint64_t state_ = 12345;
};

Point3 RandomPoint(Random& r)
{
    return {r.Next(-5, 5), r.Next(-5, 5), r.Next(-5, 5)};
}

Scene MakeScene()
{
    Random r;
    Scene s;
    for (int i = 0; i < 1000; ++i)
        s.points.push_back(RandomPoint(r));
    for (int i = 0; i < 1000; ++i) {
        const Point3 a = RandomPoint(r);
        s.segments.push_back({a, {a.x + r.Next(-1, 1), a.y + r.Next(-1, 1), a.z + r.Next(-1, 1)}});
    }
    for (int i = 0; i < 200; ++i) {
        s.circleCentres.push_back(RandomPoint(r));
        s.circleRadii.push_back(r.Next(0.2, 1.5));
        s.circleAxes.push_back({{0, 0, 0}, {r.Next(-1, 1), r.Next(-1, 1), r.Next(-1, 1)}});
    }
    for (int i = 0; i < 100; ++i)
        s.sphereCentres.push_back(RandomPoint(r));
    for (int i = 0; i < 50; ++i) {
        const Point3 c = RandomPoint(r);
        const double e = r.Next(0.5, 2);
        s.planes.push_back({{c.x - e, c.y - e, c.z}, {c.x + e, c.y - e, c.z}, {c.x + e, c.y + e, c.z},
                            {c.x - e, c.y + e, c.z}});
    }
    for (int i = 0; i < 16; ++i)
        s.colours.push_back(COLORREF(std::uint32_t(r.Next(0, 16777215))));
    return s;
}

const Scene& TheScene()
{
    static const Scene scene = MakeScene();
    return scene;
}

void StartFrame()
{
    glViewport(0, 0, 1024, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1024.0 / 600.0, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -20);
    glRotated(-60, 1, 0, 0);
    glRotated(-135, 0, 0, 1);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

constexpr unsigned kTransparency = 40;
const BoundVector kUp{{0, 0, 0}, {0, 0, 1}};

void DrawWithPrimitives(const Scene& s)
{
    const int projection = 0;
    for (size_t i = 0; i < s.points.size(); ++i)
        DrawPointPrimitive(s.points[i], s.colours[i % 16], 2, 0);
    for (size_t i = 0; i < s.segments.size(); ++i)
        DrawSegmentPrimitive(s.segments[i].origin, s.segments[i].end, s.colours[i % 16], 2, 0, projection, 0);
    for (size_t i = 0; i < s.circleCentres.size(); ++i)
        DrawCirclePrimitive(s.circleCentres[i], s.circleRadii[i], s.circleAxes[i], s.colours[i % 16], 2, 0);
    for (size_t i = 0; i < s.sphereCentres.size(); ++i)
        DrawSpherePrimitive(s.sphereCentres[i], 0.5, s.colours[i % 16], kTransparency, 0);
    for (size_t i = 0; i < s.planes.size(); ++i)
        DrawConvexPolygon(4, s.planes[i].data(), kUp, s.colours[i % 16], kTransparency);
}

// glRotated onto a direction (the bare form; its trouble along -z does not matter
// for the time it takes).
void RotateOnto(double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0)
        return;
    glRotated(std::acos(z / len) * 180.0 / 3.141592653589793, -y / len, x / len, 0.0);
}

void DrawBare(const Scene& s)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (size_t i = 0; i < s.points.size(); ++i) {
        SetGLColor(s.colours[i % 16]);
        glPushMatrix();
        glTranslated(s.points[i].x, s.points[i].y, s.points[i].z);
        gluSphere(GLUQuadric, 0.04, 10, 10);
        glPopMatrix();
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);  // tubes are lit on one side
    for (size_t i = 0; i < s.segments.size(); ++i) {
        const Point3 a = s.segments[i].origin, b = s.segments[i].end;
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        SetGLColor(s.colours[i % 16]);
        glPushMatrix();
        glTranslated(a.x, a.y, a.z);
        RotateOnto(dx, dy, dz);
        glTranslated(0, 0, -len);
        gluCylinder(GLUQuadric, 0.02, 0.02, len, 18, 1);
        glPopMatrix();
    }
    for (size_t i = 0; i < s.circleCentres.size(); ++i) {
        const Point3 c = s.circleCentres[i];
        const Point3 d = s.circleAxes[i].end;
        SetGLColor(s.colours[i % 16]);
        glPushMatrix();
        glTranslated(c.x, c.y, c.z);
        RotateOnto(d.x, d.y, d.z);
        DrawTorus(0.02f, 8, float(s.circleRadii[i]), int(25 * (s.circleRadii[i] + 1)));
        glPopMatrix();
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float material[4];
    TransparencyMaterial(kTransparency, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
    glEnable(GL_CULL_FACE);
    for (size_t i = 0; i < s.sphereCentres.size(); ++i) {
        SetGLColorAlpha(s.colours[i % 16], 240);
        glPushMatrix();
        glTranslated(s.sphereCentres[i].x, s.sphereCentres[i].y, s.sphereCentres[i].z);
        glCullFace(GL_FRONT);
        gluSphere(GLUQuadric, 0.499, 49, 49);
        glCullFace(GL_BACK);
        gluSphere(GLUQuadric, 0.499, 49, 49);
        glPopMatrix();
    }
    glDisable(GL_CULL_FACE);
    for (size_t i = 0; i < s.planes.size(); ++i) {
        SetGLColor(s.colours[i % 16]);
        glNormal3d(0, 0, 1);
        glBegin(GL_POLYGON);
        for (const Point3& p : s.planes[i])
            glVertex3d(p.x, p.y, p.z);
        glEnd();
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
    glDisable(GL_BLEND);
}

void BM_SceneWithPrimitives(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        StartFrame();
        DrawWithPrimitives(s);
        glFinish();
    }
}
BENCHMARK(BM_SceneWithPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_SceneBareGL(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        StartFrame();
        DrawBare(s);
        glFinish();
    }
}
BENCHMARK(BM_SceneBareGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// ---- Elements

const RenderTarget* g_target = nullptr;

struct ElementScene {
    CElementList list;
    std::vector<CElement*> shaped;
};

CPointElement* HiddenPoint(CElementList& list, Point3 p)
{
    auto* e = new CPointElement(10000, KindDefaultStyle{}, 0);
    e->position = p;
    e->shown = 0;
    list.Append(e);
    return e;
}

// Each round: a translucent plane of size 0 through three points and a
// polygon of four to six vertices on a circle.
void BuildElementScene(ElementScene& s)
{
    Random r;
    KindDefaultStyle row;
    row.transparency = kTransparency;
    for (int i = 0; s.shaped.size() < 1000; ++i) {
        const Point3 a = RandomPoint(r);
        const COLORREF colour = COLORREF(std::uint32_t(r.Next(0, 16777215)));
        if (i % 2 == 0) {
            auto* plane = new CPlane(10050, row, 3);
            plane->parents[0] = HiddenPoint(s.list, a);
            plane->parents[1] = HiddenPoint(s.list, {a.x + r.Next(0.5, 1), a.y, a.z + r.Next(-1, 1)});
            plane->parents[2] = HiddenPoint(s.list, {a.x, a.y + r.Next(0.5, 1), a.z + r.Next(-1, 1)});
            plane->style.size = 0;
            plane->style.colour = colour;
            s.list.Append(plane);
            s.shaped.push_back(plane);
        } else {
            const int n = 4 + i % 3;
            const double radius = r.Next(0.3, 1.2);
            auto* polygon = new CPolygon(10055, row, n, 1);
            for (int k = 0; k < n; ++k) {
                const double t = 6.283185307179586 * k / n;
                polygon->parents[k] = HiddenPoint(
                    s.list, {a.x + radius * std::cos(t), a.y + radius * std::sin(t), a.z});
            }
            polygon->style.colour = colour;
            s.list.Append(polygon);
            s.shaped.push_back(polygon);
        }
    }
    s.list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
}

ElementScene& TheElementScene()
{
    static ElementScene* scene = [] {
        auto* s = new ElementScene;
        BuildElementScene(*s);
        return s;
    }();
    return *scene;
}

// The frame as the view starts it: blending and smoothing on with
// antialiasing (argument 1), off without (0).
void StartElementFrame(int antialiasing)
{
    StartFrame();
    if (antialiasing) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
    }
}

void BM_ElementsDrawnByTheList(benchmark::State& state)
{
    ElementScene& s = TheElementScene();
    const BoundVector sight{{0, 0, 20}, {0, 0, 0}};
    for (auto _ : state) {
        StartElementFrame(static_cast<int>(state.range(0)));
        s.list.DrawAll(0, 0x808080, 0xFF0000, 0, g_target, 1, nullptr, 0, 0, sight);
        glFinish();
    }
    state.counters["elements"] = static_cast<double>(s.shaped.size());
}
BENCHMARK(BM_ElementsDrawnByTheList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same faces: each plane's drawn square and each polygon as one
// translucent lit polygon with its normal.
void DrawElementsBare(const ElementScene& s)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float material[4];
    TransparencyMaterial(kTransparency, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
    for (const CElement* e : s.shaped) {
        SetGLColor(e->style.colour);
        if (e->kind == kKindPlane) {
            const auto* p = static_cast<const CPlane*>(e);
            const ElementFrame& f = p->frame;
            const Point3 n = PlaneUnitNormal(f.p0, f.p1, f.p2).end;
            glNormal3d(n.x, n.y, n.z);
            glBegin(GL_POLYGON);
            for (const Point3& c : p->drawnCorners)
                glVertex3d(c.x, c.y, c.z);
            glEnd();
        } else {
            const auto* p = static_cast<const CPolygon*>(e);
            const ElementFrame& f = p->frame;
            const Point3 n = PlaneUnitNormal(f.p0, f.p1, f.p2).end;
            glNormal3d(n.x, n.y, n.z);
            glBegin(GL_POLYGON);
            for (const Point3& c : p->vertices)
                glVertex3d(c.x, c.y, c.z);
            glEnd();
        }
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
    glDisable(GL_BLEND);
}

void BM_ElementsBareGL(benchmark::State& state)
{
    const ElementScene& s = TheElementScene();
    for (auto _ : state) {
        StartElementFrame(static_cast<int>(state.range(0)));
        DrawElementsBare(s);
        glFinish();
    }
}
BENCHMARK(BM_ElementsBareGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    OffscreenTarget target(QSize(1024, 600));
    if (!InitOpenGL(target)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    const RenderTarget info = target.info();
    g_target = &info;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DeleteGLContext();
    return 0;
}
