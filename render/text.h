// Text and bitmaps written into the OpenGL frame in pixels, push-button faces,
// and the label charset (one display list per character of the label font).
//
// Window positions are OpenGL window coordinates (origin lower left, y up)
// unless an operation says window-system coordinates (origin top left).
// Texts are Windows-1252 bytes. Every call needs the context current on dc's target.
#pragma once

#include "kernel/types.h"
#include "platform/font_record.h"
#include "platform/render_target.h"

#include <GL/gl.h>

#include <QImage>

#include <string>
#include <vector>

struct TextSize {
    int cx = 0;
    int cy = 0;
};

// The image transfer format: rows bottom-up, blue, green, red bytes, each row
// padded to a multiple of 4 bytes.
struct BgrImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bits;

    int stride() const { return ((width * 24 + 31) & ~31) / 8; }
};
// Columns [column, column + width) of the image; a null image gives an empty one.
BgrImage ToBgrImage(const QImage& image, int column = 0, int width = -1);

// Lower left corner of the bitmap at window point (x, y), drawn at the near end
// of the pick ray there when atNearPlane is nonzero, else at its far end.
// Clipped at the lower left edge of the viewport (x or y below 1).
void BlitBitmapAtWindowPoint(int x, int y, const QImage& bitmap, int atNearPlane, int flagA,
                             const RenderTarget* dc, int flagB);
// Lower left corner of the bitmap (dx, dy) pixels from the image of p.
void BlitBitmapAtSpacePoint(Point3 p, int dx, int dy, const QImage& bitmap, const RenderTarget* dc);

// Extent of a text in a font: advance width and ascent + descent.
TextSize TextExtent(const std::string& text, const LogFont& font);

// One line of text with one blank appended, on an opaque backColour, top left
// corner at (x, yTop); out (may be null) gets its pixel size.
void DrawTextAtWindowPoint(TextSize* out, int atNearPlane, int flagA, COLORREF textColour, COLORREF backColour,
                           int x, int yTop, const std::string& text, const LogFont* font, const RenderTarget* dc,
                           int flagB);
void DrawTextAtSpacePoint(TextSize* out, Point3 p, int dx, int dy, COLORREF textColour, COLORREF backColour,
                          const std::string& text, const LogFont* font, const RenderTarget* dc);
// A screen object's text on the clear colour, top left at window-system (x, y).
void DrawScreenText(TextSize* out, const std::string& text, int x, int y, COLORREF colour, const LogFont* font,
                    const RenderTarget* dc, int flagB);
// A push-button face with top left corner at window-system (x, y).
void DrawButtonFace(TextSize* out, int pressed, const std::string& caption, int x, int y, int margin,
                    COLORREF textColour, COLORREF faceColour, COLORREF pressedFaceColour, const LogFont* font,
                    const RenderTarget* dc);
// The bitmap of a button face, as DrawButtonFace blits it.
QImage ButtonFaceImage(int pressed, const std::string& caption, int margin, COLORREF textColour,
                       COLORREF faceColour, COLORREF pressedFaceColour, const LogFont& font);

// Builds the 256 display lists of the label charset, one for each Windows-1252
// byte, for the font in the current context, deleting the lists *listBase
// named before. Returns the new base, 0 on failure: without a font (or a
// current context) the base is left as it was; when the glyphs or lists
// cannot be made the old lists are gone and the base is 0. The base is reset to 0 when the context goes.
GLuint PrepareCharset2D(const RenderTarget* dc, GLuint* listBase, const LogFont* font);
// Deletes the charset's lists (when its context is current) and forgets the base.
void ReleaseCharset2D(GLuint* listBase);
// A label through the charset at p shifted by (dx, dy) pixels; each byte of
// the text is its Windows-1252 character.
void DrawCharsetText(const RenderTarget* dc, const GLuint* listBase, COLORREF colour, Point3 p, int dx, int dy,
                     const std::string& text);
// A label drawn as text on the clear colour.
void DrawLabelAtSpacePoint(const RenderTarget* dc, COLORREF colour, Point3 p, int dx, int dy,
                           const std::string& text, const LogFont* font);
