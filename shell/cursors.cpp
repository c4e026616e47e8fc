/*
 * Chooses a cursor number for the current tool and turns numbers into ready cursors made from the
 * compiled-in pictures. The first lookup reads the hot spot list, fits each picture to the primary
 * screen's scale and fills one map that later lookups share. Choosing and fetching are separate
 * steps: a chosen number with no picture shows up only at the fetch, as the arrow. The pictures
 * are QPixmaps, so the first lookup needs the application object to exist.
 */
#include "shell/cursors.h"

#include "model/document.h"
#include "model/elements/button.h"
#include "shell/app.h"
#include "shell/toolbar_images.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cmath>
#include <map>

namespace {

constexpr int kKindButton = 21;

struct CursorImage {
    QPoint hotSpot;
    QCursor cursor;
};

// A cursor's picture at the screen's scale, the same size to the eye as at
// 100 %: each pixel repeated at whole scales, blended between them.
QPixmap AtScreenScale(const QPixmap& image)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal scale = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    if (scale == 1.0 || image.isNull())
        return image;
    // At scale 2 each pixel becomes a sharp 2 x 2 block; at 1.5 a 32-pixel picture becomes 48
    // pixels wide, which needs blending.
    const bool whole = scale == std::floor(scale);
    QPixmap scaled = image.scaled(qRound(image.width() * scale), qRound(image.height() * scale), Qt::IgnoreAspectRatio,
                                  whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    // Tells Qt that the 48 pixels still measure 32 logical ones; without it the cursor would
    // appear enlarged.
    scaled.setDevicePixelRatio(scale);
    return scaled;
}

// Every cursor of the resources, read once; kept to the end, past the
// application object that the pictures need.
const std::map<int, CursorImage>& Cursors()
{
    static const auto* cursors = new std::map<int, CursorImage>([] {
        std::map<int, CursorImage> m;
        EnsureToolbarResources();
        QFile list(QStringLiteral(":/cursors/hotspots.txt"));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            return m;
        while (!list.atEnd()) {
            // A usable line has three fields, number, x and y; blank lines and lines with another
            // count are skipped.
            const QList<QByteArray> fields = list.readLine().simplified().split(' ');
            if (fields.size() != 3)
                continue;
            const int number = fields[0].toInt();
            const QPoint hot(fields[1].toInt(), fields[2].toInt());
            const QImage strip(QStringLiteral(":/cursors/%1.bmp").arg(number));
            // The cell size equals the strip's own size, so the whole bitmap is one picture.
            const std::vector<QPixmap> images = CutMaskedImages(strip, 0xFF00FF, strip.width(), strip.height());
            if (images.empty())
                continue;
            // X takes the hot spot in the picture's own pixels, Wayland in logical ones.
            const QPixmap picture = AtScreenScale(images.front());
            const qreal ratio =
                QGuiApplication::platformName() == QLatin1String("xcb") ? picture.devicePixelRatio() : 1.0;
            // At scale 2 a hot spot of (10, 4) is passed as (20, 8) on xcb and as (10, 4)
            // elsewhere. The map keeps the unscaled point.
            m[number] = {hot, QCursor(picture, qRound(hot.x() * ratio), qRound(hot.y() * ratio))};
        }
        return m;
    }());
    return *cursors;
}

// The kind test comes before the cast, which is valid only for a button element.
bool OnButtonFace(const CConstructionDoc* doc)
{
    if (doc == nullptr || !doc->hoverValid || doc->hovered == nullptr || doc->hovered->kind != kKindButton)
        return false;
    return static_cast<const CButtonElement*>(doc->hovered)->hover != 0;
}

}  // namespace

const std::vector<int>& ToolCursorNumbers()
{
    static const std::vector<int> numbers = [] {
        std::vector<int> v;
        for (const auto& [number, image] : Cursors())
            v.push_back(number);
        return v;
    }();
    return numbers;
}

QCursor ToolCursor(int number)
{
    const auto it = Cursors().find(number);
    return it == Cursors().end() ? QCursor(Qt::ArrowCursor) : it->second.cursor;
}

QPoint ToolCursorHotSpot(int number)
{
    const auto it = Cursors().find(number);
    return it == Cursors().end() ? QPoint(-1, -1) : it->second.hotSpot;
}

int ToolCursorNumber(const CGeometryApp& app, const CConstructionDoc* doc, bool elementDrag)
{
    const int mode = app.ToolMode;
    switch (mode) {
    case 0:
        return elementDrag ? 164 : OnButtonFace(doc) ? 215 : 135;
    case 1: return app.pick.RunningMacro != nullptr ? 142 : 135;
    case 2: return 198;
    case 3: return 199;
    case 7: return 188;
    case 45: return 148;
    case 46: return 138;
    case 47: return 139;
    case 48: return 140;
    case 49: return 189;
    case 50: return 136;
    case 51: return 160;
    case 52: return 161;
    case 53:
    case 54: return 214;
    default: break;
    }
    // Has to precede the range test below, since 38 lies within 9 to 42 and would give 142.
    if (mode == 38 && app.AssignLengthPending != 0)
        return 135;
    if (mode == 5 || mode == 6 || (mode >= 9 && mode <= 42))
        return 142;
    // Reached by the modes not named above, such as 4, 8, 43 and 44.
    return 135;
}
