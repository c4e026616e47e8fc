// Numbers (kind 18) and coordinates (kind 19): screen objects drawn as one
// line of text. CNumber is the base of every kind-18 class (free numbers,
// calculations, measures) and also the class of the three coordinate numbers
// a coordinates element owns.
#pragma once

#include "model/elements/screen_object.h"

#include <string>

class CNumber : public CScreenObject {
public:
    CNumber(int code, KindDefaultStyle row, int parentCount, COLORREF colour, const CFont* font,
            int decimals);
    CNumber(const CNumber& source) = default;
    ~CNumber() override = default;

    // Defined, with a value.
    void Compute(CElementList* list, int angleMode, double unitScale) override;
    // Name (when shown) and value, or the undefined text; writes the box.
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // What Draw shows: the shown name directly followed by the value text.
    void FormatText(std::string* out) const;

    double value = 0.0;
    std::int32_t valueValid = 0;
    std::int32_t decimals = 0;
    std::int32_t referenceLock = 0;
    void SetReferenceLock(int lock) override { referenceLock = lock; }
};

// Decimals a number may show.
inline constexpr int kMaxNumberDecimals = 15;

class CFreeNumber : public CNumber {
public:
    CFreeNumber(KindDefaultStyle row, COLORREF colour, const CFont* font, int decimals);
    CFreeNumber(const CFreeNumber& source) = default;
    ~CFreeNumber() override = default;

    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // value = v with the range v - 10 .. v + 10.
    void SetInitialValue(double v);

    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.01;
};

class CCoordinates : public CScreenObject {
public:
    // With makeChildren the three numbers 10305, 10310, 10315 are built and
    // chained after this element (x first); the list that takes the chain
    // owns them.
    CCoordinates(KindDefaultStyle row, int makeChildren, COLORREF colour, const CFont* font,
                 int decimals);
    CCoordinates(const CCoordinates& source) = default;
    ~CCoordinates() override = default;

    // The parent point's coordinates times the unit scale into the numbers.
    void Compute(CElementList* list, int angleMode, double unitScale) override;
    // "(x,y,z)" after the shown name; each number gets a third of the text as its box.
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // Coordinate number i (0 x, 1 y, 2 z) stored after this element, or null.
    CNumber* Coordinate(int i) const;
    // The shown name, if any, and the "(x,y,z)" text.
    void FormatText(std::string* name, std::string* values) const;
};

// The number record's own check (finite value, decimals 0..15), shared by
// every kind-18 class.
bool NumberRecordValid(const CElement* e);

// The stored value of a number element whatever its value-valid flag; 0 for
// anything else.
double NumberValueOf(const CElement* e);
