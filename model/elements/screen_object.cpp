/*
 * Tests the mouse against a pixel box, while the pick ray only supplies the point reported. SetBox
 * stores the right and bottom edges and ClearBox replaces both with the marker that HasBox looks
 * for. SavePlacement and LoadPlacement have to keep the same field order.
 */
#include "model/elements/screen_object.h"

#include "kernel/clamps.h"
#include "platform/binary_io.h"
#include "platform/font_record.h"

#include <algorithm>

CScreenObject::CScreenObject(int code_, KindDefaultStyle row, int count, COLORREF colour,
                             const CFont* font_)
    : CElement(code_, row, count)
{
    if (font_ != nullptr)
        font = *font_;
    style.colour = colour;
}

CScreenObject::CScreenObject(const CScreenObject& s) : CElement(s), x(s.x), y(s.y), font(s.font)
{
}

int CScreenObject::HitTest(int mouseX, int mouseY, BoundVector ray, int, Point3* hit)
{
    return ScreenBoxHitTest(this, mouseX, mouseY, ray, hit);
}

std::int32_t AddPixels(std::int32_t a, std::int64_t b)
{
    const std::int64_t sum = std::int64_t{a} + b;
    // The lower limit is one above the minimum because the minimum is kNoBox; a real edge must not
    // read as an empty box. At the top, 2147483000 + 1000 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min() + 1, std::numeric_limits<std::int32_t>::max()));
}

void CScreenObject::SetBox(int left, int top, int width, int height)
{
    right = AddPixels(left, width);
    bottom = AddPixels(top, height);
}

void CScreenObject::ClearBox()
{
    right = kNoBox;
    bottom = kNoBox;
}

int ScreenBoxHitTest(CScreenObject* e, int mouseX, int mouseY, BoundVector ray, Point3* hit)
{
    // Set before the box is tested, so a miss reports the point too.
    e->hitPoint = ray.origin;
    if (hit != nullptr)
        *hit = ray.origin;
    if (!e->HasBox())
        return 0;
    return PointInRect(mouseX, mouseY, e->x, e->y, e->right, e->bottom);
}

void CScreenObject::SavePlacement(BinaryWriter& f) const
{
    f.writeI32(x);
    f.writeI32(y);
    WriteFileFont(f, font, style.colour);
}

int CScreenObject::LoadPlacement(BinaryReader& f)
{
    // A local copy keeps the old colour if reading fails.
    COLORREF colour = style.colour;
    if (!f.readI32(x) || !f.readI32(y) || !ReadFileFont(f, font, colour))
        return 0;
    style.colour = colour;
    return 1;
}

namespace {

CFont* ScreenObjectFont(CElement* e)
{
    // The kind must be tested before the cast.
    if (e->kind != kKindNumber && e->kind != kKindCoordinates && e->kind != kKindButton)
        return nullptr;
    return &static_cast<CScreenObject*>(e)->font;
}

}  // namespace

void RegisterScreenObjectFonts() { InstallElementFontReader(&ScreenObjectFont); }
