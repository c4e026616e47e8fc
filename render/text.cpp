/*
 * Puts text and images into the OpenGL frame by two routes. Window and space texts and button
 * faces are painted by Qt into an image, turned into bottom-up BGR rows and drawn at a raster
 * position. Charset labels instead call display lists, one per byte, which PrepareCharset2D must
 * have built first. While drawing rectangles are being caught, both routes mark the box they would
 * cover and send no pixels. The glyph maxima gathered while building a charset size the boxes of
 * the second route.
 */
#include "render/text.h"

#include "platform/gl_context.h"
#include "platform/glyphs.h"
#include "platform/win1252.h"
#include "render/frame_bounds.h"
#include "render/projection.h"

#include <QFontMetrics>
#include <QOpenGLContext>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// One list for each byte a label can hold: the Windows-1252 characters.
constexpr int kCharsetSize = 256;

QColor ToQColor(COLORREF c)
{
    return QColor(int(c & 0xffu), int((c >> 8) & 0xffu), int((c >> 16) & 0xffu));
}

// Without a font record the text uses Qt's default application font.
QFont TextFont(const LogFont* font)
{
    return font ? LogFontToQFont(*font) : QFont();
}

// a - b held within int, for window positions of any size.
int ClampedSub(int a, int b)
{
    // The difference is taken in 64 bits because a position near INT_MIN minus a text height would
    // overflow int; the result stops at INT_MIN instead.
    const long long d = static_cast<long long>(a) - static_cast<long long>(b);
    return static_cast<int>(std::clamp<long long>(d, INT_MIN, INT_MAX));
}

// Unpack state of the image transfer format. Swapping bytes has no effect on
// byte data; both values stay set afterwards.
void SetImageUnpackState()
{
    // Alignment 4 matches the row padding of BgrImage. The zero row length and skips clear values
    // left by other uploads, which would otherwise shear or shift the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

// While drawings are caught, where the blit at the raster position would land.
void MarkBlitAtRasterPosition(float left, float below, float right, float above)
{
    // Leaves before the glGet queries in ordinary drawing, where no box is wanted.
    if (!CatchingDrawingRects())
        return;
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    // OpenGL draws no bitmap at an invalid raster position, so no box is marked either.
    if (!valid)
        return;
    GLfloat at[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, at);
    MarkBlitBox(at[0] - left, at[1] - below, at[0] + right, at[1] + above);
}

// The farthest any glyph of a charset made so far reaches from its raster
// position, and its widest advance.
float g_glyphReach = 0.0f;
// Both maxima only grow, over all charsets built so far. A box marked for a small font may
// therefore be larger than its text.
float g_glyphAdvance = 0.0f;

// Relies on the caller having set the unpack state and then the raster position, which becomes the
// image's lower left corner.
void DrawBgr(const BgrImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return;
    MarkBlitAtRasterPosition(0.0f, 0.0f, float(image.width), float(image.height));
    if (CatchingDrawingRects())
        return;
    glDrawPixels(image.width, image.height, GL_BGR, GL_UNSIGNED_BYTE, image.bits.data());
}

// The text as one line on an opaque background, size = its extent.
QImage TextImage(const QString& text, const QFont& font, COLORREF textColour, COLORREF backColour,
                 TextSize* size)
{
    const QFontMetrics metrics(font);
    // The size is stored before any early return, so an empty text reports width 0 and the line
    // height although its image is null.
    size->cx = metrics.horizontalAdvance(text);
    size->cy = metrics.height();
    if (size->cx <= 0 || size->cy <= 0)
        return {};
    QImage image(size->cx, size->cy, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(ToQColor(backColour));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(ToQColor(textColour));
    // drawText takes the baseline, so the ascent places the top of the line at row 0.
    painter.drawText(0, metrics.ascent(), text);
    return image;
}

// A raised or sunken two-pixel edge around the whole image.
void DrawEdge(QPainter& painter, int w, int h, bool sunken)
{
    const QColor hilight(255, 255, 255);
    const QColor light(227, 227, 227);
    const QColor shadow(160, 160, 160);
    const QColor darkShadow(105, 105, 105);
    // Draws one ring, inset pixels in from the border: for a 10 x 6 image, inset 1 runs from (1,
    // 1) to (8, 4). The bottom and right lines come last and so own the two corners they share
    // with the top and left lines.
    auto frame = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
        const int l = inset, t = inset, r = w - 1 - inset, b = h - 1 - inset;
        // An image too small to hold this ring goes without it.
        if (r < l || b < t)
            return;
        painter.setPen(topLeft);
        painter.drawLine(l, t, r, t);
        painter.drawLine(l, t, l, b);
        painter.setPen(bottomRight);
        painter.drawLine(l, b, r, b);
        painter.drawLine(r, t, r, b);
    };
    if (sunken) {
        frame(0, shadow, hilight);
        frame(1, darkShadow, light);
    } else {
        frame(0, light, darkShadow);
        frame(1, hilight, shadow);
    }
}

}  // namespace

BgrImage ToBgrImage(const QImage& source, int column, int width)
{
    BgrImage out;
    if (source.isNull())
        return out;
    column = std::clamp(column, 0, source.width());
    // A negative width, or one running past the right edge, means all remaining columns: from a
    // source 10 wide, column 4 with width 8 gives 6 columns. A column at or beyond the right edge
    // leaves width 0 and gives an empty result.
    if (width < 0 || column + width > source.width())
        width = source.width() - column;
    if (width <= 0)
        return out;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    out.width = width;
    out.height = image.height();
    const int stride = out.stride();
    // Zero filling also sets the padding bytes: 3 pixels take 9 bytes in a row of stride 12.
    out.bits.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(out.height), 0);
    for (int row = 0; row < out.height; ++row) {
        // Qt stores the top row first, so output row 0 reads the last scan line.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(out.height - 1 - row));
        unsigned char* dst = out.bits.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x) {
            const QRgb px = line[column + x];
            dst[3 * x] = static_cast<unsigned char>(qBlue(px));
            dst[3 * x + 1] = static_cast<unsigned char>(qGreen(px));
            dst[3 * x + 2] = static_cast<unsigned char>(qRed(px));
        }
    }
    return out;
}

// Clips the bitmap itself at the left and bottom, because a raster position outside the view is
// invalid and would make OpenGL drop the whole bitmap, not just the hidden part.
void BlitBitmapAtWindowPoint(int x, int y, const QImage& bitmap, int atNearPlane, int flagA,
                             const RenderTarget* dc, int flagB)
{
    (void)dc;
    if (bitmap.isNull())
        return;
    int w = bitmap.width();
    int h = bitmap.height();
    // Wholly left of or below the viewport: nothing remains (and -x, -y stay
    // within int for any position).
    if (x <= -w || y <= -h)
        return;
    int sourceColumn = 0;
    // For x = -3 and a bitmap 10 wide, 7 columns starting at column 3 are drawn from x = 1. An x
    // of 0 drops no column and only moves to 1.
    if (x < 1) {
        w += x;
        sourceColumn = -x;
        x = 1;
    }
    int droppedRows = 0;
    if (y < 1) {
        // For y = -4 and height 12, the upper 8 rows remain and are drawn from y = 1.
        h += y;
        droppedRows = -y;
        y = 1;
    }
    if (w <= 0 || h <= 0)
        return;
    // The lowest rows are the last ones of a top-down image.
    const QImage kept = droppedRows > 0 ? bitmap.copy(0, 0, bitmap.width(), h) : bitmap;
    const BgrImage image = ToBgrImage(kept, sourceColumn, w);

    const BoundVector ray = WindowPointToRay(x, y, (flagA || flagB) ? 1 : 0, flagB);
    SetImageUnpackState();
    // Both ends of the ray belong to the same window point; the choice only sets the depth at
    // which the pixels are drawn.
    const Point3& at = atNearPlane ? ray.origin : ray.end;
    glRasterPos3d(at.x, at.y, at.z);
    DrawBgr(image);
}

void BlitBitmapAtSpacePoint(Point3 p, int dx, int dy, const QImage& bitmap, const RenderTarget* dc)
{
    (void)dc;
    const BgrImage image = ToBgrImage(bitmap);
    if (image.width <= 0 || image.height <= 0)
        return;
    SetImageUnpackState();
    glRasterPos3d(p.x, p.y, p.z);
    // An empty glBitmap draws nothing but moves the raster position by (dx, dy) pixels. Validity
    // was settled by glRasterPos3d at p, so the shift may leave the viewport without losing the
    // bitmap, whereas a clipped p draws nothing.
    glBitmap(0, 0, 0.0f, 0.0f, float(dx), float(dy), nullptr);
    DrawBgr(image);
}

TextSize TextExtent(const std::string& text, const LogFont& font)
{
    const QFontMetrics metrics(LogFontToQFont(font));
    // Measures the text alone, without the blank that DrawTextAtWindowPoint appends.
    return TextSize{metrics.horizontalAdvance(Win1252ToQString(text)), metrics.height()};
}

void DrawTextAtWindowPoint(TextSize* out, int atNearPlane, int flagA, COLORREF textColour, COLORREF backColour,
                           int x, int yTop, const std::string& text, const LogFont* font, const RenderTarget* dc,
                           int flagB)
{
    TextSize size;
    const QImage image =
        TextImage(Win1252ToQString(text) + QLatin1Char(' '), TextFont(font), textColour, backColour, &size);
    // The blit wants the lower left corner, so the height comes off the top: yTop 100 with height
    // 16 gives 84. The reported size includes the appended blank, and clipping does not reduce it.
    BlitBitmapAtWindowPoint(x, ClampedSub(yTop, size.cy), image, atNearPlane, flagA, dc, flagB);
    if (out)
        *out = size;
}

void DrawTextAtSpacePoint(TextSize* out, Point3 p, int dx, int dy, COLORREF textColour, COLORREF backColour,
                          const std::string& text, const LogFont* font, const RenderTarget* dc)
{
    TextSize size;
    const QImage image = TextImage(Win1252ToQString(text), TextFont(font), textColour, backColour, &size);
    // An empty text gives a null image, which the blit ignores before touching any OpenGL state.
    BlitBitmapAtSpacePoint(p, dx, dy, image, dc);
    if (out)
        *out = size;
}

void DrawScreenText(TextSize* out, const std::string& text, int x, int y, COLORREF colour, const LogFont* font,
                    const RenderTarget* dc, int flagB)
{
    // Converts from the top-left origin of the window system to OpenGL's lower-left origin.
    const QPoint at = FlipWindowY(x, y);
    DrawTextAtWindowPoint(out, 1, 0, colour, ClearColourRef(), at.x(), at.y(), text, font, dc, flagB);
}

QImage ButtonFaceImage(int pressed, const std::string& caption, int margin, COLORREF textColour,
                       COLORREF faceColour, COLORREF pressedFaceColour, const LogFont& logFont)
{
    const QFont font = LogFontToQFont(logFont);
    const QFontMetrics metrics(font);
    const QString text = QLatin1Char(' ') + Win1252ToQString(caption) + QLatin1Char(' ');
    // The caption's two added blanks count towards the width, in addition to the margin on each
    // side.
    const int w = metrics.horizontalAdvance(text) + 2 * margin;
    const int h = metrics.height() + 2 * margin;
    if (w <= 0 || h <= 0)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(ToQColor(pressed ? pressedFaceColour : faceColour));
    QPainter painter(&image);
    // The edge goes first, so with a small margin the caption is painted over it.
    DrawEdge(painter, w, h, pressed != 0);
    painter.setFont(font);
    painter.setPen(ToQColor(textColour));
    // Pressing shifts the caption one pixel right and down: with margin 4 it starts at 3 when
    // released and at 4 when pressed.
    const int offset = pressed ? margin : margin - 1;
    painter.drawText(offset, offset + metrics.ascent(), text);
    return image;
}

void DrawButtonFace(TextSize* out, int pressed, const std::string& caption, int x, int y, int margin,
                    COLORREF textColour, COLORREF faceColour, COLORREF pressedFaceColour, const LogFont* font,
                    const RenderTarget* dc)
{
    const QPoint at = FlipWindowY(x, y);
    const QImage image =
        ButtonFaceImage(pressed, caption, margin, textColour, faceColour, pressedFaceColour, font ? *font : LogFont{});
    // If the face could not be made, the image is null, the blit does nothing and out receives 0 x
    // 0.
    BlitBitmapAtWindowPoint(at.x(), ClampedSub(at.y(), image.height()), image, 1, 0, dc, 0);
    if (out)
        *out = TextSize{image.width(), image.height()};
}

GLuint PrepareCharset2D(const RenderTarget* dc, GLuint* listBase, const LogFont* font)
{
    (void)dc;
    if (!listBase || !font || !QOpenGLContext::currentContext())
        return 0;
    // Rasterising comes before the old lists are deleted, but those go even when it fails, so no
    // stale charset survives a failed build.
    const std::vector<GlyphBitmap> glyphs = RasteriseGlyphs(LogFontToQFont(*font), 0, kCharsetSize);

    if (*listBase > 0)
        glDeleteLists(*listBase, kCharsetSize);
    // The base stays unregistered during the rebuild and is registered again only after every list
    // compiled.
    UnregisterCharsetBase(listBase);
    // Glyphs that cannot be made leave no charset at all.
    if (glyphs.size() != std::size_t(kCharsetSize)) {
        *listBase = 0;
        return 0;
    }
    // Older error flags must not count as a failure of this build.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    *listBase = glGenLists(kCharsetSize);
    // glGenLists returns 0 when it cannot reserve 256 consecutive names, so the base already holds
    // its failure value here.
    if (*listBase == 0)
        return 0;

    {
        // One-bit rows packed tight, leftmost pixel in the high bit.
        const PixelStoreScope unpack(false, 1);
        for (int c = 0; c < kCharsetSize; ++c) {
            const GlyphBitmap& g = glyphs[std::size_t(c)];
            // The offset is added by magnitude so that the reach covers a glyph on either side of
            // its origin: width 9 with xorig -1 gives 10.
            g_glyphReach = std::max({g_glyphReach, float(g.width) + std::abs(g.xorig),
                                     float(g.height) + std::abs(g.yorig)});
            g_glyphAdvance = std::max({g_glyphAdvance, std::abs(g.xmove), std::abs(g.ymove)});
            // List base + c holds character c, which lets DrawCharsetText use text bytes directly
            // as list offsets. Compiling copies the bitmap, so the glyph data may be freed
            // afterwards.
            glNewList(*listBase + GLuint(c), GL_COMPILE);
            if (g.bits.empty()) {
                // A glyph without pixels: one clear pixel, since some drivers refuse
                // to compile an empty bitmap into a list.
                const GLubyte clear = 0;
                // The real advance is kept, so a blank still moves the following characters along.
                glBitmap(1, 1, 0.0f, 0.0f, g.xmove, g.ymove, &clear);
            } else {
                glBitmap(g.width, g.height, g.xorig, g.yorig, g.xmove, g.ymove, g.bits.data());
            }
            glEndList();
        }
    }

    // One error in any glyph discards the whole range, so a nonzero base always stands for a
    // complete charset.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteLists(*listBase, kCharsetSize);
        *listBase = 0;
        return 0;
    }
    // The address is registered rather than the value, so the variable must stay in place until
    // ReleaseCharset2D has unregistered it.
    RegisterCharsetBase(listBase);
    return *listBase;
}

void ReleaseCharset2D(GLuint* listBase)
{
    if (!listBase)
        return;
    UnregisterCharsetBase(listBase);
    // List names belong to their context. Deleting them with another one current could remove
    // unrelated lists of the same number, so then only the base is forgotten.
    if (*listBase > 0 && HasGLContext() && QOpenGLContext::currentContext() == CurrentGLContext())
        glDeleteLists(*listBase, kCharsetSize);
    *listBase = 0;
}

void DrawCharsetText(const RenderTarget* dc, const GLuint* listBase, COLORREF colour, Point3 p, int dx, int dy,
                     const std::string& text)
{
    (void)dc;
    // The colour must precede glRasterPos3d, which latches it for the bitmaps that follow. It is
    // set even when no text is drawn.
    glColor3ub(GLubyte(colour & 0xffu), GLubyte((colour >> 8) & 0xffu), GLubyte((colour >> 16) & 0xffu));
    if (!listBase || *listBase == 0 || text.empty())
        return;
    // With lighting on, glRasterPos3d would latch a lit colour instead of the label's own.
    glDisable(GL_LIGHTING);
    glRasterPos3d(p.x, p.y, p.z);
    glBitmap(0, 0, 0.0f, 0.0f, float(dx), float(dy), nullptr);
    // An upper bound that takes every character at the widest advance: 4 characters at 10 give 40,
    // and a reach of 12 extends the box from 12 left to 52 right. The run is added upwards too,
    // since the advance maximum covers both axes.
    const float run = float(text.size()) * g_glyphAdvance;
    MarkBlitAtRasterPosition(g_glyphReach, g_glyphReach, run + g_glyphReach, run + g_glyphReach);
    if (!CatchingDrawingRects()) {
        // Unsigned bytes: every byte 0..255 calls its own list of the charset.
        glListBase(*listBase);
        // Each list's glBitmap advances the raster position, which places the next character.
        glCallLists(GLsizei(text.size()), GL_UNSIGNED_BYTE, reinterpret_cast<const GLubyte*>(text.data()));
    }
    // Lighting ends up on whatever it was before, except after the early return above, which
    // leaves it alone.
    glEnable(GL_LIGHTING);
}

// Needs no prepared charset, but covers the background with an opaque box, where DrawCharsetText
// sets only the glyph pixels.
void DrawLabelAtSpacePoint(const RenderTarget* dc, COLORREF colour, Point3 p, int dx, int dy,
                           const std::string& text, const LogFont* font)
{
    TextSize size;
    DrawTextAtSpacePoint(&size, p, dx, dy, colour, ClearColourRef(), text, font, dc);
}
