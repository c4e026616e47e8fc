// Little-endian binary records over bytes or a QIODevice.
//
// Every field is streamed explicitly (no struct dumps, no padding). The reader
// knows how many bytes are left and refuses any length or count that cannot
// fit; once a read fails the reader stays failed and every later read fails.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QIODevice;

class BinaryReader {
public:
    // Reads a copy of the given bytes.
    explicit BinaryReader(QByteArray bytes);
    BinaryReader(const void* data, std::size_t size);
    // Reads everything from the device's current position to its end.
    explicit BinaryReader(QIODevice& device);

    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    // Marks the stream as failed (a caller found a value it refuses).
    void fail() { failed_ = true; }

    std::size_t position() const { return pos_; }
    std::size_t size() const { return static_cast<std::size_t>(data_.size()); }
    std::size_t remaining() const { return failed_ ? 0 : size() - pos_; }
    bool atEnd() const { return remaining() == 0; }

    // Moves to an absolute position (for stepping back over a field).
    bool seek(std::size_t position);
    bool skip(std::size_t count);

    bool readU8(std::uint8_t& value);
    bool readI32(std::int32_t& value);
    bool readU32(std::uint32_t& value);
    bool readI64(std::int64_t& value);
    bool readF32(float& value);
    bool readF64(double& value);
    bool readBytes(void* out, std::size_t count);

    // Convenience forms: the value read, or 0 after a failure.
    std::int32_t i32();
    std::uint32_t u32();
    double f64();
    float f32();

    // True when count items of itemSize bytes each fit in the bytes left.
    bool canHold(std::int64_t count, std::size_t itemSize) const;
    // Reads an int32 count; fails when it is negative or when count items of
    // at least minItemSize bytes cannot fit in the bytes left.
    bool readCount(std::int32_t& count, std::size_t minItemSize);

    // Text record: int32 length counting the terminating NUL, then the bytes.
    // Length 0 is "no text": returns true with present = false and text left
    // untouched. maxChars bounds the text without its NUL; a longer record, a
    // negative length, one that does not fit, or one whose last byte is not
    // NUL fails. The text ends at its first NUL.
    bool readText(std::string& text, bool& present,
                  std::size_t maxChars = kUnlimited);
    // As readText; "no text" gives an empty optional.
    bool readText(std::optional<std::string>& text,
                  std::size_t maxChars = kUnlimited);

    static constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);

private:
    const char* take(std::size_t count);

    QByteArray data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

class BinaryWriter {
public:
    // Appends to the given byte array.
    explicit BinaryWriter(QByteArray& out);
    // Writes to the device; bytes are buffered and sent by flush() (also on
    // destruction). A short write marks the writer failed.
    explicit BinaryWriter(QIODevice& device);
    ~BinaryWriter();
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    bool ok() const { return !failed_; }
    bool flush();
    // Bytes written so far (including those still buffered).
    std::int64_t bytesWritten() const { return written_; }

    void writeU8(std::uint8_t value);
    void writeI32(std::int32_t value);
    void writeU32(std::uint32_t value);
    void writeI64(std::int64_t value);
    void writeF32(float value);
    void writeF64(double value);
    void writeBytes(const void* data, std::size_t count);

    // Text record of the given bytes plus a NUL (length = size + 1).
    void writeText(std::string_view text);
    // Text record; nullptr or an empty optional writes "no text" (length 0).
    void writeText(const std::string* text);
    void writeText(const std::optional<std::string>& text);
    void writeNoText() { writeI32(0); }

private:
    void append(const void* data, std::size_t count);

    QByteArray* bytes_ = nullptr;
    QIODevice* device_ = nullptr;
    QByteArray buffer_;
    std::int64_t written_ = 0;
    bool failed_ = false;
};

// Text records by their file-format names. WriteFileString writes "no text"
// for null. ReadFileString returns 0 for "no text" (buffer untouched) and 1
// for a text; a damaged record, or one longer than maxChars, returns 0 with
// the reader failed.
void WriteFileString(BinaryWriter& file, const std::string* text);
int ReadFileString(BinaryReader& file, std::string& buffer,
                   std::size_t maxChars = BinaryReader::kUnlimited);

// What ReadRegularFile did.
enum class RegularFileRead { Read, NotOpened, Refused };

// Reads a regular file (a symbolic link to one is followed). A folder, FIFO,
// socket or device is NotOpened, and is never opened in a way that could
// block or read without end. The first headerBytes bytes are read first and
// must satisfy acceptHeader (when given) before anything more is read; then
// the rest, up to the size the file had when it was opened. A file larger
// than maxBytes, or whose header is refused, is Refused.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t headerBytes,
                                const std::function<bool(const QByteArray& header)>& acceptHeader,
                                std::int64_t maxBytes, QByteArray* bytes);
