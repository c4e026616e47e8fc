/*
 * Stores font descriptions as fixed 64-byte records and converts them to and from QFont. The
 * settings functions go through the byte-array functions, which use the same WriteFileFont and
 * ReadFileFont as streams do, so both share one layout. Readers fill a local value and assign the
 * outputs only after the whole record is read. A QFont carries less than a record: escapement and
 * charSet, for example, are lost on that path.
 */
#include "platform/font_record.h"

#include "platform/binary_io.h"
#include "platform/win1252.h"

#include <QFontMetricsF>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>

std::string LogFont::face() const
{
    // A name filling all 32 bytes has no NUL; find then returns end() and the whole array is
    // taken.
    const auto end = std::find(faceName.begin(), faceName.end(), '\0');
    return std::string(faceName.begin(), end);
}

void LogFont::setFace(std::string_view name)
{
    // Clearing first removes the tail of a longer earlier name, which records and the defaulted
    // comparison would otherwise still see.
    faceName.fill('\0');
    const std::size_t n = std::min(name.size(), kFaceNameSize - 1);
    std::copy_n(name.begin(), n, faceName.begin());
}

LogFont MakeLogFont(std::string_view face, std::int32_t height, std::int32_t weight, bool italic)
{
    LogFont f;
    f.height = height;
    f.weight = weight;
    f.italic = italic ? 1 : 0;
    f.setFace(face);
    return f;
}

// The order of the writes is the layout and must match ReadLogFont: 5 * 4 + 8 + 32 = 60 bytes.
void WriteLogFont(BinaryWriter& out, const LogFont& f)
{
    out.writeI32(f.height);
    out.writeI32(f.width);
    out.writeI32(f.escapement);
    out.writeI32(f.orientation);
    out.writeI32(f.weight);
    out.writeU8(f.italic);
    out.writeU8(f.underline);
    out.writeU8(f.strikeOut);
    out.writeU8(f.charSet);
    out.writeU8(f.outPrecision);
    out.writeU8(f.clipPrecision);
    out.writeU8(f.quality);
    out.writeU8(f.pitchAndFamily);
    out.writeBytes(f.faceName.data(), kFaceNameSize);
}

bool ReadLogFont(BinaryReader& in, LogFont& font)
{
    // Refuses a short record before any field is consumed. The reads below go unchecked because a
    // failed reader stays failed, so one ok() covers them.
    if (!in.canHold(1, kLogFontSize)) {
        in.fail();
        return false;
    }
    LogFont f;
    in.readI32(f.height);
    in.readI32(f.width);
    in.readI32(f.escapement);
    in.readI32(f.orientation);
    in.readI32(f.weight);
    in.readU8(f.italic);
    in.readU8(f.underline);
    in.readU8(f.strikeOut);
    in.readU8(f.charSet);
    in.readU8(f.outPrecision);
    in.readU8(f.clipPrecision);
    in.readU8(f.quality);
    in.readU8(f.pitchAndFamily);
    in.readBytes(f.faceName.data(), kFaceNameSize);
    if (!in.ok())
        return false;
    font = f;
    return true;
}

void WriteFileFont(BinaryWriter& out, const LogFont& font, COLORREF colour)
{
    WriteLogFont(out, font);
    out.writeU32(colour);
}

bool ReadFileFont(BinaryReader& in, LogFont& font, COLORREF& colour)
{
    // With 60 to 63 bytes left the description alone would fit, so the colour is counted in before
    // anything is read.
    if (!in.canHold(1, kFontRecordSize)) {
        in.fail();
        return false;
    }
    LogFont f;
    std::uint32_t c = 0;
    if (!ReadLogFont(in, f) || !in.readU32(c))
        return false;
    font = f;
    colour = c;
    return true;
}

QByteArray FontRecordToBytes(const LogFont& font, COLORREF colour)
{
    QByteArray bytes;
    {
        BinaryWriter w(bytes);
        WriteFileFont(w, font, colour);
    }
    return bytes;
}

bool FontRecordFromBytes(const QByteArray& bytes, LogFont& font, COLORREF& colour)
{
    // ReadFileFont ignores trailing bytes, so a 65-byte value has to be turned away here.
    if (bytes.size() != static_cast<qsizetype>(kFontRecordSize))
        return false;
    BinaryReader r(bytes);
    return ReadFileFont(r, font, colour);
}

void WriteFontToRegistry(QSettings& settings, const QString& name, const LogFont& font,
                         COLORREF colour)
{
    settings.setValue(name, FontRecordToBytes(font, colour));
}

bool ReadFontFromRegistry(QSettings& settings, const QString& name, LogFont& font,
                          COLORREF& colour)
{
    const QVariant v = settings.value(name);
    // toByteArray() also converts strings, so without the type test a 64-character text could pass
    // the size check.
    if (!v.isValid() || v.typeId() != QMetaType::QByteArray)
        return false;
    return FontRecordFromBytes(v.toByteArray(), font, colour);
}

namespace {

QFont::StyleHint hintOf(std::uint8_t pitchAndFamily)
{
    // The high four bits choose the family, the low two the pitch: 0x31 gives TypeWriter here and
    // fixed pitch in LogFontToQFont.
    switch (pitchAndFamily & 0xF0) {
    case 0x10: return QFont::Serif;
    case 0x20: return QFont::SansSerif;
    case 0x30: return QFont::TypeWriter;
    case 0x40: return QFont::Cursive;
    case 0x50: return QFont::Decorative;
    default: return QFont::AnyStyle;
    }
}

} // namespace

QFont LogFontToQFont(const LogFont& f)
{
    QFont font;
    const QString family = Win1252ToQString(f.face());
    if (!family.isEmpty())
        font.setFamily(family);
    font.setStyleHint(hintOf(f.pitchAndFamily));
    if ((f.pitchAndFamily & 0x03) == 1)
        font.setFixedPitch(true);

    if (f.height < 0) {
        // Guard against INT_MIN and absurd sizes.
        const std::int64_t h = -static_cast<std::int64_t>(f.height);
        font.setPixelSize(static_cast<int>(std::min<std::int64_t>(h, 4096)));
    } else if (f.height > 0) {
        // Cell height: scale so that ascent + descent matches it.
        QFont probe = font;
        // If ascent plus descent is 125 at 100 pixels, a cell height of 20 needs 20 * 100 / 125 =
        // 16 pixels.
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        const int h = std::min(f.height, 4096);
        int px = h;
        if (cell > 0.0)
            px = std::max(1, static_cast<int>(std::lround(h * 100.0 / cell)));
        font.setPixelSize(px);
    }

    if (f.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight, 1, 1000)));
    else
        font.setWeight(QFont::Normal);
    font.setItalic(f.italic != 0);
    font.setUnderline(f.underline != 0);
    font.setStrikeOut(f.strikeOut != 0);
    return font;
}

LogFont QFontToLogFont(const QFont& font, int dpi)
{
    LogFont f;
    // pixelSize() is -1 for a font sized in points. 12 points at 96 dpi give 12 * 96 / 72 = 16,
    // stored as -16.
    if (font.pixelSize() > 0)
        f.height = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        f.height = -static_cast<std::int32_t>(std::lround(font.pointSizeF() * dpi / 72.0));
    f.weight = std::clamp(static_cast<int>(font.weight()), 1, 1000);
    f.italic = font.italic() ? 1 : 0;
    f.underline = font.underline() ? 1 : 0;
    f.strikeOut = font.strikeOut() ? 1 : 0;
    f.setFace(QStringToWin1252(font.family()));
    return f;
}
