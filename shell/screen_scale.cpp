#include "shell/screen_scale.h"

#include "platform/window_manager.h"
#include "platform/x_resources.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

void Warn(const QString& text)
{
    std::fprintf(stderr, "zeft3d: %s\n", text.toLocal8Bit().constData());
}

enum class Factor { kKept, kBounded, kIgnored };

// One factor as Qt reads it, bounded; kIgnored when Qt is to ignore it (it
// ignores a text that is no number, and here one that is no scale). Each
// factor ignored or changed is told of, the setting named as given.
Factor BoundFactor(const QString& setting, QByteArray& factor)
{
    bool ok = false;
    const double value = factor.trimmed().toDouble(&ok);
    if (!ok || std::isnan(value) || value <= 0) {
        Warn(QStringLiteral("%1 is no scale; it is ignored.").arg(setting));
        return Factor::kIgnored;
    }
    const double bounded = std::clamp(value, kMinDesktopScale, kMaxDesktopScale);
    if (bounded == value)
        return Factor::kKept;
    Warn(QStringLiteral("%1 is outside the scales of a screen (%2 to %3); %4 is used.")
             .arg(setting)
             .arg(kMinDesktopScale)
             .arg(kMaxDesktopScale)
             .arg(bounded));
    factor = QByteArray::number(bounded);
    return Factor::kBounded;
}

// Qt counts every entry of the screen list it takes, by name or not, and
// gives the n-th screen the n-th factor: an entry it ignores must still count.
// This one does, for a screen of that name, which no screen has.
const QByteArray kNoScreenEntry = QByteArrayLiteral("=1");

// A font DPI below the lowest becomes the lowest, set as QT_FONT_DPI, which
// Qt takes over the X resources.
void BoundFontDpi(const QString& setting)
{
    Warn(QStringLiteral("%1 is below the font resolutions of a screen (%2 dots per inch and more); %2 is used.")
             .arg(setting)
             .arg(kMinFontDpi));
    qputenv("QT_FONT_DPI", QByteArray::number(kMinFontDpi));
}

// The platform plugin Qt tries first is X's.
bool StartsOnX()
{
    const QByteArray first = qgetenv("QT_QPA_PLATFORM").split(';').front();
    return first.split(':').front().trimmed() == "xcb";
}

}  // namespace

QStringList BoundScaleSettings()
{
    QStringList named;
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        const Factor f =
            BoundFactor(QStringLiteral("QT_SCALE_FACTOR=%1").arg(QString::fromLocal8Bit(factor)), factor);
        if (f == Factor::kBounded)
            qputenv("QT_SCALE_FACTOR", factor);
        else if (f == Factor::kIgnored)
            qunsetenv("QT_SCALE_FACTOR");
    }
    // "factor;factor" or "name=factor;name=factor", one per screen.
    if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS")) {
        const QByteArray before = qgetenv("QT_SCREEN_SCALE_FACTORS");
        QList<QByteArray> entries;
        for (const QByteArray& spec : before.split(';')) {
            const int equals = spec.lastIndexOf('=');
            QByteArray factor = spec.mid(equals + 1);
            const QString setting = QStringLiteral("the entry \"%1\" of QT_SCREEN_SCALE_FACTORS")
                                        .arg(QString::fromLocal8Bit(spec));
            if (BoundFactor(setting, factor) == Factor::kIgnored) {
                entries << kNoScreenEntry;
            } else {
                entries << (equals >= 0 ? spec.left(equals + 1) + factor : factor);
                if (equals >= 0)
                    named << QString::fromLocal8Bit(spec);
            }
        }
        // Those ignored at the end hold no other entry's place.
        while (!entries.isEmpty() && entries.back() == kNoScreenEntry)
            entries.removeLast();
        const QByteArray after = entries.join(';');
        if (after != before)
            qputenv("QT_SCREEN_SCALE_FACTORS", after);
    }
    // The font DPI: QT_FONT_DPI as Qt reads it (a whole number above 0), else
    // the X resource Xft.dpi of a screen, as Qt's X plugin reads it.
    bool ok = false;
    const int fontDpi = qgetenv("QT_FONT_DPI").trimmed().toInt(&ok, 0);
    if (ok && fontDpi > 0) {
        if (fontDpi < kMinFontDpi)
            BoundFontDpi(QStringLiteral("QT_FONT_DPI=%1").arg(QString::fromLocal8Bit(qgetenv("QT_FONT_DPI"))));
        return named;
    }
    if (!StartsOnX())
        return named;
    const QByteArray key = QByteArrayLiteral("Xft.dpi:\t");
    for (const QByteArray& resources : XServerResources()) {
        QByteArray text;  // the last one counts
        for (const QByteArray& line : resources.split('\n'))
            if (line.startsWith(key))
                text = line.mid(key.size());
        const double dpi = std::floor(text.toDouble(&ok) + 0.5);
        if (ok && dpi >= 1 && dpi < kMinFontDpi) {
            BoundFontDpi(QStringLiteral("Xft.dpi: %1").arg(QString::fromLocal8Bit(text)));
            return named;
        }
    }
    return named;
}

// Qt gives a named entry's factor to the screen of exactly that name (the
// name ends at the last "="), and to no screen when none has it.
void WarnOfEntriesForNoScreen(const QStringList& namedEntries)
{
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens())
        names << screen->name();
    for (const QString& entry : namedEntries)
        if (!names.contains(entry.left(entry.lastIndexOf(QLatin1Char('=')))))
            Warn(QStringLiteral("the entry \"%1\" of QT_SCREEN_SCALE_FACTORS names no screen; it is ignored.")
                     .arg(entry));
}

QString UnusableScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    // The desktop can give a font DPI in other ways than those bounded before
    // the start (an XSETTINGS daemon's Xft/DPI).
    for (const QScreen* s : QGuiApplication::screens())
        if (s->logicalDotsPerInch() < kMinFontDpi - 0.01)
            return QStringLiteral("The desktop's font resolution, %1 dots per inch, is below the %2 of the smallest "
                                  "desktop scale; QT_FONT_DPI=%2 sets the lowest it works at.")
                .arg(s->logicalDotsPerInch())
                .arg(kMinFontDpi);
    const double scale = screen->devicePixelRatio();
    if (!(scale >= kMinDesktopScale && scale <= kMaxDesktopScale))
        return QStringLiteral("The desktop scale %1 is outside the scales of a screen (%2 to %3).")
            .arg(scale)
            .arg(kMinDesktopScale)
            .arg(kMaxDesktopScale);
    // Qt rounds a logical size to whole pixels (799 pixels at 200 % to 400):
    // the device pixels where the windowing system tells them.
    QSizeF logical = screen->availableGeometry().size();
    if (const std::optional<QSize> device = SoleScreenDeviceArea())
        logical = QSizeF(*device) / scale;
    if (logical.width() < kMinScreenWidth || logical.height() < kMinScreenHeight)
        return QStringLiteral("At the desktop scale %1 the screen is %2 x %3 pixels; the main window needs at least "
                              "%4 x %5.")
            .arg(scale)
            .arg(logical.width())
            .arg(logical.height())
            .arg(kMinScreenWidth)
            .arg(kMinScreenHeight);
    return {};
}
