/*
 * Samples a construction: the driver in parents[1] steps through its range, and the state of the
 * traced element in parents[0] is recorded at each step. Compute takes the driver values from
 * BuildSchedule, recomputes the marked descendants of the driver for each one, stores the outcome
 * with RecordSample and finally puts the driver back. Draw and HitTest work from the stored
 * samples, so SetQuality must have sized the buffers and Compute filled them first. A surface
 * swept by a curve nests this, since the traced curve is itself a locus with its own Compute. Save
 * writes the quality but no samples.
 */
#include "model/elements/locus.h"

#include "kernel/clamps.h"
#include "kernel/checked_math.h"
#include "kernel/helpers.h"
#include "kernel/intersections.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/registry.h"
#include "model/elements/straight.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"
#include "render/solids.h"
#include "render/styles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// Each halving cuts the bracket in two, so 32 of them shrink a driver step of 0.001 to about
// 2.3e-13.
constexpr int kBisections = 32;

int BaseCount(int code)
{
    if (code == 11700)
        return 1000;
    if (code == 11807)
        return 52;
    return 200;
}

bool IsCurveCode(int code) { return code == 11700; }

// The traced element is of the kind the code sweeps; any other would be
// recorded into buffers this code does not have.
bool TracedFits(int code, const CElement* traced)
{
    if (traced == nullptr)
        return false;
    switch (code) {
    case 11700: return traced->kind == kKindPoint;
    case 11800: return traced->kind == kKindCircle;
    case 11802: return traced->kind == kKindArc;
    case 11805: return traced->kind == kKindSegment || traced->kind == kKindVector;
    // Compute and RecordSample cast this element to CLocus and read pointA of its samples, so only
    // the path of a point will do here.
    case 11807: return traced->kind == kKindCurve && traced->code == 11700;
    default: return false;
    }
}
bool HasRings(int code) { return code == 11800 || code == 11802; }

}  // namespace

// Dividing before multiplying by 4 keeps the count a multiple of 4, which the conic branch of
// BuildSchedule needs to fill its four quarters completely. At quality 0 a base of 1000 gives 83
// and then 332, and a base of 52 gives 4 and then 16. Quality 2, like any value without a case,
// returns the base itself.
int LocusSampleCount(int code, int quality)
{
    const int base = BaseCount(code);
    const bool curve = IsCurveCode(code);
    switch (quality) {
    case 0: return base / 12 * 4;
    case 1: return base / 8 * 4;
    case 3: return curve ? base * 4 : base * 2;
    case 4: return curve ? base * 16 : base * 4;
    default: return base;
    }
}

// Without allocate the sample count stays 0, and until SetQuality is called Draw and HitTest
// return at once and BuildSchedule refuses to run.
CLocus::CLocus(int code_, KindDefaultStyle row, int allocate, int quality_)
    : CElement(code_, row, 2), quality(quality_)
{
    if (allocate)
        SetQuality(quality_, 0);
}

// The buffers are sized afresh rather than copied, because meshRows_ and meshFlagRows_ hold
// pointers into the object's own vectors. The schedule is left zeroed, as Compute rebuilds it
// before use.
CLocus::CLocus(const CLocus& source) : CElement(source)
{
    SetQuality(source.quality, 0);
    // A curve caught in the middle of a surface's nested sampling keeps the
    // count it had; copy only what both hold.
    const std::size_t n = std::min(samples.size(), source.samples.size());
    std::copy(source.samples.begin(), source.samples.begin() + static_cast<std::ptrdiff_t>(n),
              samples.begin());
    // Rings and cells are indexed through the sample count, so they are taken over only when both
    // objects have the same size; otherwise they stay blank until the next Compute.
    if (rings.size() == source.rings.size())
        rings = source.rings;
    if (cells.size() == source.cells.size())
        cells = source.cells;
}

CLocus::~CLocus() { SetQuality(-1, 0); }

// Old contents are dropped even when the size does not change, so every sample starts undefined
// and a Compute has to follow before anything can be drawn. A count above 0 leaves the stored
// quality alone, which lets a surface resize its traced curve for a while without losing the
// user's setting.
void CLocus::SetQuality(int quality_, int count)
{
    samples = {};
    rings = {};
    cells = {};
    schedule = {};
    drawPoints_ = {};
    drawSegments_ = {};
    drawFlags_ = {};
    meshPoints_ = {};
    meshFlags_ = {};
    meshRows_ = {};
    meshFlagRows_ = {};
    if (count > 0) {
        sampleCount = count;
    } else if (quality_ == -1) {
        sampleCount = 0;
        return;
    } else {
        quality = quality_;
        sampleCount = LocusSampleCount(code, quality_);
    }
    const auto n = static_cast<std::size_t>(sampleCount);
    samples.resize(n);
    schedule.resize(n);
    // A swept curve needs a grid of n rows by 3n columns: 52 rows give 156 columns and 8112 cells.
    // The other codes need one entry per sample, plus rings for circles and arcs.
    if (code == 11807) {
        cells.resize(n * 3 * n);
        meshPoints_.resize(n * 3 * n);
        meshFlags_.resize(n * 3 * n);
        meshRows_.resize(n);
        meshFlagRows_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // These point into meshPoints_ and meshFlags_, so they must be set after the resize
            // and again whenever those vectors are replaced.
            meshRows_[i] = &meshPoints_[i * 3 * n];
            meshFlagRows_[i] = &meshFlags_[i * 3 * n];
        }
    } else {
        drawPoints_.resize(n);
        drawSegments_.resize(n);
        drawFlags_.resize(n);
        if (HasRings(code))
            rings.resize(n * kRingPoints);
    }
}

// ---- Sampling

bool CLocus::BuildSchedule()
{
    const int n = sampleCount;
    CElement* driver = parents[1];
    // The even spacing divides by n - 1, so a single sample cannot be scheduled.
    if (n < 2 || driver == nullptr)
        return false;
    auto even = [&](double from, double to) {
        for (int i = 0; i < n; ++i)
            schedule[i] = from + i * (to - from) / (n - 1);
    };
    if (driver->code == 10550) {
        const auto* number = static_cast<const CFreeNumber*>(driver);
        even(number->minimum, number->maximum);
        return true;
    }
    // Only a free number (10550) or a point on an object (11500) is accepted; SetDriver and
    // DriverValue rely on this when they cast every driver that is not 10550 to CPointOnObject.
    if (driver->code != 11500 || driver->parents[0] == nullptr)
        return false;
    CElement* host = driver->parents[0];
    switch (host->kind) {
    case kKindVector:
    case kKindSegment:
    case kKindArc:
        even(0.0, 1.0);
        return true;
    case kKindLine:
    case kKindRay: {
        const double length = VectorLength(static_cast<CStraightElement*>(host)->boundVector);
        // The parameter range shrinks as the bound vector grows: a vector of length 3 gives l =
        // 33, so a line runs from -33 to 33 and a ray from 0 to 33.
        const double l = CheckedResult(99.0 / length);
        if (host->kind == kKindLine)
            even(-l, l);
        else
            even(0.0, l);
        return true;
    }
    case kKindCircle:
        even(0.0, kTwoPi);
        return true;
    case kKindConic: {
        const int cls = static_cast<CConic*>(host)->conicClass;
        // Conics other than ellipses and hyperbolas take evenly spaced parameters from 0 to 1.
        if (cls != kConicEllipse && cls != kConicHyperbola) {
            even(0.0, 1.0);
            return true;
        }
        const int q = n / 4;
        // For a hyperbola the shift keeps the samples off the exact parameters 0, 0.5 and 1; the
        // first one becomes 1e-8.
        const double offset = cls == kConicHyperbola ? 1e-8 : 0.0;
        const double d = static_cast<double>(q - 1) * (q - 1);
        // Quadratic steps crowd the samples near 0 and 0.5, and the second half mirrors this
        // towards 1. With n = 16, q is 4 and d is 9, so an ellipse gets 0, 0.028, 0.111, 0.25 and
        // then, filled from the far end, 0.25, 0.389, 0.472, 0.5. When q is 1, d is 0 and the test
        // avoids dividing by it.
        for (int i = 0; i < q; ++i) {
            const double t = (d > 0.0 ? 0.25 * i * i / d : 0.0) + offset;
            schedule[i] = t;
            schedule[2 * q - 1 - i] = 0.5 - t;
        }
        for (int i = 0; i < q; ++i) {
            schedule[2 * q + i] = (0.5 - schedule[2 * q - 1 - i]) + 0.5;
            schedule[n - 1 - i] = 1.0 - schedule[i];
        }
        return true;
    }
    default:
        return false;
    }
}

void CLocus::SetDriver(double t)
{
    CElement* driver = parents[1];
    if (driver->code == 10550)
        static_cast<CFreeNumber*>(driver)->value = t;
    else
        static_cast<CPointOnObject*>(driver)->parameterU = t;
}

double CLocus::DriverValue() const
{
    const CElement* driver = parents[1];
    if (driver->code == 10550)
        return static_cast<const CFreeNumber*>(driver)->value;
    return static_cast<const CPointOnObject*>(driver)->parameterU;
}

// An undefined position leaves the old pointA in place, so readers have to check the flag before
// they use the point.
void CLocus::StorePoint(int i)
{
    samples[i].defined = parents[0]->defined;
    if (samples[i].defined)
        samples[i].pointA = PositionOf(parents[0]);
}

// Makes ring i start and turn like the ring before it, so that points with equal index lie
// opposite each other and the surface between them does not twist. With previous at -1 there is
// nothing to match, and the circle's own point and axis are used as they are.
void CLocus::AlignRing(int i, int previous, BoundVector* referenceAxis)
{
    LocusSample& s = samples[i];
    Point3 start = s.pointB;
    if (previous >= 0) {
        Point3 near = start;
        double dist = 0.0;
        ClosestPointOnCircle(Ring(previous)[0], s.pointA, s.pointB, s.circleAxis, &dist, &near);
        start = MatchCirclePointOrAntipode(Ring(previous)[0], samples[previous].pointA, near,
                                           s.pointA);
    }
    BoundVector a = s.circleAxis;
    if (previous >= 0) {
        // Rounding can push the product of two unit vectors slightly past 1 or -1, outside the
        // domain of the arc cosine, hence the clamp.
        const double c = DotProduct(UnitVector(a), UnitVector(*referenceAxis));
        // An axis more than a right angle away from the reference would make the ring run the
        // other way round, so it is mirrored about its origin with its length kept. For an axis
        // from 0 to z = -2 against a reference pointing up, the angle is pi and the new end is z =
        // 2.
        if (CheckedAcos(c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c)) > kPi / 2.0) {
            const double len = VectorLength(a);
            const BoundVector u = UnitVector(a);
            a.end = Point3{a.origin.x - len * (u.end.x - u.origin.x),
                           a.origin.y - len * (u.end.y - u.origin.y),
                           a.origin.z - len * (u.end.z - u.origin.z)};
        }
    }
    Point3* ring = Ring(i);
    // The polygon has 50 corners, and slot 50 repeats corner 0 to close the ring.
    RegularPolygonVertices(kRingPoints - 1, s.pointA, start, a, ring);
    ring[kRingPoints - 1] = ring[0];
    *referenceAxis = a;
}

// Compute calls this only while the traced element is defined. Which fields of the sample are
// filled depends on the kind of the element, and Draw and HitTest read them back by the same kind.
void CLocus::RecordSample(int i, CElementList* list, int angleMode, double unitScale)
{
    CElement* traced = parents[0];
    LocusSample& s = samples[i];
    switch (traced->kind) {
    case kKindPoint:
        s.pointA = PositionOf(traced);
        break;
    case kKindVector:
    case kKindSegment: {
        const auto* st = static_cast<const CStraightElement*>(traced);
        s.pointA = st->point1;
        s.pointB = st->point2;
        break;
    }
    case kKindCircle: {
        const auto* c = static_cast<const CCircle*>(traced);
        s.pointA = c->centre;
        s.pointB = c->circlePoint;
        s.circleAxis = c->axis;
        break;
    }
    case kKindArc: {
        const auto* a = static_cast<const CArc*>(traced);
        s.pointA = a->firstPoint;
        s.pointB = a->middlePoint;
        s.pointC = a->lastPoint;
        s.arcShape = a->arcShape;
        Point3* ring = Ring(i);
        if (a->arcShape == kArcTrue) {
            // The 51 ring points span 50 equal steps, so j = 0 is the start of the arc and j = 50
            // lies at the full sweep angle. Other shapes than these two write no ring, which is
            // why Draw and HitTest mask them by arcShape.
            const BoundVector axis = MoveVectorTo(a->axis, a->centre);
            for (int j = 0; j < kRingPoints; ++j) {
                ring[j] = a->startPoint;
                RotatePointAboutAxis(axis, a->startPoint, j * a->sweepAngle / 50.0, &ring[j]);
            }
        } else if (a->arcShape == kArcDegenerate) {
            for (int j = 0; j < kRingPoints; ++j)
                ring[j] = a->startPoint;
        }
        break;
    }
    case kKindCurve: {
        auto* curve = static_cast<CLocus*>(traced);
        // The curve's own Compute marks the descendants of its own driver in the same list. The
        // marks of the surface are therefore collected first and put back after the clearing, or
        // the next step of the outer loop would recompute the wrong elements.
        const int kept = list->CountMarked();
        if (keptMarks_.size() < static_cast<std::size_t>(kept) + 1)
            keptMarks_.resize(static_cast<std::size_t>(kept) + 1);
        list->CollectMarked(keptMarks_.data());
        curve->Compute(list, angleMode, unitScale);
        list->ClearMarks();
        for (int k = 0; k < kept; ++k)
            keptMarks_[k]->mark = 1;
        GridCell* row = CellRow(i);
        const int columns = 3 * sampleCount;
        for (int j = 0; j < columns && j < curve->sampleCount; ++j)
            row[j] = GridCell{curve->samples[j].pointA, curve->samples[j].defined};
        break;
    }
    default:
        break;
    }
}

void CLocus::Compute(CElementList* list, int angleMode, double unitScale)
{
    defined = 1;
    CElement* traced = parents[0];
    if (!TracedFits(code, traced) || !BuildSchedule()) {
        defined = 0;
        return;
    }
    const bool curveTrace = code == 11807;
    // Sampling moves the real driver of the construction, so its value is kept here and set again
    // once all samples are taken.
    const double remembered = DriverValue();
    list->MarkDescendants(parents[1], 1);
    auto* curve = curveTrace ? static_cast<CLocus*>(traced) : nullptr;
    const int curveCount = curve ? curve->sampleCount : 0;
    if (curve) {
        // The traced curve gets one sample per column of the grid, for example 156 for 52 rows. A
        // count above 0 does not touch its quality.
        curve->SetQuality(0, 3 * sampleCount);
        // Its driver may have been marked for this surface only.
        if (keptMarks_.size() < static_cast<std::size_t>(list->Count()) + 1)
            keptMarks_.resize(static_cast<std::size_t>(list->Count()) + 1);
    }
    const int n = sampleCount;
    const bool circle = traced->kind == kKindCircle;
    int previous = -1;
    BoundVector referenceAxis;
    for (int i = 0; i < n; ++i) {
        SetDriver(schedule[i]);
        list->RecomputeMarked(angleMode, unitScale);
        LocusSample& s = samples[i];
        s.parameter = schedule[i];
        s.defined = traced->defined;
        if (!s.defined) {
            // A gap breaks the chain of rings, so the next defined circle starts with its own
            // point instead of being matched to one from before the gap.
            if (circle)
                previous = -1;
            // The row may still hold cells from an earlier Compute, so its flags are cleared for
            // the whole width.
            if (curve) {
                GridCell* row = CellRow(i);
                for (int j = 0; j < 3 * n; ++j)
                    row[j].defined = 0;
            }
            continue;
        }
        RecordSample(i, list, angleMode, unitScale);
        if (circle) {
            AlignRing(i, previous, &referenceAxis);
            previous = i;
        }
    }
    // Only the path of a point has its ends refined. This must happen while the driver's
    // descendants are still marked and before the driver is restored, because the bisection moves
    // the driver again.
    if (traced->kind == kKindPoint)
        RefineBorders(list, angleMode, unitScale);
    SetDriver(remembered);
    list->RecomputeMarked(angleMode, unitScale);
    if (curve) {
        // Resizing empties the curve's samples, so it is computed once more, now with the driver
        // at its restored value.
        curve->SetQuality(0, curveCount);
        curve->Compute(list, angleMode, unitScale);
    }
}

// Moves undefined samples next to a defined one onto the border, so the path reaches the point
// where it ends. If samples 4 to 6 of 10 are undefined, sample 4 takes the left border, the scan
// jumps to 7, and sample 6 takes the right border, while 5 stays undefined.
void CLocus::RefineBorders(CElementList* list, int angleMode, double unitScale)
{
    const int n = sampleCount;
    // The flag is carried in a variable because the bisection overwrites the flag of the sample it
    // refines.
    int previousDefined = samples[0].defined;
    for (int i = 1; i < n; ++i) {
        const int current = samples[i].defined;
        if (previousDefined && !current) {
            BisectBorder(i - 1, i, list, angleMode, unitScale);
            int j = i + 1;
            while (j < n && !samples[j].defined)
                ++j;
            // The last undefined sample of the run, as it stood before refinement.
            i = j - 1;
            previousDefined = 0;
            continue;
        }
        if (!previousDefined && current)
            BisectBorder(i, i - 1, list, angleMode, unitScale);
        previousDefined = current;
    }
}

// Keeps a on a driver value where the point is defined and lets b close in from the undefined
// sample. Sample u is overwritten on the way; sample d is only read.
void CLocus::BisectBorder(int d, int u, CElementList* list, int angleMode, double unitScale)
{
    double a = samples[d].parameter;
    double b = samples[u].parameter;
    for (int k = 0; k < kBisections; ++k) {
        const double m = (a + b) / 2.0;
        SetDriver(m);
        list->RecomputeMarked(angleMode, unitScale);
        StorePoint(u);
        samples[u].parameter = m;
        if (!samples[u].defined)
            b = m;
        else
            a = m;
    }
    // The last midpoint may have been undefined, so the point is taken once more at a, which is
    // known to be defined.
    SetDriver(a);
    list->RecomputeMarked(angleMode, unitScale);
    StorePoint(u);
    samples[u].parameter = a;
}

// ---- Drawing and picking

void CLocus::Draw(COLORREF colour, int projection, const RenderTarget*)
{
    const int n = sampleCount;
    if (n == 0 || !TracedFits(code, parents[0]))
        return;
    // A selected locus is drawn without its gradient, in the plain colour passed in.
    const int gradient = selected ? 0 : style.gradientMode;
    const COLORREF g1 = style.gradientColour1, g2 = style.gradientColour2;
    switch (parents[0]->kind) {
    case kKindPoint:
        for (int i = 0; i < n; ++i) {
            drawPoints_[i] = samples[i].pointA;
            drawFlags_[i] = samples[i].defined;
        }
        DrawCurvePolyline(n, drawPoints_.data(), drawFlags_.data(), colour, gradient, g1, g2,
                          style.size, style.shape, projection);
        break;
    case kKindVector:
    case kKindSegment:
        for (int i = 0; i < n; ++i) {
            drawSegments_[i] = BoundVector{samples[i].pointA, samples[i].pointB};
            drawFlags_[i] = samples[i].defined;
        }
        DrawSegmentSweep(n, drawSegments_.data(), drawFlags_.data(), colour, gradient, g1, g2,
                         style.shape, projection);
        break;
    case kKindCircle:
        for (int i = 0; i < n; ++i) {
            drawPoints_[i] = samples[i].pointA;
            drawFlags_[i] = samples[i].defined;
        }
        DrawCurveSweep(n, rings.data(), drawPoints_.data(), drawFlags_.data(), colour, gradient,
                       g1, g2, style.shape, projection, 0, BoundVector{}, nullptr);
        break;
    case kKindArc:
        // Arc shapes for which RecordSample wrote no ring are switched off here, since their ring
        // slots hold nothing that belongs to this sample.
        for (int i = 0; i < n; ++i)
            drawFlags_[i] = (samples[i].arcShape == kArcTrue || samples[i].arcShape == kArcDegenerate)
                                ? samples[i].defined
                                : 0;
        DrawArcSweep(n, rings.data(), drawFlags_.data(), colour, gradient, g1, g2, style.shape,
                     projection, 0, BoundVector{}, nullptr);
        break;
    case kKindCurve: {
        const std::size_t cells3 = static_cast<std::size_t>(n) * 3 * n;
        for (std::size_t k = 0; k < cells3; ++k) {
            meshPoints_[k] = cells[k].point;
            meshFlags_[k] = cells[k].defined;
        }
        DrawSurfaceMesh(n, 3 * n, meshRows_.data(), meshFlagRows_.data(), colour, gradient, g1,
                        g2, style.shape, projection);
        break;
    }
    default:
        break;
    }
}

namespace {

// Widens the pick tolerance with distance from the ray's origin, but never below its plain size.
// With a divisor of 300, a point 600 away gives 2 and one 100 away gives 1; in projection 0 the
// divisor is 2, so 600 gives 300.
double PickFactor(Point3 p, BoundVector ray, int projection, double parallelDivisor)
{
    const double f = Distance(ray.origin, p) / (projection == 0 ? 2.0 : parallelDivisor);
    return f < 1.0 ? 1.0 : f;
}

}  // namespace

int CLocus::HitTest(int, int, BoundVector ray, int projection, Point3* hit)
{
    const int n = sampleCount;
    if (n == 0 || !TracedFits(code, parents[0]))
        return 0;
    // The point is also stored for candidates that fail the distance test afterwards, so the
    // return value alone tells whether something was hit.
    auto found = [&](Point3 p) {
        hitPoint = p;
        if (hit)
            *hit = p;
    };
    switch (parents[0]->kind) {
    case kKindPoint: {
        int last = -1;
        // Every fourth sample is tested to keep picking quick, and chords of 19 units or more are
        // passed over.
        for (int i = 0; i < n; i += 4) {
            if (!samples[i].defined) {
                last = -1;
                continue;
            }
            if (last >= 0) {
                const Point3 a = samples[last].pointA, b = samples[i].pointA;
                Point3 onRay, c;
                double d = 0.0;
                if (VectorLength(BoundVector{a, b}) < 19.0 &&
                    ClosestPointsOfLines(ray, BoundVector{a, b}, &onRay, &c, &d) != 0) {
                    found(c);
                    Point3 end;
                    if (ClampToRay(c, ray.origin, ray.end, &end) && ClampToSegment(c, a, b, 1, &end) &&
                        LineWidthForStyle(style.size, 0) * PickFactor(c, ray, projection, 300.0) > d)
                        return 1;
                }
            }
            last = i;
        }
        return 0;
    }
    case kKindVector:
    case kKindSegment: {
        int last = -1;
        for (int i = 0; i < n; i += 4) {
            if (!samples[i].defined) {
                last = -1;
                continue;
            }
            if (last >= 0 && Distance(samples[last].pointA, samples[i].pointA) < 19.0) {
                const Point3 a1 = samples[last].pointA, b1 = samples[last].pointB;
                const Point3 a2 = samples[i].pointA, b2 = samples[i].pointB;
                // The strip between two positions of the segment is split along the diagonal from
                // b1 to a2, and the first triangle that contains the ray's point wins.
                const Point3 triangles[2][3] = {{a1, b1, a2}, {b2, a2, b1}};
                for (const auto& t : triangles) {
                    Point3 p;
                    if (IntersectLinePlane(ray, t[0], t[1], t[2], &p) == 1 &&
                        PointInPolygon(p, 3, t, t[0], t[1], t[2])) {
                        found(p);
                        return 1;
                    }
                }
            }
            last = i;
        }
        return 0;
    }
    case kKindCircle:
    case kKindArc: {
        for (int i = 0; i < n; ++i)
            drawFlags_[i] = parents[0]->kind == kKindCircle ||
                                    samples[i].arcShape == kArcTrue ||
                                    samples[i].arcShape == kArcDegenerate
                                ? samples[i].defined
                                : 0;
        Point3 p;
        // Picking runs the same sweep routines as Draw, with the pick argument set to 1 and the
        // ray supplied, so it tests the surface built from the same rings. The flags buffer can be
        // shared because Draw fills it again before each use.
        const int r = parents[0]->kind == kKindCircle
                          ? DrawCurveSweep(n, rings.data(), nullptr, drawFlags_.data(), 0, 0, 0, 0,
                                           style.shape, projection, 1, ray, &p)
                          : DrawArcSweep(n, rings.data(), drawFlags_.data(), 0, 0, 0, 0,
                                         style.shape, projection, 1, ray, &p);
        if (r)
            found(p);
        return r;
    }
    case kKindCurve: {
        const int columns = 3 * n;
        const double radius = PointSizeForStyle(4, 0);
        // Every third row and column is tested: a grid of 52 by 156 leaves 18 by 52 nodes, each
        // treated as a small disc around its point.
        for (int i = 0; i < n; i += 3) {
            const GridCell* row = CellRow(i);
            for (int j = 0; j < columns; j += 3) {
                if (!row[j].defined)
                    continue;
                Point3 foot;
                double d = 0.0;
                if (!ProjectPointOnLine(row[j].point, ray, &foot, &d))
                    continue;
                found(row[j].point);
                if (radius * PickFactor(row[j].point, ray, projection, 200.0) > d)
                    return 1;
            }
        }
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Files

int CLocus::Save(BinaryWriter& file)
{
    SaveBase(file);
    file.writeI32(quality);
    return 1;
}

int CLocus::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    std::int32_t q = 0;
    if (!file.readI32(q))
        return 0;
    // The number is read even for files before version 6, so the reader moves past it, but the
    // standard quality 2 replaces it.
    if (VersionMajor(fileVersion) < 6)
        q = 2;
    // A quality the program never writes would size the buffers wrongly.
    if (q < 0 || q > 4)
        return 0;
    // This gives the locus its buffers, which MakeLocus did not allocate; their samples are
    // undefined until the first Compute.
    SetQuality(q, 0);
    return 1;
}

namespace {

CElement* MakeLocus(int code, KindDefaultStyle row, int) { return new CLocus(code, row, 0, 2); }

CElement* CloneLocus(const CElement* e) { return new CLocus(static_cast<const CLocus&>(*e)); }

bool CheckLocus(const CElement* e)
{
    const auto* l = static_cast<const CLocus*>(e);
    // An object fresh from MakeLocus has no samples, so a positive count shows that SetQuality has
    // run.
    return l->quality >= 0 && l->quality <= 4 && l->sampleCount > 0;
}

}  // namespace

void RegisterLocusClass()
{
    RegisterElementClass(ElementClass::Locus, MakeLocus, CheckLocus);
    RegisterCloneFunction(ElementClass::Locus, CloneLocus);
}
