// What numbers, coordinates and buttons share: a place in window pixels
// (y from the top), the box their last Draw covered, and a font of their own.
#pragma once

#include "model/element.h"

#include <cstdint>
#include <limits>

class CScreenObject : public CElement {
public:
    // A null font gives the default description; the colour becomes style.colour.
    CScreenObject(int code, KindDefaultStyle row, int parentCount, COLORREF colour,
                  const CFont* font);
    // Copies the place and the font; the box stays empty until the copy is drawn.
    CScreenObject(const CScreenObject& source);
    ~CScreenObject() override = default;

    // Hit inside the box of the last Draw, edges included (ScreenBoxHitTest).
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;

    bool HasBox() const { return right != kNoBox; }
    // right = left + width and bottom = top + height, kept within int32.
    void SetBox(int left, int top, int width, int height);
    void ClearBox();

    static constexpr std::int32_t kNoBox = std::numeric_limits<std::int32_t>::min();

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t right = kNoBox;
    std::int32_t bottom = kNoBox;
    CFont font;

protected:
    // x, y and the font record (the colour goes to style.colour).
    void SavePlacement(BinaryWriter& file) const;
    int LoadPlacement(BinaryReader& file);
};

// The pick ray's first point goes to hitPoint (and *hit); 1 when the mouse
// lies in the element's box.
int ScreenBoxHitTest(CScreenObject* e, int mouseX, int mouseY, BoundVector pickRay, Point3* hit);

// a + b kept within int32.
std::int32_t AddPixels(std::int32_t a, std::int64_t b);

// Copy function of a class for the clone table.
template <class T>
CElement* CloneElementAs(const CElement* e)
{
    return new T(static_cast<const T&>(*e));
}

// Makes GetElementFont answer for numbers, coordinates and buttons.
void RegisterScreenObjectFonts();
