/*
 * Converts between Windows-1252 bytes and UTF-16. The string functions apply the single-character
 * ones in a loop, and the table is consulted just for the range where byte and code point differ.
 */
#include "platform/win1252.h"

namespace {

// 0x80..0x9F; the undefined bytes keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t Win1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return static_cast<char16_t>(byte);
}

char UnicodeToWin1252(char16_t ch)
{
    // Elsewhere byte and code point are equal. U+0080 to U+009F go on to the table, which holds
    // only the undefined ones: U+0081 gives 0x81, U+0080 gives '?'.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<char>(ch);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return static_cast<char>(0x80 + i);
    return '?';
}

QString Win1252ToQString(std::string_view bytes)
{
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* d = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        d[i] = QChar(Win1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

std::string QStringToWin1252(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A surrogate pair is one character and gives one '?', so the result can be shorter than
        // the text.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(UnicodeToWin1252(c));
    }
    return out;
}
