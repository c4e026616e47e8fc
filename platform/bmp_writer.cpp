#include "platform/bmp_writer.h"

#include "platform/binary_io.h"

#include <QSaveFile>

#include <cstring>
#include <limits>

std::int64_t BmpRowBytes(int width)
{
    if (width <= 0)
        return 0;
    return ((std::int64_t{width} * 24 + 31) / 32) * 4;
}

std::int64_t BmpImageBytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const std::int64_t bytes = BmpRowBytes(width) * height;
    if (bytes > std::int64_t{std::numeric_limits<std::uint32_t>::max()} - kBmpPixelOffset)
        return -1;
    return bytes;
}

QByteArray BitmapInfoHeader(int width, int height, std::uint32_t imageBytes)
{
    QByteArray out;
    BinaryWriter w(out);
    w.writeU32(kBmpInfoHeaderBytes);
    w.writeI32(width);
    w.writeI32(height);  // positive: rows bottom-up
    w.writeU8(1);        // planes (16 bits)
    w.writeU8(0);
    w.writeU8(24);       // bits per pixel (16 bits)
    w.writeU8(0);
    w.writeU32(0);       // no compression
    w.writeU32(imageBytes);
    w.writeI32(0);       // x resolution
    w.writeI32(0);       // y resolution
    w.writeU32(0);       // colours used
    w.writeU32(0);       // colours important
    return out;
}

QByteArray BitmapFileHeader(std::uint32_t imageBytes)
{
    QByteArray out;
    BinaryWriter w(out);
    w.writeU8('B');
    w.writeU8('M');
    w.writeU32(static_cast<std::uint32_t>(kBmpPixelOffset) + imageBytes);
    w.writeU32(0);  // two reserved 16-bit words
    w.writeU32(kBmpPixelOffset);
    return out;
}

namespace {

// The rows the file is written from: 32-bit rows as they are (converted one at
// a time, no second picture), others as blue-green-red; null when the
// picture cannot be converted.
QImage RowSource(const QImage& image)
{
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_BGR888)
        return image;
    return image.convertToFormat(QImage::Format_BGR888);
}

// Padded row y of the file (row 0 is the picture's bottom row) into row.
void FileRow(const QImage& source, int y, QByteArray& row)
{
    const int src = source.height() - 1 - y;
    const auto width = static_cast<std::size_t>(source.width());
    if (source.format() == QImage::Format_BGR888) {
        std::memcpy(row.data(), source.constScanLine(src), width * 3);
        return;
    }
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(src));
    auto* out = reinterpret_cast<unsigned char*>(row.data());
    for (std::size_t x = 0; x < width; ++x, out += 3) {
        out[0] = static_cast<unsigned char>(qBlue(in[x]));
        out[1] = static_cast<unsigned char>(qGreen(in[x]));
        out[2] = static_cast<unsigned char>(qRed(in[x]));
    }
}

}  // namespace

QByteArray BmpFileBytes(const QImage& image)
{
    const QImage rows = RowSource(image);
    const std::int64_t imageBytes = rows.isNull() ? -1 : BmpImageBytes(rows.width(), rows.height());
    if (imageBytes <= 0 || imageBytes > std::numeric_limits<int>::max() - kBmpPixelOffset)
        return {};
    QByteArray out = BitmapFileHeader(std::uint32_t(imageBytes));
    out += BitmapInfoHeader(rows.width(), rows.height(), std::uint32_t(imageBytes));
    QByteArray row(int(BmpRowBytes(rows.width())), '\0');
    out.reserve(kBmpPixelOffset + int(imageBytes));
    for (int y = 0; y < rows.height(); ++y) {
        FileRow(rows, y, row);
        out += row;
    }
    return out;
}

bool WriteBmpFile(const QString& path, const QImage& image)
{
    const QImage rows = RowSource(image);
    const std::int64_t imageBytes = rows.isNull() ? -1 : BmpImageBytes(rows.width(), rows.height());
    if (imageBytes <= 0)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto put = [&file](const QByteArray& bytes) { return file.write(bytes) == bytes.size(); };
    bool ok = put(BitmapFileHeader(std::uint32_t(imageBytes))) &&
              put(BitmapInfoHeader(rows.width(), rows.height(), std::uint32_t(imageBytes)));
    QByteArray row(int(BmpRowBytes(rows.width())), '\0');
    for (int y = 0; ok && y < rows.height(); ++y) {
        FileRow(rows, y, row);
        ok = put(row);
    }
    // commit() may report success although its own last flush failed: every
    // byte must have reached the file before it runs.
    if (!ok || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
