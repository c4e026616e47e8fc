#include "model/elements/circle.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/intersections.h"
#include "kernel/measures.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/label.h"
#include "model/elements/point.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "render/curves2d.h"
#include "render/styles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxChords = 199;  // the most chords a circle or arc is drawn with
}

int CircleThroughPoints(Point3 p0, Point3 p1, Point3 p2, Point3* centre, BoundVector* axis,
                        double* radius)
{
    PlaneCoeffs own, bisector1, bisector2;
    Point3 c;
    if (!PointsFormTriangle(p0, p1, p2) || !PlaneThroughPoints(p0, p1, p2, &own) ||
        !PlaneThroughPointNormal(BoundVector{p0, p1}, Midpoint(p0, p1), &bisector1) ||
        !PlaneThroughPointNormal(BoundVector{p0, p2}, Midpoint(p0, p2), &bisector2) ||
        !IntersectThreePlanes(own, bisector1, bisector2, &c))
        return 0;
    *centre = c;
    *axis = MoveVectorTo(PlaneUnitNormal(p0, p1, p2), c);
    *radius = Distance(p1, c);
    return 1;
}

double TurnAngleOf(Point3 start, Point3 centre, BoundVector axisAtCentre, Point3 p)
{
    double u = 0.0;
    if (!AngleAtVertex(start, centre, p, &u))
        return 0.0;
    Point3 turned;
    if (RotatePointAboutAxis(axisAtCentre, start, u, &turned) && Distance(turned, p) > 1e-6)
        u = kTwoPi - u;
    return u;
}

namespace {

// An angle held by its cosine and sine, turned by adding other angles.
struct Turn {
    double c = 1.0, s = 0.0;
    static Turn Of(double angle) { return Turn{std::cos(angle), std::sin(angle)}; }
    void Add(Turn t)
    {
        const double nc = c * t.c - s * t.s;
        s = s * t.c + c * t.s;
        c = nc;
    }
};

// The chord walk of one circle or arc: sample i is start turned by i * step
// about the axis, as RotatePointAboutAxis turns it.
class ChordWalk {
public:
    ChordWalk(Point3 start, Point3 centre, double radius, BoundVector axis, double step,
              BoundVector ray, int projection, int size)
        : centre_(centre), radius_(radius), ray_(ray),
          divisor_(projection == 0 ? 2.0 : 300.0), width_(CurveWidthForStyle(size, 0))
    {
        ok_ = ProjectPointOnLine(start, axis, &foot_, &turnRadius_) != 0;
        if (!ok_)
            return;
        u1_ = UnitVector(BoundVector{foot_, start}).end;
        u2_ = UnitCrossProduct(axis, BoundVector{foot_, start}).end;
        // Chords are passed over only while the candidates lie on the turned circle.
        skippable_ = std::fabs(turnRadius_ - radius_) < 1e-6 * (1.0 + turnRadius_) &&
                     Distance(foot_, centre_) < 1e-6 * (1.0 + turnRadius_);
        rayDir_ = Point3{ray.end.x - ray.origin.x, ray.end.y - ray.origin.y, ray.end.z - ray.origin.z};
        rayLength2_ = rayDir_.x * rayDir_.x + rayDir_.y * rayDir_.y + rayDir_.z * rayDir_.z;
        // The sagitta, twice the loose clamp's overreach x (x * (chord + x) <= 1e-6)
        // and room for rounding.
        const double halfTurn = std::fmin(std::fabs(step) / 2.0, 3.141592653589793);
        const double chord = 2.0 * turnRadius_ * std::sin(halfTurn);
        const double over = chord > 1e-3 ? 1e-6 / chord : 1e-3;
        chordSlack_ = turnRadius_ * (1.0 - std::cos(halfTurn)) + 2.0 * over +
                      1e-5 * (1.0 + turnRadius_);
        // No candidate lies farther from the eye than the centre's distance and the radius.
        const double f = (Distance(ray.origin, centre) + std::fabs(radius)) / divisor_;
        reach_ = width_ * (f > 1.0 ? f : 1.0);
    }

    // Square of the gap between the chord from a to b, clamped, and the ray's
    // point nearest its line: what a candidate's distance is measured as, less
    // the slack. Negative when the chord and the ray are near parallel.
    double ChordGap2(Point3 a, Point3 b) const
    {
        const Point3 v{b.x - a.x, b.y - a.y, b.z - a.z};
        const Point3 w{ray_.origin.x - a.x, ray_.origin.y - a.y, ray_.origin.z - a.z};
        const Point3& u = rayDir_;
        const double aa = rayLength2_;
        const double c = v.x * v.x + v.y * v.y + v.z * v.z;
        const double bb = u.x * v.x + u.y * v.y + u.z * v.z;
        const double d = w.x * u.x + w.y * u.y + w.z * u.z;
        const double e = w.x * v.x + w.y * v.y + w.z * v.z;
        const double den = aa * c - bb * bb;
        if (!(den > 1e-9 * aa * c))
            return -1.0;
        const double inv = 1.0 / den;
        const double s = (e * bb - d * c) * inv;
        double t = (aa * e - bb * d) * inv;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        const Point3 g{w.x + s * u.x - t * v.x, w.y + s * u.y - t * v.y, w.z + s * u.z - t * v.z};
        return g.x * g.x + g.y * g.y + g.z * g.z;
    }

    // The least square gap a chord must exceed to be passed over: its
    // candidate lies within the sagitta of the chord, or a little beyond its
    // ends by the loose clamp, so its distance is no less than the gap less
    // that; then it can neither end the walk nor come nearer than bound.
    double PassOver2(double bound) const
    {
        const double d = std::fmax(bound, reach_) + chordSlack_;
        return d * d;
    }

    bool ok() const { return ok_; }
    bool skippable() const { return skippable_ && rayLength2_ > 0.0; }

    Point3 At(Turn t) const
    {
        const double r = turnRadius_;
        return Point3{foot_.x + r * (u1_.x * t.c + u2_.x * t.s),
                      foot_.y + r * (u1_.y * t.c + u2_.y * t.s),
                      foot_.z + r * (u1_.z * t.c + u2_.z * t.s)};
    }

    // The candidate of the chord from one sample to the next: false when the
    // chord and the ray have no closest points.
    bool Candidate(Point3 from, Point3 to, Point3* candidate, double* dist) const
    {
        Point3 onRay, onChord, end;
        double unused = 0.0;
        if (ClosestPointsOfLines(ray_, BoundVector{from, to}, &onRay, &onChord, &unused) == 0)
            return false;
        if (!ClampToSegment(onChord, from, to, 1, &end))
            onChord = end;
        *candidate = PointAlongVector(BoundVector{centre_, onChord}, radius_);
        *dist = Distance(*candidate, onRay);
        return true;
    }

    // Whether the candidate ends the walk: the curve's width, grown with the
    // distance from the eye, reaches the ray.
    bool Ends(Point3 candidate, double dist) const
    {
        double f = Distance(ray_.origin, candidate) / divisor_;
        if (f < 1.0)
            f = 1.0;
        return width_ * f > dist;
    }

private:
    Point3 centre_;
    double radius_;
    BoundVector ray_;
    double divisor_;
    double width_;
    bool ok_ = false;
    bool skippable_ = false;
    Point3 foot_, u1_, u2_;
    double turnRadius_ = 0.0;
    Point3 rayDir_;
    double rayLength2_ = 0.0;
    double chordSlack_ = 0.0;
    double reach_ = 0.0;
};

}  // namespace

int HitTestChords(Point3 start, Point3 centre, double radius, BoundVector axis, double step,
                  int n, BoundVector ray, int projection, int size, Point3* hitPoint, Point3* out)
{
    const ChordWalk walk(start, centre, radius, axis, step, ray, projection, size);
    if (!walk.ok() || n < 1)
        return 0;  // no axis to turn about: no chord
    if (n > kMaxChords)
        n = kMaxChords;
    // First the samples and how near each chord comes to the ray; the chord
    // that comes nearest gives a first bound and is taken again in its
    // turn. Chords that can neither end the walk nor come nearer than that are
    // passed over.
    Point3 samples[kMaxChords + 1];
    double gap2[kMaxChords + 1];
    samples[0] = start;
    const bool skippable = walk.skippable();
    const Turn one = Turn::Of(step);
    Turn at;
    int nearestChord = 1;
    for (int i = 1; i <= n; ++i) {
        at.Add(one);
        samples[i] = walk.At(at);
        if (skippable) {
            gap2[i] = walk.ChordGap2(samples[i - 1], samples[i]);
            if (gap2[i] < gap2[nearestChord])
                nearestChord = i;
        }
    }
    double passOver = std::numeric_limits<double>::infinity();
    if (skippable) {
        Point3 c;
        double d = 0.0;
        if (walk.Candidate(samples[nearestChord - 1], samples[nearestChord], &c, &d))
            passOver = walk.PassOver2(d);
    }
    bool haveNearest = false;
    double nearestDist = 0.0;
    Point3 nearest;
    for (int i = 1; i <= n; ++i) {
        if (skippable && gap2[i] > passOver)
            continue;
        Point3 candidate;
        double dist = 0.0;
        if (!walk.Candidate(samples[i - 1], samples[i], &candidate, &dist))
            continue;
        if (!haveNearest || dist < nearestDist) {
            haveNearest = true;
            nearestDist = dist;
            nearest = candidate;
            *hitPoint = candidate;
        }
        if (walk.Ends(candidate, dist)) {
            *hitPoint = candidate;
            if (out)
                *out = candidate;
            Point3 clamped;
            return ClampToRay(candidate, ray.origin, ray.end, &clamped);
        }
    }
    if (haveNearest && out)
        *out = nearest;
    return 0;
}

CCircle::CCircle(int code_, KindDefaultStyle row, int count) : CElement(code_, row, count) {}

void CCircle::Compute(CElementList*, int angleMode, double)
{
    ComputeFields(angleMode);
    // An overflowing result is no circle: undefined, so the construction stays savable.
    if (defined && !(PointIsFinite(centre) && PointIsFinite(circlePoint) && std::isfinite(radius) &&
                     PointIsFinite(axis.origin) && PointIsFinite(axis.end)))
        defined = 0;
}

void CCircle::ComputeFields(int angleMode)
{
    switch (code) {
    case 10030: {
        const Point3 p0 = PositionOf(parents[0]);
        defined = CircleThroughPoints(p0, PositionOf(parents[1]), PositionOf(parents[2]), &centre,
                                      &axis, &radius);
        if (defined)
            circlePoint = p0;
        return;
    }
    case 10031: {
        const Point3 p = PositionOf(parents[0]);
        const auto* line = static_cast<const CStraightElement*>(parents[1]);
        const BoundVector a{line->point1, line->point2};
        Point3 foot;
        double dist = 0.0;
        if (!ProjectPointOnLine(p, a, &foot, &dist)) {
            defined = 0;
            return;
        }
        axis = a;
        centre = foot;
        radius = dist;
        circlePoint = p;
        defined = std::fabs(radius) > 1e-6 ? 1 : 0;
        return;
    }
    case 11001:
    case 11002: {
        const auto* sphere = static_cast<const CSphere*>(parents[1]);
        Point3 c, q;
        BoundVector n;
        int r = 0;
        if (code == 11001) {
            const auto* first = static_cast<const CSphere*>(parents[0]);
            r = IntersectSpheres(first->centre, first->surfacePoint, sphere->centre,
                                 sphere->surfacePoint, &c, &q, &n);
        } else {
            const ElementFrame f = parents[0]->GetFrame();
            r = IntersectSpherePlane(f.p0, f.p1, f.p2, sphere->centre, sphere->surfacePoint, &c,
                                     &q, &n);
        }
        defined = r == 1 ? 1 : 0;
        if (defined) {
            centre = c;
            circlePoint = q;
            axis = n;
            radius = Distance(c, q);
        }
        return;
    }
    default:
        break;
    }
    if (IsTransformCode(code)) {
        const int t = (code - 10800) % 10;
        const auto* source = static_cast<const CCircle*>(parents[0]);
        CElement* const* ps = parents.get();
        Point3 c, q, a0, a1;
        defined = MapByImageParents(t, source->centre, ps, angleMode, &c) &&
                          MapByImageParents(t, source->circlePoint, ps, angleMode, &q) &&
                          MapByImageParents(t, source->axis.origin, ps, angleMode, &a0) &&
                          MapByImageParents(t, source->axis.end, ps, angleMode, &a1)
                      ? 1
                      : 0;
        if (defined) {
            centre = c;
            circlePoint = q;
            axis = BoundVector{a0, a1};
            radius = source->radius;
        }
    }
}

void CCircle::Draw(COLORREF colour, int, const RenderTarget*)
{
    DrawCirclePrimitive(centre, radius, axis, colour, style.size, style.shape);
}

void CCircle::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                        const CFont* labelFont, COLORREF labelColour)
{
    Point3 opposite = circlePoint;
    ReflectInPoint(circlePoint, centre, &opposite);
    DrawElementLabel(this, opposite, 0.1, dc, onGLWindow, labelListBase, labelFont, labelColour);
}

int CCircle::HitTest(int, int, BoundVector ray, int projection, Point3* hit)
{
    const double samples = (radius + 1.0) * 25.0;
    const int n = samples < 199.0 ? static_cast<int>(samples) : 199;
    return HitTestChords(circlePoint, centre, radius, MoveVectorTo(axis, centre), kTwoPi / n, n,
                         ray, projection, style.size, &hitPoint, hit);
}

int CCircle::GetParameters(Point3 p, double* u, double*)
{
    *u = TurnAngleOf(circlePoint, centre, MoveVectorTo(axis, centre), p);
    return 1;
}

namespace {

CElement* MakeCircle(int code, KindDefaultStyle row, int count)
{
    return new CCircle(code, row, count);
}

CElement* CloneCircle(const CElement* e) { return new CCircle(static_cast<const CCircle&>(*e)); }

}  // namespace

void RegisterCircleElementClass()
{
    // The record is the base record only: nothing of the class's own to check.
    RegisterElementClass(ElementClass::Circle, MakeCircle, nullptr);
    RegisterCloneFunction(ElementClass::Circle, CloneCircle);
}
