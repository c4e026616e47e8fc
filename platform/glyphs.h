// One-bit glyph bitmaps of a font, in the layout glBitmap takes.
#pragma once

#include <QFont>

#include <vector>

struct GlyphBitmap {
    int width = 0;      // pixels
    int height = 0;
    float xorig = 0.0f;  // the raster position, measured from the lower left corner
    float yorig = 0.0f;
    float xmove = 0.0f;  // raster position advance after the glyph
    float ymove = 0.0f;
    // Rows bottom-up, (width + 7) / 8 bytes each, the leftmost pixel in the
    // most significant bit.
    std::vector<unsigned char> bits;

    int bytesPerRow() const { return (width + 7) / 8; }
    // Pixel at column x of row (0 = bottom row).
    bool pixel(int x, int row) const;
};

// Largest pixel height of a font that is rasterised.
inline constexpr int kMaxGlyphPixelHeight = 1024;

// The glyphs of the characters first .. first + count - 1 (Windows-1252 codes),
// drawn without antialiasing: code 0x80 is the euro sign, 0xE9 e acute.
// Control characters (below 32, and 127) get an empty glyph that does not
// advance; the five codes Windows-1252 leaves undefined get the font's sign
// for a character it lacks, as text shows them. Empty result when the font is
// too large or the range is not within 0..255.
std::vector<GlyphBitmap> RasteriseGlyphs(const QFont& font, int first, int count);
