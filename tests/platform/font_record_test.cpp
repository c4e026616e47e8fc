/*
 * Checks the 64-byte font record, a LogFont followed by a colour, in its three carriers: a byte
 * array, a BinaryReader stream and a QSettings value. It also checks the conversion between
 * LogFont and QFont. The reading functions fill two output arguments, and the failure cases
 * preload both to show that a refused record changes neither. Most expected bytes come from
 * sampleFont, so a change to its values has to be followed in the offset checks.
 */
#include "platform/binary_io.h"
#include "platform/font_record.h"

#include <QFont>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Most of the fields get distinct values, so that two fields swapped in the record would be
// noticed.
LogFont sampleFont()
{
    // The name takes bytes 0 to 4 of faceName and its NUL byte 5, so the marks set further down at
    // 20 and 31 lie in the unused tail.
    LogFont f = MakeLogFont("Arial", -13, 700, true);
    f.width = 1;
    f.escapement = 2;
    f.orientation = 3;
    f.underline = 1;
    f.strikeOut = 0;
    f.charSet = 2;
    f.outPrecision = 3;
    f.clipPrecision = 4;
    f.quality = 5;
    f.pitchAndFamily = 0x22;
    // Bytes after the NUL are kept as they were.
    f.faceName[20] = 'x';
    f.faceName[31] = 'y';
    return f;
}

} // namespace

TEST(FontRecord, LayoutIsSixtyFourBytesInFieldOrder)
{
    const LogFont f = sampleFont();
    const QByteArray b = FontRecordToBytes(f, 0x00112233u);
    ASSERT_EQ(b.size(), 64);
    // -13 is 0xFFFFFFF3 in two's complement, so the low byte F3 comes first and FF last.
    EXPECT_EQ(static_cast<unsigned char>(b[0]), 0xF3);   // -13
    EXPECT_EQ(static_cast<unsigned char>(b[3]), 0xFF);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(b[8], 2);
    EXPECT_EQ(b[12], 3);
    // 700 is 0x2BC, stored as BC and then 02.
    EXPECT_EQ(static_cast<unsigned char>(b[16]), 700 & 0xFF);
    EXPECT_EQ(b[17], 700 >> 8);
    EXPECT_EQ(b[20], 1);   // italic
    EXPECT_EQ(b[21], 1);   // underline
    EXPECT_EQ(b[22], 0);   // strike-out
    EXPECT_EQ(b[23], 2);   // charset
    EXPECT_EQ(b[27], 0x22);
    // The explicit length 6 brings the NUL into the comparison.
    EXPECT_EQ(b.mid(28, 6), QByteArray("Arial\0", 6));
    // The face name starts at offset 28, so its bytes 20 and 31 land at 48 and 59, directly before
    // the colour at 60.
    EXPECT_EQ(b[48], 'x');
    EXPECT_EQ(b[59], 'y');
    EXPECT_EQ(static_cast<unsigned char>(b[60]), 0x33);
    EXPECT_EQ(static_cast<unsigned char>(b[63]), 0x00);
}

TEST(FontRecord, RoundTripKeepsEveryByte)
{
    const LogFont f = sampleFont();
    LogFont g;
    COLORREF c = 0;
    ASSERT_TRUE(FontRecordFromBytes(FontRecordToBytes(f, 0x00ABCDEFu), g, c));
    EXPECT_EQ(g, f);
    EXPECT_EQ(c, 0x00ABCDEFu);
    // Comparing the bytes again covers the whole record independently of what LogFont's operator==
    // looks at.
    EXPECT_EQ(FontRecordToBytes(g, c), FontRecordToBytes(f, 0x00ABCDEFu));
}

TEST(FontRecord, WrongSizeOrShortRecordChangesNothing)
{
    const LogFont before = MakeLogFont("Times New Roman", -20);
    LogFont f = before;
    COLORREF c = 7;
    QByteArray b = FontRecordToBytes(sampleFont(), 1);
    // One byte too few and one too many are both refused: the size must be exactly 64, not merely
    // sufficient.
    EXPECT_FALSE(FontRecordFromBytes(b.left(63), f, c));
    EXPECT_FALSE(FontRecordFromBytes(b + 'z', f, c));
    EXPECT_EQ(f, before);
    EXPECT_EQ(c, 7u);

    // 62 bytes hold the complete 60-byte font but only half of the colour. Neither output may be
    // set, so the font must not be stored before the colour has been read.
    BinaryReader r(b.left(62));
    EXPECT_FALSE(ReadFileFont(r, f, c));
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(f, before);
    EXPECT_EQ(c, 7u);
}

TEST(FontRecord, FaceNameIsCutToThirtyOneBytes)
{
    LogFont f;
    f.setFace(std::string(40, 'a'));
    // setFace leaves the last of the 32 bytes for the NUL, which gives at most 31 characters.
    EXPECT_EQ(f.face(), std::string(31, 'a'));
    EXPECT_EQ(f.faceName[31], '\0');
    LogFont full;
    full.faceName.fill('b');   // no NUL at all: the face is all 32 bytes
    EXPECT_EQ(full.face().size(), 32u);
}

TEST(FontRecord, ConvertsToQFont)
{
    LogFont f = MakeLogFont("DejaVu Sans", -16, 700, true);
    f.underline = 1;
    f.strikeOut = 1;
    const QFont q = LogFontToQFont(f);
    EXPECT_EQ(q.family(), QString("DejaVu Sans"));
    // A negative height gives the character size directly, so -16 becomes 16 pixels.
    EXPECT_EQ(q.pixelSize(), 16);
    EXPECT_EQ(q.weight(), QFont::Bold);
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_TRUE(q.strikeOut());

    // A positive height is the cell height: the characters come out smaller.
    const QFont cell = LogFontToQFont(MakeLogFont("DejaVu Sans", 20, 0));
    EXPECT_GT(cell.pixelSize(), 10);
    EXPECT_LE(cell.pixelSize(), 20);
    // Weight 0 leaves the choice open and comes out as normal.
    EXPECT_EQ(cell.weight(), QFont::Normal);

    // Hostile heights stay bounded.
    const QFont huge = LogFontToQFont(MakeLogFont("DejaVu Sans", std::numeric_limits<int>::min()));
    // The smallest int has no positive counterpart in int, so simply negating it would overflow;
    // the result must still lie between 1 and 4096.
    EXPECT_GT(huge.pixelSize(), 0);
    EXPECT_LE(huge.pixelSize(), 4096);
}

TEST(FontRecord, ConvertsFromQFont)
{
    QFont q("DejaVu Serif");
    q.setPointSize(12);
    q.setItalic(true);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, stored as -16 because the size
    // is a character height.
    const LogFont f = QFontToLogFont(q, 96);
    EXPECT_EQ(f.height, -16);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.face(), "DejaVu Serif");
    const QFont back = LogFontToQFont(f);
    EXPECT_EQ(back.pixelSize(), 16);
    EXPECT_TRUE(back.italic());
}

TEST(FontRecord, SettingsValueIsTheSixtyFourBytes)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    const LogFont f = MakeLogFont("Liberation Serif", -15, 700);
    WriteFontToRegistry(settings, "Fonts/Label", f, 0x00123456);
    EXPECT_EQ(settings.value("Fonts/Label").toByteArray(), FontRecordToBytes(f, 0x00123456));

    LogFont g;
    COLORREF c = 0;
    ASSERT_TRUE(ReadFontFromRegistry(settings, "Fonts/Label", g, c));
    EXPECT_EQ(g, f);
    EXPECT_EQ(c, 0x00123456u);

    // Missing or wrong-sized values change nothing.
    settings.setValue("Fonts/Short", QByteArray(10, 'x'));
    // A number converts to the text "5", a single byte, so it fails the size check like the short
    // value above.
    settings.setValue("Fonts/Number", 5);
    LogFont h = MakeLogFont("Keep", -9);
    COLORREF k = 7;
    EXPECT_FALSE(ReadFontFromRegistry(settings, "Fonts/None", h, k));
    EXPECT_FALSE(ReadFontFromRegistry(settings, "Fonts/Short", h, k));
    EXPECT_FALSE(ReadFontFromRegistry(settings, "Fonts/Number", h, k));
    EXPECT_EQ(h.face(), "Keep");
    EXPECT_EQ(k, 7u);

    // The value survives a sync to disk and a fresh reader.
    settings.sync();
    QSettings again(dir.filePath("s.ini"), QSettings::IniFormat);
    ASSERT_TRUE(ReadFontFromRegistry(again, "Fonts/Label", g, c));
    EXPECT_EQ(g, f);
}
