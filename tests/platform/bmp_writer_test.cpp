/*
 * Checks 24-bit BMP output at two levels: the bytes built in memory, field by field, and the file
 * written from them. Ramp makes pictures whose colours encode their own coordinates, so a swapped
 * channel or row order shows up as a wrong number. The file tests also require that a failed write
 * leaves the folder as it was, including an older file of the same name.
 */
#include "platform/bmp_writer.h"

#include "model/child_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace {

// Reads a little-endian value. Each byte goes through uint8_t first, because a negative char would
// otherwise spread its sign bit over the higher bytes.
std::uint32_t U32(const QByteArray& b, int at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
int U16(const QByteArray& b, int at) { return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8; }

QByteArray Contents(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, which cannot match the non-empty contents
    // the tests expect.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture whose pixel (x, y) is (x, y, 7) in red, green, blue.
QImage Ramp(int w, int h)
{
    // Coordinates go straight into 8-bit channels, so width and height must stay at or below 256
    // for the values to remain distinct.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, 7));
    return image;
}

struct SizeCase {
    int width;
    int height;
    // Three bytes per pixel, rounded up to a multiple of 4: width 5 gives 15, stored as 16, while
    // width 4 gives 12 and needs no padding.
    std::int64_t rowBytes;
};

class BmpLayout : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BmpLayout, HeadersAndPaddedRowsFollowTheFormat)
{
    const SizeCase c = GetParam();
    ASSERT_EQ(BmpRowBytes(c.width), c.rowBytes);
    const QByteArray b = BmpFileBytes(Ramp(c.width, c.height));
    const std::uint32_t image = std::uint32_t(c.rowBytes * c.height);
    // This has to be an ASSERT, since the checks below index into the array by offsets derived
    // from this size.
    ASSERT_EQ(b.size(), 54 + int(image));
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(b, 2), 54 + image);
    EXPECT_EQ(U32(b, 6), 0u);
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), std::uint32_t(c.width));
    EXPECT_EQ(U32(b, 22), std::uint32_t(c.height));
    EXPECT_EQ(U16(b, 26), 1);
    EXPECT_EQ(U16(b, 28), 24);
    EXPECT_EQ(U32(b, 30), 0u);
    EXPECT_EQ(U32(b, 34), image);
    for (int at : {38, 42, 46, 50})
        EXPECT_EQ(U32(b, at), 0u) << "resolution and colour counts are 0, at byte " << at;
    // Bottom-up rows of blue, green, red; the padding is zero.
    for (int row = 0; row < c.height; ++row) {
        // The first stored row is the bottom of the picture: with height 3, row 0 holds y = 2 and
        // row 2 holds y = 0.
        const int base = 54 + int(c.rowBytes) * row;
        const int y = c.height - 1 - row;
        for (int x = 0; x < c.width; ++x) {
            EXPECT_EQ(std::uint8_t(b[base + 3 * x]), 7);
            EXPECT_EQ(std::uint8_t(b[base + 3 * x + 1]), y);
            EXPECT_EQ(std::uint8_t(b[base + 3 * x + 2]), x);
        }
        for (int p = c.width * 3; p < c.rowBytes; ++p)
            EXPECT_EQ(b[base + p], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, BmpLayout,
                         ::testing::Values(SizeCase{10, 3, 32},  // 30 bytes of pixels and 2 of padding
                                           SizeCase{4, 2, 12}, SizeCase{1, 1, 4}, SizeCase{5, 4, 16}));

TEST(BmpWriter, WritesTheSameBytesToTheFileAndReplacesAnOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const QImage image = Ramp(33, 17);
    ASSERT_TRUE(WriteBmpFile(path, image));
    EXPECT_EQ(Contents(path), BmpFileBytes(image));
    QImage back;
    ASSERT_TRUE(back.load(path, "BMP"));
    // The loader may choose another pixel format, and images of different formats do not compare
    // equal, hence the conversion back to Ramp's format.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
}

TEST(BmpWriter, RefusesAPictureItCannotWrite)
{
    QTemporaryDir dir;
    EXPECT_FALSE(WriteBmpFile(dir.filePath("null.bmp"), QImage()));
    EXPECT_FALSE(WriteBmpFile(dir.filePath("no/such/folder/a.bmp"), Ramp(4, 4)));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // A row takes 210000 bytes, and 70000 of them make 14.7 billion, beyond the 4294967295 that a
    // 32-bit size field can hold.
    EXPECT_EQ(BmpImageBytes(70000, 70000), -1) << "more than a 32-bit size";
}

TEST(BmpWriter, AWriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous picture");
    }
    const QImage image = Ramp(200, 100);  // 60054 bytes
    // The signal setting and the size limit belong to a whole process, so they are set in a child
    // and do not affect the tests that run afterwards.
    const int result = RunInChild([&] {
        // By default SIGXFSZ ends the process; when it is ignored, the write past 4096 bytes
        // returns an error that WriteBmpFile can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        return WriteBmpFile(path, image) ? 1 : 0;
    });
    EXPECT_EQ(result, 0) << "the failed write is reported";
    EXPECT_EQ(Contents(path), QByteArray("previous picture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"b.bmp"}) << "no temporary file left";
}

}  // namespace
