// The 60-byte font description (five int32, eight bytes, a 32-byte face name),
// kept verbatim, and the 64-byte font record (description + COLORREF colour)
// used in construction files and in the settings.
#pragma once

#include "kernel/types.h"

#include <QByteArray>
#include <QFont>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class BinaryReader;
class BinaryWriter;
class QSettings;
class QString;

inline constexpr std::size_t kLogFontSize = 60;
inline constexpr std::size_t kFontRecordSize = 64;
inline constexpr std::size_t kFaceNameSize = 32;

struct LogFont {
    std::int32_t height = 0;       // < 0: character height in pixels; > 0: cell height
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;       // 0 = default, 400 normal, 700 bold
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, kFaceNameSize> faceName{};   // all 32 bytes kept

    // The face name up to its first NUL (Windows-1252 bytes).
    std::string face() const;
    // Stores at most 31 bytes and a NUL; the rest of the 32 bytes become 0.
    void setFace(std::string_view name);

    bool operator==(const LogFont&) const = default;
};

// A description with the given face, height and weight.
LogFont MakeLogFont(std::string_view face, std::int32_t height, std::int32_t weight = 400,
                    bool italic = false);

void WriteLogFont(BinaryWriter& out, const LogFont& font);
bool ReadLogFont(BinaryReader& in, LogFont& font);

// The 64-byte record: description then int32 colour.
void WriteFileFont(BinaryWriter& out, const LogFont& font, COLORREF colour);
// Leaves font and colour untouched when the record is incomplete.
bool ReadFileFont(BinaryReader& in, LogFont& font, COLORREF& colour);

// The same 64 bytes as a value for the settings.
QByteArray FontRecordToBytes(const LogFont& font, COLORREF colour);
// Only a value of exactly 64 bytes is taken; otherwise nothing changes.
bool FontRecordFromBytes(const QByteArray& bytes, LogFont& font, COLORREF& colour);

// The settings' font values: the 64 bytes as a binary value under name in the
// current group. Reading changes nothing unless the value exists with exactly
// 64 bytes.
void WriteFontToRegistry(QSettings& settings, const QString& name, const LogFont& font,
                         COLORREF colour);
bool ReadFontFromRegistry(QSettings& settings, const QString& name, LogFont& font,
                          COLORREF& colour);

// QFont for the description: a negative height is the pixel height of the
// characters, a positive one the cell height; weight, italic, underline and
// strike-out are carried over; a zero height keeps the default size.
QFont LogFontToQFont(const LogFont& font);
// The description of a QFont; a point size is turned into pixels at dpi.
LogFont QFontToLogFont(const QFont& font, int dpi = 96);
