/*
 * Reads and writes little-endian binary data over Qt byte arrays and devices, and loads whole
 * regular files within a size limit. The reader holds its bytes in memory, and its typed reads go
 * through take(), which checks bounds and advances. The writer gathers bytes in append() and sends
 * them to a device in blocks. Reader and writer each keep a failure flag that later calls do not
 * reset, so a series of operations can be checked once at its end.
 */
#include "platform/binary_io.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr qsizetype kFlushThreshold = 1 << 16;

template <typename T>
T loadLittle(const char* p)
{
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t,
              std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint8_t>>;
    U u = 0;
    // Combining bytes by value gives the same result on a host of either byte order: 78 56 34 12
    // becomes 0x12345678. Without the cast to unsigned char, a signed FF would extend its sign
    // into the higher bytes.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(static_cast<unsigned char>(p[i])) << (8 * i);
    return std::bit_cast<T>(u);
}

template <typename T>
void storeLittle(char* p, T value)
{
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t,
              std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint8_t>>;
    const U u = std::bit_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

} // namespace

// ---------------------------------------------------------------- reader

BinaryReader::BinaryReader(QByteArray bytes) : data_(std::move(bytes)) {}

BinaryReader::BinaryReader(const void* data, std::size_t size)
    : data_(static_cast<const char*>(data), static_cast<qsizetype>(size))
{
}

BinaryReader::BinaryReader(QIODevice& device)
{
    if (!device.isReadable()) {
        failed_ = true;
        return;
    }
    data_ = device.readAll();
}

bool BinaryReader::seek(std::size_t position)
{
    // A position equal to the size is allowed; only empty reads succeed there.
    if (failed_ || position > size()) {
        failed_ = true;
        return false;
    }
    pos_ = position;
    return true;
}

bool BinaryReader::skip(std::size_t count)
{
    return take(count) != nullptr;
}

const char* BinaryReader::take(std::size_t count)
{
    // seek() and take() keep pos_ within the size, so the subtraction cannot wrap, whereas pos_ +
    // count could. With 10 bytes and pos_ 8, a count of 2 passes and 3 fails without moving.
    if (failed_ || count > size() - pos_) {
        failed_ = true;
        return nullptr;
    }
    const char* p = data_.constData() + pos_;
    pos_ += count;
    return p;
}

bool BinaryReader::readU8(std::uint8_t& value)
{
    const char* p = take(1);
    if (!p)
        return false;
    value = static_cast<std::uint8_t>(*p);
    return true;
}

bool BinaryReader::readI32(std::int32_t& value)
{
    const char* p = take(4);
    if (!p)
        return false;
    value = loadLittle<std::int32_t>(p);
    return true;
}

bool BinaryReader::readU32(std::uint32_t& value)
{
    const char* p = take(4);
    if (!p)
        return false;
    value = loadLittle<std::uint32_t>(p);
    return true;
}

bool BinaryReader::readI64(std::int64_t& value)
{
    const char* p = take(8);
    if (!p)
        return false;
    value = loadLittle<std::int64_t>(p);
    return true;
}

bool BinaryReader::readF32(float& value)
{
    const char* p = take(4);
    if (!p)
        return false;
    value = loadLittle<float>(p);
    return true;
}

bool BinaryReader::readF64(double& value)
{
    const char* p = take(8);
    if (!p)
        return false;
    value = loadLittle<double>(p);
    return true;
}

bool BinaryReader::readBytes(void* out, std::size_t count)
{
    const char* p = take(count);
    if (!p)
        return false;
    if (count)
        std::memcpy(out, p, count);
    return true;
}

// A failed read gives 0 just as a stored 0 does; the failure flag tells them apart.
std::int32_t BinaryReader::i32()
{
    std::int32_t v = 0;
    return readI32(v) ? v : 0;
}

std::uint32_t BinaryReader::u32()
{
    std::uint32_t v = 0;
    return readU32(v) ? v : 0;
}

double BinaryReader::f64()
{
    double v = 0.0;
    return readF64(v) ? v : 0.0;
}

float BinaryReader::f32()
{
    float v = 0.0f;
    return readF32(v) ? v : 0.0f;
}

bool BinaryReader::canHold(std::int64_t count, std::size_t itemSize) const
{
    if (failed_ || count < 0)
        return false;
    if (itemSize == 0)
        return true;
    // Dividing avoids the overflow of count * itemSize: 20 bytes left and items of 8 allow a count
    // of 2, not 3.
    return static_cast<std::uint64_t>(count) <= remaining() / itemSize;
}

// Refuses a count the remaining bytes cannot hold, so a corrupt number does not reach a caller
// that allocates by it. On failure count keeps its old value.
bool BinaryReader::readCount(std::int32_t& count, std::size_t minItemSize)
{
    std::int32_t n = 0;
    if (!readI32(n))
        return false;
    if (!canHold(n, minItemSize)) {
        failed_ = true;
        return false;
    }
    count = n;
    return true;
}

// The stored length includes the closing NUL: 4 for "abc", 1 for an empty text, 0 for no text at
// all. In the last case text is left unchanged and present alone tells.
bool BinaryReader::readText(std::string& text, bool& present, std::size_t maxChars)
{
    std::int32_t length = 0;
    if (!readI32(length))
        return false;
    if (length == 0) {
        present = false;
        return true;
    }
    // maxChars leaves out the NUL, hence the - 1, which cannot wrap because the length is at least
    // 1 by then.
    if (length < 0 || static_cast<std::size_t>(length) > remaining()
        || (maxChars != kUnlimited && static_cast<std::size_t>(length) - 1 > maxChars)) {
        failed_ = true;
        return false;
    }
    const char* p = take(static_cast<std::size_t>(length));
    if (!p)
        return false;
    if (p[length - 1] != '\0') {
        failed_ = true;
        return false;
    }
    // strlen stops at the first NUL, so a text with one inside is cut there, though the position
    // has moved past its full length.
    text.assign(p, std::strlen(p));
    present = true;
    return true;
}

bool BinaryReader::readText(std::optional<std::string>& text, std::size_t maxChars)
{
    std::string s;
    bool present = false;
    if (!readText(s, present, maxChars))
        return false;
    if (present)
        text = std::move(s);
    else
        text.reset();
    return true;
}

// ---------------------------------------------------------------- writer

BinaryWriter::BinaryWriter(QByteArray& out) : bytes_(&out) {}

BinaryWriter::BinaryWriter(QIODevice& device) : device_(&device)
{
    if (!device.isWritable())
        failed_ = true;
    buffer_.reserve(kFlushThreshold + 1024);
}

// The result of this last flush is lost, so a caller who needs it calls flush() first. The device
// must still exist here.
BinaryWriter::~BinaryWriter()
{
    flush();
}

bool BinaryWriter::flush()
{
    if (device_ && !buffer_.isEmpty()) {
        if (!failed_) {
            const qint64 n = device_->write(buffer_);
            if (n != buffer_.size())
                failed_ = true;
        }
        // Emptied after a failure too, so further writes do not pile up in memory; resize(0) keeps
        // the capacity for reuse.
        buffer_.resize(0);
    }
    return !failed_;
}

void BinaryWriter::append(const void* data, std::size_t count)
{
    written_ += static_cast<std::int64_t>(count);
    QByteArray& target = bytes_ ? *bytes_ : buffer_;
    const qsizetype old = target.size();
    const auto n = static_cast<qsizetype>(count);
    // Reserving double keeps many small appends from reallocating each time: when 300 bytes are
    // needed, 600 are reserved.
    if (target.capacity() < old + n)
        target.reserve(std::max<qsizetype>(2 * (old + n), 256));
    target.resize(old + n);
    std::memcpy(target.data() + old, data, count);
    if (!bytes_ && buffer_.size() >= kFlushThreshold)
        flush();
}

void BinaryWriter::writeU8(std::uint8_t value)
{
    const char c = static_cast<char>(value);
    append(&c, 1);
}

void BinaryWriter::writeI32(std::int32_t value)
{
    char b[4];
    storeLittle(b, value);
    append(b, 4);
}

void BinaryWriter::writeU32(std::uint32_t value)
{
    char b[4];
    storeLittle(b, value);
    append(b, 4);
}

void BinaryWriter::writeI64(std::int64_t value)
{
    char b[8];
    storeLittle(b, value);
    append(b, 8);
}

void BinaryWriter::writeF32(float value)
{
    char b[4];
    storeLittle(b, value);
    append(b, 4);
}

void BinaryWriter::writeF64(double value)
{
    char b[8];
    storeLittle(b, value);
    append(b, 8);
}

void BinaryWriter::writeBytes(const void* data, std::size_t count)
{
    if (count)
        append(data, count);
}

void BinaryWriter::writeText(std::string_view text)
{
    // The stored length is size + 1 and must fit a signed 32-bit integer. A longer text is
    // replaced by length 0, which reads back as no text, and the failure is remembered.
    if (text.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        failed_ = true;
        writeI32(0);
        return;
    }
    writeI32(static_cast<std::int32_t>(text.size() + 1));
    writeBytes(text.data(), text.size());
    writeU8(0);
}

void BinaryWriter::writeText(const std::string* text)
{
    if (text)
        writeText(std::string_view(*text));
    else
        writeNoText();
}

void BinaryWriter::writeText(const std::optional<std::string>& text)
{
    if (text)
        writeText(std::string_view(*text));
    else
        writeNoText();
}

void WriteFileString(BinaryWriter& file, const std::string* text)
{
    file.writeText(text);
}

// Returns 0 for an absent text and for a failed read alike; the reader's failure flag separates
// them.
int ReadFileString(BinaryReader& file, std::string& buffer, std::size_t maxChars)
{
    bool present = false;
    if (!file.readText(buffer, present, maxChars))
        return 0;
    return present ? 1 : 0;
}

// The header goes to acceptHeader before the rest is loaded, so an unwanted file costs only a
// small read. The output array is assigned on success alone.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t headerBytes,
                                const std::function<bool(const QByteArray& header)>& acceptHeader,
                                std::int64_t maxBytes, QByteArray* bytes)
{
    const QString name = QString::fromStdString(path);
    // Looked at before any open: opening a FIFO for reading waits for a writer.
    if (!QFileInfo(name).isFile())
        return RegularFileRead::NotOpened;
    QFile file;
#ifdef Q_OS_UNIX
    // Opened without blocking and checked again on the open file, in case
    // the path changed in between.
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return RegularFileRead::NotOpened;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return RegularFileRead::NotOpened;
    }
    // QFile owns the descriptor from here on, so the later returns need no close.
    const std::int64_t size = info.st_size;
#else
    file.setFileName(name);
    if (!file.open(QIODevice::ReadOnly))
        return RegularFileRead::NotOpened;
    const std::int64_t size = file.size();
#endif
    if (size < 0 || size > maxBytes)
        return RegularFileRead::Refused;
    const auto headerSize = std::min<std::int64_t>(size, static_cast<std::int64_t>(headerBytes));
    QByteArray data = file.read(headerSize);
    if (file.error() != QFileDevice::NoError)
        return RegularFileRead::NotOpened;
    if (acceptHeader && !acceptHeader(data))
        return RegularFileRead::Refused;
    // Reads no further than the size checked above, so a file that grows meanwhile cannot exceed
    // maxBytes; one that shrinks yields fewer bytes.
    if (size > data.size())
        data.append(file.read(size - data.size()));
    if (file.error() != QFileDevice::NoError)
        return RegularFileRead::NotOpened;
    *bytes = std::move(data);
    return RegularFileRead::Read;
}
