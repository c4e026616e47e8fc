// Saving a construction: all or nothing, and the document restarts only
// after a successful write.
#include "child_process.h"
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "model/files/macro_file.h"
#include "model/files/macro_record.h"
#include "model/history.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// Gives the save tests a new construction of six elements, marked as modified, in its own
// temporary folder. Two of them, c and cl, are auxiliary and are a parent of nothing, so a
// successful save leaves 6 - 2 = 4 elements while a failed one must leave 6.
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        // a, b free; c an auxiliary segment that only an auxiliary line uses;
        // d an auxiliary point that a visible segment needs.
        a = Point(0, 0, 0);
        b = Point(1, 0, 0);
        auto* c = Segment(10015, a, b);
        c->auxiliary = 1;
        auto* cl = Segment(10020, a, b);
        cl->auxiliary = 1;
        auto* d = new CPointElement(10070, KindDefaultStyle{}, 2);
        d->parents[0] = a;
        d->parents[1] = b;
        d->auxiliary = 1;
        // e is not marked auxiliary here and has d as a parent, so the purge has to keep d
        // although d is auxiliary.
        auto* e = Segment(10015, a, d);
        // Parents go into the list before the elements built on them. The casts give the braced
        // list one element type, without which the loop could not deduce it.
        for (CElement* x : {static_cast<CElement*>(a), static_cast<CElement*>(b), static_cast<CElement*>(c),
                            static_cast<CElement*>(cl), static_cast<CElement*>(d), static_cast<CElement*>(e)})
            doc->elements->Append(x);
        doc->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        doc->SetModified(1);
    }

    static CPointElement* Point(double x, double y, double z) { return MakeFreePoint({x, y, z}); }
    static CStraightElement* Segment(int code, CElement* p, CElement* q) { return MakeStraight(code, p, q); }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
    std::unique_ptr<CConstructionDoc> doc;
    CPointElement* a = nullptr;
    CPointElement* b = nullptr;
};

QByteArray Contents(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteContents(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    // A failed ASSERT leaves only this helper, not the test that called it. The file is flushed
    // and closed when f goes out of scope, before the caller reads it or saves over it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Writes past this many bytes fail from here on (SIGXFSZ ignored, so the
// write reports the error instead of ending the process).
void LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both lowered, and an unprivileged process cannot raise the hard one
    // again, so the tests call this only inside RunInChild.
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// What is wrong after a save that had to fail, as bits: 1 it reported
// success, 2 the document believes it is saved, 4 the list or its undo
// history changed. 0 when the construction was kept as it was.
int FailedSaveFaults(CConstructionDoc* doc, const std::string& path)
{
    // Taken before the save to compare with afterwards. The document must come in new, modified
    // and with a step to undo, or bits 2 and 4 are set even by a correct failure. A save that
    // returned success and cleared the modified flag would give 1 | 2 = 3.
    CElementList* list = doc->elements;
    const int count = list->Count();
    const int records = doc->history->count();
    const int current = doc->history->current;
    int faults = 0;
    if (WriteDocumentFile(doc, path) != 0)
        faults |= 1;
    if (doc->IsModified() != 1 || doc->isNew != 1)
        faults |= 2;
    if (doc->elements != list || list->Count() != count || doc->history->count() != records ||
        doc->history->current != current || !doc->CanUndo())
        faults |= 4;
    return faults;
}

}  // namespace

TEST_F(SaveFixture, SaveBeyondTheFileSizeLimitFailsAndKeepsTheOldFileAndTheHistory)
{
    const std::string path = Path("c.z3d");
    WriteContents(path, "previous contents");
    // Adds a step to the history, which the CanUndo check in FailedSaveFaults needs.
    doc->AddNewElements(MakeFreePoint({2, 0, 0}), nullptr);
    // The limit holds for the child alone. What the save did to doc there is known here only
    // through the returned bits, while the files can be checked directly.
    const int faults = RunInChild([&] {
        LimitFileSize(256);
        return FailedSaveFaults(doc.get(), path);
    });
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(Contents(path), QByteArray("previous contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"c.z3d"}) << "no temporary file left";
}

TEST_F(SaveFixture, SaveOnAFullFileSystemFailsAndKeepsTheOldFileAndTheHistory)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a private tmpfs needs root";
    QDir(dir.path()).mkdir("small");
    const std::string mountPoint = Path("small");
    const std::string path = mountPoint + "/c.z3d";
    doc->AddNewElements(MakeFreePoint({2, 0, 0}), nullptr);
    // Lies outside the sums of the fault bits, which reach at most 1 + 2 + 4 + 8 = 15, so a mount
    // that was refused cannot be mistaken for a fault.
    constexpr int kNoMount = 100;
    const int faults = RunInChild([&] {
        // The order matters: the child first gets its own mount namespace, then makes its mounts
        // private, and only then mounts the 64 KiB tmpfs. Without the second step the new mount
        // could propagate to the system outside.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            return kNoMount;
        WriteContents(path, "previous contents");
        // Fill what is left of the file system.
        const int fd = open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::vector<char> block(4096, 'f');
        // Runs until write returns 0 or -1. A short last write is still positive and leads to one
        // more try, so the remaining space is used up and not just whole blocks of it.
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
        int result = FailedSaveFaults(doc.get(), path);
        // Checked in the child because the tmpfs is visible only in its namespace; the parent
        // would see the empty folder underneath.
        if (Contents(path) != QByteArray("previous contents"))
            result |= 8;
        return result;
    });
    if (faults == kNoMount)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(faults, 0);
}

// Large coordinates overflow in ordinary constructions (midpoints, segment
// midpoints, vector sums, translations): those elements are undefined, keep
// finite values, and the construction is saved and reads back.
TEST(OverflowingConstruction, IsSavedAndReadsBack)
{
    InstallConstructionFileHandlers();
    QTemporaryDir dir;
    int result = 0;
    CConstructionDoc doc(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElementList* l = doc.elements;
    auto add = [l](CElement* e) {
        l->Append(e);
        return e;
    };
    // Both coordinates are finite, close to the largest double of about 1.798e308, but their
    // difference of 3.4e308 is out of range and becomes infinite.
    CElement* a = add(MakeFreePoint({1.7e308, 0, 0}));
    CElement* b = add(MakeFreePoint({-1.7e308, 0, 0}));
    auto* m = add(new CPointElement(10070, KindDefaultStyle{}, 2));
    m->parents[0] = a;
    m->parents[1] = b;
    CElement* s = add(MakeStraight(10015, a, b));
    auto* sm = add(new CPointElement(10077, KindDefaultStyle{}, 1));
    sm->parents[0] = s;
    CElement* v = add(MakeStraight(10010, b, a));
    auto* sum = add(new CStraightElement(10110, KindDefaultStyle{}, 3));
    sum->parents[0] = v;
    sum->parents[1] = v;
    sum->parents[2] = a;
    auto* moved = add(new CPointElement(10803, KindDefaultStyle{}, 2));
    moved->parents[0] = a;
    moved->parents[1] = v;
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    for (CElement* e : {static_cast<CElement*>(m), static_cast<CElement*>(sm), static_cast<CElement*>(sum),
                        static_cast<CElement*>(moved)})
        EXPECT_EQ(e->defined, 0) << e->code;
    // v is a parent of sum and moved; being defined, it shows that those two fail in their own
    // arithmetic and not through an undefined parent.
    EXPECT_EQ(v->defined, 1);

    const std::string path = dir.filePath("big.z3d").toStdString();
    ASSERT_EQ(WriteDocumentFile(&doc, path), 1);
    CConstructionDoc opened(0, path, 0, 0, 0, &result);
    ASSERT_EQ(result, kFileRead);
    // These are a, b, m, s, sm, v, sum and moved: none is marked auxiliary here, so nothing is
    // purged, and the undefined ones are written too.
    EXPECT_EQ(opened.elements->Count(), 8);
    QByteArray again;
    EXPECT_TRUE(DocumentBytes(&opened, opened.elements, &again));
}

TEST(MacroFileSave, SaveBeyondTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("m.m3d").toStdString();
    WriteContents(path, "previous");
    MacroSlot m = MakeSegmentMacro("midpoint", "a description long enough to pass the limit", true);
    const int written = RunInChild([&] {
        // The description alone has 43 characters, more than the 32 bytes allowed.
        LimitFileSize(32);
        return WriteMacroFile(path, m) ? 1 : 0;
    });
    FreeMacroSlot(&m);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(Contents(path), QByteArray("previous"));
}

TEST_F(SaveFixture, SuccessfulSavePurgesWhatIsWrittenAndRestartsTheHistory)
{
    const std::string path = Path("c.z3d");
    ASSERT_EQ(WriteDocumentFile(doc.get(), path), 1);
    EXPECT_EQ(doc->elements->Count(), 4) << "the unused auxiliary chain is gone";
    EXPECT_EQ(doc->IsModified(), 0);
    EXPECT_EQ(doc->isNew, 0);
    EXPECT_EQ(doc->history->count(), 1);
    EXPECT_EQ(doc->history->records[0].list, doc->elements);
    EXPECT_TRUE(doc->elements->CheckOrder());

    int result = 0;
    InstallConstructionFileHandlers();
    CConstructionDoc opened(0, path, 0, 0, 0, &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(opened.elements->Count(), 4);
    QByteArray again;
    ASSERT_TRUE(DocumentBytes(&opened, opened.elements, &again));
    // The file was read and is written again to the same bytes, so a value that the reader drops
    // or alters shows up as a difference.
    EXPECT_EQ(again, Contents(path));
}

TEST_F(SaveFixture, FileThatCannotBeCreatedChangesNothing)
{
    CElementList* before = doc->elements;
    const int records = doc->history->count();
    QDir(dir.path()).mkdir("sub");
    // Two ways to fail: the folder of the path does not exist, or the path is itself a folder. The
    // second save starts from what the first one left.
    for (const std::string& path : {Path("missing/c.z3d"), Path("sub")}) {
        EXPECT_EQ(WriteDocumentFile(doc.get(), path), 0) << path;
        EXPECT_EQ(doc->elements, before);
        EXPECT_EQ(doc->elements->Count(), 6) << "nothing purged from a construction whose save failed";
        EXPECT_EQ(doc->IsModified(), 1);
        EXPECT_EQ(doc->isNew, 1);
        EXPECT_EQ(doc->history->count(), records);
    }
    EXPECT_TRUE(QDir(dir.filePath("sub")).exists());
}

TEST_F(SaveFixture, ListThatCouldNotBeReadIsNeverWritten)
{
    const std::string path = Path("old.z3d");
    WriteContents(path, "previous contents");
    // A segment whose parent is a segment: no reader would accept it.
    auto* bad = Segment(10015, a, doc->elements->tail);
    doc->elements->Append(bad);
    EXPECT_EQ(WriteDocumentFile(doc.get(), path), 0);
    EXPECT_EQ(Contents(path), QByteArray("previous contents"));
    // Six from SetUp plus bad: the refused save has not purged c and cl either.
    EXPECT_EQ(doc->elements->Count(), 7);
    EXPECT_EQ(doc->IsModified(), 1);
}

TEST_F(SaveFixture, SaveReplacesAnExistingFileWhole)
{
    const std::string path = Path("old.z3d");
    // With a long old file, overwriting only its beginning would leave x bytes after the
    // construction and fail the comparison.
    WriteContents(path, QByteArray(100000, 'x'));
    ASSERT_EQ(WriteDocumentFile(doc.get(), path), 1);
    const QByteArray now = Contents(path);
    QByteArray expected;
    ASSERT_TRUE(DocumentBytes(doc.get(), doc->elements, &expected));
    EXPECT_EQ(now, expected);
    // No temporary files left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.z3d"});
}

TEST(ReadDocumentFileTest, MissingFileCannotBeOpened)
{
    int result = 0;
    CConstructionDoc doc(1, "t", 0, 0, 0, &result);
    EXPECT_EQ(ReadDocumentFile(&doc, "/nonexistent/dir/none.z3d"), kFileNotOpened);
    QTemporaryDir dir;
    EXPECT_EQ(ReadDocumentFile(&doc, dir.path().toStdString()), kFileNotOpened) << "a folder";
}

TEST(ReadDocumentFileTest, OpeningConstructorReportsTheReadersResult)
{
    InstallConstructionFileHandlers();
    QTemporaryDir dir;
    const std::string garbage = dir.filePath("garbage.z3d").toStdString();
    WriteContents(garbage, "not a construction at all");
    int result = -1;
    {
        CConstructionDoc doc(0, garbage, 0, 0, 0, &result);
        EXPECT_EQ(result, kFileNotConstruction);
        // A rejected file leaves the document without a list, so result has to be checked before
        // elements is used.
        EXPECT_EQ(doc.elements, nullptr);
    }
    QByteArray newer;
    {
        CConstructionDoc fresh(1, "t", 0, 0, 0, &result);
        ASSERT_TRUE(DocumentBytes(&fresh, fresh.elements, &newer));
    }
    // The version is stored low byte first: 0x40 + 0x1F * 256 = 64 + 7936 = 8000. The other bytes
    // stay those of a valid new document, so the version alone causes the refusal.
    newer[15] = '\x40';   // version 8000
    newer[16] = '\x1F';
    const std::string path = dir.filePath("newer.z3d").toStdString();
    WriteContents(path, newer);
    CConstructionDoc doc(0, path, 0, 0, 0, &result);
    EXPECT_EQ(result, kFileNewerVersion);
    CConstructionDoc missing(0, dir.filePath("none.z3d").toStdString(), 0, 0, 0, &result);
    EXPECT_EQ(result, kFileNotOpened);
}
