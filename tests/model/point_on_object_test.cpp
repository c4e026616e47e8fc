// Points on objects: the meaning of u and v on every host kind, through a
// host's own parameters, a file and a recomputation.
#include "fuzz/builders.h"
#include "kernel/clamps.h"
#include "model/document.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/plane.h"
#include "model/elements/point_on_object.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"
#include "model/files/construction_file.h"

#include "model_fakes.h"
#include "round_fixture.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using roundfix::ExpectNear;
using roundfix::kPi;

namespace {

std::unique_ptr<CConstructionDoc> NewDoc()
{
    int result = 0;
    auto d = std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    EXPECT_EQ(result, 1);
    return d;
}

// One host of every kind with a spot on it, and a point placed there.
struct Hosts {
    std::unique_ptr<CConstructionDoc> doc = NewDoc();
    std::vector<CElement*> hosts;
    std::vector<Point3> spots;
    std::vector<CPointOnObject*> points;

    CElement* add(CElement* e)
    {
        doc->elements->Append(e);
        return e;
    }
    CElement* pt(Point3 p) { return add(MakeFreePoint(p)); }
    template <class T>
    CElement* make(int code, std::initializer_list<CElement*> parents)
    {
        auto* e = new T(code, KindDefaultStyle{0, 1, 0, 0, 0, 0, 0}, 0);
        int i = 0;
        for (CElement* p : parents)
            e->parents[i++] = p;
        return add(e);
    }
    void host(CElement* h, Point3 spot)
    {
        hosts.push_back(h);
        spots.push_back(spot);
    }

    Hosts()
    {
        CElement* o = pt({0, 0, 0});
        CElement* x4 = pt({4, 0, 0});
        host(add(MakeStraight(10010, o, x4)), {1, 0, 0});
        host(add(MakeStraight(10015, o, x4)), {3, 0, 0});
        host(add(MakeStraight(10020, o, x4)), {-2, 0, 0});
        host(add(MakeStraight(10025, o, x4)), {7, 0, 0});
        host(make<CCircle>(10030, {pt({1, 0, 0}), pt({0, 1, 0}), pt({-1, 0, 0})}), {0, -1, 0});
        const double r2 = std::sqrt(2.0);
        host(make<CArc>(10045, {pt({2, 0, 0}), pt({0, 2, 0}), pt({-2, 0, 0})}), {r2, r2, 0});
        host(make<CArc>(10045, {pt({0, 0, 1}), pt({1, 0, 1}), pt({3, 0, 1})}), {2, 0, 1});
        CElement* conic = make<CConic>(10040, {pt({2, 0, 0}), pt({-2, 0, 0}), pt({0, 1, 0}),
                                               pt({0, -1, 0}), pt({r2, r2 / 2, 0})});
        host(conic, {});
        host(make<CPlane>(10050, {pt({0, 0, 1}), pt({1, 0, 1}), pt({0, 1, 1})}), {0.3, -2, 1});
        auto* square = new CPolygon(10055, KindDefaultStyle{}, 4, 1);
        square->parents[0] = pt({-1, -1, 0});
        square->parents[1] = pt({1, -1, 0});
        square->parents[2] = pt({1, 1, 0});
        square->parents[3] = pt({-1, 1, 0});
        host(add(square), {0.5, 0.2, 0});
        host(make<CSphere>(10060, {pt({1, 1, 1}), pt({1, 1, 3})}), {1 + r2, 1, 1 + r2});
        CElement* top = pt({0, 0, 5});
        host(make<CCylinder>(10061, {pt({2, 0, 0}), add(MakeStraight(10015, o, top))}), {0, 2, 3});
        host(make<CCone>(10062, {pt({2, 0, 0}), o, pt({0, 0, 4})}), {0, -1, 2});
        CElementList* l = doc->elements;
        l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        static_cast<CConic*>(conic)->PointAt(0.7, &spots[7]);
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            auto* p = new CPointOnObject(KindDefaultStyle{0, 1, 0, 0, 0, 0, 0});
            p->parents[0] = hosts[i];
            EXPECT_EQ(hosts[i]->GetParameters(spots[i], &p->parameterU, &p->parameterV), 1);
            points.push_back(static_cast<CPointOnObject*>(add(p)));
        }
        l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    }
};

}  // namespace

TEST(PointOnObject, LandsOnTheSpotOfEveryHostThroughAFile)
{
    fakes::ResetApp();
    Hosts h;
    for (std::size_t i = 0; i < h.points.size(); ++i) {
        SCOPED_TRACE("host code " + std::to_string(h.hosts[i]->code) + " kind " +
                     std::to_string(h.hosts[i]->kind));
        ASSERT_TRUE(h.hosts[i]->defined);
        EXPECT_TRUE(h.points[i]->defined);
        ExpectNear(h.points[i]->position, h.spots[i], 1e-9);
    }
    QByteArray bytes;
    ASSERT_TRUE(DocumentBytes(h.doc.get(), h.doc->elements, &bytes));
    auto back = NewDoc();
    ASSERT_EQ(ReadDocumentBytes(back.get(), bytes), kFileRead);
    CElementList* l = back->elements;
    // Moved off the spot, the recomputation puts each point back.
    for (CElement* e = l->head; e != nullptr; e = e->next)
        if (e->code == 11500)
            static_cast<CPointOnObject*>(e)->position = Point3{99, 99, 99};
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    std::size_t k = 0;
    for (CElement* e = l->head; e != nullptr; e = e->next) {
        if (e->code != 11500)
            continue;
        auto* p = static_cast<CPointOnObject*>(e);
        SCOPED_TRACE("host code " + std::to_string(p->parents[0]->code));
        EXPECT_EQ(p->parameterU, h.points[k]->parameterU);
        EXPECT_EQ(p->parameterV, h.points[k]->parameterV);
        ExpectNear(p->position, h.spots[k], 1e-9);
        ++k;
    }
    EXPECT_EQ(k, h.points.size());
}

TEST(PointOnObject, ParametersKeepTheirMeaningWhenTheHostMoves)
{
    fakes::ResetApp();
    Hosts h;
    CElementList* l = h.doc->elements;
    auto place = [&](std::size_t host, double u, double v) {
        CPointOnObject* p = h.points[host];
        p->parameterU = u;
        p->parameterV = v;
        p->Compute(l, 1, 1.0);
        return p->position;
    };
    // Segment (0,0,0)-(4,0,0): u = 0.25 is (1,0,0), and (2,0,0) once the end is at 8.
    ExpectNear(place(1, 0.25, 0), {1, 0, 0});
    CElement* end = h.hosts[1]->parents[1];
    static_cast<CPointElement*>(end)->position = Point3{8, 0, 0};
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    ExpectNear(h.points[1]->position, {2, 0, 0});
    static_cast<CPointElement*>(end)->position = Point3{4, 0, 0};
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    // Line and ray: any value, and from 0 on.
    ExpectNear(place(2, -1.5, 0), {-6, 0, 0});
    ExpectNear(place(3, 2, 0), {8, 0, 0});
    // Circle: pi is opposite the stored point (1,0,0); pi/2 a right-hand quarter turn.
    ExpectNear(place(4, kPi, 0), {-1, 0, 0});
    const auto* circle = static_cast<const CCircle*>(h.hosts[4]);
    const Point3 quarter = place(4, kPi / 2, 0);
    EXPECT_NEAR(Distance(quarter, circle->centre), 1.0, 1e-12);
    // True arc: the fraction of its sweep; 1 is its end.
    ExpectNear(place(5, 1, 0), {-2, 0, 0});
    ExpectNear(place(5, 0.5, 0), {0, 2, 0});
    // Straight arc: the fraction from the first to the last point.
    ExpectNear(place(6, 0.5, 0), {1.5, 0, 1});
    // Plane: signed lengths along the frame's two directions.
    ExpectNear(place(8, 2, -3), {2, -3, 1});
    // Polygon: the oblique coordinates of its frame (here a side and a
    // diagonal of the square); outside it, the middle of its first edge.
    const ElementFrame f = h.hosts[9]->GetFrame();
    ASSERT_EQ(Distance(f.p0, {-1, -1, 0}), 0.0);
    ASSERT_EQ(Distance(f.p1, {1, -1, 0}), 0.0);
    ASSERT_EQ(Distance(f.p2, {1, 1, 0}), 0.0);
    const double s = std::sqrt(0.5);
    ExpectNear(place(9, 0.5, 0.5), {-0.5 + 0.5 * s, -1 + 0.5 * s, 0}, 1e-12);
    ExpectNear(place(9, 5, 0), {0, -1, 0});
    // Sphere of radius 2 about (1,1,1): u = 0, v = pi/2 gives +y; u = pi/2 the top.
    ExpectNear(place(10, 0, kPi / 2), {1, 3, 1});
    ExpectNear(place(10, kPi / 2, 0), {1, 1, 3});
    // Cylinder: the angle about the axis and the distance along it.
    ExpectNear(place(11, kPi / 2, 3), {0, 2, 3});
    // Cone of height 4: v = 0 the apex, v = h a point of the base circle.
    ExpectNear(place(12, 0, 0), {0, 0, 4});
    ExpectNear(place(12, 0, 4), {2, 0, 0});
    ExpectNear(place(12, kPi, 2), {-1, 0, 2});
}

TEST(PointOnObject, ZeroSizedHostsGiveFiniteParameters)
{
    fakes::ResetApp();
    Hosts h;
    CElementList* l = h.doc->elements;
    // Every host's defining points pulled together, as far as it stays defined.
    for (CElement* e = l->head; e != nullptr; e = e->next)
        if (e->code == 10000)
            static_cast<CPointElement*>(e)->position = Point3{1, 1, 1};
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    for (std::size_t i = 0; i < h.hosts.size(); ++i) {
        CElement* host = h.hosts[i];
        SCOPED_TRACE("host code " + std::to_string(host->code));
        double u = 0.0, v = 0.0;
        host->GetParameters(Point3{3, -2, 5}, &u, &v);
        EXPECT_TRUE(std::isfinite(u));
        EXPECT_TRUE(std::isfinite(v));
        if (!host->defined)
            continue;
        EXPECT_TRUE(PointIsFinite(h.points[i]->position));
        if (host->kind == kKindVector || host->kind == kKindSegment) {
            EXPECT_EQ(u, 0.0);
        }
    }
}

// A polygon answers whether a point lies in it from the data of its last
// Compute only while its frame is that Compute's; a frame changed by hand,
// a polygon that lost its plane and one that found it again all answer as
// the kernel does for the frame they hold.
TEST(PointOnObject, PolygonsAnswerForTheFrameTheyHold)
{
    auto doc = NewDoc();
    CElementList* l = doc->elements;
    std::vector<CPointElement*> corners;
    auto* poly = new CPolygon(10055, KindDefaultStyle{}, 5, 1);
    const Point3 at[5] = {{0, 0, 0}, {2, 0, 0}, {2.5, 1.5, 0}, {1, 2.5, 0}, {-0.5, 1.5, 0}};
    for (int i = 0; i < 5; ++i) {
        corners.push_back(static_cast<CPointElement*>(MakeFreePoint(at[i])));
        l->Append(corners.back());
        poly->parents[i] = corners.back();
    }
    l->Append(poly);
    std::vector<Point3> probes;
    for (int i = -2; i <= 7; ++i)
        for (int j = -2; j <= 7; ++j)
            probes.push_back({0.4 * i, 0.4 * j, 0.3 * (i - j)});
    probes.push_back({1, 0, 0});      // on a side
    probes.push_back({2.5, 1.5, 0});  // a vertex
    auto expectKernel = [&](const char* stage) {
        SCOPED_TRACE(stage);
        const ElementFrame& f = poly->frame;
        for (Point3 p : probes)
            EXPECT_EQ(poly->Contains(p), PointInPolygon(p, poly->vertexCount, poly->vertices.data(),
                                                        f.p0, f.p1, f.p2))
                << p.x << ", " << p.y << ", " << p.z;
        for (double u : {-0.5, 0.0, 0.3, 1.0, 2.0})
            for (double v : {-1.0, 0.2, 0.7, 1.5}) {
                Point3 p;
                const int in = poly->FramePointIn(u, v, &p);
                const Point3 q = FramePointAt(f, u, v);
                EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << u << ", " << v;
                EXPECT_EQ(in, PointInPolygon(q, poly->vertexCount, poly->vertices.data(), f.p0,
                                             f.p1, f.p2))
                    << u << ", " << v;
            }
    };
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    ASSERT_TRUE(poly->defined);
    expectKernel("computed");
    EXPECT_EQ(poly->Contains({1, 1, 4}), 1);
    EXPECT_EQ(poly->Contains({3, 3, 0}), 0);
    // A frame tilted by hand: the polygon is seen along another normal.
    poly->frame.p2 = Point3{0, 1, 1};
    expectKernel("tilted by hand");
    EXPECT_EQ(poly->Contains({0.2, 0.2, 5}), 0);
    poly->frame.p2 = Point3{4, 0, 0};  // no triangle
    expectKernel("collinear frame by hand");
    EXPECT_EQ(poly->Contains({1, 1, 0}), 0);
    // The corners leave the plane, then come back somewhere else.
    corners[3]->position.z = 1;
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    EXPECT_FALSE(poly->defined);
    expectKernel("off the plane");
    for (CPointElement* c : corners)
        c->position = Point3{c->position.z, c->position.x, c->position.y - 1};
    corners[3]->position = Point3{0, 1, 1.5};
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    ASSERT_TRUE(poly->defined);
    expectKernel("in the plane x = 0");
    EXPECT_EQ(poly->Contains({7, 1, 1}), 1);
    EXPECT_EQ(poly->Contains({0, 3, 1}), 0);
}
