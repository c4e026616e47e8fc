// Frame time of a scene drawn with the drawing primitives, next to a baseline that
// issues the same geometry as bare OpenGL calls (the same quadrics, tori and faces,
// without the primitives' state handling, fog or alignment matrices).
//
// Scene: 1,000 points, 1,000 segments, 200 circles, 100 translucent spheres and 50
// translucent planes, drawn off-screen at 1024 x 600 in central projection; each
// frame ends with glFinish. Run it under a virtual X server.
//
// Elements: a construction of 1,000 shaped elements (planes, polygons, circles,
// arcs, spheres, cylinders, cones and ellipses, their defining points hidden)
// drawn by the element list as the view draws it, with and without
// antialiasing, next to the same geometry as bare OpenGL calls.
#include "model/element_list.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "kernel/planes.h"
#include "render/curves2d.h"
#include "render/lines.h"
#include "render/polygons.h"
#include "render/solids.h"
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
#include <vector>

namespace {

// Times frames in pairs: shapes drawn through the drawing primitives against direct OpenGL and GLU
// calls, and construction elements drawn by CElementList::DrawAll against geometry extracted from
// those elements. Both members of a pair read one scene, built on first use from a generator with
// a fixed seed, so they draw the same data from run to run. For the elements, BuildElements must
// recompute the list before CollectBareGeometry reads the results. The timed bodies issue GL
// calls, so main creates the context and sets g_target before it runs them.
struct Scene {
    std::vector<Point3> points;
    std::vector<BoundVector> segments;
    std::vector<Point3> circleCentres;
    std::vector<double> circleRadii;
    // Directions starting at the origin; DrawBare reads just the end point.
    std::vector<BoundVector> circleAxes;
    std::vector<Point3> sphereCentres;
    std::vector<std::vector<Point3>> planes;
    // Sixteen entries, which the drawing loops pick with i % 16.
    std::vector<COLORREF> colours;
};

// A linear congruential generator whose unsigned 64-bit state wraps on overflow by definition. The
// fixed seed makes two instances yield the same sequence, so results depend on the number and
// order of draws.
class Random {
public:
    // Advances the state, then uses its top 53 bits, as many as a double's significand holds, as a
    // fraction from 0 up to but not including 1. A fraction of 0.5 with limits -5 and 5 gives 0.
    double Next(double lo, double hi)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(state_ >> 11) / double(1ull << 53);
    }

private:
    std::uint64_t state_ = 12345;
};

// Elements of a braced list are evaluated left to right, so x, y and z take three successive draws
// in that order. Passing the draws as ordinary function arguments would leave the order
// unspecified.
Point3 RandomPoint(Random& r)
{
    return {r.Next(-5, 5), r.Next(-5, 5), r.Next(-5, 5)};
}

// The groups share one generator, so adding, removing or moving a draw changes everything
// generated after it, and timings are then no longer comparable with earlier ones.
Scene MakeScene()
{
    Random r;
    Scene s;
    for (int i = 0; i < 1000; ++i)
        s.points.push_back(RandomPoint(r));
    for (int i = 0; i < 1000; ++i) {
        const Point3 a = RandomPoint(r);
        // The end is offset from the start by up to 1 along each axis, so a segment is at most
        // about 1.73 long.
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
        // A square of side 2e, parallel to the xy plane, with its corners in order round the edge
        // as a polygon needs them. With e = 0.5 the side is 1.
        s.planes.push_back({{c.x - e, c.y - e, c.z}, {c.x + e, c.y - e, c.z}, {c.x + e, c.y + e, c.z},
                            {c.x - e, c.y + e, c.z}});
    }
    for (int i = 0; i < 16; ++i)
        s.colours.push_back(COLORREF(std::uint32_t(r.Next(0, 16777215))));
    return s;
}

// The static is built on the first call and shared by both scene benchmarks. They call this before
// their timed loops, so construction is not measured.
const Scene& TheScene()
{
    static const Scene scene = MakeScene();
    return scene;
}

// Used by the primitives, the bare material and the style row of the elements, so that the
// compared surfaces blend alike.
constexpr unsigned kTransparency = 40;
// The normal of the scene's planes, which have constant z; DrawBare passes the same direction to
// glNormal3d.
const BoundVector kUp{{0, 0, 0}, {0, 0, 1}};

// Draws points, segments and circles before the translucent spheres and planes, so that the latter
// blend over what is already in the frame. DrawBare keeps the same order and the same colour
// indices; change both together or the comparison no longer holds.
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

// Repeats the scene with literal sizes and segment counts in place of the primitives' own. GL
// state outlives the frame, so culling, blending and the diffuse material are put back at the end
// for the next one.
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
        // The direction runs from b to a. With z turned onto it at a, stepping back by len reaches
        // b, and the cylinder, which GLU grows along positive z, ends at a.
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
        // Larger circles get more rings: a radius of 0.5 gives 37.5, truncated to 37.
        DrawTorus(0.02f, 8, float(s.circleRadii[i]), int(25 * (s.circleRadii[i] + 1)));
        glPopMatrix();
    }
    // Translucent surfaces show both their sides, so two-sided lighting is needed from here on.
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
        // Culling front faces first leaves the far inner half of the sphere; the second pass adds
        // the near outer half. That gives back-to-front blending within one sphere without sorting
        // its faces.
        glCullFace(GL_FRONT);
        gluSphere(GLUQuadric, 0.499, 49, 49);
        glCullFace(GL_BACK);
        gluSphere(GLUQuadric, 0.499, 49, 49);
        glPopMatrix();
    }
    // A plane may be seen from either side, so culling has to be off before the polygons are
    // drawn.
    glDisable(GL_CULL_FACE);
    for (size_t i = 0; i < s.planes.size(); ++i) {
        SetGLColor(s.colours[i % 16]);
        // The normal is current state and applies to the four vertices that follow, so one call
        // per face is enough.
        glNormal3d(0, 0, 1);
        glBegin(GL_POLYGON);
        for (const Point3& p : s.planes[i])
            glVertex3d(p.x, p.y, p.z);
        glEnd();
    }
    // Without this the next frame's opaque points and tubes would start with the translucent
    // material.
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
    glDisable(GL_BLEND);
}

void BM_SceneWithPrimitives(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        StartBenchFrame();
        DrawWithPrimitives(s);
        // GL may queue commands and return early. Waiting here puts the completion of the drawing
        // inside the measured iteration.
        glFinish();
    }
}
// Wall time is used because the rendering may run outside the calling thread, where CPU time would
// miss it.
BENCHMARK(BM_SceneWithPrimitives)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The counterpart of BM_SceneWithPrimitives, with the same scene, frame start and finish, so the
// difference between the two comes from the drawing calls.
void BM_SceneBareGL(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        StartBenchFrame();
        DrawBare(s);
        glFinish();
    }
}
BENCHMARK(BM_SceneBareGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// ---- Elements

const RenderTarget* g_target = nullptr;

// What the bare calls draw, worked out from the computed elements before
// timing: tubes (arcs and conics as pieces), tori (circles), flat faces
// (planes and polygons) and solids (spheres, cylinders, cones).
struct BareItem {
    enum Kind { Tube, Torus, Face, Sphere, Cylinder, Cone } kind = Tube;
    COLORREF colour = 0;
    Point3 a, b;  // tube ends; torus, sphere or solid base centre; solid far end
    // The ring radius of a torus or the radius of a solid; tubes and faces leave it at 0.
    double radius = 0.0;
    // The thickness passed to BareTube or DrawTorus.
    float width = 0.0f;
    // The number of pieces round a torus; other kinds leave it at 0.
    int rings = 0;
    std::vector<Point3> face;  // Face: the vertices
    Point3 normal;             // Face: the unit normal; Torus: the axis direction
};

// Sets what the kinds have in common. The caller fills in radius, width, rings, face or normal as
// the kind needs; b stays at the origin for kinds with no second point.
BareItem Item(BareItem::Kind kind, COLORREF colour, Point3 a, Point3 b = {})
{
    BareItem item;
    item.kind = kind;
    item.colour = colour;
    item.a = a;
    item.b = b;
    return item;
}

struct ElementScene {
    CElementList list;
    // The 1,000 elements being compared, also held in list. Hidden points and cylinder axes are
    // left out, so they produce no bare geometry.
    std::vector<CElement*> shaped;
    std::vector<BareItem> curves;    // drawn at once by the list
    std::vector<BareItem> surfaces;  // drawn after them, in list order
};

// Appends at once, so a point is in the list ahead of the element defined by it. Being hidden, it
// takes part in recomputation without adding a shape that the bare side lacks.
CPointElement* HiddenPoint(CElementList& list, Point3 p)
{
    auto* e = new CPointElement(10000, KindDefaultStyle{}, 0);
    e->position = p;
    e->shown = 0;
    list.Append(e);
    return e;
}

// Creates the hidden points, links them as parents in the order given, and appends the element
// after them. The number of points has to match the parent count given to the constructor, as with
// the 3 passed to CPlane.
template <class T>
T* Shaped(ElementScene& s, T* e, std::initializer_list<Point3> points, COLORREF colour)
{
    int i = 0;
    for (Point3 p : points)
        e->parents[i++] = HiddenPoint(s.list, p);
    e->style.colour = colour;
    s.list.Append(e);
    s.shaped.push_back(e);
    return e;
}

// Rounds of eight: a plane, a polygon of four to six vertices, a circle, an
// arc, a sphere, a cylinder, a cone and an ellipse, each through its own
// hidden points.
void BuildElements(ElementScene& s)
{
    // A generator of its own, so the elements do not depend on whether MakeScene has run.
    Random r;
    KindDefaultStyle row;
    row.size = 1;
    row.transparency = kTransparency;
    // One shaped element is added per pass, so the loop makes 125 of each of the eight kinds.
    for (int i = 0; s.shaped.size() < 1000; ++i) {
        const Point3 a = RandomPoint(r);
        const COLORREF colour = COLORREF(std::uint32_t(r.Next(0, 16777215)));
        const double e = r.Next(0.4, 1.0);
        switch (i % 8) {
        case 0: {
            auto* plane = Shaped(s, new CPlane(10050, row, 3),
                                 {a, {a.x + e, a.y, a.z + r.Next(-1, 1)},
                                  {a.x, a.y + e, a.z + r.Next(-1, 1)}},
                                 colour);
            plane->style.size = 0;
            break;
        }
        case 1: {
            // Within case 1, i is 1, 9, 17 and so on, giving 5, 4 and 6 vertices in turn.
            const int n = 4 + i % 3;
            auto* polygon = new CPolygon(10055, row, n, 1);
            for (int k = 0; k < n; ++k) {
                // Equal angles on a circle of radius e at constant z keep the polygon flat and
                // convex, which GL_POLYGON requires when the bare side draws it.
                const double t = 6.283185307179586 * k / n;
                polygon->parents[k] =
                    HiddenPoint(s.list, {a.x + e * std::cos(t), a.y + e * std::sin(t), a.z});
            }
            polygon->style.colour = colour;
            s.list.Append(polygon);
            s.shaped.push_back(polygon);
            break;
        }
        case 2:
            // The middle point is off the line through the other two, so the three determine a
            // circle.
            Shaped(s, new CCircle(10030, row, 3),
                   {{a.x + e, a.y, a.z}, {a.x, a.y + e, a.z + 0.3}, {a.x - e, a.y, a.z}}, colour);
            break;
        case 3:
            Shaped(s, new CArc(10045, row, 3),
                   {{a.x + e, a.y, a.z}, {a.x, a.y + e, a.z}, {a.x - e, a.y + 0.2, a.z}}, colour);
            break;
        case 4:
            Shaped(s, new CSphere(10060, row, 2), {a, {a.x + 0.5 * e, a.y, a.z}}, colour);
            break;
        case 5: {
            // Through a point beside an axis vector of its own.
            auto* axis = new CStraightElement(10010, row, 2);
            axis->parents[0] = HiddenPoint(s.list, a);
            // The axis has no x component and the cylinder's point is offset by 0.4e in x alone,
            // so its distance from the axis is 0.4e whatever the tilt.
            axis->parents[1] = HiddenPoint(s.list, {a.x, a.y + 0.3, a.z + 2 * e});
            axis->shown = 0;
            // The axis goes in after its two points and before the cylinder that has it as a
            // parent.
            s.list.Append(axis);
            auto* cylinder = new CCylinder(10061, row, 2);
            cylinder->parents[0] = HiddenPoint(s.list, {a.x + 0.4 * e, a.y, a.z});
            cylinder->parents[1] = axis;
            cylinder->style.colour = colour;
            s.list.Append(cylinder);
            s.shaped.push_back(cylinder);
            break;
        }
        case 6:
            Shaped(s, new CCone(10062, row, 3),
                   {{a.x + 0.5 * e, a.y, a.z}, a, {a.x, a.y, a.z + 2 * e}}, colour);
            break;
        default: {
            // This is the sine and cosine of 45 degrees. The fifth point therefore lies on the
            // ellipse with semi-axes e and 0.5e through the other four, and five such points fix
            // the conic.
            const double h = std::sqrt(0.5);
            Shaped(s, new CConic(10040, row, 5),
                   {{a.x - e, a.y, a.z}, {a.x + e, a.y, a.z}, {a.x, a.y + 0.5 * e, a.z},
                    {a.x, a.y - 0.5 * e, a.z}, {a.x + e * h, a.y + 0.5 * e * h, a.z}},
                   colour);
            break;
        }
        }
    }
    // Centres, radii, axes and vertices are read from the elements next, so they must be computed
    // by then.
    s.list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
}

// Joins consecutive points, so 30 points give 29 tubes. Testing i + 1 rather than size() - 1
// avoids unsigned wrap-around on an empty vector; none or one point gives no tube.
void AddTubes(std::vector<BareItem>& out, const std::vector<Point3>& p, COLORREF colour, float w)
{
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        BareItem t = Item(BareItem::Tube, colour, p[i], p[i + 1]);
        t.width = w;
        out.push_back(t);
    }
}

// Translates the computed elements into plain drawing data once, so that the bare benchmark spends
// no timed work on the model. Curves and surfaces go into separate lists because DrawElementsBare
// draws the curves first.
void CollectBareGeometry(ElementScene& s)
{
    for (CElement* e : s.shaped) {
        // DrawElementsBare has no check of its own, so undefined elements must be dropped here.
        if (!e->defined)
            continue;
        const COLORREF colour = e->style.colour;
        switch (e->kind) {
        case kKindPlane:
        case kKindPolygon: {
            BareItem f = Item(BareItem::Face, colour, {});
            if (e->kind == kKindPlane) {
                auto* p = static_cast<CPlane*>(e);
                // Refreshes the corners before they are copied from drawnCorners below.
                p->UpdateCorners();
                f.face.assign(p->drawnCorners, p->drawnCorners + 4);
            } else {
                f.face = static_cast<CPolygon*>(e)->vertices;
            }
            // Three points of the element's frame give the plane, so planes and polygons share one
            // way of finding the normal.
            const ElementFrame fr = e->GetFrame();
            f.normal = PlaneUnitNormal(fr.p0, fr.p1, fr.p2).end;
            s.surfaces.push_back(f);
            break;
        }
        case kKindCircle: {
            auto* c = static_cast<CCircle*>(e);
            BareItem t = Item(BareItem::Torus, colour, c->centre);
            t.radius = c->radius;
            t.width = CurveWidthForStyle(e->style.size, 0);
            // The same rule as in DrawBare: a radius of 0.75 gives 43.75, truncated to 43.
            t.rings = static_cast<int>(std::trunc(25.0 * (c->radius + 1.0)));
            t.normal = UnitVector(c->axis).end;
            s.curves.push_back(t);
            break;
        }
        case kKindArc: {
            // The pieces the arc is drawn with.
            auto* arc = static_cast<CArc*>(e);
            const double radius = Distance(arc->startPoint, arc->axis.origin);
            // Ten pieces per whole unit of arc length, kept between 29 and 399. A length of 4.2
            // gives 40; a length of 2.1 would give 20 and is raised to 29.
            const int n = static_cast<int>(
                std::clamp(10.0 * std::trunc(radius * arc->sweepAngle), 29.0, 399.0));
            std::vector<Point3> p{arc->startPoint};
            for (int i = 0; i < n; ++i) {
                Point3 q;
                // Each step turns the previous point by an equal share of the sweep, so n steps
                // give n + 1 points and n tubes.
                RotatePointAboutAxis(arc->axis, p.back(), arc->sweepAngle / n, &q);
                p.push_back(q);
            }
            AddTubes(s.curves, p, colour, LineWidthForStyle(e->style.size, 0));
            break;
        }
        case kKindConic: {
            // About as many pieces as an ellipse is drawn with.
            std::vector<Point3> p;
            for (int i = 0; i <= 400; ++i) {
                Point3 q;
                // Parameters run from 0 to 1 inclusive, giving at most 401 points. Where PointAt
                // returns false no point is added, and the next tube joins the neighbours on
                // either side.
                if (static_cast<CConic*>(e)->PointAt(i / 400.0, &q))
                    p.push_back(q);
            }
            AddTubes(s.curves, p, colour, LineWidthForStyle(e->style.size, 0));
            break;
        }
        case kKindSphere: {
            auto* sphere = static_cast<CSphere*>(e);
            BareItem b = Item(BareItem::Sphere, colour, sphere->centre);
            b.radius = sphere->radius - 0.001;
            s.surfaces.push_back(b);
            break;
        }
        // Of the kinds BuildElements makes, cylinders and cones are left for this branch. The cast
        // is unchecked, so a new kind that is not a CAxialSolid needs its own case above.
        default: {
            auto* solid = static_cast<CAxialSolid*>(e);
            BareItem b = Item(e->kind == kKindCone ? BareItem::Cone : BareItem::Cylinder, colour,
                              solid->baseCentre, solid->axisEnd);
            b.radius = solid->radius;
            s.surfaces.push_back(b);
            break;
        }
        }
    }
}

// Builds, recomputes and extracts in that order on the first call. The scene lives on the heap and
// is never deleted, so the references returned stay valid and no element destructor runs during
// static destruction at exit.
ElementScene& TheElementScene()
{
    static ElementScene* scene = [] {
        auto* s = new ElementScene;
        BuildElements(*s);
        CollectBareGeometry(*s);
        return s;
    }();
    return *scene;
}

// The frame as the view starts it: blending and smoothing on with
// antialiasing (argument 1), off without (0).
void StartElementFrame(int antialiasing)
{
    StartBenchFrame();
    if (antialiasing) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
    } else {
        // Settings persist between benchmark runs, so this branch clears explicitly what a run
        // with argument 1 turned on.
        glDisable(GL_BLEND);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
    }
}

// Fetches the scene before the loop, so the first timed frame does not include building it.
// DrawAll receives g_target, which is null until main has set it.
void BM_ElementsDrawnByTheList(benchmark::State& state)
{
    ElementScene& s = TheElementScene();
    // Looks from z = 20 towards the origin, round which the elements are scattered.
    const BoundVector sight{{0, 0, 20}, {0, 0, 0}};
    for (auto _ : state) {
        StartElementFrame(static_cast<int>(state.range(0)));
        s.list.DrawAll(0, 0x808080, 0xFF0000, 0, g_target, 1, nullptr, 0, 0, sight);
        glFinish();
    }
    // Compare this counter with the element count: a lower value means that some shapes were
    // undefined, and the bare side has left those out.
    int defined = 0;
    for (const CElement* e : s.shaped)
        defined += e->defined;
    state.counters["elements"] = static_cast<double>(s.shaped.size());
    state.counters["defined"] = defined;
}
BENCHMARK(BM_ElementsDrawnByTheList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Draws the curves unculled, then the surfaces blended in list order. Leaves the blend switch as
// it found it and restores the diffuse material, so repeated frames start alike.
void DrawElementsBare(const ElementScene& s)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);  // tubes and tori are lit on one side
    for (const BareItem& c : s.curves) {
        SetGLColor(c.colour);
        // CollectBareGeometry puts just tubes and tori in curves, so anything else here is a
        // torus.
        if (c.kind == BareItem::Tube) {
            BareTube(c.a, c.b, c.width);
        } else {
            glPushMatrix();
            glTranslated(c.a.x, c.a.y, c.a.z);
            RotateOnto(c.normal.x, c.normal.y, c.normal.z);
            DrawTorus(c.width, 8, float(c.radius), c.rings);
            glPopMatrix();
        }
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // Blending is already on or off depending on the antialiasing argument; the surfaces need it
    // either way, so the previous setting is kept for the end.
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float material[4];
    TransparencyMaterial(kTransparency, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
    for (const BareItem& f : s.surfaces) {
        if (f.kind == BareItem::Face) {
            SetGLColor(f.colour);
            glNormal3d(f.normal.x, f.normal.y, f.normal.z);
            glBegin(GL_POLYGON);
            for (const Point3& p : f.face)
                glVertex3d(p.x, p.y, p.z);
            glEnd();
            // Faces hold world coordinates, so they skip the matrix and culling work that follows
            // for solids.
            continue;
        }
        SetGLColorAlpha(f.colour, 240);
        glPushMatrix();
        glTranslated(f.a.x, f.a.y, f.a.z);
        double h = 0.0;
        // A sphere has no axis to align, and its h stays unused at 0.
        if (f.kind != BareItem::Sphere) {
            const double dx = f.b.x - f.a.x, dy = f.b.y - f.a.y, dz = f.b.z - f.a.z;
            RotateOnto(dx, dy, dz);
            h = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        glEnable(GL_CULL_FACE);
        // The far half is drawn before the near half, as for the spheres in DrawBare.
        for (const GLenum culled : {GL_FRONT, GL_BACK}) {
            glCullFace(culled);
            // A top radius of 0 turns the GLU cylinder into a cone. GLU leaves the ends open, so
            // no base discs are drawn.
            if (f.kind == BareItem::Sphere)
                gluSphere(GLUQuadric, f.radius, 49, 49);
            else
                gluCylinder(GLUQuadric, f.radius, f.kind == BareItem::Cone ? 0.0 : f.radius, h,
                            199, 19);
        }
        // Switched off for each solid because the next item may be a face, which must show from
        // both sides.
        glDisable(GL_CULL_FACE);
        glPopMatrix();
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
    if (!blend)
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
    // With all elements defined there are 625 surfaces, from five of the eight kinds. Tubes far
    // outnumber the arcs and conics they come from, since each is split into pieces.
    state.counters["tubes and tori"] = static_cast<double>(s.curves.size());
    state.counters["surfaces"] = static_cast<double>(s.surfaces.size());
}
BENCHMARK(BM_ElementsBareGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

// The application object comes first, then the off-screen target and the context. Without a
// context the program exits with 1 before any benchmark runs.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    OffscreenTarget target(QSize(1024, 600));
    if (!InitOpenGL(target)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    const RenderTarget info = target.info();
    // Points at a local of main, which is sound because the benchmarks run and finish before main
    // returns.
    g_target = &info;
    // QGuiApplication has already taken the options it recognises out of argc and argv, so the
    // benchmark library parses what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the last GL call of the benchmarks, while the target and the application object
    // still exist.
    DeleteGLContext();
    return 0;
}
