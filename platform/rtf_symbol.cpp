/*
 * Translates between the bytes of the Symbol face and Unicode, and moves document text into and
 * out of that face. One table gives the twin of a byte and a reverse table built from it gives the
 * byte of a twin. The string functions go through Windows-1252 on the other side, one UTF-16 unit
 * for one, so text keeps its length and positions stay valid. ApplyFaceToSelection relies on that
 * when it rewrites several pieces of a document in turn.
 */
#include "platform/rtf_symbol.h"

#include "platform/win1252.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <vector>

namespace {

// Twins of the bytes 0x20..0xFF. Bytes without a Unicode twin (and the
// duplicates of the sans-serif signs) take the symbol-font private area
// U+F000 + byte, so every byte has a twin of its own.
constexpr char16_t kTwins[224] = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xF07F,
    // 0x80
    0xF080, 0xF081, 0xF082, 0xF083, 0xF084, 0xF085, 0xF086, 0xF087,
    0xF088, 0xF089, 0xF08A, 0xF08B, 0xF08C, 0xF08D, 0xF08E, 0xF08F,
    // 0x90
    0xF090, 0xF091, 0xF092, 0xF093, 0xF094, 0xF095, 0xF096, 0xF097,
    0xF098, 0xF099, 0xF09A, 0xF09B, 0xF09C, 0xF09D, 0xF09E, 0xF09F,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    // 0xB0
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    // 0xD0
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0xF0E2, 0xF0E3, 0xF0E4, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    // 0xF0
    0xF0F0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xF0FF,
};

// Indexed by UTF-16 unit and built on first use. Zero marks a unit without a byte, which is
// unambiguous because the bytes entered start at 0x20.
const std::vector<unsigned char>& ReverseTable()
{
    static const std::vector<unsigned char> table = [] {
        std::vector<unsigned char> t(0x10000, 0);
        for (int b = 0x20; b <= 0xFF; ++b)
            t[kTwins[b - 0x20]] = static_cast<unsigned char>(b);
        return t;
    }();
    return table;
}

// The byte a character of another face stands for, or -1.
int ByteOf(QChar ch)
{
    const char16_t c = ch.unicode();
    const char b = UnicodeToWin1252(c);
    // UnicodeToWin1252 gives '?' for characters it cannot map, so only a real question mark may
    // count as byte 0x3F.
    if (b == '?' && c != u'?')
        return -1;
    return static_cast<unsigned char>(b);
}

}  // namespace

bool IsSymbolFace(const QString& face)
{
    // A case-sensitive prefix match: longer names such as "Symbol MT" count as well.
    return face.startsWith(QLatin1String("Symbol"));
}

char16_t SymbolByteToUnicode(unsigned char byte)
{
    return byte < 0x20 ? char16_t(0) : kTwins[byte - 0x20];
}

int UnicodeToSymbolByte(char16_t ch)
{
    const unsigned char b = ReverseTable()[ch];
    return b == 0 ? -1 : b;
}

QString ToSymbolTwins(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const int b = ByteOf(ch);
        // An 'a' is byte 0x61 and becomes U+03B1. Tabs and other controls below 0x20 have no twin
        // and stay.
        if (b >= 0x20)
            ch = QChar(SymbolByteToUnicode(static_cast<unsigned char>(b)));
    }
    return out;
}

QString FromSymbolTwins(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const int b = UnicodeToSymbolByte(ch.unicode());
        // The way back: U+03B1 is byte 0x61, which reads as 'a'.
        if (b >= 0)
            ch = QChar(Win1252ToUnicode(static_cast<unsigned char>(b)));
    }
    return out;
}

QString TextWithSymbolBytes(const QTextBlock& block)
{
    QString text = block.text();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Fragment positions count from the start of the document, the string from the start of
        // the block.
        if (f.isValid() && IsSymbolFace(RunFace(f.charFormat(), block.document())))
            text.replace(f.position() - block.position(), f.length(), FromSymbolTwins(f.text()));
    }
    return text;
}

QString RunFace(const QTextCharFormat& format, const QTextDocument* document)
{
    const QVariant families = format.property(QTextFormat::FontFamilies);
    if (families.isValid()) {
        // A font table entry without a name leaves the run in the default face.
        const QStringList list = families.toStringList();
        if (!list.isEmpty() && !list.front().isEmpty())
            return list.front();
    }
    return document ? document->defaultFont().family() : QString();
}

void SetRunFace(QTextCharFormat& format, const QString& face)
{
    // The face goes first because RunFace reads only the first family; the fallback must not be
    // taken for the run's face.
    QStringList families{face};
    if (IsSymbolFace(face))
        families << QStringLiteral("Symbola");
    format.setFontFamilies(families);
}

void ApplyFaceToSelection(QTextCursor& cursor, const QString& face)
{
    QTextCharFormat faceOnly;
    SetRunFace(faceOnly, face);
    if (!cursor.hasSelection()) {
        cursor.mergeCharFormat(faceOnly);
        return;
    }
    QTextDocument* doc = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const bool toSymbol = IsSymbolFace(face);
    // Groups the replacements and the final merge into one undo step.
    cursor.beginEditBlock();
    // Pieces whose characters change, collected first: replacing text
    // while walking the fragments would invalidate them.
    struct Piece {
        int from, length;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Clips the fragment to the selection; a fragment wholly outside gives from >= to.
            const int from = std::max(start, f.position());
            const int to = std::min(end, f.position() + f.length());
            if (from >= to)
                continue;
            const bool wasSymbol = IsSymbolFace(RunFace(f.charFormat(), doc));
            // Converting a run twice would corrupt it: U+20AC, the twin of byte 0xA0, would be
            // read as Windows-1252 byte 0x80 and become U+F080.
            if (wasSymbol == toSymbol)
                continue;
            const QString part = f.text().mid(from - f.position(), to - from);
            const QString changed = toSymbol ? ToSymbolTwins(part) : FromSymbolTwins(part);
            if (changed == part)
                continue;
            // Starts from the run's own format so that size, colour and the like survive the
            // replacement.
            QTextCharFormat format = f.charFormat();
            SetRunFace(format, face);
            pieces.push_back({from, to - from, changed, format});
        }
    }
    // Each replacement is as long as the text it replaces, so the positions collected for later
    // pieces still hold.
    for (const Piece& p : pieces) {
        QTextCursor c(doc);
        c.setPosition(p.from);
        c.setPosition(p.from + p.length, QTextCursor::KeepAnchor);
        c.insertText(p.text, p.format);
    }
    // Covers the whole selection, since runs whose characters did not change are not among the
    // pieces but need the face too.
    QTextCursor all(doc);
    all.setPosition(start);
    all.setPosition(end, QTextCursor::KeepAnchor);
    all.mergeCharFormat(faceOnly);
    cursor.endEditBlock();
    // The replacements can shift the caller's cursor, so the selection is set again, with its
    // anchor at the start.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
}
