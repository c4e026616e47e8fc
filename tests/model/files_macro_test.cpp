// The macro table, the macro record and macro files.
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "model/files/macro_file.h"
#include "model/files/macro_record.h"
#include "platform/binary_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks macros at three levels: the table inside a document, the byte record of a single macro,
// and the file that puts a header before that record. Most tests start from the same small macro
// and compare the bytes RecordOf gives, which stand for the macro's whole stored content. A slot
// owns its element list through a plain pointer, so a test that keeps a slot outside a document
// releases it with FreeMacroSlot. A refused read leaves the slot's body null, which lets the same
// slot be used for the next attempt.
std::unique_ptr<CConstructionDoc> NewDoc()
{
    int result = 0;
    return std::make_unique<CConstructionDoc>(1, "t", 0, 0, 0, &result);
}

// A macro: segment of two point inputs, then its midpoint (auxiliary).
MacroSlot SegmentMacro(const char* name, const char* description = "")
{
    // The last argument adds the midpoint, so the body has two elements. Inputs are counted first:
    // the points are positions 0 and 1, the segment is 2 and the midpoint 3.
    return MakeSegmentMacro(name, description, true);
}

QByteArray RecordOf(const MacroSlot& m)
{
    QByteArray out;
    BinaryWriter w(out);
    WriteMacro(w, m);
    return out;
}

}  // namespace

TEST(MacroTable, AddStopsAtOneHundred)
{
    auto d = NewDoc();
    for (int i = 0; i < 100; ++i)
        AddMacro(d.get(), SegmentMacro("m"));
    EXPECT_EQ(CountMacros(d.get()), 100);
    // The hundred additions may have marked the document as modified. Clearing the mark shows that
    // the refused one does not set it again.
    d->SetModified(0);
    AddMacro(d.get(), SegmentMacro("one too many"));   // freed, nothing stored
    EXPECT_EQ(CountMacros(d.get()), 100);
    EXPECT_EQ(d->IsModified(), 0);
    // The table has a slot past the hundredth macro, and its null body marks the end.
    EXPECT_EQ(d->macros[100].body, nullptr);
}

TEST(MacroTable, RemoveMovesTheLaterMacrosDown)
{
    auto d = NewDoc();
    AddMacro(d.get(), SegmentMacro("a"));
    AddMacro(d.get(), SegmentMacro("b"));
    AddMacro(d.get(), SegmentMacro("c"));
    d->SetModified(0);
    // "b" moves from slot 1 to 0 and "c" from 2 to 1. Slot 2 must then be emptied, or "c" would be
    // there twice.
    RemoveMacro(d.get(), 0);
    EXPECT_EQ(CountMacros(d.get()), 2);
    EXPECT_EQ(d->macros[0].macroName, "b");
    EXPECT_EQ(d->macros[1].macroName, "c");
    EXPECT_EQ(d->macros[2].body, nullptr);
    EXPECT_EQ(d->IsModified(), 1);
}

TEST(MacroTable, CopyIsIndependent)
{
    auto d = NewDoc();
    AddMacro(d.get(), SegmentMacro("a", "text"));
    MacroSlot copy = CopyMacroSlot(d->macros[0]);
    ASSERT_NE(copy.body, d->macros[0].body);
    // Index 2 is the segment, after the two inputs. The copy has the same inputs, so the index
    // means the same there.
    EXPECT_EQ(copy.body->head->next->parentIndices[0], 2) << "indices kept";
    EXPECT_EQ(copy.description, "text");
    EXPECT_EQ(RecordOf(copy), RecordOf(d->macros[0]));
    FreeMacroSlot(&copy);
    // The original still has its two elements after the copy was freed, so the two share none.
    EXPECT_EQ(d->macros[0].body->Count(), 2);
}

TEST(MacroRecord, RoundTripAndEmptyDescription)
{
    const MacroSlot m = SegmentMacro("seg");
    const QByteArray bytes = RecordOf(m);
    // n, two kinds, "seg" (length 4), no description (length 0), N ...
    BinaryReader peek(bytes);
    // Walks the record by hand, so a mistake made alike in writer and reader is still noticed. The
    // length of "seg" is 4 because it counts the NUL, while an empty description has length 0 and
    // no bytes at all, not even a NUL.
    EXPECT_EQ(peek.i32(), 2);
    peek.skip(8);
    EXPECT_EQ(peek.i32(), 4);
    peek.skip(4);
    EXPECT_EQ(peek.i32(), 0);
    EXPECT_EQ(peek.i32(), 2);

    BinaryReader r(bytes);
    MacroSlot back;
    ASSERT_TRUE(ReadMacro(r, 7001, &back));
    // The reader must stop exactly at the end of the record, since in a document the next macro
    // may follow directly.
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(back.macroName, "seg");
    EXPECT_EQ(back.description, "");
    EXPECT_EQ(back.inputKinds, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(back.body->head->auxiliary, 1);
    EXPECT_EQ(back.body->head->parents[0], nullptr) << "parents stay unresolved";
    EXPECT_EQ(RecordOf(back), bytes);
    FreeMacroSlot(&back);
    // FreeMacroSlot needs a slot it can change and m is const, so the release goes through a copy.
    MacroSlot keep = m;
    FreeMacroSlot(&keep);
}

TEST(MacroRecord, EveryTruncationIsRefused)
{
    MacroSlot m = SegmentMacro("seg", "desc");
    const QByteArray bytes = RecordOf(m);
    FreeMacroSlot(&m);
    // Cuts the record at each length from 0 to one byte short of complete. The null body after a
    // refusal means the partly read elements are not left to the caller.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        BinaryReader r(bytes.left(n));
        MacroSlot s;
        EXPECT_FALSE(ReadMacro(r, 7001, &s)) << n;
        EXPECT_EQ(s.body, nullptr);
    }
}

TEST(MacroFile, LayoutAndResults)
{
    MacroSlot m = SegmentMacro("seg");
    QByteArray file;
    ASSERT_TRUE(MacroFileBytes(m, &file));
    // The header has 4 + 4 + 7 + 4 = 19 bytes: a leading mark, the length 7, "ZEFT3D" with its
    // NUL, and the version 7001 as 59 1B 00 00. The array is given its size because the literal
    // contains NUL bytes.
    EXPECT_EQ(file.left(19), QByteArray("\x74\x72\xF0\x0C\x07\0\0\0ZEFT3D\0\x59\x1B\0\0", 19));
    EXPECT_EQ(file.mid(19), RecordOf(m));

    MacroSlot back;
    EXPECT_EQ(ReadMacroBytes(file, &back), kFileRead);
    EXPECT_EQ(back.macroName, "seg");
    FreeMacroSlot(&back);

    QByteArray newer = file;
    // The version is at offsets 15 to 18, low byte first, so 40 1F makes 0x1F40 = 8000.
    newer[15] = '\x40';   // 8000
    newer[16] = '\x1F';
    EXPECT_EQ(ReadMacroBytes(newer, &back), kFileNewerVersion);
    // The version is now 0x80001F40 = 2147491648. Read as a signed number it would be negative and
    // pass for an old version.
    newer[18] = '\x80';   // 2^31 and more, read unsigned
    EXPECT_EQ(ReadMacroBytes(newer, &back), kFileNewerVersion);

    QByteArray construction = file;
    construction.replace(0, 4, QByteArray("\xE1\x3B\xC9\x0A", 4));
    EXPECT_EQ(ReadMacroBytes(construction, &back), kFileNotConstruction);
    QByteArray longLiteral = file;
    longLiteral.replace(4, 4, QByteArray("\x05\x01\0\0", 4));   // 261 bytes
    EXPECT_EQ(ReadMacroBytes(longLiteral, &back), kFileNotConstruction);
    // One byte short of the full header, so the version is incomplete.
    EXPECT_EQ(ReadMacroBytes(file.left(18), &back), kFileNotConstruction);
    EXPECT_EQ(back.body, nullptr);
    FreeMacroSlot(&m);
}

TEST(MacroFile, WriteAndReadAFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("seg.m3d").toStdString();
    MacroSlot m = SegmentMacro("seg", "two points");
    ASSERT_TRUE(WriteMacroFile(path, m));
    MacroSlot back;
    ASSERT_EQ(ReadMacroFile(path, &back), kFileRead);
    EXPECT_EQ(back.description, "two points");
    EXPECT_EQ(RecordOf(back), RecordOf(m));
    FreeMacroSlot(&back);
    EXPECT_EQ(ReadMacroFile(dir.filePath("none.m3d").toStdString(), &back), kFileNotOpened);
    EXPECT_FALSE(WriteMacroFile(dir.filePath("no/dir.m3d").toStdString(), m));

    // A body that no reader would accept is not written.
    m.body->head->next->parentIndices[0] = 0;   // midpoint of a point
    EXPECT_FALSE(WriteMacroFile(path, m));
    FreeMacroSlot(&m);
    // The refused write had the same path as the good file, so the body must be checked before
    // that file is touched.
    ASSERT_EQ(ReadMacroFile(path, &back), kFileRead) << "the old file stays";
    FreeMacroSlot(&back);
}

TEST(MacroFile, RegressionCorpus)
{
    const QDir dir(QStringLiteral(ZEFT_SOURCE_DIR "/tests/model/corpus"));
    for (const QString& name : dir.entryList({"*.m3d"}, QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        SCOPED_TRACE(name.toStdString());
        MacroSlot s;
        const int r = ReadMacroBytes(f.readAll(), &s);
        if (name.startsWith("ok-")) {
            EXPECT_EQ(r, kFileRead);
        }
        if (name.startsWith("bad-")) {
            EXPECT_NE(r, kFileRead);
        }
        // What was read must survive another round: writing it, reading that back and writing
        // again has to give the same bytes.
        if (r == kFileRead) {
            QByteArray first, second;
            MacroSlot back;
            ASSERT_TRUE(MacroFileBytes(s, &first));
            ASSERT_EQ(ReadMacroBytes(first, &back), kFileRead);
            ASSERT_TRUE(MacroFileBytes(back, &second));
            EXPECT_EQ(second, first);
            FreeMacroSlot(&back);
        }
        // Runs for refused files too, where the slot is empty.
        FreeMacroSlot(&s);
    }
}

TEST(MacroRecord, ApplicableOnlyToInputsOfTheRecordedKinds)
{
    MacroSlot m = SegmentMacro("seg");
    CPointElement a(10000, KindDefaultStyle{}, 0);
    CPointElement b(10000, KindDefaultStyle{}, 0);
    CStraightElement s(10020, KindDefaultStyle{}, 2);
    // The input lists end with a null pointer, which is how their length is known. The macro wants
    // exactly two points, so a list with a third is refused although its first two would fit.
    CElement* good[] = {&a, &b, nullptr};
    CElement* wrongKind[] = {&a, &s, nullptr};
    CElement* tooFew[] = {&a, nullptr};
    CElement* tooMany[] = {&a, &b, &a, nullptr};
    EXPECT_TRUE(MacroApplicable(m, good));
    EXPECT_FALSE(MacroApplicable(m, wrongKind));
    EXPECT_FALSE(MacroApplicable(m, tooFew));
    EXPECT_FALSE(MacroApplicable(m, tooMany));
    FreeMacroSlot(&m);
}
