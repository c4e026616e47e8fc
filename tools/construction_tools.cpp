// The steps of the tools that build points, straight elements, circles, arcs,
// conics, planes, polygons, regular polygons and polyhedra, spheres,
// cylinders, cones, loci and the derived points, lines, planes and vectors.
#include "tools/tool_click.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/locus.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/point_surface.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "view/app_state.h"
#include "view/tool_rules.h"

#include <initializer_list>

namespace {

constexpr int kLocusQuality = 2;  // the middle of the five sampling levels
constexpr int kCodeFreeNumber = 10550;
constexpr int kCodePointOnObject = 11500;

bool IsKind(const CElement* e, std::initializer_list<int> kinds)
{
    if (e == nullptr)
        return false;
    for (int k : kinds)
        if (e->kind == k)
            return true;
    return false;
}

bool IsPoint(const CElement* e) { return IsKind(e, {kKindPoint}); }

// Fills at most parentCount slots and ignores surplus parents; with fewer parents the remaining
// slots keep their values. Returns the same element so the call can sit inside Commit.
CElement* WithParents(CElement* e, std::initializer_list<CElement*> parents)
{
    int i = 0;
    for (CElement* p : parents)
        if (i < e->parentCount)
            e->parents[i++] = p;
    return e;
}

void CommitNew(const ToolClick& click, int code, std::initializer_list<CElement*> parents)
{
    // A code that NewToolElement has no class for gives null, and then nothing is committed.
    if (CElement* e = NewToolElement(click.doc, code))
        click.Commit(WithParents(e, parents));
}

// Commits an element whose parents are the first n inputs.
void CommitFromInputs(const ToolClick& click, int code, int n)
{
    CElement* e = NewToolElement(click.doc, code);
    if (e == nullptr)
        return;
    // Bounded by both n and the element's own parent slots, so a code with fewer parents than
    // inputs is not written past its end.
    for (int i = 0; i < n && i < e->parentCount; ++i)
        e->parents[i] = click.Input(i);
    click.Commit(e);
}

// ---- Tools with a fixed number of inputs.

struct FixedTool {
    int mode;
    // The pick count at which the tool commits, and also how many inputs become parents.
    int buildsAt;
    int code;
};

// Mode 16, for example, ignores its first four picks and on the fifth commits code 10040 with
// inputs 0 to 4 as parents, in click order.
constexpr FixedTool kFixedTools[] = {
    {9, 3, 10002},  {10, 2, 10010}, {11, 2, 10015}, {12, 2, 10020}, {13, 2, 10025},
    {15, 3, 10045}, {16, 5, 10040}, {18, 3, 10050}, {23, 3, 10062},
};

const FixedTool* FixedToolOf(int mode)
{
    for (const FixedTool& t : kFixedTools)
        if (t.mode == mode)
            return &t;
    return nullptr;
}

// ---- Circle: three points, or a point and an axis.

void CircleStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    // Two points rule out the point and axis form, so the third input has to be a point as well.
    if (pick.pickCount == 2 && IsPoint(click.Input(0)) && IsPoint(click.clicked)) {
        SetOnlyKinds(pick, {kKindPoint});
        return;
    }
    if (!IsPoint(click.clicked)) {
        SetOnlyKinds(pick, {kKindPoint});
        // The extra count makes two inputs reach the test for 3 below. Point then axis: the count
        // goes 1, 2, and is raised to 3 at once. Axis then point: it goes 1, is raised to 2, and
        // the point brings it to 3.
        ++pick.pickCount;  // no third input after a straight element
    }
    if (pick.pickCount != 3)
        return;
    // pickCount is 3 in both forms because of the extra step above, so the real number of inputs
    // tells three points from a point and an axis.
    if (click.inputCount == 3) {
        CommitFromInputs(click, 10030, 3);
        return;
    }
    CElement* a = click.Input(0);
    CElement* b = click.Input(1);
    // The clicks may come in either order, but code 10031 is given the point as its first parent.
    if (!IsPoint(a))
        std::swap(a, b);
    CommitNew(click, 10031, {a, b});
}

// ---- Polygon: a click on a chosen vertex closes it.

void PolygonStep(ToolClick& click)
{
    // Ordinary vertex clicks only collect inputs; nothing is built until the closing click.
    if (!click.close)
        return;
    // The inputs are the vertices; the polygon never names more parents than
    // there are inputs, so every parent stands before it.
    const int n = click.inputCount;
    if (n < 3)
        return;
    auto* polygon = new CPolygon(10055, click.doc.kindDefaults[kKindPolygon], n, 1);
    for (int i = 0; i < n; ++i)
        polygon->parents[i] = click.Input(i);
    click.Commit(polygon);
}

// ---- Regular polygon, cylinder, regular polyhedron: a point and an axis.

void CommitRegularPolygon(const ToolClick& click, CElement* point, CElement* axis)
{
    // A dialog hook that is not set counts as 0 sides. That fails the range test below and resets
    // the tool, just as any answer outside 3 to 20 does.
    const int sides = RegularDialogs().polygonSides ? RegularDialogs().polygonSides() : 0;
    if (sides < 3 || sides > 20) {
        click.Reset();
        return;
    }
    CConstructionDoc& doc = click.doc;
    auto* regular = new CRegularPolygon(10600, doc.kindDefaults[kKindRegularPolygon],
                                        doc.kindDefaults[kKindPoint], sides, 1);
    WithParents(regular, {point, axis});
    // The inner polygon has parents of its own, so the clicked point must be entered there too, as
    // its first vertex, before the chain is committed.
    if (CPolygon* polygon = regular->PolygonOf())
        polygon->parents[0] = point;
    click.CommitChain(regular, sides);
}

void CommitRegularPolyhedron(const ToolClick& click, CElement* point, CElement* axis)
{
    const int code = RegularDialogs().polyhedronType ? RegularDialogs().polyhedronType() : 0;
    // Only these five codes are built. The 0 from an unset hook, or any other answer, drops both
    // picks through Reset.
    if (code != 10700 && code != 10705 && code != 10710 && code != 10715 && code != 10720) {
        click.Reset();
        return;
    }
    CConstructionDoc& doc = click.doc;
    auto* solid = new CRegularPolyhedron(code, doc.kindDefaults[kKindRegularPolyhedron],
                                         doc.kindDefaults[kKindPoint], 1);
    WithParents(solid, {point, axis});
    // The faces are linked after the solid has its parents and before CommitChain, so the chain is
    // complete when it is committed.
    solid->LinkFaceVertices();
    click.CommitChain(solid, solid->vertexPointCount + solid->faceCount);
}

void PointAndAxisStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    // One input must be a point and the other an axis, in either order. After a point, points are
    // turned off; after an axis, only points stay on.
    if (IsPoint(click.clicked))
        pick.pickableKinds[kKindPoint] = 0;  // the second input is the axis
    else
        SetOnlyKinds(pick, {kKindPoint});
    if (pick.pickCount != 2)
        return;
    CElement* point = click.Input(0);
    CElement* axis = click.Input(1);
    // Puts the point first whatever the click order, as the three commits below expect.
    if (!IsPoint(point))
        std::swap(point, axis);
    switch (click.Mode()) {
    case 22: CommitNew(click, 10061, {point, axis}); break;
    case 20: CommitRegularPolygon(click, point, axis); break;
    // ConstructionStep sends only modes 20, 22 and 24 here, so this is mode 24.
    default: CommitRegularPolyhedron(click, point, axis); break;
    }
}

// ---- Sphere: a centre and a point, a segment or vector, or a number.

void SphereStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    // Numbers become pickable only once the first input is in, so a number can serve as the radius
    // but not as the centre.
    if (pick.pickCount == 1) {
        pick.pickableKinds[kKindNumber] = 1;
        pick.walkNumbers = 1;
        return;
    }
    if (pick.pickCount != 2)
        return;
    CElement* radius = click.Input(1);
    // The second input's kind picks the code: a point gives 10060, a number 10066, and a segment
    // or vector 10065. No swap is needed because the centre is always the first input.
    const int code = IsPoint(radius) ? 10060 : radius->kind == kKindNumber ? 10066 : 10065;
    CommitNew(click, code, {click.Input(0), radius});
}

// ---- Midpoint and bisector plane: two points, or one segment or vector.

void TwoPointsOrSegmentStep(ToolClick& click, int ofSegment, int ofPoints)
{
    ToolPickState& pick = click.Pick();
    if (pick.pickCount == 1) {
        // A segment or vector supplies both ends, so it commits on the first click. After a point,
        // segments and vectors are turned off, and the second click completes the pair.
        if (IsKind(click.clicked, {kKindVector, kKindSegment})) {
            CommitNew(click, ofSegment, {click.clicked});
            return;
        }
        SetKinds(pick, {kKindVector, kKindSegment}, 0);
        return;
    }
    if (pick.pickCount == 2)
        CommitFromInputs(click, ofPoints, 2);
}

void CentreStep(ToolClick& click)
{
    if (click.Pick().pickCount != 1)
        return;
    // Anything that is neither a circle nor an arc takes the last code, 10073.
    const int kind = click.clicked->kind;
    const int code = kind == kKindCircle ? 10071 : kind == kKindArc ? 10072 : 10073;
    CommitNew(click, code, {click.clicked});
}

// ---- Parallel and perpendicular: an object and a point.

void ParallelStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    // Object and point may come in either order: a point first turns points off, an object first
    // leaves only points. The swap below then puts the object first.
    if (pick.pickCount == 1) {
        if (IsPoint(click.clicked))
            pick.pickableKinds[kKindPoint] = 0;
        else
            SetOnlyKinds(pick, {kKindPoint});
        return;
    }
    if (pick.pickCount != 2)
        return;
    CElement* object = click.Input(0);
    CElement* point = click.Input(1);
    if (IsPoint(object))
        std::swap(object, point);
    const bool planar = IsKind(object, {kKindPlane, kKindPolygon});
    int code = 0;
    // Ctrl counts only in mode 30 with an object that is not planar. A segment gives 10081 with
    // Ctrl and 10090 without, while a plane or polygon gives 10091 either way.
    if (click.Mode() == 29)
        code = planar ? 10080 : 10085;
    else
        code = planar ? 10091 : click.Ctrl() ? 10081 : 10090;
    CommitNew(click, code, {object, point});
}

void VectorSumStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    // The first two picks keep the tool's starting kinds; only the third is limited to a point,
    // and it commits all three in click order.
    if (pick.pickCount == 2)
        SetOnlyKinds(pick, {kKindPoint});
    else if (pick.pickCount == 3)
        CommitFromInputs(click, 10110, 3);
}

void MoveByNumberStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    // Circles are added for the second input only, since the second pick narrows the choice to
    // numbers for the third.
    if (pick.pickCount == 1)
        pick.pickableKinds[kKindCircle] = 1;
    else if (pick.pickCount == 2)
        SetOnlyKinds(pick, {kKindNumber});
    else if (pick.pickCount == 3)
        CommitFromInputs(click, 10790, 3);
}

// ---- Locus.

bool DrivenOnSurface(const CElement* driver)
{
    // True for a point on an object whose host is surface-like. Such a driver has two directions
    // to move in, so LocusStep's result becomes a surface instead of a curve. A null driver or
    // host gives false.
    return driver != nullptr && driver->code == kCodePointOnObject && driver->Parent(0) != nullptr &&
           IsSurfaceLikeKind(driver->Parent(0)->kind);
}

void CommitLocus(const ToolClick& click, CElement* object, CElement* driver)
{
    CConstructionDoc& doc = click.doc;
    // Tested before the switch, because a point object would otherwise fall through to the curve
    // code 11700.
    if (object->kind == kKindPoint && DrivenOnSurface(driver)) {
        auto* surface = new CPointSurface(11810, doc.kindDefaults[kKindSurface], 1, kLocusQuality);
        click.Commit(WithParents(surface, {object, driver}));
        return;
    }
    int code = 11700;
    switch (object->kind) {
    case kKindVector:
    case kKindSegment: code = 11805; break;
    case kKindCircle: code = 11800; break;
    case kKindArc: code = 11802; break;
    case kKindCurve: code = 11807; break;
    default: break;
    }
    // The style row comes from the locus code, not from the traced object's kind, so the result
    // looks like the kind of element it is.
    auto* locus = new CLocus(code, doc.kindDefaults[KindOfCode(code)], 1, kLocusQuality);
    click.Commit(WithParents(locus, {object, driver}));
}

void LocusStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    CElement* object = click.Input(0);
    if (pick.pickCount == 1) {
        SetOnlyKinds(pick, {kKindPoint, kKindNumber});
        return;
    }
    if (pick.pickCount == 2) {
        CElement* driver = click.Input(1);
        // The null second driver asks for the single-driver rules, even when Ctrl shows that
        // another one will follow.
        const bool ok = CheckLocusInputs(click.doc, object, driver, nullptr);
        if (click.Ctrl()) {
            // Only a point can be traced by two drivers, so Ctrl with any other object resets the
            // tool instead of waiting for a third pick.
            if (ok && IsPoint(object))
                SetOnlyKinds(pick, {kKindNumber});  // wait for a second driver
            else
                click.Reset();
        } else if (ok) {
            CommitLocus(click, object, driver);
        } else {
            click.Reset();
        }
        return;
    }
    if (pick.pickCount == 3) {
        CElement* first = click.Input(1);
        CElement* second = click.Input(2);
        // The first driver is checked again because two drivers have stricter rules: a point on an
        // object can pass as a single driver but fails here, where both must be free numbers.
        if (!CheckLocusInputs(click.doc, object, first, second)) {
            click.Reset();
            return;
        }
        auto* surface = new CPointSurface(11815, click.doc.kindDefaults[kKindSurface], 1, kLocusQuality);
        click.Commit(WithParents(surface, {object, first, second}));
    }
}

}  // namespace

// Returns null for classes outside this list, such as polygons and loci, which the steps build
// directly because their constructors need more arguments. Callers must test the result.
CElement* NewToolElement(CConstructionDoc& doc, int code)
{
    const int kind = KindOfCode(code);
    const KindDefaultStyle row = doc.kindDefaults[kind];
    switch (ElementClassOf(kind, code)) {
    case ElementClass::PointElement: return new CPointElement(code, row, 0);
    case ElementClass::StraightElement: return new CStraightElement(code, row, 0);
    case ElementClass::Circle: return new CCircle(code, row, 0);
    case ElementClass::Arc: return new CArc(code, row, 0);
    case ElementClass::Conic: return new CConic(code, row, 0);
    case ElementClass::Plane: return new CPlane(code, row, 0);
    case ElementClass::Sphere: return new CSphere(code, row, 0);
    case ElementClass::Cylinder: return new CCylinder(code, row, 0);
    case ElementClass::Cone: return new CCone(code, row, 0);
    default: return nullptr;
    }
}

bool CheckLocusInputs(CConstructionDoc& doc, CElement* object, CElement* driver, CElement* second)
{
    if (object == nullptr || driver == nullptr || doc.elements == nullptr)
        return false;
    // A driver must be something that can be moved by itself: a point on an object or a free
    // number.
    if (driver->code != kCodePointOnObject && driver->code != kCodeFreeNumber)
        return false;
    // A driver on a surface is accepted only when the object is a point and the host is a polygon
    // of code 10055 that is a parallelogram. Other surface hosts are refused.
    if (DrivenOnSurface(driver)) {
        const auto* host = dynamic_cast<const CPolygon*>(driver->Parent(0));
        if (object->kind != kKindPoint || host == nullptr || host->code != 10055 || !host->IsParallelogram())
            return false;
    }
    if (!IsKind(object, {kKindPoint, kKindVector, kKindSegment, kKindCircle, kKindArc, kKindCurve}))
        return false;
    CElementList& list = *doc.elements;
    // The object must move with its driver, so it has to be built from it. An object that is the
    // driver itself also counts.
    auto dependsOn = [&list, object](CElement* d) { return object == d || list.IsDescendantOf(object, d) != 0; };
    if (second == nullptr)
        return dependsOn(driver);
    return object->kind == kKindPoint && driver->code == kCodeFreeNumber && second->code == kCodeFreeNumber &&
           dependsOn(driver) && dependsOn(second);
}

// ---- Free point: a click commits at once.

void FreePointStep(ToolClick& click)
{
    CConstructionDoc& doc = click.doc;
    ToolPickState& pick = click.Pick();
    // The order of the three cases matters: a proposed intersection is hovered too, so it has to
    // be tried before the hovered element is treated as a host.
    if (doc.hoverValid && doc.proposedIntersection != nullptr && doc.hovered == doc.proposedIntersection) {
        CElement* point = doc.proposedIntersection;
        // Cleared before the commit so that the document does not go on proposing a point that is
        // now being committed.
        doc.proposedIntersection = nullptr;
        click.Commit(point);
        return;
    }
    if (doc.hoverValid && doc.hovered != nullptr && AcceptsPointOnHost(click.Mode(), pick, doc.hovered)) {
        if (CElement* point = MakePointOnHost(click, doc.hovered))
            click.Commit(point);
        // Returns even when no point could be made, so a click on a host does not drop a free
        // point there instead.
        return;
    }
    // Without a valid cursor position there is nowhere to put the point, and the click does
    // nothing.
    if (pick.cursor.valid) {
        auto* point = new CPointElement(10000, doc.kindDefaults[kKindPoint], 0);
        point->position = pick.cursor.position;
        click.Commit(point);
    }
}

// ---- The construction tools' dispatch.

void ConstructionStep(ToolClick& click)
{
    // Every step below reacts to a pick this click made, or to the closing
    // click of the polygon; a click that added nothing leaves the tool as it was.
    if (!click.added && !click.close)
        return;
    const int mode = click.Mode();
    // The table is searched first; the modes in the switch below are the ones whose inputs need
    // narrowing, reordering or a choice of code.
    if (const FixedTool* fixed = FixedToolOf(mode)) {
        if (click.Pick().pickCount == fixed->buildsAt)
            CommitFromInputs(click, fixed->code, fixed->buildsAt);
        return;
    }
    switch (mode) {
    case 14: CircleStep(click); break;
    case 19: PolygonStep(click); break;
    case 20:
    case 22:
    case 24: PointAndAxisStep(click); break;
    case 21: SphereStep(click); break;
    case 25: LocusStep(click); break;
    case 26: TwoPointsOrSegmentStep(click, 10077, 10070); break;
    case 27: CentreStep(click); break;
    case 28: TwoPointsOrSegmentStep(click, 10076, 10075); break;
    case 29:
    case 30: ParallelStep(click); break;
    case 31: VectorSumStep(click); break;
    case 37: MoveByNumberStep(click); break;
    default: break;
    }
}
