#include "render/rich_text.h"

#include "platform/rtf.h"
#include "platform/rtf_layout.h"
#include "render/projection.h"
#include "render/text.h"

#include <GL/gl.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <list>

namespace {

// Pictures of the boxes drawn lately: a construction redraws its texts at
// every frame, and reading and laying them out again costs far more than the blit.
class PictureCache {
public:
    struct Key {
        std::string rtf;
        double width, height, scale;
        int dpi;
        COLORREF background, border;
        QRectF part;
        bool operator==(const Key& o) const
        {
            return width == o.width && height == o.height && scale == o.scale && dpi == o.dpi &&
                   background == o.background && border == o.border && part == o.part && rtf == o.rtf;
        }
    };

    const QImage* Find(const Key& key)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == key) {
                entries_.splice(entries_.begin(), entries_, it);
                return &entries_.front().image;
            }
        }
        return nullptr;
    }

    void Add(Key key, QImage image)
    {
        pixels_ += Pixels(image);
        entries_.push_front(Entry{std::move(key), std::move(image)});
        while (entries_.size() > kMaxEntries || (pixels_ > kMaxPixels && entries_.size() > 1)) {
            pixels_ -= Pixels(entries_.back().image);
            entries_.pop_back();
        }
    }

private:
    static constexpr std::size_t kMaxEntries = 128;
    static constexpr long long kMaxPixels = 16LL << 20;  // 64 MB of pictures
    static long long Pixels(const QImage& i) { return static_cast<long long>(i.width()) * i.height(); }

    struct Entry {
        Key key;
        QImage image;
    };
    std::list<Entry> entries_;
    long long pixels_ = 0;
};

PictureCache& Pictures()
{
    static PictureCache cache;
    return cache;
}

QColor ToQColor(COLORREF c)
{
    return QColor(int(c & 0xffu), int((c >> 8) & 0xffu), int((c >> 16) & 0xffu));
}

}  // namespace

QImage RichTextImage(const std::string& rtf, double boxWidth, double boxHeight, double scale, int layoutDpi,
                     COLORREF background, COLORREF border, QRectF part)
{
    boxWidth = std::trunc(boxWidth);
    boxHeight = std::trunc(boxHeight);
    if (!(boxWidth >= 1.0) || !(boxHeight >= 1.0) || !(scale > 0.0) || layoutDpi <= 0)
        return {};
    const QRectF box(0, 0, boxWidth, boxHeight);
    part = part.isEmpty() ? box : part.intersected(box);
    if (part.isEmpty() || part.width() > 1 << 15 || part.height() > 1 << 15)
        return {};
    QImage image(static_cast<int>(part.width()), static_cast<int>(part.height()), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(ToQColor(background));

    RichTextDocument text(layoutDpi);
    QTextDocument* doc = text.document();
    // The box in layout pixels (the scaled size was cut to whole pixels);
    // lines wrap at its width as in the control. Set first, so that the text
    // is laid out once.
    doc->setTextWidth(std::ceil(boxWidth / scale - 1e-6));
    ReadRtf(rtf, doc);

    QPainter painter(&image);
    painter.save();
    painter.translate(-part.x(), -part.y());
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(part.x() / scale, part.y() / scale, part.width() / scale, part.height() / scale);
    doc->documentLayout()->draw(&painter, context);
    painter.restore();

    if (border != kNoBorder) {
        // The 2-pixel line through (1, 1), (w-1, 1), (w-1, h-1), (1, h-1) covers
        // two pixels along each edge; only bands inside the part are filled,
        // since the box may reach far beyond what any painter can address.
        const QColor colour = ToQColor(border);
        const double w = boxWidth, h = boxHeight;
        const QRectF bands[] = {{0, 0, w, 2}, {0, h - 2, w, 2}, {0, 0, 2, h}, {w - 2, 0, 2, h}};
        for (const QRectF& band : bands) {
            const QRectF r = band.intersected(part).translated(-part.x(), -part.y());
            if (!r.isEmpty())
                painter.fillRect(r.toAlignedRect(), colour);
        }
    }
    return image;
}

void DrawRichText(COLORREF border, int left, int top, int right, int bottom, int referenceDpi,
                  const std::string& rtf, const RenderTarget* dc)
{
    if (referenceDpi <= 0)
        return;
    const int targetDpi = dc ? dc->dpiY : ScreenDpiY();
    const double scale = static_cast<double>(targetDpi) / referenceDpi;
    const double w = std::trunc((static_cast<double>(right) - left) * scale);
    const double h = std::trunc((static_cast<double>(bottom) - top) * scale);
    if (!(w >= 1.0) || !(h >= 1.0) || !(scale > 0.0))
        return;

    // Only the part inside the viewport is made: the box may be far larger.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double vw = viewport[2], vh = viewport[3];
    const double ax = left;                               // lower left corner,
    const double ay = vh - static_cast<double>(bottom);  // OpenGL window coordinates
    const double x0 = std::max(ax, 0.0), x1 = std::min(ax + w, vw);
    const double y0 = std::max(ay, 0.0), y1 = std::min(ay + h, vh);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Clipped parts start at the viewport's edge; the blit then places them
    // as it places any image that starts there.
    const QRectF part(x0 - ax, ay + h - y1, x1 - x0, y1 - y0);
    PictureCache::Key key{rtf, w, h, scale, referenceDpi, ClearColourRef(), border, part};
    const QImage* image = Pictures().Find(key);
    if (!image) {
        Pictures().Add(key, RichTextImage(rtf, w, h, scale, referenceDpi, key.background, border, part));
        image = Pictures().Find(key);
    }
    BlitBitmapAtWindowPoint(static_cast<int>(x0), static_cast<int>(y0), *image, 0, 0, dc, 0);
}
