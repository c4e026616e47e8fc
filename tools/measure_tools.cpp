/*
 * Turns clicks into measure and coordinates elements, or into letters for the calculator. For
 * length, angle, area and volume the dispatcher has already stored the clicked element as a tool
 * input, so those steps judge by the pick count and the kinds of the inputs. One pick either
 * commits a measure or narrows the pickable kinds for the next click; further picks complete the
 * pair or triple. These paths end in CommitMeasure, except that the assign-length variant rescales
 * the construction instead. Coordinates and letters work straight from the hovered element.
 */
#include "tools/measure_tools.h"

#include "dialogs/calculator_dialog.h"
#include "kernel/vectors.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/measure.h"
#include "model/elements/number.h"
#include "model/history.h"
#include "tools/tool_click.h"
#include "view/app_state.h"
#include "view/child_frame.h"
#include "view/dragging.h"

namespace {

// TakeInput stores picks only up to mode 41, so modes 42 to 44 get no inputs and have to use
// Hovered.
enum : int {
    kLength = 38,
    kAngle = 39,
    kArea = 40,
    kVolume = 41,
    kCoordinatesTool = 42,
    kCalculate = 43,
    kParameter = 44,
};

bool Is(const CElement* e, int kind) { return e != nullptr && e->kind == kind; }

CElement* Hovered(const ToolClick& click)
{
    // The pointer can be set while the flag is 0, as after AutomaticPoint has put a point on a
    // host, so the flag decides.
    return click.doc.hoverValid ? click.doc.hovered : nullptr;
}

// Where the next measure or coordinates goes for a click at (x, y).
QPoint NewScreenPlace(const ToolClick& click)
{
    const int height = click.window != nullptr ? click.window->Client()->height() : 0;
    return NextScreenObjectPosition(click.doc, click.app.ShowHidden, height, click.x, click.y);
}

// A measure of the given parents, placed and committed.
void CommitMeasure(const ToolClick& click, int code, std::initializer_list<CElement*> parents)
{
    CConstructionDoc& doc = click.doc;
    auto* measure = new CMeasure(code, doc.kindDefaults[kKindNumber], static_cast<int>(parents.size()),
                                 doc.numberColour, &doc.numberFont, click.app.NumberDecimals());
    // List order becomes slot order: {point, line} puts the point in slot 0. Callers sort mixed
    // pairs before calling, so the click order does not matter for them.
    int i = 0;
    for (CElement* p : parents)
        measure->parents[i++] = p;
    const QPoint at = NewScreenPlace(click);
    measure->x = at.x();
    measure->y = at.y();
    click.Commit(measure);
}

// The construction's unit scale from the two picked points: their distance
// becomes the assigned length.
void AssignLength(const ToolClick& click)
{
    CConstructionDoc& doc = click.doc;
    Point3 a, b;
    // A failed position gives distance 0 and is treated like two coinciding points: the scale
    // stays as it was and nothing is divided by zero.
    const bool points = ElementPosition(click.Input(0), &a) && ElementPosition(click.Input(1), &b);
    const double d = points ? Distance(a, b) : 0.0;
    if (d != 0.0) {
        // Points 4 apart with an assigned length of 10 give a scale of 2.5. The recompute below
        // needs the new scale, so it follows this assignment.
        doc.unitScale = click.app.AssignedLength / d;
        doc.axisLength = doc.unitScale;
        doc.elements->RecomputeAll(doc.angleMode, doc.unitScale, 0, nullptr, nullptr);
        SetToolMode(0, 1, 1, 0);
        doc.PushHistory(kHistoryUnit, 1);
    } else {
        SetToolMode(0, 1, 1, 0);
    }
    if (click.window != nullptr)
        click.window->ClearSelectionToggle();
}

void LengthStep(ToolClick& click)
{
    // A click on an element already picked adds nothing, and the pick count still belongs to an
    // earlier click; acting on it would repeat that step.
    if (!click.added)
        return;
    ToolPickState& pick = click.Pick();
    // This variant creates no measure: the first pick just waits for the second.
    if (click.app.AssignLengthPending) {
        if (pick.pickCount == 2)
            AssignLength(click);
        return;
    }
    CElement* first = click.Input(0);
    // Kinds with a length of their own commit at once. The others wait for a partner, limited to
    // pairs that have a code below; a plane, for instance, takes only a point.
    if (pick.pickCount == 1) {
        switch (first->kind) {
        case kKindPoint: SetOnlyKinds(pick, {kKindPoint, kKindLine, kKindPlane}); return;
        case kKindPlane: SetOnlyKinds(pick, {kKindPoint}); return;
        case kKindLine: SetOnlyKinds(pick, {kKindPoint, kKindLine}); return;
        case kKindVector:
        case kKindSegment: CommitMeasure(click, 10510, {first}); return;
        case kKindCircle: CommitMeasure(click, 10511, {first}); return;
        case kKindArc: CommitMeasure(click, 10512, {first}); return;
        case kKindPolygon: CommitMeasure(click, 10515, {first}); return;
        default: return;
        }
    }
    if (pick.pickCount != 2)
        return;
    CElement* second = click.Input(1);
    if (Is(first, kKindPoint) && Is(second, kKindPoint)) {
        CommitMeasure(click, 10500, {first, second});
        return;
    }
    if (Is(first, kKindLine) && Is(second, kKindLine)) {
        CommitMeasure(click, 10503, {first, second});
        return;
    }
    // Either click order gives the same parents: a line picked before a point still yields {point,
    // line} with code 10501.
    CElement* point = Is(first, kKindPoint) ? first : second;
    CElement* other = point == first ? second : first;
    if (!Is(point, kKindPoint))
        return;
    if (Is(other, kKindLine))
        CommitMeasure(click, 10501, {point, other});
    else if (Is(other, kKindPlane))
        CommitMeasure(click, 10502, {point, other});
}

void AngleStep(ToolClick& click)
{
    if (!click.added)
        return;
    ToolPickState& pick = click.Pick();
    CElement* first = click.Input(0);
    if (pick.pickCount == 1) {
        // Points need three picks, so a second point passes through the code below without a
        // commit.
        switch (first->kind) {
        case kKindLine: SetOnlyKinds(pick, {kKindPlane}); return;
        case kKindPlane: SetOnlyKinds(pick, {kKindLine, kKindPlane}); return;
        case kKindPoint: SetOnlyKinds(pick, {kKindPoint}); return;
        default: return;
        }
    }
    CElement* second = click.Input(1);
    if (pick.pickCount == 2 && !Is(first, kKindPoint)) {
        // Code 10521 takes the line first, so a plane picked before a line is swapped.
        if (Is(first, kKindPlane) && Is(second, kKindPlane))
            CommitMeasure(click, 10522, {first, second});
        else if (Is(first, kKindLine) && Is(second, kKindPlane))
            CommitMeasure(click, 10521, {first, second});
        else if (Is(first, kKindPlane) && Is(second, kKindLine))
            CommitMeasure(click, 10521, {second, first});
        return;
    }
    if (pick.pickCount == 3)
        CommitMeasure(click, 10520, {first, second, click.Input(2)});
}

// 0..4 for the five polyhedra 10700, 10705, ..., 10720; -1 otherwise.
int PolyhedronSlot(const CElement* e)
{
    // Code 10710 gives slot 2, while 10712 fails the remainder test. Without the upper bound 10725
    // would give slot 5, and its area code 10730 would be the volume code of slot 0.
    if (e->code < 10700 || e->code > 10720 || (e->code - 10700) % 5 != 0)
        return -1;
    return (e->code - 10700) / 5;
}

void AreaStep(ToolClick& click)
{
    if (!click.added || click.Pick().pickCount != 1)
        return;
    CElement* e = click.Input(0);
    switch (e->kind) {
    case kKindCircle: CommitMeasure(click, 10525, {e}); return;
    case kKindPolygon: CommitMeasure(click, 10526, {e}); return;
    case kKindRegularPolygon: {
        // Its polygon is chained after its vertex points.
        CElement* polygon = NthNextElement(e, click.doc.elements->SubElementCount(e));
        // The measure depends on the chained polygon, not on the picked figure. Is also rejects
        // null, so a missing polygon commits nothing.
        if (Is(polygon, kKindPolygon))
            CommitMeasure(click, 10526, {polygon});
        return;
    }
    case kKindSphere: CommitMeasure(click, 10527, {e}); return;
    case kKindRegularPolyhedron:
        // Slot 2 gives area code 10727 here and volume code 10732 in VolumeStep.
        if (const int slot = PolyhedronSlot(e); slot >= 0)
            CommitMeasure(click, 10725 + slot, {e});
        return;
    default: return;
    }
}

void VolumeStep(ToolClick& click)
{
    if (!click.added || click.Pick().pickCount != 1)
        return;
    CElement* e = click.Input(0);
    if (e->kind == kKindSphere)
        CommitMeasure(click, 10530, {e});
    else if (e->kind == kKindRegularPolyhedron)
        if (const int slot = PolyhedronSlot(e); slot >= 0)
            CommitMeasure(click, 10730 + slot, {e});
}

void CoordinatesStep(ToolClick& click)
{
    CElement* point = Hovered(click);
    if (!Is(point, kKindPoint))
        return;
    CConstructionDoc& doc = click.doc;
    auto* coordinates = new CCoordinates(doc.kindDefaults[kKindCoordinates], 1, doc.numberColour, &doc.numberFont,
                                         click.app.NumberDecimals());
    coordinates->parents[0] = point;
    const QPoint at = NewScreenPlace(click);
    coordinates->x = at.x();
    coordinates->y = at.y();
    // Three chained elements are added together, starting with this one; only the first gets its
    // parent and place here.
    click.CommitChain(coordinates, 3);
}

// A click on a number types its letter into the calculator, taking it as a
// new reference when it is not one yet.
void LetterStep(ToolClick& click)
{
    CElement* number = Hovered(click);
    CCalculatorDlg* calculator = CalculatorDialog();
    if (!Is(number, kKindNumber) || calculator == nullptr)
        return;
    // Index 0 types a, index 2 types c; a negative index types nothing.
    const int i = calculator->AddReference(number);
    if (i >= 0)
        calculator->InsertLetter(static_cast<char>('a' + i));
}

}  // namespace

void InstallMeasureTools()
{
    // Installing a step also makes ToolCommandAvailable true for its mode, as BuiltHere covers
    // none of these.
    InstallToolStep(kLength, LengthStep);
    InstallToolStep(kAngle, AngleStep);
    InstallToolStep(kArea, AreaStep);
    InstallToolStep(kVolume, VolumeStep);
    InstallToolStep(kCoordinatesTool, CoordinatesStep);
    InstallToolStep(kCalculate, LetterStep);
    InstallToolStep(kParameter, LetterStep);
}
