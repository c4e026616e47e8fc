// Saving a construction: all or nothing, and the document restarts only
// after a successful write.
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "model/history.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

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
        auto* e = Segment(10015, a, d);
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
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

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
    EXPECT_EQ(again, Contents(path));
}

TEST_F(SaveFixture, FileThatCannotBeCreatedChangesNothing)
{
    CElementList* before = doc->elements;
    const int records = doc->history->count();
    QDir(dir.path()).mkdir("sub");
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
    EXPECT_EQ(doc->elements->Count(), 7);
    EXPECT_EQ(doc->IsModified(), 1);
}

TEST_F(SaveFixture, SaveReplacesAnExistingFileWhole)
{
    const std::string path = Path("old.z3d");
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
        EXPECT_EQ(doc.elements, nullptr);
    }
    QByteArray newer;
    {
        CConstructionDoc fresh(1, "t", 0, 0, 0, &result);
        ASSERT_TRUE(DocumentBytes(&fresh, fresh.elements, &newer));
    }
    newer[15] = '\x40';   // version 8000
    newer[16] = '\x1F';
    const std::string path = dir.filePath("newer.z3d").toStdString();
    WriteContents(path, newer);
    CConstructionDoc doc(0, path, 0, 0, 0, &result);
    EXPECT_EQ(result, kFileNewerVersion);
    CConstructionDoc missing(0, dir.filePath("none.z3d").toStdString(), 0, 0, 0, &result);
    EXPECT_EQ(result, kFileNotOpened);
}
