// 24-bit bitmap files of our own: the 14-byte file header, the 40-byte info
// header (no resolution, no colour table) and bottom-up blue-green-red rows
// padded to a multiple of 4 bytes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

inline constexpr int kBmpFileHeaderBytes = 14;
inline constexpr int kBmpInfoHeaderBytes = 40;
inline constexpr int kBmpPixelOffset = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;

// Bytes of one padded row of a 24-bit picture w pixels wide.
std::int64_t BmpRowBytes(int width);
// Bytes of the pixels of a w x h picture (rows padded); -1 when the file
// could not hold them (more than a 32-bit size).
std::int64_t BmpImageBytes(int width, int height);

// The 40-byte info header of a w x h 24-bit picture with the given image size.
QByteArray BitmapInfoHeader(int width, int height, std::uint32_t imageBytes);
// The 14-byte file header of a file whose pixels take imageBytes.
QByteArray BitmapFileHeader(std::uint32_t imageBytes);

// The whole file in memory (headers and rows); empty for a null image or one
// too large for the format.
QByteArray BmpFileBytes(const QImage& image);

// Writes the picture as a 24-bit bitmap file through a QSaveFile: the old file
// at path stays as it was unless every byte reached the new one. False when
// the file cannot be made or written, or the picture is null or too large.
bool WriteBmpFile(const QString& path, const QImage& image);
