/*
 * Turns construction codes into kinds, parent counts and classes, and gives all elements their
 * shared construction, copying, file record and appearance choices. A code fixes the kind, and
 * kind and code together pick the class under which a clone function is looked up. Three
 * file-level hooks, the clone table and the font and number readers, let classes defined elsewhere
 * plug in; lookups call EnsureElementClassesRegistered before they rely on a hook. Parent links
 * pass through two forms: pointers in memory and list indices in files, so the list has to number
 * elements before saving and relink them after a load or copy.
 */
#include "model/element.h"

#include "kernel/helpers.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"
#include "model/element_list.h"
#include "model/element_pool.h"
#include "model/elements/registry.h"
#include "model/services.h"
#include "platform/binary_io.h"

#include <cstring>

// ---- Tables

namespace {

bool InRange(int code, int lo, int hi) { return code >= lo && code <= hi; }

// Kind of each transformed-copy slot.
constexpr int kTransformSlotKind[13] = {
    kKindPoint, kKindSegment, kKindVector, kKindLine, kKindRay, kKindCircle, kKindPlane,
    kKindPolygon, kKindSphere, kKindArc, kKindCylinder, kKindCone, kKindConic,
};

}  // namespace

int IsIntersectionCode(int code)
{
    // The codes advance in steps of 5, twelve in all. 11135 passes because 35 % 5 is 0, while
    // 11137 leaves 2 and fails.
    return code >= 11100 && code <= 11155 && (code - 11100) % 5 == 0;
}

int IsMeasureCode(int code)
{
    // Measures are a subset of the number kind. 10305, 10310, 10315, 10550 and 10555 also give
    // numbers but are left out here, which lets ElementClassOf keep them in other classes.
    return InRange(code, 10500, 10503) || InRange(code, 10510, 10512) || code == 10515 ||
           InRange(code, 10520, 10522) || InRange(code, 10525, 10527) || code == 10530 ||
           InRange(code, 10725, 10734);
}

int IsTransformCode(int code)
{
    // Thirteen slots of ten codes end at 10929. The 13 has to match the length of
    // kTransformSlotKind, since KindOfCode indexes that table with no check beyond this one.
    if (code < 10800 || code >= 10800 + 10 * 13)
        return 0;
    // The last digit has to be 0 to 4: 10853 passes, 10857 does not.
    return (code - 10800) % 10 <= 4;
}

int KindOfCode(int code)
{
    // For 10853 the offset is 53, and 53 / 10 gives slot 5, a circle. The last digit has no
    // influence on the kind.
    if (IsTransformCode(code))
        return kTransformSlotKind[(code - 10800) / 10];
    if (IsIntersectionCode(code))
        return kKindPoint;
    switch (code) {
    case 10000: case 10001: case 10002: case 10070: case 10071: case 10072: case 10073:
    case 10077: case 10605: case 10610: case 10790: case 11500:
        return kKindPoint;
    case 10010: case 10110:
        return kKindVector;
    case 10015:
        return kKindSegment;
    case 10020: case 10085: case 10090: case 10091: case 11000:
        return kKindLine;
    case 10025:
        return kKindRay;
    case 10030: case 10031: case 11001: case 11002:
        return kKindCircle;
    case 10045:
        return kKindArc;
    case 10040: case 11003:
        return kKindConic;
    case 10050: case 10075: case 10076: case 10080: case 10081:
        return kKindPlane;
    case 10055:
        return kKindPolygon;
    case 10600:
        return kKindRegularPolygon;
    case 10700: case 10705: case 10710: case 10715: case 10720:
        return kKindRegularPolyhedron;
    case 10060: case 10065: case 10066:
        return kKindSphere;
    case 10061:
        return kKindCylinder;
    case 10062:
        return kKindCone;
    case 11700:
        return kKindCurve;
    case 11800: case 11802: case 11805: case 11807: case 11810: case 11815:
        return kKindSurface;
    case 10305: case 10310: case 10315: case 10550: case 10555:
        return kKindNumber;
    case 10300:
        return kKindCoordinates;
    case 11900:
        return kKindIteration;
    case 12000: case 12005:
        return kKindButton;
    case 20000:
        return kKindText;
    default:
        break;
    }
    // Measure codes are absent from the switch, so they arrive here through its default branch. A
    // code that fails this test as well has no kind, and CloneElement returns null for such an
    // element.
    if (IsMeasureCode(code))
        return kKindNumber;
    return kKindNone;
}

int FixedParentCount(int code)
{
    // A last digit of 4 takes one parent more than the others: 10853 has two parents, 10854 has
    // three.
    if (IsTransformCode(code))
        return (code - 10800) % 10 == 4 ? 3 : 2;
    // 11135 is the one intersection code with a third parent. LiesOnByConstruction looks at the
    // first two alone.
    if (IsIntersectionCode(code))
        return code == 11135 ? 3 : 2;
    switch (code) {
    case 10000: case 10001: case 10550: case 20000:
        return 0;
    case 10071: case 10072: case 10073: case 10076: case 10077: case 10300: case 10305:
    case 10310: case 10315: case 10510: case 10511: case 10512: case 10515: case 10525:
    case 10526: case 10527: case 10530: case 10605: case 10610: case 11500:
        return 1;
    case 10010: case 10015: case 10020: case 10025: case 10031: case 10060: case 10061:
    case 10065: case 10066: case 10070: case 10075: case 10080: case 10081: case 10085:
    case 10090: case 10091: case 10500: case 10501: case 10502: case 10503: case 10521:
    case 10522: case 10600: case 10700: case 10705: case 10710: case 10715: case 10720:
    case 11000: case 11001: case 11002: case 11003: case 11700: case 11800: case 11802:
    case 11805: case 11807: case 11810:
        return 2;
    case 10002: case 10030: case 10045: case 10050: case 10062: case 10110: case 10520:
    case 10790: case 11815:
        return 3;
    case 10040:
        return 5;
    default:
        break;
    }
    if (InRange(code, 10725, 10734))
        return 1;
    // Reached by unknown codes and by known ones whose parent count varies: 10055, 10555, 11900,
    // 12000 and 12005. SetReferenceCount then takes the count given by the creator.
    return -1;
}

ElementClass ElementClassOf(int kind, int code)
{
    switch (kind) {
    case kKindPoint:
        // Points are split by code because the three classes share one kind. Transformed points
        // and the remaining point codes fall through to PointElement.
        if (IsIntersectionCode(code))
            return ElementClass::IntersectionPoint;
        if (code == 11500)
            return ElementClass::PointOnObject;
        return ElementClass::PointElement;
    case kKindVector: case kKindSegment: case kKindLine: case kKindRay:
        return ElementClass::StraightElement;
    case kKindCircle: return ElementClass::Circle;
    case kKindArc: return ElementClass::Arc;
    case kKindConic: return ElementClass::Conic;
    case kKindPlane: return ElementClass::Plane;
    case kKindPolygon: return ElementClass::Polygon;
    case kKindRegularPolygon: return ElementClass::RegularPolygon;
    case kKindRegularPolyhedron: return ElementClass::RegularPolyhedron;
    case kKindSphere: return ElementClass::Sphere;
    case kKindCylinder: return ElementClass::Cylinder;
    case kKindCone: return ElementClass::Cone;
    case kKindCurve: case kKindSurface:
        // Curves and surfaces share Locus except for these two codes, both of the surface kind.
        return (code == 11810 || code == 11815) ? ElementClass::PointSurface
                                                : ElementClass::Locus;
    case kKindNumber:
        if (code == 10550)
            return ElementClass::FreeNumber;
        if (code == 10555)
            return ElementClass::Calculation;
        // Codes 10305, 10310 and 10315 fail all three tests and become plain Number.
        if (IsMeasureCode(code))
            return ElementClass::Measure;
        return ElementClass::Number;
    case kKindCoordinates: return ElementClass::Coordinates;
    case kKindIteration: return ElementClass::Iteration;
    case kKindButton:
        if (code == 12000)
            return ElementClass::ShowHideButton;
        if (code == 12005)
            return ElementClass::MotionButton;
        return ElementClass::None;
    case kKindText: return ElementClass::TextElement;
    default:
        return ElementClass::None;
    }
}

// ---- Kind predicates

int IsStraightKind(int kind) { return kind >= 2 && kind <= 5; }
int IsRoundKind(int kind) { return kind == 6 || kind == 7; }
int IsPlanarKind(int kind) { return kind == 9 || kind == 10; }
// Kind 16, a curve, is skipped on purpose of the range, while kind 17, a surface, counts. LoadBase
// and FillShapeCombo depend on this set.
int IsSurfaceLikeKind(int kind) { return (kind >= 9 && kind <= 15) || kind == 17; }
// Narrower than IsSurfaceLikeKind: kind 17 is surface-like but takes no transparency.
int TakesTransparency(int kind) { return kind >= 9 && kind <= 15; }
int TakesTransparency(const CElement* e) { return e != nullptr && TakesTransparency(e->kind); }
int IsTracedKind(int kind) { return kind == 16 || kind == 17 || kind == 20; }
int IsScreenKind(int kind) { return kind == 18 || kind == 19 || kind == 21 || kind == 22; }
int IsScreenElement(const CElement* e) { return e != nullptr && IsScreenKind(e->kind); }
int TakesShape(int kind) { return (kind >= 1 && kind <= 17) || kind == 20; }
// Kind 9, a plane, still has a size; the kinds 10 to 15 and 17 do not, and FillSizeCombo disables
// its list for the same kinds.
int TakesSize(int kind) { return (kind >= 1 && kind <= 9) || kind == 16 || kind == 20; }

// ---- CElement

CElement::CElement(int code_, KindDefaultStyle row, int count)
    : code(code_), kind(KindOfCode(code_))
{
    // The count has to be settled before AllocateParents, which sizes both arrays from
    // parentCount.
    SetReferenceCount(code_, count);
    AllocateParents();
    style.size = row.size;
    style.thickness = row.thickness;
    style.transparency = row.transparency;
    style.shape = row.shape;
    style.colour = row.colour;
    // A default row holds no gradient values, so a new element starts without a gradient and with
    // fixed end colours.
    style.gradientMode = 0;
    style.gradientColour1 = 0x00FF00;
    style.gradientColour2 = 0xFF0000;
}

// The chain link and copiedFrom are not in the initialiser list, so they take their null defaults
// and the copy starts outside any chain. The selection is cleared, but savedMark is carried over.
CElement::CElement(const CElement& s)
    : code(s.code), kind(s.kind), parentCount(s.parentCount), index(s.index), mark(s.mark),
      savedMark(s.savedMark), style(s.style), defined(s.defined), shown(s.shown),
      auxiliary(s.auxiliary), selected(0), iterationPass(s.iterationPass), name(s.name),
      labelShown(s.labelShown), labelOffsetX(s.labelOffsetX), labelOffsetY(s.labelOffsetY),
      hitPoint(s.hitPoint)
{
    // The arrays belong to one element each, so the copy gets its own before the entries are
    // copied. The pointers inside are borrowed, and deleting an element does not delete its
    // parents.
    AllocateParents();
    for (int i = 0; i < parentCount; ++i) {
        parents[i] = s.parents[i];
        parentIndices[i] = s.parentIndices[i];
    }
}

CElement::~CElement() = default;

void* CElement::operator new(std::size_t size) { return AllocateElementStorage(size); }

// As the destructor is virtual, delete passes the size of the most derived class, matching the
// size operator new was given. A derived class therefore needs no operators of its own.
void CElement::operator delete(void* p, std::size_t size) { ReleaseElementStorage(p, size); }

void CElement::AllocateParents()
{
    // Zero or a negative count leaves both arrays null. Loops up to parentCount then do nothing,
    // but Parent(i) must not be called on such an element.
    if (parentCount <= 0) {
        parents.reset();
        parentIndices.reset();
        return;
    }
    parents.reset(new CElement*[parentCount]);
    parentIndices.reset(new std::int32_t[parentCount]);
    for (int i = 0; i < parentCount; ++i) {
        parents[i] = nullptr;
        // Null and -1 mark a parent that is not linked yet.
        parentIndices[i] = -1;
    }
}

void CElement::SetReferenceCount(int code_, int count)
{
    // A fixed count wins over the given one: code 10040 gets 5 parents whatever count says. This
    // changes the number alone, so calling it after construction leaves arrays of the old size.
    const int fixed = FixedParentCount(code_);
    parentCount = fixed >= 0 ? fixed : count;
}

void CElement::DrawLabel(const RenderTarget*, int, int, const CFont*, COLORREF) {}

ElementFrame CElement::GetFrame() { return HorizontalPlanePoints(0.0); }

// Returns 0 and leaves u and v untouched, so callers have to test the result before reading them.
int CElement::GetParameters(Point3, double*, double*) { return 0; }

// Unlike GetParameters, the default here reports success, with depth 0.
int CElement::GetDepth(BoundVector, double* depth)
{
    *depth = 0.0;
    return 1;
}

void CElement::Action(CElementList*, int, double) {}

int CElement::IsSurfaceLike() const { return IsSurfaceLikeKind(kind); }
int CElement::IsTraced() const { return IsTracedKind(kind); }
int CElement::IsScreenElement() const { return IsScreenKind(kind); }
// The leading :: is needed because the member of the same name hides the free function inside the
// class.
int CElement::TakesTransparency() const { return ::TakesTransparency(kind); }

int CElement::Save(BinaryWriter& file)
{
    SaveBase(file);
    return 1;
}

int CElement::Load(BinaryReader& file, int fileVersion) { return LoadBase(file, fileVersion); }

void CElement::SaveBase(BinaryWriter& f) const
{
    // Code and parent count come first because a reader needs both to construct the element before
    // it can call Load. The order of all fields is the file format and has to agree with the
    // newest branch of LoadBase.
    f.writeI32(code);
    f.writeI32(parentCount);
    f.writeI32(style.size);
    f.writeI32(style.thickness);
    f.writeI32(style.transparency);
    f.writeI32(style.shape);
    f.writeI32(static_cast<std::int32_t>(style.colour));
    f.writeI32(style.gradientMode);
    f.writeI32(static_cast<std::int32_t>(style.gradientColour1));
    f.writeI32(static_cast<std::int32_t>(style.gradientColour2));
    f.writeI32(savedMark);
    f.writeI32(shown);
    f.writeI32(auxiliary);
    f.writeI32(index);
    f.writeText(name);
    f.writeI32(labelShown);
    f.writeI32(labelOffsetX);
    f.writeI32(labelOffsetY);
    // Pointers mean nothing in a file, so the list indices are stored. They have to be current
    // when the element is saved.
    for (int i = 0; i < parentCount; ++i)
        f.writeI32(parentIndices[i]);
}

int CElement::LoadBase(BinaryReader& f, int fileVersion)
{
    // Fields are read in the order SaveBase writes them, and those missing from older files are
    // skipped according to the major version. Reading one field too many or too few would shift
    // everything after it.
    const int major = VersionMajor(fileVersion);
    std::int32_t v = 0;
    f.readI32(style.size);
    if (major >= 6) {
        f.readI32(style.thickness);
        f.readI32(style.transparency);
    } else {
        // Transparency is not set here, so an element from an older file keeps the value of its
        // default row.
        style.thickness = 0;
    }
    f.readI32(style.shape);
    // The stored shape is still read, to keep the position in the file, and then dropped for
    // surface-like kinds.
    if (major < 6 && IsSurfaceLikeKind(kind))
        style.shape = 0;
    // The colour is unsigned, so it passes through v and is assigned only when the read succeeded.
    if (f.readI32(v))
        style.colour = static_cast<COLORREF>(v);
    if (major >= 6) {
        f.readI32(style.gradientMode);
        if (f.readI32(v))
            style.gradientColour1 = static_cast<COLORREF>(v);
        if (f.readI32(v))
            style.gradientColour2 = static_cast<COLORREF>(v);
    }
    f.readI32(savedMark);
    f.readI32(shown);
    if (major >= 3)
        f.readI32(auxiliary);
    else
        auxiliary = 0;
    f.readI32(index);
    std::optional<std::string> text;
    // A refused name ends the load at once. Failures of the plain integer reads are not tested one
    // by one but show up in the final ok().
    if (!f.readText(text, kMaxElementNameChars))
        return 0;
    name = std::move(text);
    f.readI32(labelShown);
    if (major >= 6) {
        f.readI32(labelOffsetX);
        f.readI32(labelOffsetY);
    } else {
        labelOffsetX = 0;
        labelOffsetY = 0;
    }
    // Tests that the file can still hold four bytes for each index before the loop starts.
    if (parentCount > 0 && !f.canHold(parentCount, 4))
        return 0;
    for (int i = 0; i < parentCount; ++i) {
        f.readI32(parentIndices[i]);
        // Only the indices are known at this point; the pointers stay null until the list resolves
        // them.
        parents[i] = nullptr;
    }
    return f.ok() ? 1 : 0;
}

// ---- Utilities

namespace {
// Relies on TextElement being the last enumerator. A class added after it would fall outside the
// table.
constexpr int kClassCount = static_cast<int>(ElementClass::TextElement) + 1;
CloneFunction g_cloneFunctions[kClassCount] = {};
}  // namespace

void RegisterCloneFunction(ElementClass cls, CloneFunction clone)
{
    // Built-in classes first, so that a later registration replaces them.
    EnsureElementClassesRegistered();
    // The class value is used directly as an index, so it has to be a real enumerator. Registering
    // a class again replaces its earlier function.
    g_cloneFunctions[static_cast<int>(cls)] = clone;
}

CElement* CloneElement(const CElement* e)
{
    if (e == nullptr)
        return nullptr;
    EnsureElementClassesRegistered();
    // The class comes from kind and code, not from the object's dynamic type, so both fields have
    // to agree with the class that was built.
    const int cls = static_cast<int>(ElementClassOf(e->kind, e->code));
    // Class None: kind 0 or a button code without a class.
    CloneFunction fn = cls > 0 && cls < kClassCount ? g_cloneFunctions[cls] : nullptr;
    return fn != nullptr ? fn(e) : nullptr;
}

// Copies the look plus savedMark; name, visibility and label settings stay as they are in the
// destination.
void CopyAppearance(CElement* d, const CElement* s)
{
    d->style.size = s->style.size;
    d->style.thickness = s->style.thickness;
    d->style.transparency = s->style.transparency;
    d->style.shape = s->style.shape;
    d->savedMark = s->savedMark;
    d->style.colour = s->style.colour;
    d->style.gradientMode = s->style.gradientMode;
    d->style.gradientColour1 = s->style.gradientColour1;
    d->style.gradientColour2 = s->style.gradientColour2;
}

// Code, kind, parents, chain link and label offsets remain the destination's own, and the
// selection is cleared as in the copy constructor.
void CopyElementAttributes(CElement* d, const CElement* s)
{
    d->style = s->style;
    d->index = s->index;
    d->mark = s->mark;
    d->savedMark = s->savedMark;
    d->defined = s->defined;
    d->shown = s->shown;
    d->auxiliary = s->auxiliary;
    d->name = s->name;
    d->labelShown = s->labelShown;
    d->selected = 0;
}

// Returns e itself for n of 0 or less, and null when the chain ends before n steps.
CElement* NthNextElement(CElement* e, int n)
{
    for (int i = 0; i < n && e != nullptr; ++i)
        e = e->next;
    return e;
}

namespace {
ElementFontReader g_fontReader = nullptr;
}

void InstallElementFontReader(ElementFontReader reader) { g_fontReader = reader; }

CFont* GetElementFont(CElement* e)
{
    if (e == nullptr)
        return nullptr;
    // The reader is installed by the class registration, which may not have run yet when a font is
    // first asked for.
    if (g_fontReader == nullptr)
        EnsureElementClassesRegistered();
    return g_fontReader != nullptr ? g_fontReader(e) : nullptr;
}

// The caller owns the new font; null gives null.
CFont* CloneFont(const CFont* font) { return font ? new CFont(*font) : nullptr; }

int StringsDiffer(const char* a, const char* b)
{
    if (a == b)
        return 0;
    if (a == nullptr || b == nullptr)
        return 1;
    // Reached with two non-null pointers, as strcmp requires. A null string and an empty one were
    // already reported as different.
    return std::strcmp(a, b) != 0 ? 1 : 0;
}

int StringsDiffer(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (!a.has_value() && !b.has_value())
        return 0;
    // No name and an empty name count as different, in line with the pointer form above.
    if (!a.has_value() || !b.has_value())
        return 1;
    return *a != *b ? 1 : 0;
}

namespace {
NumberValueReader g_numberValueReader = nullptr;
}

void InstallNumberValueReader(NumberValueReader reader) { g_numberValueReader = reader; }

int NumberHasValue(const CElement* number, double* value)
{
    // A null or non-number element returns here with *value untouched, so callers may use *value
    // only after a result of 1.
    if (number == nullptr || number->kind != kKindNumber)
        return 0;
    if (g_numberValueReader == nullptr)
        EnsureElementClassesRegistered();
    if (g_numberValueReader == nullptr)
        return 0;
    return g_numberValueReader(number, value) ? 1 : 0;
}

void FormatNumberValue(std::string* out, const CElement* number, int decimals)
{
    double value = 0.0;
    // A number without a value is shown as a language text instead of a misleading 0.
    if (NumberHasValue(number, &value))
        FormatNumber(out, value, decimals, 0, 1);
    else
        *out = GetLangText(20620);
}

int KindFromGroupCommand(int command)
{
    // The commands follow their own order, not that of the kinds: 32840 gives 3 and 32841 gives 2,
    // so subtracting a base would not work. All 22 kinds occur once, and 0 means another command.
    switch (command) {
    case 32839: return 1;
    case 32840: return 3;
    case 32841: return 2;
    case 32842: return 4;
    case 32843: return 5;
    case 32844: return 6;
    case 32845: return 7;
    case 32846: return 10;
    case 32847: return 13;
    case 32848: return 16;
    case 32849: return 17;
    case 32850: return 18;
    case 32851: return 19;
    case 32852: return 9;
    case 32853: return 11;
    case 32854: return 12;
    case 32855: return 20;
    case 32856: return 8;
    case 32857: return 14;
    case 32858: return 15;
    case 32859: return 21;
    case 32860: return 22;
    default: return 0;
    }
}

// Judges by parent links alone, without coordinates, so a point that merely happens to lie on the
// element gives 0. Elements are compared by address and have to come from the same list, since a
// copied list holds different objects.
int LiesOnByConstruction(const CElement* p, const CElement* e)
{
    if (p == nullptr || e == nullptr)
        return 0;
    if (p->code == 11500 && p->parentCount >= 1 && p->parents[0] == e)
        return 1;
    // For this code the element in question is the second parent, not the first.
    if (p->code == 10790 && p->parentCount >= 2 && p->parents[1] == e)
        return 1;
    if (IsIntersectionCode(p->code) && p->parentCount >= 2 &&
        (p->parents[0] == e || p->parents[1] == e))
        return 1;
    // Here the relation runs the other way: the circle was built from the point. Any of its three
    // parents counts.
    if (e->code == 10030) {
        for (int i = 0; i < e->parentCount && i < 3; ++i)
            if (e->parents[i] == p)
                return 1;
    }
    // This circle has two parents, but the first alone is accepted.
    if (e->code == 10031 && e->parentCount >= 1 && e->parents[0] == p)
        return 1;
    return 0;
}

// ---- Appearance lists

namespace {

// The five level names, index = level 0..4.
void AddLevelTexts(ComboSink* list)
{
    // Ids are added in rising order, so an item's position equals its level.
    for (int id = 30216; id <= 30220; ++id)
        list->AddItem(GetLangText(id));
}

}  // namespace

void FillSizeCombo(int kind, ComboSink* list)
{
    list->Clear();
    // Disabled and left empty for kinds without a size. Other calls enable the list again, as one
    // control may serve several kinds in turn.
    if ((kind >= 10 && kind <= 15) || kind == 17) {
        list->SetEnabled(false);
        return;
    }
    list->SetEnabled(true);
    AddLevelTexts(list);
}

void FillShapeCombo(int kind, ComboSink* list)
{
    list->Clear();
    // Surface-like kinds get three choices, the kinds in the next branch two. The remaining kinds,
    // 18, 19, 21 and 22, leave the list empty.
    if (IsSurfaceLikeKind(kind)) {
        list->AddItem(GetLangText(30231));
        list->AddItem(GetLangText(30240));
        list->AddItem(GetLangText(30241));
    } else if ((kind >= 1 && kind <= 8) || kind == 16 || kind == 20) {
        list->AddItem(GetLangText(30231));
        list->AddItem(GetLangText(30230));
    }
}

void FillThicknessCombo(ComboSink* list)
{
    list->Clear();
    AddLevelTexts(list);
}

void FillQualityCombo(ComboSink* list) { FillThicknessCombo(list); }

void FillTransparencyCombo(ComboSink* list)
{
    list->Clear();
    // Gives 101 items from 0% to 100%, so an item's position is the percentage itself: position 35
    // reads 35%.
    for (int i = 0; i <= 100; ++i)
        list->AddItem(std::to_string(i) + "%");
}
