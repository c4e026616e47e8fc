/*
 * Shows numbers and point coordinates as single lines of text and keeps their values, boxes and
 * file records. Compute sets values and flags, FormatText turns them into text, and Draw paints
 * that text and records the box it took. A coordinates element holds no values of its own: it
 * writes them into three number elements chained directly after it and reads them back for its
 * text, so that chain has to stay in x, y, z order. Registration at the end ties the classes to
 * their factories, clone functions and, for numbers, a record check.
 */
#include "model/elements/number.h"

#include "kernel/helpers.h"
#include "model/elements/registry.h"
#include "model/elements/point.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"
#include "render/text.h"

#include <cmath>

// ---- CNumber

CNumber::CNumber(int code_, KindDefaultStyle row, int count, COLORREF colour, const CFont* font_,
                 int decimals_)
    : CScreenObject(code_, row, count, colour, font_), decimals(decimals_)
{
}

void CNumber::Compute(CElementList*, int, double)
{
    defined = 1;
    valueValid = 1;
}

namespace {

std::string ShownName(const CElement* e)
{
    return e->name.has_value() && e->labelShown ? *e->name : std::string();
}

}  // namespace

void CNumber::FormatText(std::string* out) const
{
    std::string number;
    FormatNumberValue(&number, this, decimals);
    *out = ShownName(this) + number;
}

void CNumber::Draw(COLORREF colour, int, const RenderTarget* dc)
{
    std::string text;
    FormatText(&text);
    TextSize size;
    DrawScreenText(&size, text, x, y, colour, &font, dc, 0);
    // The box uses the size the drawing call reports, so it can be set only after the text is
    // drawn.
    SetBox(x, y, size.cx, size.cy);
}

int CNumber::Save(BinaryWriter& f)
{
    SaveBase(f);
    SavePlacement(f);
    f.writeF64(value);
    f.writeI32(decimals);
    return 1;
}

// Reads the fields in the order Save writes them and stops at the first failure. valueValid is not
// part of the record, so a value read here does not count as valid until Compute has run.
int CNumber::Load(BinaryReader& f, int fileVersion)
{
    if (!LoadBase(f, fileVersion) || !LoadPlacement(f))
        return 0;
    return f.readF64(value) && f.readI32(decimals) ? 1 : 0;
}

double NumberValueOf(const CElement* e)
{
    return e != nullptr && e->kind == kKindNumber ? static_cast<const CNumber*>(e)->value : 0.0;
}

// ---- CFreeNumber

CFreeNumber::CFreeNumber(KindDefaultStyle row, COLORREF colour, const CFont* font_, int decimals_)
    : CNumber(10550, row, 0, colour, font_, decimals_)
{
}

// A value of 3 gives the range -7 to 13. step is left as it is.
void CFreeNumber::SetInitialValue(double v)
{
    value = v;
    minimum = v - 10.0;
    maximum = v + 10.0;
}

int CFreeNumber::Save(BinaryWriter& f)
{
    CNumber::Save(f);
    f.writeF64(minimum);
    f.writeF64(maximum);
    f.writeF64(step);
    return 1;
}

int CFreeNumber::Load(BinaryReader& f, int fileVersion)
{
    if (!CNumber::Load(f, fileVersion) || !f.readF64(minimum) || !f.readF64(maximum))
        return 0;
    // Records with a major version below 4 hold no step, so the element keeps the one it was built
    // with, 0.01 from the factory.
    if (VersionMajor(fileVersion) >= 4 && !f.readF64(step))
        return 0;
    return 1;
}

// ---- CCoordinates

namespace {

constexpr int kCoordinateCodes[3] = {10305, 10310, 10315};

}  // namespace

CCoordinates::CCoordinates(KindDefaultStyle row, int makeChildren, COLORREF colour,
                           const CFont* font_, int decimals)
    : CScreenObject(10300, row, 1, colour, font_)
{
    // The factory passes 0, so an element built there starts without numbers and Coordinate gives
    // null until they are chained after it.
    if (!makeChildren)
        return;
    // last starts at this element, so the chain runs from here through 10305 and 10310 to 10315,
    // the order Coordinate counts in.
    CElement* last = this;
    for (int code_ : kCoordinateCodes) {
        auto* n = new CNumber(code_, row, 1, colour, font_, decimals);
        n->parents[0] = this;
        last->next = n;
        last = n;
    }
}

// The offset is i + 1 because counting starts at this element: i = 2 takes the third one after it.
// The code test turns away a neighbour that is not the expected number, so callers must cope with
// null. i indexes the code table and must be 0 to 2.
CNumber* CCoordinates::Coordinate(int i) const
{
    CElement* e = NthNextElement(const_cast<CCoordinates*>(this), i + 1);
    if (e == nullptr || e->code != kCoordinateCodes[i])
        return nullptr;
    return static_cast<CNumber*>(e);
}

void CCoordinates::Compute(CElementList*, int, double unitScale)
{
    const Point3 p = PositionOf(parents[0]);
    const double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        if (CNumber* n = Coordinate(i)) {
            // An overflowing coordinate is no value; value keeps the last
            // finite one, so the construction can still be written.
            const double v = unitScale * c[i];
            // An overflowing number stays defined and loses only valueValid, so the two flags can
            // differ. With a unit scale of 2, x = 1.5 is stored as 3.
            n->defined = 1;
            n->valueValid = std::isfinite(v) ? 1 : 0;
            if (n->valueValid)
                n->value = v;
        }
    }
    defined = 1;
}

void CCoordinates::FormatText(std::string* name, std::string* values) const
{
    *name = ShownName(this);
    // The x number's decimals serve for all three values, and a missing number is written as 0, so
    // the text has three parts in any case.
    const CNumber* first = Coordinate(0);
    const int d = first != nullptr ? first->decimals : 0;
    std::string text = "(";
    for (int i = 0; i < 3; ++i) {
        const CNumber* n = Coordinate(i);
        std::string one;
        FormatNumber(&one, n != nullptr ? n->value : 0.0, d, 0, 1);
        if (i > 0)
            text += ',';
        text += one;
    }
    text += ')';
    *values = text;
}

void CCoordinates::Draw(COLORREF colour, int, const RenderTarget* dc)
{
    std::string name, values;
    FormatText(&name, &values);
    int nameWidth = 0;
    if (!name.empty()) {
        TextSize nameSize;
        DrawScreenText(&nameSize, name, x, y, colour, &font, dc, 0);
        nameWidth = nameSize.cx;
    }
    const std::int32_t left = AddPixels(x, nameWidth);
    TextSize size;
    DrawScreenText(&size, values, left, y, colour, &font, dc, 0);
    // Has to come before the loop below, which copies bottom into the numbers.
    SetBox(x, y, nameWidth + size.cx, size.cy);
    // Each number takes a third of the text, so a pick there finds it.
    std::int32_t from = left;
    for (int i = 0; i < 3; ++i) {
        CNumber* n = Coordinate(i);
        // For a text 100 pixels wide the thirds end at 33, 66 and 100. Multiplying before dividing
        // makes the last one end exactly at the full width, and the 64-bit product cannot
        // overflow.
        const std::int32_t to = AddPixels(left, std::int64_t{size.cx} * (i + 1) / 3);
        if (n != nullptr) {
            n->x = from;
            n->right = to;
            n->y = y;
            n->bottom = bottom;
        }
        from = to;
    }
}

// The three values are not written here: they belong to the number elements, and Compute fills
// them again from the parent point.
int CCoordinates::Save(BinaryWriter& f)
{
    SaveBase(f);
    SavePlacement(f);
    return 1;
}

int CCoordinates::Load(BinaryReader& f, int fileVersion)
{
    return LoadBase(f, fileVersion) && LoadPlacement(f) ? 1 : 0;
}

// ---- Registration

namespace {

constexpr COLORREF kFileNumberColour = 0xC0C0C0;

// Leaves v untouched when the number has no valid value. The cast is unchecked, so e must be a
// CNumber.
int ReadNumberValue(const CElement* e, double* v)
{
    const auto* n = static_cast<const CNumber*>(e);
    if (!n->valueValid)
        return 0;
    *v = n->value;
    return 1;
}

CElement* MakeNumber(int code, KindDefaultStyle row, int count)
{
    return new CNumber(code, row, count, kFileNumberColour, nullptr, 0);
}

// The code and parent count are ignored because the constructor fixes them at 10550 and 0.
CElement* MakeFreeNumber(int, KindDefaultStyle row, int)
{
    auto* n = new CFreeNumber(row, kFileNumberColour, nullptr, 0);
    n->step = 0.01;
    return n;
}

CElement* MakeCoordinates(int, KindDefaultStyle row, int)
{
    return new CCoordinates(row, 0, kFileNumberColour, nullptr, 0);
}

bool CheckFreeNumber(const CElement* e)
{
    const auto* n = static_cast<const CFreeNumber*>(e);
    // A minimum above the maximum is a range like any other (the slider and
    // the animation run from the smaller end to the larger).
    return NumberRecordValid(n) && std::isfinite(n->minimum) && std::isfinite(n->maximum) &&
           std::isfinite(n->step);
}

}  // namespace

// Also the first part of the free number's check. A stored decimals of 15 passes, while 16 or -1
// fails.
bool NumberRecordValid(const CElement* e)
{
    const auto* n = static_cast<const CNumber*>(e);
    return std::isfinite(n->value) && n->decimals >= 0 && n->decimals <= kMaxNumberDecimals;
}

void RegisterNumberElementClasses()
{
    RegisterElementClass(ElementClass::Number, MakeNumber, NumberRecordValid);
    RegisterCloneFunction(ElementClass::Number, CloneElementAs<CNumber>);
    RegisterElementClass(ElementClass::FreeNumber, MakeFreeNumber, CheckFreeNumber);
    RegisterCloneFunction(ElementClass::FreeNumber, CloneElementAs<CFreeNumber>);
    RegisterElementClass(ElementClass::Coordinates, MakeCoordinates, nullptr);
    RegisterCloneFunction(ElementClass::Coordinates, CloneElementAs<CCoordinates>);
    InstallNumberValueReader(&ReadNumberValue);
    RegisterScreenObjectFonts();
}
