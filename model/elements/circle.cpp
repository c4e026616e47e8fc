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
    Turn Plus(Turn t) const
    {
        Turn r = *this;
        r.Add(t);
        return r;
    }
};

// The chord walk of one circle or arc: sample i is start turned by i * step
// about the axis, as RotatePointAboutAxis turns it.
class ChordWalk {
public:
    ChordWalk(Point3 start, Point3 centre, double radius, BoundVector axis, double step,
              BoundVector ray, int projection, int size)
        : centre_(centre), radius_(radius), step_(step), ray_(ray),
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
        arcStep_ = turnRadius_ * std::fabs(step);
        margin_ = 1e-5 * (1.0 + turnRadius_);
        // No candidate lies farther from the eye than the centre's distance and the radius.
        const double f = (Distance(ray.origin, centre) + std::fabs(radius)) / divisor_;
        reach_ = width_ * (f > 1.0 ? f : 1.0);
    }

    // Distance of a point from the ray's line.
    double LineDistance(Point3 p) const
    {
        if (!(rayLength2_ > 0.0))
            return 0.0;
        const Point3 w{p.x - ray_.origin.x, p.y - ray_.origin.y, p.z - ray_.origin.z};
        const Point3 c{w.y * rayDir_.z - w.z * rayDir_.y, w.z * rayDir_.x - w.x * rayDir_.z,
                       w.x * rayDir_.y - w.y * rayDir_.x};
        return std::sqrt((c.x * c.x + c.y * c.y + c.z * c.z) / rayLength2_);
    }

    // Whether the chord between samples that lie from and to from the ray's
    // line can neither end the walk nor come as near as bound. Its candidate
    // lies on the arc between them, which runs r * step long, so it is no
    // nearer the line than half their sum less half that length.
    bool ChordBeyond(double from, double to, double bound) const
    {
        if (!skippable_ || !(rayLength2_ > 0.0))
            return false;
        const double nearLine = (from + to - arcStep_) / 2.0 - margin_;
        return nearLine > bound && nearLine >= reach_;
    }

    bool ok() const { return ok_; }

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

    // Reach of the arc within `half` steps of a sample, with room for
    // rounding; sine is the sine of half * step / 2.
    double Ball(int half, double sine) const
    {
        const double s = half * std::fabs(step_) / 2.0 < 1.5707963267948966 ? std::fabs(sine) : 1.0;
        return 2.0 * turnRadius_ * s + 1e-5 * (1.0 + turnRadius_);
    }

    // Whether no candidate within `ball` of middle can end the walk or come as
    // near as bound.
    bool Beyond(Point3 middle, double ball, double bound) const
    {
        if (!skippable_)
            return false;
        Point3 foot;
        double d = 0.0;
        if (!ProjectPointOnLine(middle, ray_, &foot, &d))
            return false;
        const double nearLine = d - ball;
        const double f = std::fmax((Distance(ray_.origin, middle) + ball) / divisor_, 1.0);
        return nearLine > bound && nearLine >= width_ * f;
    }

    // A chord near the ray's closest approach to the centre, for a first bound.
    int GuessChord(int n) const
    {
        Point3 f;
        double d = 0.0;
        if (!ProjectPointOnLine(centre_, ray_, &f, &d))
            return 1;
        const Point3 v{f.x - foot_.x, f.y - foot_.y, f.z - foot_.z};
        double angle = std::atan2(v.x * u2_.x + v.y * u2_.y + v.z * u2_.z,
                                  v.x * u1_.x + v.y * u1_.y + v.z * u1_.z);
        if (step_ < 0.0)
            angle = -angle;
        if (angle < 0.0)
            angle += kTwoPi;
        const double i = std::floor(angle / std::fabs(step_)) + 1.0;
        return i >= 1.0 && i <= n ? static_cast<int>(i) : (i < 1.0 ? 1 : n);
    }

private:
    Point3 centre_;
    double radius_;
    double step_;
    BoundVector ray_;
    double divisor_;
    double width_;
    bool ok_ = false;
    bool skippable_ = false;
    Point3 foot_, u1_, u2_;
    double turnRadius_ = 0.0;
    Point3 rayDir_;
    double rayLength2_ = 0.0;
    double arcStep_ = 0.0;
    double margin_ = 0.0;
    double reach_ = 0.0;
};

}  // namespace

int HitTestChords(Point3 start, Point3 centre, double radius, BoundVector axis, double step,
                  int n, BoundVector ray, int projection, int size, Point3* hitPoint, Point3* out)
{
    const ChordWalk walk(start, centre, radius, axis, step, ray, projection, size);
    if (!walk.ok() || n < 1)
        return 0;  // no axis to turn about: no chord
    // Chords are passed over in groups and blocks when none of them can end the
    // walk or come nearer than a candidate already known; the first bound is a
    // chord near the ray, which is taken again in its turn.
    double bound = std::numeric_limits<double>::infinity();
    {
        const int j = walk.GuessChord(n);
        Point3 c;
        double d = 0.0;
        const Turn before = Turn::Of((j - 1) * step);
        const Point3 from = j == 1 ? start : walk.At(before);
        if (walk.Candidate(from, walk.At(before.Plus(Turn::Of(step))), &c, &d))
            bound = d;
    }
    // Turns by 1, 4, 8, 16 and 32 steps, and the sines of half those angles,
    // by doubling half a step.
    constexpr int kGroup = 32, kBlock = 8;
    Turn halves[7];  // 1, 2, 4, ..., 64 half steps
    halves[0] = Turn::Of(step / 2.0);
    for (int k = 1; k < 7; ++k)
        halves[k] = halves[k - 1].Plus(halves[k - 1]);
    const Turn one = halves[1], halfBlock = halves[3], block = halves[4];
    const Turn halfGroup = halves[5], group = halves[6];
    const double blockBall = walk.Ball(kBlock / 2, halves[2].s);
    const double groupBall = walk.Ball(kGroup / 2, halves[4].s);
    bool haveNearest = false;
    double nearestDist = 0.0;
    Point3 nearest;
    Turn at;  // the angle of sample g - 1, a - 1 or i - 1 as the walk goes
    for (int g = 1; g <= n; g += kGroup) {
        if (walk.Beyond(walk.At(at.Plus(halfGroup)), groupBall, bound)) {
            at.Add(group);
            continue;
        }
        const int gEnd = std::min(n, g + kGroup - 1);
        for (int a = g; a <= gEnd; a += kBlock) {
            if (walk.Beyond(walk.At(at.Plus(halfBlock)), blockBall, bound)) {
                at.Add(block);
                continue;
            }
            Point3 previous = a == 1 ? start : walk.At(at);
            double previousLine = walk.LineDistance(previous);
            const int b = std::min(gEnd, a + kBlock - 1);
            for (int i = a; i <= b; ++i) {
                at.Add(one);
                const Point3 sample = walk.At(at);
                const double sampleLine = walk.LineDistance(sample);
                const bool beyond = walk.ChordBeyond(previousLine, sampleLine, bound);
                previousLine = sampleLine;
                if (beyond) {
                    previous = sample;
                    continue;
                }
                Point3 candidate;
                double dist = 0.0;
                const bool have = walk.Candidate(previous, sample, &candidate, &dist);
                previous = sample;
                if (!have)
                    continue;
                if (!haveNearest || dist < nearestDist) {
                    haveNearest = true;
                    nearestDist = dist;
                    nearest = candidate;
                    *hitPoint = candidate;
                    bound = std::min(bound, dist);
                }
                if (walk.Ends(candidate, dist)) {
                    *hitPoint = candidate;
                    if (out)
                        *out = candidate;
                    Point3 clamped;
                    return ClampToRay(candidate, ray.origin, ray.end, &clamped);
                }
            }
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
