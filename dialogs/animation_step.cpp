/*
 * Moves free numbers and points on curves by themselves over time, through the animation table of
 * an element list. ForEachMove is the single walk over that table: it works out an entry's next
 * value and direction on a copy and hands them to a callback, which either notes that something
 * would change or writes the result back. MovePoint and MoveNumber scale speed and time to the
 * host or the range, and Bounce and Wrap keep the value inside its bounds. The list is recomputed
 * once, after the whole walk.
 */
#include "dialogs/animation_step.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/straight.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFreeNumber = 10550;
constexpr int kPointOnObject = 11500;

// Relies on the kinds from kKindPlane to kKindCone being consecutive: a kind inserted between them
// counts as surface-like too.
bool SurfaceLike(int kind) { return (kind >= kKindPlane && kind <= kKindCone) || kind == kKindSurface; }

double Distance(Point3 a, Point3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// A usable length of a host: positive and finite.
bool Usable(double length) { return std::isfinite(length) && length > 0.0; }

// One entry's next state: the moved value (a number's value or a point's
// parameter) and the direction.
struct EntryMove {
    double value = 0.0;
    // With a positive speed, 0 runs towards the lower bound and any other value towards the upper
    // one.
    std::int32_t direction = 1;
};

// t moved by delta within [lo, hi]; at a bound the direction flips. Nothing
// moves when the result would not be finite.
void Bounce(EntryMove& m, double delta, double lo, double hi)
{
    // What goes past a bound is dropped, not reflected: 0.9 moved by 0.3 within 0 to 1 gives 1.0
    // and direction 0, and the way back begins with the next step.
    const double moved = m.value + delta;
    if (!std::isfinite(moved) || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    m.value = moved;
    if (m.value > hi) {
        m.value = hi;
        m.direction = m.direction == 0 ? 1 : 0;
    } else if (m.value < lo) {
        m.value = lo;
        m.direction = m.direction == 0 ? 1 : 0;
    }
}

// t moved by delta on a closed curve of period [0, top]: past the top it
// starts again at 0, below 0 at the top.
void Wrap(EntryMove& m, double delta, double top)
{
    // The overshoot is dropped here too: with a top of 1, 0.95 moved by 0.1 lands on 0, not on
    // 0.05. The direction stays as it is.
    const double moved = m.value + delta;
    if (!std::isfinite(moved))
        return;
    m.value = moved;
    if (m.value > top)
        m.value = 0.0;
    else if (m.value < 0.0)
        m.value = top;
}

// Twice the polyline through the conic's points at 1/98 .. 48/98, at most 19.
double ConicLength(const CConic& conic)
{
    // The samples stop just short of parameter 0.5, and doubling their sum stands for the whole
    // curve. The cap keeps a very long conic from slowing the point without limit: the step is at
    // least su / 19.
    double length = 0.0;
    Point3 last;
    bool haveLast = false;
    for (int k = 1; k <= 48; ++k) {
        Point3 p;
        if (!conic.PointAt(k / 98.0, &p)) {
            // A parameter without a point breaks the polyline, so that the jump across the gap is
            // not counted as length.
            haveLast = false;
            continue;
        }
        if (haveLast)
            length += Distance(last, p);
        last = p;
        haveLast = true;
    }
    return std::min(2.0 * length, 19.0);
}

void MovePoint(const CPointOnObject& point, EntryMove& m, double su)
{
    // su is signed speed times time, as a length. Dividing it by the host's length gives the
    // parameter step, so a point keeps its pace on short and long segments: with length 4, an su
    // of 2 adds 0.5.
    const CElement* host = point.parentCount > 0 ? point.parents[0] : nullptr;
    if (host == nullptr || !host->defined || !std::isfinite(m.value))
        return;
    switch (host->kind) {
    case kKindVector:
    case kKindSegment:
    case kKindLine:
    case kKindRay: {
        const auto* s = dynamic_cast<const CStraightElement*>(host);
        if (s == nullptr)
            return;
        const double L = Distance(s->point1, s->point2);
        if (!Usable(L))
            return;
        // A ray and a line are bounded 99 length units out, expressed in the parameter: with the
        // two points 2 apart, a ray runs from 0 to 49.5 and a line from -49.5 to 49.5.
        double lo = 0.0, hi = 1.0;
        if (host->kind == kKindRay)
            hi = 99.0 / L;
        else if (host->kind == kKindLine)
            lo = -99.0 / L, hi = 99.0 / L;
        Bounce(m, su / L, lo, hi);
        return;
    }
    case kKindCircle: {
        const auto* c = dynamic_cast<const CCircle*>(host);
        if (c == nullptr)
            return;
        const double L = 2.0 * kPi * c->radius;
        if (!Usable(L))
            return;
        // The parameter is an angle here, so the step comes down to su / radius: radius 2 and an
        // su of 1 turn the point by 0.5 radians.
        Wrap(m, su * 2.0 * kPi / L, 2.0 * kPi);
        return;
    }
    case kKindArc: {
        const auto* a = dynamic_cast<const CArc*>(host);
        if (a == nullptr)
            return;
        double L = 0.0;
        if (a->arcShape == kArcTrue)
            L = a->radius * a->sweepAngle;
        else if ((a->arcShape & 1) != 0)
            L = Distance(a->firstPoint, a->lastPoint);
        else
            return;
        if (!Usable(L))
            return;
        Bounce(m, su / L, 0.0, 1.0);
        return;
    }
    case kKindConic: {
        const auto* c = dynamic_cast<const CConic*>(host);
        if (c == nullptr)
            return;
        const double L = ConicLength(*c);
        if (!Usable(L))
            return;
        Wrap(m, su / L, 1.0);
        return;
    }
    default:
        return;
    }
}

void MoveNumber(const CFreeNumber& number, EntryMove& m, double su)
{
    // The two limits may be stored in either order. Equal limits leave no range, and the number
    // then stays where it is.
    const double lo = std::min(number.minimum, number.maximum);
    const double hi = std::max(number.minimum, number.maximum);
    const double range = hi - lo;
    if (!Usable(range) || !std::isfinite(m.value))
        return;
    // The step is a share of the range, not an absolute amount: for 0 to 10 at speed 10, 5000 ms
    // give 10 * 0.05 * 10 = 5, half the range.
    Bounce(m, su * 0.05 * range, lo, hi);
}

// Calls change(value, entry, move) for every entry of the table that the
// elapsed time moves (its value or its direction), in table order.
template <class Change>
void ForEachMove(CElementList& list, double elapsedMs, Change change)
{
    const double e = std::isfinite(elapsedMs) && elapsedMs > 0.0 ? elapsedMs : 0.0;
    const double u = e / 5000.0;
    // The first empty slot ends the walk, so the table has to be filled from the front without
    // gaps.
    for (int i = 0; i < kAnimationSlots && list.animations[i].element != nullptr; ++i) {
        AnimationEntry& entry = list.animations[i];
        CElement* element = entry.element;
        if (!element->defined)
            continue;
        const double s = entry.direction == 0 ? -double(entry.speed) : double(entry.speed);
        double* value = nullptr;
        EntryMove m;
        m.direction = entry.direction;
        if (element->code == kFreeNumber) {
            if (auto* n = dynamic_cast<CFreeNumber*>(element)) {
                value = &n->value;
                m.value = *value;
                MoveNumber(*n, m, s * u);
            }
        } else if (element->code == kPointOnObject) {
            if (auto* p = dynamic_cast<CPointOnObject*>(element)) {
                value = &p->parameterU;
                m.value = *value;
                MovePoint(*p, m, s * u);
            }
        }
        // A changed direction alone counts as a move: a value already on its bound is clamped back
        // to the same number but still turns round.
        if (value != nullptr && (m.value != *value || m.direction != entry.direction))
            change(*value, entry, m);
    }
}

}  // namespace

bool IsAnimatableElement(const CElement* e)
{
    if (e == nullptr)
        return false;
    if (e->code == kFreeNumber)
        return true;
    if (e->code != kPointOnObject || e->parentCount < 1)
        return false;
    const CElement* host = e->parents[0];
    return host != nullptr && !SurfaceLike(host->kind);
}

bool AnimationMoves(CElementList& list, double elapsedMs)
{
    bool moves = false;
    // A dry run over the same walk as the real step, so the two cannot disagree about what moves.
    ForEachMove(list, elapsedMs, [&moves](double&, AnimationEntry&, const EntryMove&) { moves = true; });
    return moves;
}

bool AdvanceAnimations(CElementList& list, double elapsedMs, int angleMode, double unitScale)
{
    if (list.animations[0].element == nullptr)
        return false;
    ForEachMove(list, elapsedMs, [](double& value, AnimationEntry& entry, const EntryMove& m) {
        value = m.value;
        entry.direction = m.direction;
    });
    // Runs even when no entry moved, for instance with 0 ms elapsed; an empty table is the case
    // that skips it.
    list.RecomputeAll(angleMode, unitScale, 0, nullptr, nullptr);
    return true;
}

bool AdvanceAnimations(CConstructionDoc& construction, double elapsedMs)
{
    if (construction.elements == nullptr)
        return false;
    return AdvanceAnimations(*construction.elements, elapsedMs, construction.angleMode, construction.unitScale);
}
