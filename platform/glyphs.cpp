/*
 * Draws characters one at a time with QPainter onto a scratch canvas, finds the box of dark pixels
 * and packs that box into one-bit rows. The glyphs of a call share the canvas, font and metrics,
 * and their origins are stated relative to the pen position the text was drawn at. The lookup of a
 * single pixel reads the same packing back, so the two must change together.
 */
#include "platform/glyphs.h"

#include "platform/win1252.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

bool GlyphBitmap::pixel(int x, int row) const
{
    if (x < 0 || x >= width || row < 0 || row >= height)
        return false;
    // With width 12 a row takes 2 bytes, so x 10 in row 1 is byte 1 * 2 + 1 = 3 under the mask
    // 0x80 >> 2 = 0x20.
    const unsigned char byte = bits[static_cast<std::size_t>(row * bytesPerRow() + x / 8)];
    return (byte & (0x80u >> (x % 8))) != 0;
}

namespace {

// C0 controls and DEL. The five bytes Windows-1252 leaves undefined are no
// controls here: text draws them (the codec gives them the C1 control of the
// same value) as the font's sign for a character it lacks, and so do labels.
bool IsControl(int code) { return code < 32 || code == 127; }

}  // namespace

std::vector<GlyphBitmap> RasteriseGlyphs(const QFont& baseFont, int first, int count)
{
    std::vector<GlyphBitmap> glyphs;
    if (first < 0 || count <= 0 || first + count > 256)
        return glyphs;
    QFont font = baseFont;
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    const QFontMetrics metrics(font);
    if (metrics.height() <= 0 || metrics.height() > kMaxGlyphPixelHeight)
        return glyphs;

    // A canvas with room for overhangs on every side of the glyph cell.
    const int pad = metrics.height();
    const int canvasW = metrics.maxWidth() + 3 * pad;
    const int canvasH = metrics.height() + 2 * pad;
    const int baseX = pad;
    const int baseY = pad + metrics.ascent();
    QImage canvas(canvasW, canvasH, QImage::Format_RGB32);

    glyphs.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int code = first + i;
        GlyphBitmap& g = glyphs[static_cast<std::size_t>(i)];
        // The slot keeps its defaults, empty and without advance, so index i still stands for code
        // first + i.
        if (IsControl(code))
            continue;
        const QChar ch(Win1252ToUnicode(static_cast<unsigned char>(code)));
        g.xmove = float(metrics.horizontalAdvance(ch));

        // The canvas still holds the glyph drawn before.
        canvas.fill(Qt::white);
        {
            // The painter ends with this block, before the scan lines are read.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(baseX, baseY, QString(ch));
        }
        int minX = canvasW, maxX = -1, minY = canvasH, maxY = -1;
        for (int y = 0; y < canvasH; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            for (int x = 0; x < canvasW; ++x) {
                if (qGray(line[x]) < 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        if (maxX < 0)
            continue;  // a blank: it only advances
        g.width = maxX - minX + 1;
        g.height = maxY - minY + 1;
        // With pad 16 and the leftmost dark pixel at 18, xorig is -2: the bitmap starts 2 pixels
        // right of the pen.
        g.xorig = float(baseX - minX);
        // The baseline lies just above pixel row baseY, so a glyph whose lowest row is baseY - 1
        // gets 0 and one reaching down to baseY + 2 gets 3.
        g.yorig = float(maxY - baseY + 1);
        g.bits.assign(static_cast<std::size_t>(g.bytesPerRow() * g.height), 0);
        for (int row = 0; row < g.height; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(maxY - row));
            unsigned char* out = g.bits.data() + static_cast<std::size_t>(row * g.bytesPerRow());
            for (int x = 0; x < g.width; ++x)
                if (qGray(line[minX + x]) < 128)
                    out[x / 8] = static_cast<unsigned char>(out[x / 8] | (0x80u >> (x % 8)));
        }
    }
    return glyphs;
}
