/*
 * Checks the byte format that BinaryWriter and BinaryReader share, the text records built on it,
 * and the conversion between Windows-1252 bytes and QString. Where a test writes first, the writer
 * usually lives in an inner scope, so it is destroyed before its bytes are compared or read back.
 * Damaged input is spelled out byte by byte through bytesOf instead. A reader carries its position
 * and a failure state from call to call, so the reads in a test depend on their order.
 */
#include "platform/binary_io.h"
#include "platform/win1252.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Takes ints so that bytes above 0x7F can be listed without a cast at the call site. The cast
// keeps the low eight bits, so 0xFF is stored as the byte FF whether char is signed or not.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

} // namespace

TEST(BinaryIo, FieldsAreLittleEndianWithoutPadding)
{
    QByteArray out;
    {
        BinaryWriter w(out);
        w.writeU32(0x0AC93BE1u);
        w.writeU8(0x7F);
        w.writeI32(-2);
        w.writeF32(1.0f);
        w.writeF64(-2.0);
    }
    // The lowest byte comes first, so 0x0AC93BE1 starts with E1. The single byte 7F sits at offset
    // 4 and the next integer starts right behind it at offset 5, which shows that nothing is
    // aligned. -2 is FE FF FF FF, 1.0f is 0x3F800000 and -2.0 has C0 as its top byte, 21 bytes in
    // total.
    EXPECT_EQ(out, bytesOf({0xE1, 0x3B, 0xC9, 0x0A, 0x7F, 0xFE, 0xFF, 0xFF, 0xFF,
                            0x00, 0x00, 0x80, 0x3F,
                            0, 0, 0, 0, 0, 0, 0x00, 0xC0}));

    BinaryReader r(out);
    EXPECT_EQ(r.u32(), 0x0AC93BE1u);
    std::uint8_t b = 0;
    EXPECT_TRUE(r.readU8(b));
    EXPECT_EQ(b, 0x7F);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_EQ(r.f64(), -2.0);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}

TEST(BinaryIo, SpecialDoublesKeepTheirBits)
{
    QByteArray out;
    {
        BinaryWriter w(out);
        w.writeF64(std::numeric_limits<double>::quiet_NaN());
        w.writeF64(-0.0);
        w.writeF64(std::numeric_limits<double>::denorm_min());
    }
    BinaryReader r(out);
    // A NaN compares unequal even to itself, so it needs isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(r.f64()));
    const double z = r.f64();
    // -0.0 == 0.0 holds, so the comparison alone would also accept a lost sign; signbit tells the
    // two zeros apart.
    EXPECT_TRUE(z == 0.0 && std::signbit(z));
    EXPECT_EQ(r.f64(), std::numeric_limits<double>::denorm_min());
}

TEST(BinaryIo, ShortReadFailsAndStaysFailed)
{
    BinaryReader r(bytesOf({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r.i32(), 0x04030201);
    std::int32_t v = 77;
    // Four of the six bytes are used up, and the two left are too few for an integer. The failed
    // read must leave v at 77 instead of storing a partial value.
    EXPECT_FALSE(r.readI32(v));
    EXPECT_EQ(v, 77);
    EXPECT_TRUE(r.failed());
    std::uint8_t b = 0;
    // Two bytes were still unread when the integer failed, so a single byte would fit; failure is
    // sticky nevertheless, and remaining() then reports 0.
    EXPECT_FALSE(r.readU8(b)) << "a failed reader must not resume";
    EXPECT_EQ(r.remaining(), 0u);
}

// A count read from a file is accepted when it is not negative and count times itemSize fits in
// the bytes that follow. This stops a damaged count from driving a huge allocation or loop. With
// 12 bytes left, 3 x 4 = 12 passes, 4 x 4 = 16 fails, and 0 passes even for items of 1000 bytes.
TEST(BinaryIo, CountsMustFitInTheBytesLeft)
{
    struct Case {
        std::int32_t count;
        std::size_t itemSize;
        bool ok;
    };
    // 12 bytes follow the count.
    const Case cases[] = {
        {3, 4, true}, {4, 4, false}, {0, 1000, true}, {-1, 1, false},
        {std::numeric_limits<std::int32_t>::min(), 4, false},
        {std::numeric_limits<std::int32_t>::max(), 1, false}, {12, 1, true},
    };
    for (const Case& c : cases) {
        QByteArray data;
        {
            BinaryWriter w(data);
            w.writeI32(c.count);
            w.writeBytes("abcdefghijkl", 12);
        }
        BinaryReader r(data);
        std::int32_t n = -99;
        EXPECT_EQ(r.readCount(n, c.itemSize), c.ok) << c.count << " x " << c.itemSize;
        EXPECT_EQ(r.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(n, c.count);
        }
    }
}

TEST(BinaryIo, SeekAndSkipStayInside)
{
    // seek() takes a position from the start of the data while skip() moves on from the current
    // one. Skipping 4 therefore lands on the value 2, and seeking to 0 returns to the value 1. The
    // data ends at position 8, so 9 is refused and marks the reader as failed.
    BinaryReader r(bytesOf({1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_TRUE(r.skip(4));
    EXPECT_EQ(r.i32(), 2);
    EXPECT_TRUE(r.seek(0));
    EXPECT_EQ(r.i32(), 1);
    EXPECT_FALSE(r.seek(9));
    EXPECT_TRUE(r.failed());

    BinaryReader s(bytesOf({1, 2}));
    EXPECT_FALSE(s.skip(3));
}

TEST(TextRecord, NoTextAndEmptyTextDiffer)
{
    QByteArray out;
    {
        BinaryWriter w(out);
        // The cast selects the pointer overload, where null means that there is no text at all.
        w.writeText(static_cast<const std::string*>(nullptr));
        w.writeText(std::string_view(""));
        w.writeText(std::string_view("ZEFT3D"));
    }
    // The stored length counts the closing NUL, which is what separates the two cases: no text is
    // a bare length 0, empty text is length 1 plus a NUL, and the six characters of the last text
    // give length 7.
    EXPECT_EQ(out, bytesOf({0, 0, 0, 0, 1, 0, 0, 0, 0, 7, 0, 0, 0,
                            'Z', 'E', 'F', 'T', '3', 'D', 0}));

    BinaryReader r(out);
    std::string text = "keep";
    bool present = true;
    ASSERT_TRUE(r.readText(text, present));
    EXPECT_FALSE(present);
    EXPECT_EQ(text, "keep") << "no text leaves the buffer untouched";
    std::optional<std::string> empty;
    ASSERT_TRUE(r.readText(empty));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
    std::optional<std::string> token;
    ASSERT_TRUE(r.readText(token, 255));
    EXPECT_EQ(token, std::optional<std::string>("ZEFT3D"));
    EXPECT_TRUE(r.atEnd());
}

TEST(TextRecord, DamagedRecordsAreRefused)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::size_t maxChars;
    };
    // The length must be non-negative, must fit in the bytes left and must end on a NUL; with a
    // limit, the characters without the NUL must not exceed it. Length 4 means three characters,
    // which is over the limit of 2.
    const Case cases[] = {
        {"negative length", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}), BinaryReader::kUnlimited},
        {"length past the end", bytesOf({5, 0, 0, 0, 'a', 'b', 0}), BinaryReader::kUnlimited},
        {"huge length", bytesOf({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}), BinaryReader::kUnlimited},
        {"no terminating NUL", bytesOf({3, 0, 0, 0, 'a', 'b', 'c'}), BinaryReader::kUnlimited},
        {"longer than its destination", bytesOf({4, 0, 0, 0, 'a', 'b', 'c', 0}), 2},
        {"incomplete length", bytesOf({4, 0}), BinaryReader::kUnlimited},
    };
    for (const Case& c : cases) {
        BinaryReader r(c.bytes);
        std::string text = "keep";
        bool present = false;
        EXPECT_FALSE(r.readText(text, present, c.maxChars)) << c.what;
        EXPECT_TRUE(r.failed()) << c.what;
        EXPECT_EQ(text, "keep") << c.what;
    }
    // Exactly at the limit is fine.
    BinaryReader r(bytesOf({3, 0, 0, 0, 'a', 'b', 0}));
    std::optional<std::string> t;
    EXPECT_TRUE(r.readText(t, 2));
    EXPECT_EQ(t, std::optional<std::string>("ab"));
}

TEST(TextRecord, TextEndsAtItsFirstNul)
{
    // Length 4 covers a, NUL, b, NUL. The result stops at the first NUL, but the position moves by
    // the full length, otherwise the integer 9 behind it would be read from the wrong offset.
    BinaryReader r(bytesOf({4, 0, 0, 0, 'a', 0, 'b', 0, 9, 0, 0, 0}));
    std::optional<std::string> t;
    ASSERT_TRUE(r.readText(t));
    EXPECT_EQ(t, std::optional<std::string>("a"));
    EXPECT_EQ(r.i32(), 9) << "the whole record is consumed";
}

TEST(BinaryIo, DeviceWriterFlushesAndReaderReadsTheRest)
{
    QByteArray store;
    QBuffer buffer(&store);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    {
        BinaryWriter w(buffer);
        // 40000 integers of 4 bytes make 160000 bytes.
        for (int i = 0; i < 40000; ++i)
            w.writeI32(i);
        EXPECT_TRUE(w.flush());
        EXPECT_EQ(w.bytesWritten(), 160000);
    }
    buffer.close();
    EXPECT_EQ(store.size(), 160000);

    QBuffer in(&store);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The reader takes the device from its current position, so its size is 160000 - 4 = 159996
    // and the first value is 1, not 0.
    in.seek(4);
    BinaryReader r(in);
    EXPECT_EQ(r.size(), 159996u);
    EXPECT_EQ(r.i32(), 1);
}

TEST(BinaryIo, WriterToUnwritableDeviceFails)
{
    QByteArray store;
    QBuffer buffer(&store);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    BinaryWriter w(buffer);
    // The write call itself reports nothing here; the refusal by the read-only device shows up in
    // flush() and stays visible in ok().
    w.writeI32(1);
    EXPECT_FALSE(w.flush());
    EXPECT_FALSE(w.ok());
}

TEST(Win1252, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    const QString u = Win1252ToQString(all);
    // One byte must give exactly one UTF-16 unit, or the index checks below would look at the
    // wrong characters. 0x80 and 0x9F differ from Latin-1, while 0xE9 is the same in both.
    ASSERT_EQ(u.size(), 256);
    EXPECT_EQ(u.at(0x80), QChar(0x20AC));
    EXPECT_EQ(u.at(0x9F), QChar(0x0178));
    EXPECT_EQ(u.at(0xE9), QChar(0x00E9));
    EXPECT_EQ(QStringToWin1252(u), all);
}

TEST(Win1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // Alpha is not in the code page, the euro sign is byte 0x80, and the emoji is two UTF-16 units
    // that must still give a single question mark.
    const QString s = QString::fromUtf8("a\u03B1\u20AC") + QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(QStringToWin1252(s), std::string("a?\x80?"));
}

TEST(TextRecord, FileStringForms)
{
    QByteArray out;
    {
        BinaryWriter w(out);
        const std::string t = "abc";
        WriteFileString(w, nullptr);
        WriteFileString(w, &t);
    }
    BinaryReader r(out);
    std::string buffer = "keep";
    // The result is 1 for a text and 0 for no text, and a failed read gives 0 as well, so a caller
    // has to ask the reader's state to tell the last two apart.
    EXPECT_EQ(ReadFileString(r, buffer), 0);
    EXPECT_EQ(buffer, "keep");
    EXPECT_EQ(ReadFileString(r, buffer), 1);
    EXPECT_EQ(buffer, "abc");
    EXPECT_TRUE(r.ok());
    // Dropping the first 4 bytes removes the record without text, so this reader starts at "abc",
    // whose three characters exceed the limit of 2.
    BinaryReader shortText(out.mid(4));
    EXPECT_EQ(ReadFileString(shortText, buffer, 2), 0);
    EXPECT_TRUE(shortText.failed());
}
