#include "shell/settings.h"

#include "platform/binary_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <limits>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Font heights of the factory fonts: 10 and 9 points at 96 dots per inch.
constexpr std::int32_t kTenPoints = -13;
constexpr std::int32_t kNinePoints = -12;

void SetFont(FontSetting* f, const char* face, std::int32_t height, COLORREF colour)
{
    f->factory = MakeLogFont(face, height);
    f->factoryColour = colour;
}

struct KindRow {
    int kind;
    const char* name;
    std::int32_t size, thickness, transparency, shape;
    COLORREF colour;
};

constexpr KindRow kKindRows[] = {
    {1, "asp_EG_p", 2, 0, 0, 0, 0x0000FF},
    {2, "asp_EG_v", 2, 0, 0, 0, 0xFF0000},
    {3, "asp_EG_s", 2, 0, 0, 0, 0xFF0000},
    {4, "asp_EG_r", 2, 0, 0, 0, 0x404040},
    {5, "asp_EG_ry", 2, 0, 0, 0, 0x404040},
    {6, "asp_EG_ci", 2, 0, 0, 0, 0xFF0000},
    {7, "asp_EG_ar", 2, 0, 0, 0, 0x404040},
    {8, "asp_EG_cn", 2, 0, 0, 0, 0xFF0000},
    {9, "asp_EG_pln", 2, 0, 10, 0, 0x804000},
    {10, "asp_EG_pg", -1, 0, 2, 0, 0x404080},
    {11, "asp_EG_pgr", -1, 0, 2, 0, 0x404080},
    {12, "asp_EG_per", -1, 0, 2, 0, 0x404080},
    {13, "asp_EG_esf", -1, 0, 20, 0, 0x804000},
    {14, "asp_EG_cil", -1, 0, 20, 0, 0x804000},
    {15, "asp_EG_con", -1, 0, 20, 0, 0x804000},
    {16, "asp_EG_cur", 1, 0, 0, 1, 0xFF0000},
    {17, "asp_EG_sup", -1, 0, 0, 0, 0x804000},
    {20, "asp_EG_it", 1, 0, 0, 0, 0xFF0000},
};

const KindRow* FindRow(int kind)
{
    for (const KindRow& r : kKindRows)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

bool IsWholeNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

void AppSettings::SetFactoryValues()
{
    ndBckCol.factory = 0x000000;
    EOCol.factory = 0x00BEBE;
    ESCol.factory = 0xFFAAAA;
    LCBckCol.factory = 0xFFFFFF;
    SetFont(&FontLC, "Arial", kTenPoints, 0x000000);
    SetFont(&FontMC, "System", kTenPoints, 0x0000FF);
    adapMC.factory = 1;
    AntiAliasing.factory = 0;
    ndec_nn.factory = 2;
    ocei_macro.factory = 1;
    ife_stst.factory = 0;
    inc_pard.factory = 0.01;
    bt_emerg.factory = 0;
    bar_constr.factory = 1;
    bar_princ.factory = 1;
    bar_est.factory = 1;
    v_listcon.factory = 0;
    esc_expdib.factory = 1;
    nit_nit.factory = 3;
}

void AppSettings::ResetToFactory()
{
    ndBckCol.Reset();
    EOCol.Reset();
    ESCol.Reset();
    LCBckCol.Reset();
    FontLC.Reset();
    FontMC.Reset();
    adapMC.Reset();
    AntiAliasing.Reset();
    ndec_nn.Reset();
    ocei_macro.Reset();
    ife_stst.Reset();
    inc_pard.Reset();
    bt_emerg.Reset();
    bar_constr.Reset();
    bar_princ.Reset();
    bar_est.Reset();
    v_listcon.Reset();
    esc_expdib.Reset();
    nit_nit.Reset();
}

const char* KindStyleValueName(int kind)
{
    const KindRow* r = FindRow(kind);
    return r != nullptr ? r->name : nullptr;
}

KindDefaultStyle FactoryKindStyle(int kind)
{
    KindDefaultStyle row;
    if (const KindRow* r = FindRow(kind)) {
        row.size = r->size;
        row.thickness = r->thickness;
        row.transparency = r->transparency;
        row.shape = r->shape;
        row.colour = r->colour;
    } else if (kind == kKindText) {
        row.size = -1;
        row.shape = -1;
        row.colour = static_cast<COLORREF>(-1);
    }
    return row;
}

TextFontDefaults FactoryTextFonts()
{
    TextFontDefaults f;
    f.textFont = MakeLogFont("Arial", kTenPoints);
    f.textColour = 0xC0C0C0;
    f.numberFont = MakeLogFont("Arial", kTenPoints);
    f.numberColour = 0xC0C0C0;
    f.buttonFont = MakeLogFont("Arial", kTenPoints);
    f.buttonColour = 0x800000;
    f.labelFont = MakeLogFont("Arial", kNinePoints);
    f.labelColour = 0x00FF00;
    return f;
}

QByteArray KindStyleToBytes(const KindDefaultStyle& row)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    for (std::int32_t v : {row.word0, row.size, row.thickness, row.transparency, row.shape,
                           row.word5, static_cast<std::int32_t>(row.colour)})
        w.writeI32(v);
    return bytes;
}

bool KindStyleFromBytes(const QByteArray& bytes, KindDefaultStyle* row)
{
    if (bytes.size() != 28)
        return false;
    BinaryReader r(bytes);
    std::int32_t v[7] = {};
    for (std::int32_t& x : v)
        if (!r.readI32(x))
            return false;
    *row = KindDefaultStyle{v[0], v[1], v[2], v[3], v[4], v[5], static_cast<COLORREF>(v[6])};
    return true;
}

bool ReadDwordValue(QSettings& settings, const QString& name, std::int32_t* out)
{
    const QVariant v = settings.value(name);
    if (!v.isValid())
        return false;
    qlonglong n = 0;
    bool ok = false;
    if (IsWholeNumberType(v)) {
        n = v.toLongLong(&ok);
    } else if (v.typeId() == QMetaType::QString) {
        // Text formats keep numbers as text.
        n = v.toString().trimmed().toLongLong(&ok, 10);
    }
    if (!ok || n < std::numeric_limits<std::int32_t>::min() ||
        n > static_cast<qlonglong>(std::numeric_limits<std::uint32_t>::max()))
        return false;
    *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    return true;
}

bool ReadDoubleValue(QSettings& settings, const QString& name, double* out)
{
    const QVariant v = settings.value(name);
    if (!v.isValid() || v.typeId() != QMetaType::QByteArray)
        return false;
    const QByteArray bytes = v.toByteArray();
    if (bytes.size() != 8)
        return false;
    BinaryReader r(bytes);
    return r.readF64(*out);
}

bool ReadStringValue(QSettings& settings, const QString& name, int maxBytes, QString* out)
{
    const QVariant v = settings.value(name);
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        return false;
    const QString s = v.toString();
    if (s.toUtf8().size() > maxBytes)
        return false;
    *out = s;
    return true;
}

void WriteDwordValue(QSettings& settings, const QString& name, std::int32_t value)
{
    settings.setValue(name, static_cast<int>(value));
}

void WriteDoubleValue(QSettings& settings, const QString& name, double value)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    w.writeF64(value);
    settings.setValue(name, bytes);
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

// The file a save under this name replaces: QSaveFile follows a chain of
// symbolic links to its end and writes the file found there.
QByteArray WrittenFile(const QString& name)
{
    QFileInfo info(name);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return QFile::encodeName(info.isSymLink() ? name : info.filePath());
}

bool WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Names the store's file gets beside it while it is written: the old file
// kept, the new one read back, and a copy while it is made. Each ends with
// the writer's process id.
const char* const kSecondNames[] = {".kept.", ".read.", ".copy."};

QByteArray SecondName(const QByteArray& file, const char* what)
{
    return file + what + QByteArray::number(QCoreApplication::applicationPid());
}

// Gives the file's bytes a second name: a second link, or on a filesystem
// without hard links a copy with the file's permissions, made under a name
// of its own and given the second name once whole. False when neither can
// be made whole (a full disk, the file-size limit).
bool KeepUnder(const QByteArray& file, const QByteArray& second)
{
    if (::link(file.constData(), second.constData()) == 0)
        return true;
    const int in = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const QByteArray copy = SecondName(file, kSecondNames[2]);
    ::unlink(copy.constData());
    struct stat st {};
    int out = -1;
    if (::fstat(in, &st) == 0 && S_ISREG(st.st_mode))
        out = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool whole = out >= 0;
    off_t copied = 0;
    char buffer[16384];
    while (whole) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            whole = n == 0 && copied == st.st_size;
            break;
        }
        whole = WriteAll(out, buffer, n);
        copied += n;
    }
    ::close(in);
    if (out >= 0) {
        (void)::fchmod(out, st.st_mode & 07777);
        whole = ::close(out) == 0 && whole && ::rename(copy.constData(), second.constData()) == 0;
        if (!whole)
            ::unlink(copy.constData());
    }
    return whole;
}

// The file name of the program a process runs; empty when the process has
// ended, or runs for another user.
QByteArray ProgramOf(pid_t pid)
{
    char link[48];
    std::snprintf(link, sizeof link, "/proc/%ld/exe", static_cast<long>(pid));
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof path))
        return {};
    QByteArray program(path, static_cast<qsizetype>(n));
    // A program replaced on disk while it runs.
    const QByteArray deleted = " (deleted)";
    if (program.endsWith(deleted))
        program.chop(deleted.size());
    return program.mid(program.lastIndexOf('/') + 1);
}

// Whether a process is another run of this program. An id the system has
// given to another program since is not; where the system does not tell
// which program a process runs, every process that exists is taken for one.
bool OtherRunOfThisProgram(qint64 pid)
{
    if (pid == QCoreApplication::applicationPid())
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QByteArray mine = ProgramOf(::getpid());
    return mine.isEmpty() || ProgramOf(static_cast<pid_t>(pid)) == mine;
}

// The name QSaveFile gives the new file until it renames it to the file's
// name: the file's name, a dot and six letters.
bool IsSaveFileOf(const QString& name, const QString& file)
{
    if (name.size() != file.size() + 7 || !name.startsWith(file) || name[file.size()] != QLatin1Char('.'))
        return false;
    return std::all_of(name.begin() + file.size() + 1, name.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
}

bool NotBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// A run that ended while it wrote the store never knew its new file whole:
// the old file it kept becomes the store again, whatever the store holds (a
// file cut at the end of a line looks whole), and the files it read back or
// was copying and the save files written since it kept the old one go. A
// running writer's files stay.
void TakeBackUnconfirmedWrites(const QByteArray& file)
{
    const QFileInfo info(QFile::decodeName(file));
    const QDir dir = info.dir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    bool ended = false, restored = false;
    timespec since{std::numeric_limits<time_t>::max(), 0};
    for (const char* what : kSecondNames) {
        const QString prefix = info.fileName() + QLatin1String(what);
        for (const QString& name : names) {
            if (!name.startsWith(prefix))
                continue;
            bool number = false;
            const qint64 pid = QStringView(name).mid(prefix.size()).toLongLong(&number);
            if (!number || pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
                QString::number(pid) != QStringView(name).mid(prefix.size()) || OtherRunOfThisProgram(pid))
                continue;
            const QByteArray leftover = QFile::encodeName(dir.filePath(name));
            if (what == kSecondNames[0]) {
                struct stat k {};
                if (::lstat(leftover.constData(), &k) != 0 || !S_ISREG(k.st_mode))
                    continue;
                ended = true;
                if (!NotBefore(k.st_ctim, since))
                    since = k.st_ctim;
                if (!restored) {
                    // Still the store itself when the write had not replaced it.
                    struct stat now {};
                    const bool same = ::stat(file.constData(), &now) == 0 && now.st_dev == k.st_dev &&
                                      now.st_ino == k.st_ino;
                    if (!same && ::rename(leftover.constData(), file.constData()) != 0)
                        continue;
                    restored = true;
                    if (!same)
                        continue;
                }
            }
            ::unlink(leftover.constData());
        }
    }
    if (!ended)
        return;
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (IsSaveFileOf(name, info.fileName()) && ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            NotBefore(st.st_mtim, since))
            ::unlink(path.constData());
    }
}

// An empty file under the kept file's name: there was no old file.
bool KeepNothingUnder(const QByteArray& file, const QByteArray& second)
{
    struct stat st {};
    if (::lstat(file.constData(), &st) == 0 || errno != ENOENT)
        return false;
    const int fd = ::open(second.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

// The store's file as written holds every key of the store and ends with
// its last line: a file cut short lacks the one or the other. It is read
// under a name of its own, so that no cached copy of the store answers.
bool WrittenWhole(const QSettings& settings, const QByteArray& file)
{
    QFile written(QFile::decodeName(file));
    if (!written.open(QIODevice::ReadOnly))
        return false;
    if (written.size() == 0)
        return settings.allKeys().isEmpty();
    if (!written.seek(written.size() - 1) || written.read(1) != "\n")
        return false;
    written.close();
    // Unread, a file cut at the end of a line is not known to be whole.
    const QByteArray alias = SecondName(file, kSecondNames[1]);
    ::unlink(alias.constData());
    if (!KeepUnder(file, alias))
        return false;
    bool whole = true;
    {
        QSettings back(QFile::decodeName(alias), QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        whole = back.status() == QSettings::NoError &&
                std::all_of(keys.begin(), keys.end(), [&back](const QString& k) { return back.contains(k); });
    }
    ::unlink(alias.constData());
    return whole;
}

}  // namespace

bool StoreReachable(const QString& fileName)
{
    struct stat st {};
    return ::stat(QFile::encodeName(fileName).constData(), &st) == 0 || errno != ELOOP;
}

struct StoreGuard::Lock {
    explicit Lock(const QString& name) : file(name) {}
    QLockFile file;
};

StoreGuard::StoreGuard(const QString& fileName)
{
    if (!StoreReachable(fileName))
        return;
    const QByteArray file = WrittenFile(fileName);
    // The lock of QSettings itself is held only while it writes the file.
    lock_ = std::make_unique<Lock>(QFile::decodeName(file + ".write.lock"));
    // Where no lock can be made (a folder that cannot be written, a full
    // disk) the store is written as well as it can be.
    lock_->file.lock();
    TakeBackUnconfirmedWrites(file);
}

StoreGuard::~StoreGuard() = default;

StoreWrite SyncKeepingOldFile(QSettings& settings)
{
    // QSettings writes its file through QSaveFile, whose commit puts a file
    // cut short by a failed last write in place of the old one. The old file
    // is kept under a second name until the new one is known to be whole,
    // and where there was none, an empty file under that name says so.
    // A symbolic link to the store stays: the file it leads to is written.
    // The store's folder, which QSettings makes for a new store, is made
    // first: the lock and the kept file are made there.
    QDir().mkpath(QFileInfo(settings.fileName()).absolutePath());
    const StoreGuard guard(settings.fileName());
    const QByteArray file = WrittenFile(settings.fileName());
    const QByteArray kept = SecondName(file, kSecondNames[0]);
    ::unlink(kept.constData());
    const bool existed = QFileInfo(QFile::decodeName(file)).isFile();
    bool keeping = existed ? KeepUnder(file, kept) : KeepNothingUnder(file, kept);
    if (existed && !keeping) {
        // No second link and no copy can be made: the old file itself moves
        // aside, and the store, missing then, is written whole from every
        // value it holds.
        const QStringList keys = settings.allKeys();
        for (const QString& k : keys)
            settings.setValue(k, settings.value(k));
        keeping = ::rename(file.constData(), kept.constData()) == 0;
    }
    settings.sync();
    const bool whole = settings.status() == QSettings::NoError && WrittenWhole(settings, file);
    if (!whole) {
        if (existed && keeping)
            ::rename(kept.constData(), file.constData());
        else if (!existed)
            ::unlink(file.constData());
    }
    ::unlink(kept.constData());
    if (whole)
        return StoreWrite::Written;
    return existed ? StoreWrite::OldKept : StoreWrite::NoneStored;
}

#else

bool StoreReachable(const QString&) { return true; }

struct StoreGuard::Lock {};

StoreGuard::StoreGuard(const QString&) {}

StoreGuard::~StoreGuard() = default;

StoreWrite SyncKeepingOldFile(QSettings& settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError ? StoreWrite::Written : StoreWrite::OldKept;
}

#endif
