#include "shell/screen_scale.h"

#include "platform/window_manager.h"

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

// One factor as Qt reads it, bounded; false when it is to be dropped.
// Texts that are no number are left: Qt ignores them.
bool BoundFactor(const char* variable, QByteArray& factor)
{
    bool ok = false;
    const double value = factor.trimmed().toDouble(&ok);
    if (!ok)
        return true;
    if (std::isnan(value) || value <= 0) {
        Warn(QStringLiteral("%1=%2 is no scale; it is ignored.")
                 .arg(QLatin1String(variable), QString::fromLocal8Bit(factor)));
        return false;
    }
    const double bounded = std::clamp(value, kMinDesktopScale, kMaxDesktopScale);
    if (bounded != value) {
        Warn(QStringLiteral("%1=%2 is outside the scales of a screen (%3 to %4); %5 is used.")
                 .arg(QLatin1String(variable), QString::fromLocal8Bit(factor))
                 .arg(kMinDesktopScale)
                 .arg(kMaxDesktopScale)
                 .arg(bounded));
        factor = QByteArray::number(bounded);
    }
    return true;
}

}  // namespace

void BoundScaleSettings()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        const QByteArray before = factor;
        if (!BoundFactor("QT_SCALE_FACTOR", factor))
            qunsetenv("QT_SCALE_FACTOR");
        else if (factor != before)
            qputenv("QT_SCALE_FACTOR", factor);
    }
    // "factor;factor" or "name=factor;name=factor", one per screen.
    if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS")) {
        const QByteArray before = qgetenv("QT_SCREEN_SCALE_FACTORS");
        QList<QByteArray> kept;
        for (const QByteArray& spec : before.split(';')) {
            const int equals = spec.lastIndexOf('=');
            QByteArray factor = spec.mid(equals + 1);
            if (BoundFactor("QT_SCREEN_SCALE_FACTORS", factor))
                kept << (equals >= 0 ? spec.left(equals + 1) + factor : factor);
        }
        const QByteArray after = kept.join(';');
        if (after != before)
            qputenv("QT_SCREEN_SCALE_FACTORS", after);
    }
}

QString UnusableScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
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
