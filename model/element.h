// The element base class: what every element of a construction shares, the
// fixed tables that map a construction code to its kind and parent count, the
// kind predicates, the base file record and the element utilities.
#pragma once

#include "kernel/types.h"
#include "model/font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BinaryReader;
class BinaryWriter;
class CElementList;
struct RenderTarget;

// A construction code (10000..20000) and the element kind (1..22) it gives.
using ConstructionCode = int;
using ElementKind = int;

// ---- Element kinds (1..22; 0 for an unknown code).
enum ElementKindValue : int {
    kKindNone = 0,
    kKindPoint = 1,
    kKindVector = 2,
    kKindSegment = 3,
    kKindLine = 4,
    kKindRay = 5,
    kKindCircle = 6,
    kKindArc = 7,
    kKindConic = 8,
    kKindPlane = 9,
    kKindPolygon = 10,
    kKindRegularPolygon = 11,
    kKindRegularPolyhedron = 12,
    kKindSphere = 13,
    kKindCylinder = 14,
    kKindCone = 15,
    kKindCurve = 16,
    kKindSurface = 17,
    kKindNumber = 18,
    kKindCoordinates = 19,
    kKindIteration = 20,
    kKindButton = 21,
    kKindText = 22,
};
inline constexpr int kKindCount = 23;  // rows of per-kind tables, row 0 unused

// Appearance of one element; eight 32-bit values, stored in this order.
struct ElementStyle {
    std::int32_t size = 0;          // 0..4; -1 for kinds without a size
    std::int32_t thickness = 0;     // 0..4
    std::int32_t transparency = 0;  // percent 0..100
    std::int32_t shape = 0;
    COLORREF colour = 0;            // 0x00BBGGRR
    std::int32_t gradientMode = 0;  // 0 none, 1 blend, 2 symmetric, 3 rainbow, 4 reversed
    COLORREF gradientColour1 = 0x00FF00;
    COLORREF gradientColour2 = 0xFF0000;
};

// Default appearance of one kind: seven 32-bit words; words 0 and 5 are kept
// but never read.
struct KindDefaultStyle {
    std::int32_t word0 = 0;
    std::int32_t size = 0;
    std::int32_t thickness = 0;
    std::int32_t transparency = 0;
    std::int32_t shape = 0;
    std::int32_t word5 = 0;
    COLORREF colour = 0;
};

// Class that holds an element of a given kind and code.
enum class ElementClass {
    None,
    PointElement,
    IntersectionPoint,
    PointOnObject,
    StraightElement,
    Circle,
    Arc,
    Conic,
    Plane,
    Polygon,
    RegularPolygon,
    RegularPolyhedron,
    Sphere,
    Cylinder,
    Cone,
    PointSurface,
    Locus,
    FreeNumber,
    Calculation,
    Measure,
    Number,
    Coordinates,
    Iteration,
    ShowHideButton,
    MotionButton,
    TextElement,
};

struct IterationValue;

class CElement {
public:
    // parentCount is used only for codes whose parent count varies.
    CElement(int code, KindDefaultStyle row, int parentCount);
    // Copies everything but the selection and the chain link; parent pointers
    // still point at the source's parents until the list relinks them.
    CElement(const CElement& source);
    CElement& operator=(const CElement&) = delete;
    virtual ~CElement();

    // Elements live in the element storage (model/element_pool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    // Virtual operations, in slot order.
    virtual void Compute(CElementList* list, int angleMode, double unitScale) = 0;
    virtual void Draw(COLORREF colour, int projection, const RenderTarget* dc) = 0;
    virtual void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                           const CFont* labelFont, COLORREF labelColour);
    virtual int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) = 0;
    // Base record (code and parent count included); returns 1.
    virtual int Save(BinaryWriter& file);
    // Rest of the base record after code and parent count; 0 on a refused or
    // incomplete record.
    virtual int Load(BinaryReader& file, int fileVersion);
    virtual ElementFrame GetFrame();
    virtual int GetParameters(Point3 p, double* u, double* v);
    virtual int GetDepth(BoundVector lineOfSight, double* depth);
    // What a button does when pressed; the button classes override it, and
    // every other element does nothing.
    virtual void Action(CElementList* list, int angleMode, double unitScale);

    // ---- What the element list asks of some classes.
    // Elements chained right behind this owner that belong to it (the three
    // numbers of coordinates, the parts of regular polygons and polyhedra).
    virtual int OwnSubElementCount() const { return kind == kKindCoordinates ? 3 : 0; }
    // The element moves out of its list into another one.
    virtual void LeaveList() {}
    // An iteration pass: after an owner rewrote its sub-elements, the
    // iteration gives its initial objects their level values back.
    virtual void ResetInitialObjects(const IterationValue* /*values*/) {}
    // Numbers: set while a calculation being edited depends on them.
    virtual void SetReferenceLock(int /*lock*/) {}
    // Motion buttons: back to released.
    virtual void ReleaseMotion() {}

    // Element forms of the kind predicates.
    int IsSurfaceLike() const;
    int IsTraced() const;
    int IsScreenElement() const;
    int TakesTransparency() const;

    // Parent count from the table; the given count for codes without a fixed one.
    void SetReferenceCount(int code, int count);

    CElement* Parent(int i) const { return parents[i]; }

    std::int32_t code = 0;
    std::int32_t kind = 0;
    std::int32_t parentCount = 0;
    std::int32_t index = -1;       // list position after NumberElements; also a visit mark
    std::int32_t mark = 0;         // work mark of list algorithms
    std::int32_t savedMark = 0;    // selection carried across a copy; stored in files
    std::unique_ptr<CElement*[]> parents;          // parentCount entries, borrowed
    std::unique_ptr<std::int32_t[]> parentIndices;  // parentCount entries
    CElement* next = nullptr;
    ElementStyle style;
    std::int32_t defined = 0;
    std::int32_t shown = 1;
    std::int32_t auxiliary = 0;
    std::int32_t selected = 0;
    std::int32_t iterationPass = 0;
    std::optional<std::string> name;  // no name when empty
    std::int32_t labelShown = 1;
    std::int32_t labelOffsetX = 0;
    std::int32_t labelOffsetY = 0;
    Point3 hitPoint;
    // The element this one was copied from by its list's copy: compared,
    // never followed (the source may be gone).
    const CElement* copiedFrom = nullptr;

protected:
    // Writes the base record; for the classes' own Save.
    void SaveBase(BinaryWriter& file) const;
    int LoadBase(BinaryReader& file, int fileVersion);

private:
    void AllocateParents();
};

// Longest stored name, without its NUL.
inline constexpr int kMaxElementNameChars = 99;

// ---- Tables.
int KindOfCode(int code);
// Parent count fixed by the code, or -1 when the creator gives it.
int FixedParentCount(int code);
int IsMeasureCode(int code);
int IsIntersectionCode(int code);
// A transformed-copy code 10800 + 10 * slot + t with t 0..4 and a used slot.
int IsTransformCode(int code);
ElementClass ElementClassOf(int kind, int code);

// ---- Kind predicates.
int IsStraightKind(int kind);
int IsRoundKind(int kind);
int IsPlanarKind(int kind);
int IsSurfaceLikeKind(int kind);
int TakesTransparency(int kind);
int TakesTransparency(const CElement* e);
int IsTracedKind(int kind);
int IsScreenKind(int kind);
int IsScreenElement(const CElement* e);
int TakesShape(int kind);
int TakesSize(int kind);

// ---- Element utilities.
// A new element of the same class made by its copy constructor; null for an
// unknown kind, a button code other than 12000 and 12005, or a class not built.
CElement* CloneElement(const CElement* e);
// Classes built outside this file make their copies through a registered
// function (point and straight elements are built in).
using CloneFunction = CElement* (*)(const CElement* source);
void RegisterCloneFunction(ElementClass cls, CloneFunction clone);
void CopyAppearance(CElement* destination, const CElement* source);
void CopyElementAttributes(CElement* destination, const CElement* source);
CElement* NthNextElement(CElement* e, int n);
// The element's own font (numbers, coordinates, buttons); null otherwise.
CFont* GetElementFont(CElement* e);
// How GetElementFont finds an element's font (the screen-object classes install it).
using ElementFontReader = CFont* (*)(CElement* e);
void InstallElementFontReader(ElementFontReader reader);
CFont* CloneFont(const CFont* font);
int StringsDiffer(const char* a, const char* b);
int StringsDiffer(const std::optional<std::string>& a, const std::optional<std::string>& b);
void FormatNumberValue(std::string* out, const CElement* number, int decimals);
int KindFromGroupCommand(int command);
int LiesOnByConstruction(const CElement* point, const CElement* element);
int HasDegenerateHost(const CElement* point);

// Value of a number element: 1 and *value when it is a number that has a
// value, 0 otherwise (no value, or not a number).
int NumberHasValue(const CElement* number, double* value);
// How NumberHasValue reads a number element (the number classes install it).
using NumberValueReader = int (*)(const CElement* number, double* value);
void InstallNumberValueReader(NumberValueReader reader);

// Position of a point element, false for anything else.
bool ElementPosition(const CElement* e, Point3* out);

// ---- Appearance lists for drop-down controls: each fills the list (emptied
// first) with texts; the list type is any sink with the small interface below.
class ComboSink {
public:
    virtual ~ComboSink() = default;
    virtual void Clear() = 0;
    virtual void AddItem(const std::string& text) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};
void FillSizeCombo(int kind, ComboSink* list);
void FillShapeCombo(int kind, ComboSink* list);
void FillThicknessCombo(ComboSink* list);
void FillQualityCombo(ComboSink* list);
void FillTransparencyCombo(ComboSink* list);
