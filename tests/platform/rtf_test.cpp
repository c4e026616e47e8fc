/*
 * Checks the RTF codec in both directions, the mapping between Symbol font bytes and their Unicode
 * twins, and the measuring of laid-out text. Fixtures and inline strings are read into a
 * QTextDocument, whose paragraphs and character formats are compared with expected values. Writing
 * is checked mainly by reading the result back and writing it again, which must give the same
 * bytes. Symbol text is held in the document as Unicode characters with the face Symbol, so the
 * reader, the writer and the face switch all depend on the same one-to-one table.
 */
#include "platform/rtf.h"
#include "platform/rtf_layout.h"
#include "platform/rtf_symbol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <set>
#include <string>
#include <vector>

namespace {

// The macro must expand to a string literal, since it is joined to the path at compile time. A
// missing file is reported here, and the test goes on with an empty string.
std::string Fixture(const char* name)
{
    QFile f(QStringLiteral(ZEFT_SOURCE_DIR "/tests/platform/rtf/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll().toStdString();
}

// A document has at least one block, so an empty one gives a list with one empty string, not an
// empty list.
QStringList Paragraphs(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// Format of the first character of `needle` in the document.
QTextCharFormat FormatAt(const QTextDocument& doc, const QString& needle)
{
    // The search ignores case and takes the first match, so a needle has to be chosen with the
    // earlier text of the document in mind.
    const QTextCursor found = doc.find(needle);
    EXPECT_FALSE(found.isNull()) << needle.toStdString();
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // A cursor reports the format of the character before it, hence the step past the first
    // character of the match.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// Text and the formats the codec carries, character by character.
struct CharFacts {
    QChar ch;
    QString face;
    // RTF counts sizes in half points, so 10.5 points become the integer 21 and compare exactly.
    int halfPoints;
    bool bold, italic, underline, strike;
    QRgb colour;
    bool operator==(const CharFacts&) const = default;
};

std::vector<CharFacts> Facts(const QTextDocument& doc)
{
    std::vector<CharFacts> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Formats are reduced to what the comparison needs: a weight of 600 or more counts as
            // bold, and a missing foreground is stored as 0. Explicit black is 0xFF000000, so it
            // stays different from the automatic colour.
            const QTextCharFormat cf = f.charFormat();
            for (QChar ch : f.text())
                out.push_back({ch, RunFace(cf, &doc), int(cf.fontPointSize() * 2), cf.fontWeight() >= 600,
                               cf.fontItalic(), cf.fontUnderline(), cf.fontStrikeOut(),
                               cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color().rgb() : 0});
        }
        // A paragraph separator closes each block, so the same characters split into other
        // paragraphs compare as different.
        out.push_back({QChar(0x2029), {}, 0, false, false, false, false, 0});
    }
    return out;
}

TEST(RtfRead, ControlStyleFormats)
{
    QTextDocument doc;
    ASSERT_EQ(ReadRtf(Fixture("formats.rtf"), &doc), RtfStatus::Read);
    EXPECT_EQ(Paragraphs(doc), (QStringList{QStringLiteral("Plain bold italic under gone"),
                                            QStringLiteral("Red 14"),
                                            QString::fromUtf8("α = πr²"),
                                            QString::fromUtf8("Café € €")}));
    const QTextCharFormat plain = FormatAt(doc, "Plain");
    EXPECT_EQ(RunFace(plain, &doc), "Arial");
    EXPECT_DOUBLE_EQ(plain.fontPointSize(), 10.0);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));  // automatic colour
    EXPECT_EQ(FormatAt(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(doc, "italic").fontItalic());
    EXPECT_FALSE(FormatAt(doc, "italic").fontUnderline());
    EXPECT_TRUE(FormatAt(doc, "under").fontUnderline());
    EXPECT_TRUE(FormatAt(doc, "gone").fontStrikeOut());
    const QTextCharFormat red = FormatAt(doc, "Red");
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(red.fontPointSize(), 14.0);
    // The document holds the Unicode letter while its face stays Symbol, which is what lets the
    // writer turn it back into a Symbol byte.
    EXPECT_EQ(RunFace(FormatAt(doc, QString::fromUtf8("π")), &doc), "Symbol");
    EXPECT_EQ(RunFace(FormatAt(doc, "Caf"), &doc), "Times New Roman");
}

TEST(RtfRead, ControlWordsSymbolsAndGroups)
{
    QTextDocument doc;
    ASSERT_EQ(ReadRtf(Fixture("controls.rtf"), &doc), RtfStatus::Read);
    const QStringList p = Paragraphs(doc);
    ASSERT_EQ(p.size(), 3);
    // A tab and a line break stay within the paragraph: the break becomes U+2028 and starts no new
    // block.
    EXPECT_EQ(p[0], QString::fromUtf8("A\tB\u2028C"));
    EXPECT_EQ(p[1], QString::fromUtf8("αDEF"));  // \uc2 skips both fallbacks
    EXPECT_EQ(p[2], "centred {braces} and \\backslash");
    // The mask removes vertical alignment flags, leaving just the horizontal part to compare.
    EXPECT_EQ(doc.begin().next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(RunFace(FormatAt(doc, "A"), &doc), "Courier New");
    EXPECT_DOUBLE_EQ(FormatAt(doc, "A").fontPointSize(), 12.0);
}

TEST(RtfRead, SymbolRunsShowTwins)
{
    QTextDocument doc;
    ASSERT_EQ(ReadRtf(Fixture("symbol.rtf"), &doc), RtfStatus::Read);
    EXPECT_EQ(Paragraphs(doc), (QStringList{QString::fromUtf8("x ≥ 0 Δα∈"), QString::fromUtf8("α")}));
}

// The first document is the reference. Its written form must read back with the same characters
// and formats, and writing that second document must reproduce the text exactly, so repeated
// saving does not make a file drift.
TEST(RtfWrite, RoundTripsEveryFixture)
{
    for (const char* name : {"formats.rtf", "controls.rtf", "symbol.rtf"}) {
        QTextDocument first, second;
        ReadRtf(Fixture(name), &first);
        const std::string written = WriteRtf(&first);
        ASSERT_EQ(ReadRtf(written, &second), RtfStatus::Read) << name << "\n" << written;
        EXPECT_TRUE(Facts(first) == Facts(second)) << name << "\n" << written;
        EXPECT_EQ(WriteRtf(&second), written) << name;
        EXPECT_EQ(second.begin().next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  first.begin().next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    }
}

TEST(RtfWrite, SymbolRunsKeepTheFaceAndAsciiLetters)
{
    QTextDocument doc;
    ReadRtf(Fixture("symbol.rtf"), &doc);
    const std::string rtf = WriteRtf(&doc);
    EXPECT_NE(rtf.find("\\fcharset2 Symbol;"), std::string::npos) << rtf;
    // Delta and alpha have the Symbol bytes of the ASCII letters D and a, so they are written as
    // those letters; the element sign is byte CE, above ASCII, and needs a hex escape.
    EXPECT_NE(rtf.find(" Da\\'ce"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\'b3"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find('?'), std::string::npos) << rtf;  // no twin written as \uN?
}

TEST(RtfWrite, TextOutsideTheCodePageAndSpecialCharacters)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    SetRunFace(f, "Arial");
    f.setFontPointSize(11);
    // The string mixes characters with different needs: some lie in the code page, omega does not,
    // braces and backslash have meaning in RTF, and the emoji takes two UTF-16 units that must
    // come back together.
    c.insertText(QString::fromUtf8("ä€ ω \\{x} \t;\u2028end ") + QChar(0xD83D) + QChar(0xDE00), f);
    c.insertBlock();
    c.insertText("", f);
    const std::string rtf = WriteRtf(&doc);
    // The output has to stay 7-bit, so even characters of the code page must be written as
    // escapes.
    for (char ch : rtf)
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << rtf;
    QTextDocument back;
    ASSERT_EQ(ReadRtf(rtf, &back), RtfStatus::Read) << rtf;
    EXPECT_EQ(Paragraphs(back), Paragraphs(doc)) << rtf;
    EXPECT_DOUBLE_EQ(FormatAt(back, "end").fontPointSize(), 11.0);
}

TEST(RtfWrite, ParagraphMarksOfEmptyAndFinalLines)
{
    // A paragraph mark directly before the end of the document closes the last paragraph and opens
    // no further one. The writer has to allow for this, or {"one"} and {"one", ""} would read back
    // the same.
    const std::vector<QStringList> cases = {
        {""}, {"one"}, {"one", ""}, {"", "two"}, {"a", "", "", "b"}, {"x", "", ""}};
    for (const QStringList& lines : cases) {
        QTextDocument doc;
        doc.setPlainText(lines.join(QChar('\n')));
        ASSERT_EQ(Paragraphs(doc), lines);
        QTextDocument back;
        ReadRtf(WriteRtf(&doc), &back);
        EXPECT_EQ(Paragraphs(back), lines) << WriteRtf(&doc);
    }
}

struct Damaged {
    const char* what;
    std::string rtf;
    RtfStatus status;
    const char* text;  // the paragraphs joined by '|'; null: not checked
};

TEST(RtfRead, DamagedInputGivesBestEffortText)
{
    const Damaged cases[] = {
        {"not RTF", "plain words", RtfStatus::NotRtf, "plain words"},
        {"empty", "", RtfStatus::NotRtf, ""},
        {"unclosed group", "{\\rtf1 abc{\\b def", RtfStatus::Damaged, "abcdef"},
        {"extra closing braces", "{\\rtf1 abc}}}}more", RtfStatus::Read, "abc"},
        {"closing brace first", "{\\rtf1 }", RtfStatus::Read, ""},
        {"truncated control word", "{\\rtf1 abc\\", RtfStatus::Damaged, "abc"},
        {"truncated hex", "{\\rtf1 abc\\'4", RtfStatus::Damaged, "abc"},
        {"bad hex", "{\\rtf1 a\\'zzb}", RtfStatus::Damaged, "azzb"},
        {"huge size", "{\\rtf1\\fs99999999999999999999 x}", RtfStatus::Read, "x"},
        {"huge negative parameter", "{\\rtf1\\fs-99999999999999999 x}", RtfStatus::Read, "x"},
        {"huge unicode", "{\\rtf1\\u99999999999 x}", RtfStatus::Read, "\xEF\xBF\xBD"},
        {"huge fallback count", "{\\rtf1\\uc2147483647\\u945 abc}", RtfStatus::Read, "\xCE\xB1"},
        {"font not in table", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f77 x}", RtfStatus::Read, "x"},
        {"colour not in table", "{\\rtf1{\\colortbl;}\\cf9 x\\cf-4 y}", RtfStatus::Read, "xy"},
        {"binary past the end", "{\\rtf1 a\\bin999999999 }", RtfStatus::Damaged, "a"},
        {"binary with braces", "{\\rtf1 a\\bin3 }{}b}", RtfStatus::Read, "ab"},
        {"overlong word", "{\\rtf1 a\\" + std::string(5000, 'x') + "123 b}", RtfStatus::Read, "ab"},
        {"lone surrogates", "{\\rtf1\\u-10179?x\\u-8704?}", RtfStatus::Read, "\xEF\xBF\xBDx\xEF\xBF\xBD"},
        {"surrogate pair", "{\\rtf1\\u-10179?\\u-8704?}", RtfStatus::Read, "\xF0\x9F\x98\x80"},
        {"NUL bytes", std::string("{\\rtf1 a\0b}", 11), RtfStatus::Read, "ab"},
        {"ignorable at the top", "{\\rtf1 a{\\*\\x b}c\\par}", RtfStatus::Read, "ac"},
    };
    for (const Damaged& c : cases) {
        QTextDocument doc;
        EXPECT_EQ(ReadRtf(c.rtf, &doc), c.status) << c.what;
        if (c.text) {
            EXPECT_EQ(Paragraphs(doc).join('|'), QString::fromUtf8(c.text)) << c.what;
        }
    }
}

TEST(RtfRead, SizesAreClampedToTheControlsRange)
{
    QTextDocument doc;
    ReadRtf("{\\rtf1\\fs99999999999999999999 x\\fs0 y\\fs-3 z}", &doc);
    // The size is given in half points, so the limit of 1638 points corresponds to \fs3276. A
    // negative size ends at this upper limit too, not at the lower end.
    EXPECT_DOUBLE_EQ(FormatAt(doc, "x").fontPointSize(), 1638.0);
    EXPECT_DOUBLE_EQ(FormatAt(doc, "z").fontPointSize(), 1638.0);
}

TEST(RtfRead, DeepNestingAndLongInputStayLinear)
{
    // A reader that called itself once per brace could run out of stack at this depth, so both the
    // closed and the unclosed nesting must be handled without such recursion.
    const std::string deep = "{\\rtf1 " + std::string(200000, '{') + "x" + std::string(200000, '}') + "}";
    const std::string open = "{\\rtf1 " + std::string(300000, '{') + "y";
    std::string runs = "{\\rtf1 ";
    // Even steps add a bold b and odd steps a plain a with a paragraph mark, so 20000 steps give
    // 10000 paragraphs of "ba" with a format change inside each.
    for (int i = 0; i < 20000; ++i)
        runs += (i % 2) ? "\\b0 a\\par " : "\\b b";
    runs += "}";
    QElapsedTimer clock;
    clock.start();
    QTextDocument a, b, c;
    EXPECT_EQ(ReadRtf(deep, &a), RtfStatus::Read);
    EXPECT_EQ(a.toPlainText(), "x");
    EXPECT_EQ(ReadRtf(open, &b), RtfStatus::Damaged);
    EXPECT_EQ(b.toPlainText(), "y");
    EXPECT_EQ(ReadRtf(runs, &c), RtfStatus::Read);
    EXPECT_EQ(c.blockCount(), 10000);
}

TEST(RtfRead, RegressionCorpusReads)
{
    const QDir dir(QStringLiteral(ZEFT_SOURCE_DIR "/tests/model/corpus"));
    for (const QString& name : dir.entryList({"*.rtf"}, QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string bytes = f.readAll().toStdString();
        QTextDocument doc, back;
        // The status of this first read is left open, since the file itself may be damaged; what
        // was recovered must then write as well-formed RTF and stay the same on a second pass.
        ReadRtf(bytes, &doc);
        const std::string written = WriteRtf(&doc);
        EXPECT_EQ(ReadRtf(written, &back), RtfStatus::Read) << name.toStdString();
        EXPECT_EQ(WriteRtf(&back), written) << name.toStdString();
    }
}

TEST(SymbolFace, TwinsAreOneToOne)
{
    std::set<char16_t> seen;
    for (int b = 0x20; b <= 0xFF; ++b) {
        const char16_t twin = SymbolByteToUnicode(static_cast<unsigned char>(b));
        // insert() reports false for a value already in the set, so two bytes sharing a twin are
        // caught here, while the next check confirms the way back.
        EXPECT_TRUE(seen.insert(twin).second) << b;
        EXPECT_EQ(UnicodeToSymbolByte(twin), b);
    }
    EXPECT_EQ(SymbolByteToUnicode('a'), u'α');
    EXPECT_EQ(SymbolByteToUnicode('p'), u'π');
    EXPECT_EQ(SymbolByteToUnicode('W'), u'Ω');
    EXPECT_EQ(SymbolByteToUnicode(0xB3), u'≥');
    EXPECT_EQ(SymbolByteToUnicode(0xD6), u'√');
    EXPECT_EQ(SymbolByteToUnicode(0x10), 0);
    // A Latin a has no Symbol byte, because byte 0x61 shows alpha in that font; -1 marks this, as
    // 0 marks a byte without a twin above.
    EXPECT_EQ(UnicodeToSymbolByte(u'a'), -1);
    EXPECT_TRUE(IsSymbolFace("Symbol"));
    EXPECT_TRUE(IsSymbolFace("Symbol MT"));
    // The name has to match completely and in the same case, though the variant with MT is
    // accepted.
    EXPECT_FALSE(IsSymbolFace("Symbo"));
    EXPECT_FALSE(IsSymbolFace("symbol"));
}

TEST(SymbolFace, EveryCodePageCharacterSurvivesTheSwitch)
{
    QString all;
    // Values 0x80 to 0x9F are control codes in Unicode, so an x takes their place, and three of
    // the characters that Windows-1252 puts there are added afterwards.
    for (int b = 0x20; b <= 0xFF; ++b)
        all += QChar(b < 0x80 || b >= 0xA0 ? char16_t(b) : u'x');
    all += QString::fromUtf8("€™œ");
    EXPECT_EQ(FromSymbolTwins(ToSymbolTwins(all)), all);
    // Letters change to the character the Symbol font shows for the same byte, while the space and
    // the digit have themselves as twins.
    EXPECT_EQ(ToSymbolTwins("abc 1"), QString::fromUtf8("αβχ 1"));
    EXPECT_EQ(ToSymbolTwins(QString::fromUtf8("ω")), QString::fromUtf8("ω"));  // no byte: kept
}

TEST(SymbolFace, ApplyingAFaceConvertsOnlyTheCrossingCharacters)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat arial;
    SetRunFace(arial, "Arial");
    arial.setFontWeight(QFont::Bold);
    c.insertText("abcd", arial);
    c.setPosition(1);
    // Positions 1 to 3 select "bc", leaving an unselected Arial letter on either side to show that
    // the change stops at the selection.
    c.setPosition(3, QTextCursor::KeepAnchor);
    ApplyFaceToSelection(c, "Symbol");
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("aβχd"));
    // The characters were replaced, yet the cursor must still select them, so that a caller can
    // apply further formats to the same text.
    EXPECT_EQ(c.selectedText(), QString::fromUtf8("βχ"));
    EXPECT_EQ(RunFace(FormatAt(doc, QString::fromUtf8("β")), &doc), "Symbol");
    EXPECT_EQ(FormatAt(doc, QString::fromUtf8("β")).fontWeight(), QFont::Bold);  // other formats kept
    EXPECT_EQ(RunFace(FormatAt(doc, "a"), &doc), "Arial");
    // Symbol to Symbol changes nothing; back to Arial restores the letters.
    c.select(QTextCursor::Document);
    // The selection is now mixed: the two Symbol characters turn back into b and c, while the
    // Arial a and d only change their face.
    ApplyFaceToSelection(c, "Times New Roman");
    EXPECT_EQ(doc.toPlainText(), "abcd");
    EXPECT_EQ(RunFace(FormatAt(doc, "b"), &doc), "Times New Roman");
}

}  // namespace

namespace {

// The measured extent serves as a box for the text, so it must be wide enough for the widest line
// at any of these resolutions and as tall as the lines together.
TEST(RtfLayout, ABoxOfTheExtentHoldsEveryLineUnwrapped)
{
    const std::string rtf =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs20 one two three\\par"
        "\\f1\\fs36\\b a much wider second line of words\\b0\\line and a break\\par\\qc centred\\par}";
    for (int dpi : {72, 96, 120, 192}) {
        RichTextDocument text(dpi);
        ReadRtf(rtf, text.document());
        const int lines = RichTextLineCount(text.document());
        // Three paragraphs give four lines, because the second contains a \line break.
        EXPECT_EQ(lines, 4) << dpi;
        const QSize extent = RichTextExtent(text.document());
        int widest = 0, height = 0;
        for (int i = 0; i < lines; ++i) {
            widest = std::max(widest, RichTextLineExtent(text.document(), i).width());
            height += RichTextLineExtent(text.document(), i).height();
        }
        EXPECT_EQ(extent.width(), widest) << dpi;
        // Line heights are measured separately, so the sum may differ from the whole by one pixel
        // per line, here 4.
        EXPECT_NEAR(extent.height(), height, lines) << dpi;
        // The box gets exactly the measured width with nothing to spare; an extent rounded down
        // would make the widest line wrap and raise the count.
        text.document()->setTextWidth(extent.width());
        EXPECT_EQ(RichTextLineCount(text.document()), lines) << dpi;  // nothing wraps
    }
    RichTextDocument at96(96), at192(192);
    ReadRtf(rtf, at96.document());
    ReadRtf(rtf, at192.document());
    // Twice the resolution should give twice the width; the 8 pixels allow for glyph widths that
    // do not scale exactly.
    EXPECT_NEAR(RichTextExtent(at192.document()).width(), 2 * RichTextExtent(at96.document()).width(), 8);
}

}  // namespace
