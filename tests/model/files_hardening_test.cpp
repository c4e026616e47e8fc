// Damaged and hostile construction files are refused with result 3, never
// with a crash, a hang or a huge allocation.
#include "child_process.h"
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "model/files/macro_file.h"
#include "model/files/macro_record.h"
#include "model/services.h"
#include "kernel/expression.h"
#include "platform/binary_io.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Builds one small construction in memory, writes it to bytes, damages single fields at known
// offsets and checks the result code the reader gives. Sample produces the bytes, the Put helpers
// overwrite them in place, and Read loads them into a new document, so no case sees what an
// earlier one left behind. The offsets hold only while the writer keeps its layout, which the
// first test confirms along with the acceptance of the undamaged sample. Further tests turn to the
// writer, to special and very large files read in a child process, and to stored corpora of files
// and token programs.
std::unique_ptr<CConstructionDoc> NewDoc()
{
    int result = 0;
    return std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
}

// Offsets in the sample file below.
constexpr int kAngleMode = 51;
// The offsets follow from the record sizes. The unnamed point p0 takes 96 bytes, 72 before its
// coordinates and 24 for three doubles, so p1 starts at 871 + 96 = 967. p1 is named "A", which
// adds the letter and its NUL, so the segment starts at 967 + 98 = 1065. A change to any record
// size moves the constants after it.
constexpr int kUnitScale = 55;
constexpr int kSpeed = 67;
constexpr int kProjection = 75;
constexpr int kCameraX = 83;
constexpr int kFirstRow = 363;
constexpr int kCount = 867;
constexpr int kP0 = 871;       // free point, no name
constexpr int kP1 = 967;       // free point named "A"
constexpr int kSeg = 1065;     // segment p0 p1
constexpr int kMid = 1193;     // midpoint of the segment
constexpr int kAnim = 1293;    // one animation entry (p1)
constexpr int kMacros = 1309;  // one macro: segment of two point inputs
constexpr int kMacro = 1313;
constexpr int kBodySeg = 1341;
constexpr int kTotal = 1469;

// Makes an undamaged file with at least one of each part the tests want to damage: named and
// unnamed points, elements with parents, an animation entry and a macro. The elements are appended
// parents first, because a parent index must refer to an earlier element. p0 to the midpoint thus
// get the indices 0 to 3.
QByteArray Sample()
{
    auto d = NewDoc();
    auto* p0 = MakeFreePoint({0, 0, 0});
    auto* p1 = MakeFreePoint({1, 0, 0}, KindDefaultStyle{}, "A");
    auto* s = MakeStraight(10015, p0, p1);
    auto* m = new CPointElement(10077, KindDefaultStyle{}, 1);
    m->parents[0] = s;
    for (CElement* e : {static_cast<CElement*>(p0), static_cast<CElement*>(p1),
                        static_cast<CElement*>(s), static_cast<CElement*>(m)})
        d->elements->Append(e);
    // The midpoint was created without a position of its own, so it is computed from the segment
    // before the elements are written.
    d->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    CElementList::AddAnimation(p1, d->elements->animations);

    AddMacro(d.get(), MakeSegmentMacro("seg"));

    QByteArray out;
    // EXPECT is used because an ASSERT macro needs a function that returns void.
    EXPECT_TRUE(DocumentBytes(d.get(), d->elements, &out));
    return out;
}

std::int32_t I32At(const QByteArray& b, int at)
{
    BinaryReader r(b.mid(at, 4));
    return r.i32();
}

// Replaces four bytes by four, so the array keeps its length and the offsets after this field stay
// valid. The same holds for the eight bytes of PutF64 and the four of PutF32.
void PutI32(QByteArray& b, int at, std::int32_t v)
{
    QByteArray piece;
    BinaryWriter(piece).writeI32(v);
    b.replace(at, 4, piece);
}

void PutF64(QByteArray& b, int at, double v)
{
    QByteArray piece;
    BinaryWriter(piece).writeF64(v);
    b.replace(at, 8, piece);
}

void PutF32(QByteArray& b, int at, float v)
{
    QByteArray piece;
    BinaryWriter(piece).writeF32(v);
    b.replace(at, 4, piece);
}

int Read(const QByteArray& bytes)
{
    auto d = NewDoc();
    return ReadDocumentBytes(d.get(), bytes);
}

// One damaged field: the byte offset, the width and encoding to write there, and the value. A
// double can hold the value for the three types because it represents each 32-bit integer exactly,
// kMax and kMin included.
struct Mutation {
    const char* what;
    int at;
    enum { I32, F64, F32 } type;
    double value;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = 2147483647.0;
constexpr double kMin = -2147483648.0;

}  // namespace

// Guards the offset constants. If the layout moves, this test fails and shows that the mutations
// below no longer hit the fields they name.
TEST(Hardening, SampleLayoutIsAsExpected)
{
    const QByteArray b = Sample();
    // The size comes first and stops the test on a mismatch, since the reads below take four bytes
    // at fixed places.
    ASSERT_EQ(b.size(), kTotal);
    EXPECT_EQ(I32At(b, kCount), 4);
    EXPECT_EQ(I32At(b, kP0), 10000);
    EXPECT_EQ(I32At(b, kP1), 10000);
    EXPECT_EQ(I32At(b, kSeg), 10015);
    EXPECT_EQ(I32At(b, kMid), 10077);
    EXPECT_EQ(I32At(b, kAnim), 1);
    EXPECT_EQ(I32At(b, kMacros), 1);
    EXPECT_EQ(I32At(b, kMacro), 2);
    EXPECT_EQ(I32At(b, kBodySeg), 10015);
    // The undamaged sample must be readable, or the refusals in the other tests would prove
    // nothing about the damaged field.
    EXPECT_EQ(Read(b), kFileRead);
}

TEST(Hardening, FieldsOutOfRangeAreRefused)
{
    // In an element record the code is at +0, the parent count at +4 and the name length at +56,
    // with the name from +60. Without a name, the parent indices start at +72. For p0, which has
    // no parents, +72 is the first coordinate and +88 the third. The value 0x4141 is stored as 41
    // 41 00 00, so it replaces both "A" and its NUL. In the macro body, positions 0 and 1 are the
    // inputs, so parent 2 is the segment itself.
    const Mutation cases[] = {
        // Document fields the program never writes.
        {"angle mode 3", kAngleMode, Mutation::I32, 3},
        {"unit scale 0", kUnitScale, Mutation::F64, 0.0},
        {"unit scale negative", kUnitScale, Mutation::F64, -1.0},
        {"unit scale NaN", kUnitScale, Mutation::F64, kNaN},
        {"rotation speed 0", kSpeed, Mutation::I32, 0},
        {"projection 2", kProjection, Mutation::I32, 2},
        {"camera infinite", kCameraX, Mutation::F32, kInf},
        {"row shape 3", kFirstRow + 16, Mutation::I32, 3},
        {"row size 5", kFirstRow + 4, Mutation::I32, 5},
        // Element counts.
        {"negative element count", kCount, Mutation::I32, -1},
        {"element count past the end", kCount, Mutation::I32, 5},
        {"huge element count", kCount, Mutation::I32, kMax},
        // Codes and parent counts.
        {"unknown code", kP0, Mutation::I32, 10003},
        {"code of kind 0 between intersections", kP0, Mutation::I32, 11101},
        {"button code without a class", kP0, Mutation::I32, 12010},
        {"class not built", kP0, Mutation::I32, 10550},
        {"parent count not the code's", kSeg + 4, Mutation::I32, 3},
        {"negative parent count", kSeg + 4, Mutation::I32, -2},
        {"huge parent count of a polygon", kP0, Mutation::I32, 10055},
        // Base record values.
        {"size 5", kP0 + 8, Mutation::I32, 5},
        {"thickness -1", kP0 + 12, Mutation::I32, -1},
        {"transparency 101", kP0 + 16, Mutation::I32, 101},
        {"shape 3", kP0 + 20, Mutation::I32, 3},
        {"gradient mode 5", kP0 + 28, Mutation::I32, 5},
        {"shown 2", kP0 + 44, Mutation::I32, 2},
        {"auxiliary -1", kP0 + 48, Mutation::I32, -1},
        {"negative name length", kP0 + 56, Mutation::I32, -5},
        {"name length past the end", kP0 + 56, Mutation::I32, kMax},
        {"name longer than 99", kP1 + 56, Mutation::I32, 101},
        {"name not NUL-terminated", kP1 + 60, Mutation::I32, 0x4141},
        // Parent indices.
        {"parent is the element itself", kSeg + 72, Mutation::I32, 2},
        {"parent after the element", kSeg + 76, Mutation::I32, 3},
        {"negative parent index", kSeg + 72, Mutation::I32, -1},
        {"parent index out of the list", kSeg + 72, Mutation::I32, kMin},
        {"parent of a kind the code refuses", kMid + 72, Mutation::I32, 0},
        // Class record.
        {"non-finite coordinate", kP0 + 72, Mutation::F64, kNaN},
        {"infinite coordinate", kP0 + 88, Mutation::F64, -kInf},
        // Animation table.
        {"animation count 100", kAnim, Mutation::I32, 100},
        {"negative animation count", kAnim, Mutation::I32, -1},
        {"animation of no element", kAnim + 4, Mutation::I32, 7},
        {"animation direction 2", kAnim + 8, Mutation::I32, 2},
        {"animation speed 101", kAnim + 12, Mutation::I32, 101},
        // Macros.
        {"macro count 101", kMacros, Mutation::I32, 101},
        {"negative macro count", kMacros, Mutation::I32, -1},
        {"macro count past the end", kMacros, Mutation::I32, 2},
        {"negative input count", kMacro, Mutation::I32, -1},
        {"huge input count", kMacro, Mutation::I32, kMax},
        {"input kind 0", kMacro + 4, Mutation::I32, 0},
        {"input kind 23", kMacro + 8, Mutation::I32, 23},
        {"input of a kind the body refuses", kMacro + 8, Mutation::I32, 2},
        {"negative macro name length", kMacro + 12, Mutation::I32, -1},
        {"macro name past the end", kMacro + 12, Mutation::I32, 1000000},
        {"negative body count", kMacro + 24, Mutation::I32, -1},
        {"negative parent index in a macro body", kBodySeg + 72, Mutation::I32, -1},
        {"body parent not before the element", kBodySeg + 76, Mutation::I32, 2},
    };
    for (const Mutation& m : cases) {
        // A new sample for each case keeps the damage from adding up, so a refusal belongs to this
        // one field.
        QByteArray b = Sample();
        switch (m.type) {
        case Mutation::I32: PutI32(b, m.at, static_cast<std::int32_t>(m.value)); break;
        case Mutation::F64: PutF64(b, m.at, m.value); break;
        case Mutation::F32: PutF32(b, m.at, static_cast<float>(m.value)); break;
        }
        EXPECT_EQ(Read(b), kFileNotConstruction) << m.what;
    }
}

// The writer never produces a file that the checks above would refuse.
TEST(Hardening, ValuesTheReaderRefusesAreNotWritten)
{
    // A description for the failure message and a function that makes a writable document
    // unwritable. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(CConstructionDoc* d);
    };
    const Case cases[] = {
        {"antialiasing 2", [](CConstructionDoc* d) { d->antialiasing = 2; }},
        {"rotation speed 4", [](CConstructionDoc* d) { d->rotationSpeed = 4; }},
        {"unit scale NaN", [](CConstructionDoc* d) { d->unitScale = kNaN; }},
        {"camera infinite", [](CConstructionDoc* d) { d->camera.distance = static_cast<float>(kInf); }},
        {"viewer mode 2", [](CConstructionDoc*) { ModelApp().viewerMode = 2; }},
        {"row shape 3", [](CConstructionDoc* d) { d->kindDefaults[9].shape = 3; }},
        {"row transparency 101", [](CConstructionDoc* d) { d->kindDefaults[15].transparency = 101; }},
        {"non-finite coordinate", [](CConstructionDoc* d) {
             // The cast is valid because the loop below puts a free point at the head of the list
             // before it calls this.
             static_cast<CPointElement*>(d->elements->head)->position.y = kNaN;
         }},
        {"animation speed 101", [](CConstructionDoc* d) {
             // The new document has no animations, so the added entry is number 0 and can be
             // spoiled right after.
             CElementList::AddAnimation(d->elements->head, d->elements->animations);
             d->elements->animations[0].speed = 101;
         }},
        {"animation direction -1", [](CConstructionDoc* d) {
             CElementList::AddAnimation(d->elements->head, d->elements->animations);
             d->elements->animations[0].direction = -1;
         }},
        {"animation of an element of another list", [](CConstructionDoc* d) {
             // Static, because the element must still exist when the document is written, after
             // this lambda has returned. It is in no list of the document, so the writer has no
             // index to store for it.
             static CPointElement stranger(10000, KindDefaultStyle{}, 0);
             CElementList::AddAnimation(&stranger, d->elements->animations);
         }},
        {"macro body coordinate", [](CConstructionDoc* d) {
             // The bad coordinate sits inside a macro body, so the writer has to check the stored
             // macros as well as the document's own elements.
             MacroSlot m;
             m.body = new CElementList;
             m.body->Append(MakeFreePoint({kInf, 0, 0}));
             m.macroName = "p";
             AddMacro(d, std::move(m));
         }},
    };
    for (const Case& c : cases) {
        auto d = NewDoc();
        d->elements->Append(MakeFreePoint({1, 2, 3}));
        QByteArray out;
        // The document must be writable before it is spoiled; otherwise the refusal below could
        // have another cause.
        ASSERT_TRUE(DocumentBytes(d.get(), d->elements, &out)) << c.what;
        c.spoil(d.get());
        EXPECT_FALSE(DocumentBytes(d.get(), d->elements, &out)) << c.what;
        // The viewer mode belongs to the application object and not to the document, so a value of
        // 2 would outlast this case and make the next one fail at its first write.
        ModelApp().viewerMode = 0;
    }
}

TEST(Hardening, HugePolygonParentCountAllocatesNothing)
{
    // A polygon claiming two billion vertices in a short file.
    QByteArray b = Sample();
    PutI32(b, kP0, 10055);
    // This claims 2147483647 parents. At four bytes an index they would take about 8 GiB, while
    // the whole sample has 1469 bytes, so the count has to be checked before any storage is sized
    // by it.
    PutI32(b, kP0 + 4, 0x7FFFFFFF);
    EXPECT_EQ(Read(b), kFileNotConstruction);
}

TEST(Hardening, TrailingBytesOfALaterMinorVersionAreIgnored)
{
    QByteArray b = Sample();
    // The sample ends with its macro table, so these 16 bytes lie after the last thing the reader
    // needs.
    b.append(QByteArray(16, '\x5A'));
    EXPECT_EQ(Read(b), kFileRead);
}

// Peak resident memory of this process in KiB.
long PeakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this value in KiB; some other systems use bytes. It is a high-water mark that
    // does not fall when memory is freed, so only the difference between two readings says
    // something about the code in between.
    return usage.ru_maxrss;
}

// A FIFO would block the open, /dev/zero and /dev/urandom never end: each is
// refused as a file that cannot be opened, and the document keeps nothing.
TEST(Hardening, SpecialFilesAreRefusedWithoutBlockingOrReadingWithoutEnd)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("pipe.z3d").toStdString();
    // Nothing opens the other end of this FIFO, so a plain blocking open for reading would wait
    // for a writer.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/urandom")}) {
        // The readers run in a child so that one that blocks or keeps growing does not take the
        // test process with it. The child answers through its exit code, 0 when both readers
        // refuse the path and leave their targets empty, because a failed EXPECT there would not
        // reach the parent.
        const int code = RunInChild(
            [&path] {
                auto d = NewDoc();
                MacroSlot m;
                const int asConstruction = ReadDocumentFile(d.get(), path);
                const int asMacro = ReadMacroFile(path, &m);
                return asConstruction == kFileNotOpened && asMacro == kFileNotOpened &&
                               d->elements->head == nullptr && m.body == nullptr
                           ? 0
                           : 1;
            },
            20);
        EXPECT_EQ(code, 0) << path;
    }
}

// A sparse gigabyte of zeros is refused by its header; one with a valid
// header is refused by its size. Neither is read into memory.
TEST(Hardening, LargeSparseFilesAreRefusedWithoutReadingThem)
{
    QTemporaryDir dir;
    const std::string zeros = dir.filePath("zeros.z3d").toStdString();
    const std::string headed = dir.filePath("headed.z3d").toStdString();
    {
        // The block around the two files closes them before the child starts, so the buffered
        // sample bytes are in the file by then.
        QFile f(QString::fromStdString(zeros));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64{1} << 30));
        QFile g(QString::fromStdString(headed));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        ASSERT_EQ(g.write(Sample()), kTotal);
        // One byte above the limit. Bytes after a complete sample are ignored, as the trailing
        // bytes test shows, so only the size can cause this refusal.
        ASSERT_TRUE(g.resize(kMaxFileBytes + 1));
    }
    const int code = RunInChild(
        [&] {
            // Taken before the document is created, so the growth measured below covers everything
            // the child does.
            const long before = PeakMemoryKiB();
            auto d = NewDoc();
            MacroSlot m;
            // Each failed check sets its own bit, so the exit code tells which ones failed: 5, for
            // example, means a wrong result for the file of zeros (1) and too much memory (4).
            int faults = 0;
            if (ReadDocumentFile(d.get(), zeros) != kFileNotConstruction ||
                ReadMacroFile(zeros, &m) != kFileNotConstruction)
                faults |= 1;
            if (ReadDocumentFile(d.get(), headed) != kFileNotConstruction || d->elements->head != nullptr)
                faults |= 2;
            // The limit is 64 MiB of growth, far below the 1 GiB of the file of zeros, so loading
            // that file whole would exceed it.
            if (PeakMemoryKiB() - before > 64 * 1024)
                faults |= 4;
            return faults;
        },
        60);
    EXPECT_EQ(code, 0);
}

// The regression corpus: inputs that once crashed, hung or were accepted by
// mistake, plus hand-made ones. Each goes through what the fuzzer does; a
// name starting with "ok-" must be read, one starting with "bad-" refused.
TEST(Hardening, RegressionCorpus)
{
    const QDir dir(QStringLiteral(ZEFT_SOURCE_DIR "/tests/model/corpus"));
    for (const QString& name : dir.entryList({"*.z3d"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        auto d = NewDoc();
        const int r = ReadDocumentBytes(d.get(), bytes);
        if (name.startsWith("ok-")) {
            EXPECT_EQ(r, kFileRead);
        }
        if (name.startsWith("bad-")) {
            EXPECT_NE(r, kFileRead);
        }
        // A file with neither prefix may be read or refused. Only one that was read has a document
        // to write back.
        if (r != kFileRead)
            continue;
        // Uses the angle mode and unit scale that came from the file, not fixed values as in
        // Sample.
        d->elements->RecomputeAll(d->angleMode, d->unitScale, 0, nullptr, nullptr);
        QByteArray first, second;
        ASSERT_TRUE(DocumentBytes(d.get(), d->elements, &first));
        auto e = NewDoc();
        ASSERT_EQ(ReadDocumentBytes(e.get(), first), kFileRead);
        ASSERT_TRUE(DocumentBytes(e.get(), e->elements, &second));
        // The second output is compared with the first and not with the corpus file, whose bytes
        // may differ from what the writer produces, for instance by ignored trailing bytes.
        EXPECT_EQ(second, first);
    }
}

TEST(Hardening, ProgramCorpus)
{
    const QDir dir(QStringLiteral(ZEFT_SOURCE_DIR "/tests/model/corpus"));
    for (const QString& name : dir.entryList({"*.rpn"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (bytes.size() < 2)
            continue;
        // The first two bytes choose the number of values, 0 to 39, and the mode, 0 to 3. The cast
        // to unsigned matters where char is signed: byte 0xC8 gives 200 % 40 = 0, but as -56 it
        // would give -16, a negative count.
        const int valueCount = static_cast<unsigned char>(bytes[0]) % 40;
        const int mode = static_cast<unsigned char>(bytes[1]) % 4;
        // The rest is read as four-byte tokens and an incomplete last one is dropped: a 13-byte
        // file has 11 bytes left, which makes two tokens.
        std::vector<std::int32_t> program(static_cast<std::size_t>((bytes.size() - 2) / 4));
        // The tokens start at offset 2, which need not be aligned for 32-bit integers, so they are
        // copied rather than read through a cast pointer. An empty vector may have a null data
        // pointer and is left out.
        if (!program.empty())
            std::memcpy(program.data(), bytes.constData() + 2, program.size() * 4);
        const int valid = ValidateTokenProgram(program, valueCount);
        if (name.startsWith("bad-")) {
            EXPECT_EQ(valid, 0);
        }
        if (name.startsWith("ok-")) {
            EXPECT_EQ(valid, 1);
        }
        // Supplies exactly as many values as the program was validated against. The result of the
        // evaluation is dropped; what counts is that a program found valid can be run.
        std::vector<double> values(static_cast<std::size_t>(valueCount), 1.0);
        if (valid)
            EvaluateRpn(program, values, mode);
    }
}
