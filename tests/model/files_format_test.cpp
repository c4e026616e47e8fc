// Construction files: exact layout, version rules and round trips.
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "model/files/macro_record.h"
#include "model/services.h"
#include "platform/binary_io.h"
#include "platform/font_record.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Makes a new document with fixed background, hidden and selected colours. The old-version test
// relies on the last two, 0x00BEBE and 0xFFAAAA, as the values that remain when a file has no such
// fields. Success is reported through the last constructor argument.
std::unique_ptr<CConstructionDoc> NewDoc()
{
    int result = 0;
    auto d = std::make_unique<CConstructionDoc>(1, "test", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    EXPECT_EQ(result, 1);
    return d;
}

// An empty document ready to be read into (as the opening constructor has it).
std::unique_ptr<CConstructionDoc> Target() { return NewDoc(); }

CPointElement* FreePoint(double x, double y, double z)
{
    return MakeFreePoint({x, y, z}, KindDefaultStyle{0, 1, 0, 0, 0, 0, 0x0000FF});
}

// The two elements become parents 0 and 1, in that order.
CStraightElement* Straight(int code, CElement* a, CElement* b)
{
    return MakeStraight(code, a, b, KindDefaultStyle{0, 2, 0, 0, 1, 0, 0x00FF00});
}

// Saves the document with its own element list. Comparing two such results is the strictest
// round-trip check here, as it also covers fields that no test names.
QByteArray Bytes(const CConstructionDoc* d)
{
    QByteArray out;
    EXPECT_TRUE(DocumentBytes(d, d->elements, &out));
    return out;
}

// Little-endian pieces for hand-built files.
struct Builder {
    // Must be declared before `w`, which is bound to it on construction: members are initialised
    // in declaration order. Pass a builder by reference, because a copy's writer would not write
    // to the copy's own bytes.
    QByteArray bytes;
    BinaryWriter w{bytes};
    Builder& i32(std::int32_t v) { w.writeI32(v); return *this; }
    Builder& u32(std::uint32_t v) { w.writeU32(v); return *this; }
    Builder& f64(double v) { w.writeF64(v); return *this; }
    Builder& f32(float v) { w.writeF32(v); return *this; }
    Builder& text(const char* t) { w.writeText(std::string_view(t)); return *this; }
    Builder& font(const char* face, std::int32_t height, COLORREF colour)
    {
        WriteFileFont(w, MakeLogFont(face, height), colour);
        return *this;
    }
};

// Header and document fields of a file of the given version, as the Part
// lists them, with recognisable values.
void WriteHeader(Builder& b, std::uint32_t version)
{
    // Only the thousands of the version decide the layout: 7001 and 7999 both give 7. Fields have
    // no tags, so a condition below that disagrees with the reader shifts everything after it.
    const int m = static_cast<int>(version / 1000);
    b.u32(0x0AC93BE1).text("ZEFT3D").u32(version);
    b.i32(0x102030);                              // background
    if (m >= 2)
        b.i32(0x111111).i32(0x222222);            // hidden, selected
    b.i32(1).i32(0).i32(1).f64(2.5).i32(2);       // antialiasing, axes, solid, axis length, angle mode
    if (m >= 5)
        b.f64(3.0);                               // unit scale
    b.i32(1).i32(3).i32(1).i32(1).i32(1);         // auto rotation, speed, reverse, projection, viewer
    // Six camera values. The third is the distance and the sixth the rotation about z, which the
    // old-version test checks as -20 and 30.
    b.f32(1).f32(2).f32(-20).f32(10).f32(20).f32(30);
    b.font("Label", -11, 0x000001);
    if (m >= 3) {
        b.font("Text", -12, 0x000002);
        b.font("Number", -13, 0x000003);
    }
    if (m >= 6)
        b.font("Button", -14, 0x000004);
    if (m >= 3) {
        // The rows added with version 4 are the last four, for kinds 20, 8, 14 and 15. The first
        // fourteen keep their places, so older files can be read with the same kind order.
        const int rows = m >= 4 ? 18 : 14;
        for (int i = 0; i < rows; ++i) {
            b.i32(100 + i).i32(1);                // word 0, size
            if (m >= 6)
                b.i32(2).i32(30);                 // thickness, transparency
            // Word 5 and the colour are derived from the row number, so a row assigned to the
            // wrong kind can be recognised.
            b.i32(2).i32(200 + i).i32(0x010000 * (i + 1));  // shape, word 5, colour
        }
    }
}

// A point record of the given version.
void WritePoint(Builder& b, int m, std::int32_t code, const std::vector<std::int32_t>& parents,
                const char* name, Point3 p, std::int32_t index)
{
    b.i32(code).i32(static_cast<std::int32_t>(parents.size()));
    b.i32(2);                                     // size
    if (m >= 6)
        b.i32(1).i32(0);                          // thickness, transparency
    b.i32(1).i32(0x0000FF);                       // shape, colour
    if (m >= 6)
        b.i32(1).i32(0x111111).i32(0x222222);     // gradient
    b.i32(0).i32(1);                              // saved mark, shown
    if (m >= 3)
        b.i32(0);                                 // auxiliary
    b.i32(index);
    // A null name becomes a bare length of 0. An empty name would have length 1 for its NUL, and
    // this difference keeps the two apart after reading.
    if (name)
        b.text(name);
    else
        b.i32(0);
    b.i32(1);                                     // label shown
    if (m >= 6)
        b.i32(5).i32(-6);
    // Parents are written as indices into the element list. The coordinates come after them
    // because they belong to the point and not to the common part of the record.
    for (std::int32_t q : parents)
        b.i32(q);
    b.f64(p.x).f64(p.y).f64(p.z);
}

}  // namespace

TEST(ConstructionFile, EmptyNewConstructionIsWrittenByteForByte)
{
    auto d = NewDoc();
    d->labelFont = MakeLogFont("Arial", -12);
    d->labelColour = 0x000080;
    const QByteArray out = Bytes(d.get());
    // The size adds up as follows: 19 bytes for magic, token and version, 12 for colours, 32 for
    // display settings, 20 for the rotation and view words, 24 for the camera, 4 * 64 for fonts
    // with their colours, 18 * 28 = 504 for the rows and 12 for the three counts.
    ASSERT_EQ(out.size(), 879);

    Builder b;
    b.u32(0x0AC93BE1).text("ZEFT3D").u32(7001);
    b.u32(0xFFFFFF).u32(0x00BEBE).u32(0xFFAAAA);
    b.i32(d->antialiasing).i32(1).i32(0).f64(1.0).i32(1).f64(1.0);
    b.i32(0).i32(2).i32(0).i32(0).i32(0);
    b.f32(0).f32(0).f32(-15).f32(-60).f32(0).f32(-135);
    WriteFileFont(b.w, d->labelFont, 0x000080);
    WriteFileFont(b.w, d->textFont, d->textColour);
    WriteFileFont(b.w, d->numberFont, d->numberColour);
    WriteFileFont(b.w, d->buttonFont, d->buttonColour);
    // Kinds 8, 14 and 15 come last, out of numerical order, and kinds 18, 19, 21 and 22 have no
    // row. Sorting this list would change the file format.
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 16, 17, 20, 8, 14, 15}) {
        const KindDefaultStyle& r = d->kindDefaults[kind];
        b.i32(r.word0).i32(r.size).i32(r.thickness).i32(r.transparency).i32(r.shape).i32(r.word5);
        b.u32(r.colour);
    }
    b.i32(0).i32(0).i32(0);   // no elements, no animations, no macros
    EXPECT_EQ(out, b.bytes);
    // The token record: length 7, the six letters, a NUL.
    EXPECT_EQ(out.mid(4, 11), QByteArray("\x07\0\0\0ZEFT3D\0", 11));
}

TEST(ConstructionFile, RowsAreWrittenInKindOrder)
{
    auto d = NewDoc();
    // Uses the colour as a tag: after saving, a row's colour tells which kind it came from.
    for (int k = 1; k < kKindCount; ++k)
        d->kindDefaults[k].colour = static_cast<COLORREF>(k);
    const QByteArray out = Bytes(d.get());
    // Counts back from the end: the rows stand just before the 12 bytes of the three counts, which
    // puts their start at byte 363. A row has 28 bytes and its colour is the last word, at offset
    // 24.
    const int rowsAt = 879 - 12 - 504;
    std::vector<int> order;
    for (int i = 0; i < 18; ++i) {
        BinaryReader r(out.mid(rowsAt + i * 28 + 24, 4));
        order.push_back(static_cast<int>(r.u32()));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 16, 17, 20, 8, 14, 15}));
}

TEST(ConstructionFile, RoundTripIsByteIdentical)
{
    auto d = NewDoc();
    d->unitScale = 2.0;
    d->camera.rotationY = 12.5f;
    d->labelFont = MakeLogFont("DejaVu Sans", -13, 700, true);
    d->labelFont.faceName[30] = 'z';   // bytes after the face's NUL survive
    CPointElement* a = FreePoint(1, 2, 3);
    a->name = std::string("A");
    // 1e-300 is too small for a float and would turn into 0, so it shows that coordinates are
    // stored as full doubles.
    CPointElement* b = FreePoint(-1, 0.5, 1e-300);
    b->name = std::string("");          // an empty name is not "no name"
    b->shown = 0;
    b->style.gradientMode = 3;
    b->labelOffsetX = -4;
    d->elements->Append(a);
    d->elements->Append(b);
    CStraightElement* s = Straight(10015, a, b);
    // The end points are set by hand because this test does not recompute the construction, and
    // the file stores them along with the parents.
    s->point1 = a->position;
    s->point2 = b->position;
    d->elements->Append(s);
    CElementList::AddAnimation(a, d->elements->animations);
    d->elements->animations[0].direction = 0;
    d->elements->animations[0].speed = 40;

    // One macro: a segment from two point inputs.
    AddMacro(d.get(), MakeSegmentMacro("seg"));

    const QByteArray first = Bytes(d.get());
    auto e = Target();
    ASSERT_EQ(ReadDocumentBytes(e.get(), first), kFileRead);
    // Reading and saving again must give the same bytes. The checks that follow look at the
    // objects as well, since a field that is ignored on both sides would not show in the bytes.
    EXPECT_EQ(Bytes(e.get()), first);

    ASSERT_EQ(e->elements->Count(), 3);
    auto* ra = static_cast<CPointElement*>(e->elements->head);
    auto* rb = static_cast<CPointElement*>(ra->next);
    EXPECT_EQ(ra->name, std::optional<std::string>("A"));
    EXPECT_EQ(rb->name, std::optional<std::string>(""));
    EXPECT_EQ(rb->position.z, 1e-300);
    // Parent indices have been turned into pointers to the elements of the new document, not to
    // those of the one that was saved.
    EXPECT_EQ(rb->next->parents[0], ra);
    EXPECT_EQ(rb->next->parents[1], rb);
    EXPECT_EQ(e->elements->animations[0].element, ra);
    EXPECT_EQ(e->elements->animations[0].direction, 0);
    EXPECT_EQ(e->elements->animations[0].speed, 40);
    // The first entry without an element marks the end of the animations in use.
    EXPECT_EQ(e->elements->animations[1].element, nullptr);
    EXPECT_EQ(CountMacros(e.get()), 1);
    EXPECT_EQ(e->macros[0].macroName, "seg");
    EXPECT_EQ(e->macros[0].description, "");
    EXPECT_EQ(e->labelFont, d->labelFont);
    EXPECT_EQ(e->unitScale, 2.0);
    EXPECT_EQ(e->camera.rotationY, 12.5f);
}

// One appearance row: five words before version 6 (shape reset for the
// surface-like kinds), seven from version 6 on; a short row changes nothing.
TEST(ConstructionFile, DefaultStyleRowsFollowTheVersion)
{
    struct Case {
        int kind;
        int version;
        std::vector<std::int32_t> words;
        int result;
        KindDefaultStyle row;   // expected afterwards (thickness, transparency kept from before)
    };
    // None of these values equals its counterpart in a 5-word row, except in cases where the shape
    // is 1. What is left over from here can thus be told from what was read.
    const KindDefaultStyle before{9, 3, 4, 50, 1, 9, 0xABCDEF};
    // In the first case 7, 2, 1, 8 and the colour go to word0, size, shape, word5 and colour,
    // while thickness 4 and transparency 50 stay as they were. The second case reads shape 2 for
    // kind 9, which is surface-like, and ends with 0. With version 6 the same shape 2 is kept. In
    // the refused cases the row must be untouched, so it may only be stored once it has been read
    // and checked in full.
    const Case cases[] = {
        {1, 5001, {7, 2, 1, 8, 0x123456}, 1, {7, 2, 4, 50, 1, 8, 0x123456}},
        {9, 5001, {7, 2, 2, 8, 0x123456}, 1, {7, 2, 4, 50, 0, 8, 0x123456}},
        {17, 3001, {7, 2, 1, 8, 0x123456}, 1, {7, 2, 4, 50, 0, 8, 0x123456}},
        {9, 6001, {7, 2, 3, 20, 2, 8, 0x123456}, 1, {7, 2, 3, 20, 2, 8, 0x123456}},
        {9, 6001, {7, 2, 3, 20, 2, 8}, 0, before},          // short
        {1, 7001, {7, 2, 0, 0, 5, 8, 0x123456}, 0, before}, // shape out of range
        {0, 7001, {7, 2, 0, 0, 1, 8, 0x123456}, 0, before}, // no such kind
    };
    for (const Case& c : cases) {
        auto d = NewDoc();
        d->kindDefaults[c.kind] = before;
        Builder b;
        for (std::int32_t w : c.words)
            b.i32(w);
        BinaryReader r(b.bytes);
        EXPECT_EQ(ReadDefaultStyle(d.get(), r, c.kind, c.version), c.result) << c.kind << " " << c.version;
        const KindDefaultStyle& got = d->kindDefaults[c.kind];
        // Compares the seven values as one list, so a failure prints the complete row and not just
        // the first field that differs.
        EXPECT_EQ(std::vector<std::int32_t>({got.word0, got.size, got.thickness, got.transparency, got.shape,
                                             got.word5, static_cast<std::int32_t>(got.colour)}),
                  std::vector<std::int32_t>({c.row.word0, c.row.size, c.row.thickness, c.row.transparency,
                                             c.row.shape, c.row.word5, static_cast<std::int32_t>(c.row.colour)}))
            << c.kind << " " << c.version;
    }
}

// Two entries naming one element are written and read as they stand; once
// the element is deleted, the construction saves without either of them.
TEST(ConstructionFile, ElementAnimatedTwiceIsDeletedAndSavedWithoutItsEntries)
{
    auto d = NewDoc();
    CPointElement* a = MakeFreePoint({0, 0, 0});
    CPointElement* b = MakeFreePoint({1, 0, 0});
    d->elements->Append(a);
    d->elements->Append(b);
    CElementList::AddAnimation(a, d->elements->animations);
    CElementList::AddAnimation(b, d->elements->animations);
    CElementList::AddAnimation(a, d->elements->animations);
    auto e = Target();
    ASSERT_EQ(ReadDocumentBytes(e.get(), Bytes(d.get())), kFileRead);
    ASSERT_EQ(CElementList::CountAnimations(e->elements->animations), 3);
    // The third entry again points to the first element: reading does not merge duplicates.
    EXPECT_EQ(e->elements->animations[2].element, e->elements->head);

    e->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    e->elements->head->selected = 1;
    // Deleting the first element must remove entries 0 and 2 together. An entry left behind would
    // point to a deleted element, and saving could not give it an index.
    e->DeleteSelected();
    ASSERT_EQ(CElementList::CountAnimations(e->elements->animations), 1);
    const QByteArray saved = Bytes(e.get());
    auto f = Target();
    ASSERT_EQ(ReadDocumentBytes(f.get(), saved), kFileRead);
    ASSERT_EQ(CElementList::CountAnimations(f->elements->animations), 1);
    // The survivor moved from index 1 to index 0, and its entry from place 1 to place 0. The saved
    // index therefore has to be the one valid after the deletion.
    EXPECT_EQ(f->elements->animations[0].element, f->elements->head);
}

TEST(ConstructionFile, ReadingTwiceMapsAnimationsIdentically)
{
    auto d = NewDoc();
    for (int i = 0; i < 5; ++i)
        d->elements->Append(FreePoint(i, 0, 0));
    // The entries name element 3 before element 1, against the list order. A reader that matched
    // entries in the order of the elements would swap them.
    CElementList::AddAnimation(d->elements->FindByIndex(3, 1), d->elements->animations);
    CElementList::AddAnimation(d->elements->FindByIndex(1, 1), d->elements->animations);
    const QByteArray bytes = Bytes(d.get());
    for (int round = 0; round < 2; ++round) {
        auto e = Target();
        ASSERT_EQ(ReadDocumentBytes(e.get(), bytes), kFileRead);
        // Numbers the elements first, so that `index` reflects their place in the list when it is
        // compared.
        e->elements->NumberElements();
        EXPECT_EQ(e->elements->animations[0].element->index, 3);
        EXPECT_EQ(e->elements->animations[1].element->index, 1);
    }
}

TEST(ConstructionFile, VersionRules)
{
    struct Case {
        std::uint32_t version;
        int result;
    };
    // The limit lies between 7999 and 8000. The two largest values have the top bit set: read as
    // signed numbers they would be negative and pass for old versions, so the comparison has to be
    // unsigned.
    const Case cases[] = {
        {7001, kFileRead}, {7999, kFileRead}, {8000, kFileNewerVersion},
        {0x80000000u, kFileNewerVersion}, {0xFFFFFFFFu, kFileNewerVersion},
    };
    for (const Case& c : cases) {
        Builder b;
        WriteHeader(b, c.version);
        b.i32(0).i32(0).i32(0);
        auto e = Target();
        EXPECT_EQ(ReadDocumentBytes(e.get(), b.bytes), c.result) << c.version;
    }
}

TEST(ConstructionFile, WrongMagicOrTokenIsNotAConstruction)
{
    auto d = NewDoc();
    const QByteArray good = Bytes(d.get());
    QByteArray magic = good;
    // The magic number is stored with its lowest byte first, so this replaces 0xE1.
    magic[0] = 0x00;
    QByteArray token = good;
    // Offset 8 is the first letter of the token, after four bytes of magic and four of length.
    token[8] = 'X';
    Builder none;   // "no text" in place of the token
    none.u32(0x0AC93BE1).i32(0).u32(7001);
    Builder longToken;
    longToken.u32(0x0AC93BE1).text(std::string(256, 'Z').c_str()).u32(7001);
    Builder trailing;   // the token, its NUL and more bytes in the record
    trailing.u32(0x0AC93BE1);
    // The explicit length of 8 keeps the NUL inside the text. A comparison that stopped at the
    // first NUL would accept this token, so the length of the record has to count too.
    trailing.w.writeText(std::string_view("ZEFT3D\0X", 8));
    trailing.u32(7001);
    for (const QByteArray& bytes : {magic, token, none.bytes, longToken.bytes, trailing.bytes, QByteArray()}) {
        auto e = Target();
        EXPECT_EQ(ReadDocumentBytes(e.get(), bytes), kFileNotConstruction);
    }
}

// Old files of every major version, built byte by byte: fields they lack
// take the stated defaults, the application's fonts and rows stay.
class OldVersions : public ::testing::TestWithParam<int> {};

TEST_P(OldVersions, FieldsAndDefaults)
{
    const int m = GetParam();
    ModelApplication& app = ModelApp();
    // The test overwrites the application's fonts and rows, which the whole process shares. They
    // are kept here and put back at the end.
    const ApplicationFonts savedFonts = app.currentFonts;
    KindDefaultStyle savedRows[kKindCount];
    std::copy(std::begin(app.currentKindDefaults), std::end(app.currentKindDefaults), savedRows);
    // Gives the application recognisable values, which must be in place before the target document
    // is made. A field can then be traced to its source: the font "Text" comes from the file,
    // "AppText" from the application.
    app.currentFonts.textFont = MakeLogFont("AppText", -9);
    app.currentFonts.buttonFont = MakeLogFont("AppButton", -9);
    app.currentFonts.buttonColour = 0x0A0B0C;
    for (int k = 0; k < kKindCount; ++k)
        app.currentKindDefaults[k] = KindDefaultStyle{7, 3, 4, 50, 1, 7, 0xABCDEF};

    Builder b;
    WriteHeader(b, static_cast<std::uint32_t>(m * 1000 + 5));
    b.i32(2);
    WritePoint(b, m, 10000, {}, "P", {1, 2, 3}, 0);
    // Index 0 twice makes the first point both parents of the second, which is enough to check
    // that the links are resolved.
    WritePoint(b, m, 10070, {0, 0}, nullptr, {0, 0, 0}, 1);
    // Before version 3 a file ends after its elements, so bytes written here would be left over.
    // The entry itself names element 1, the second point, and has speed 25.
    if (m >= 3) {
        b.i32(1).i32(1).i32(0).i32(25);           // one animation entry
        b.i32(0);                                 // no macros
    }

    auto e = Target();
    ASSERT_EQ(ReadDocumentBytes(e.get(), b.bytes), kFileRead);
    EXPECT_EQ(e->backgroundColour, 0x102030u);
    // A version 1 file brings only the background, so the other two colours remain those given to
    // the document's constructor.
    EXPECT_EQ(e->hiddenColour, m >= 2 ? 0x111111u : 0x00BEBEu);
    EXPECT_EQ(e->selectedColour, m >= 2 ? 0x222222u : 0xFFAAAAu);
    EXPECT_EQ(e->axisLength, 2.5);
    EXPECT_EQ(e->angleMode, 2);
    EXPECT_EQ(e->unitScale, m >= 5 ? 3.0 : 1.0);
    EXPECT_EQ(e->rotationSpeed, 3);
    EXPECT_EQ(e->viewerMode, 1);
    EXPECT_EQ(e->camera.distance, -20.0f);
    EXPECT_EQ(e->camera.rotationZ, 30.0f);
    EXPECT_EQ(e->labelFont.face(), "Label");
    EXPECT_EQ(e->textFont.face(), m >= 3 ? "Text" : "AppText");
    EXPECT_EQ(e->buttonFont.face(), m >= 6 ? "Button" : "AppButton");
    EXPECT_EQ(e->buttonColour, m >= 6 ? 0x000004u : 0x0A0B0Cu);

    // Rows: kind 1 is the first row; kind 9 (a plane) the eighth; kind 14
    // (cylinder) comes only from version 4 on.
    if (m >= 3) {
        EXPECT_EQ(e->kindDefaults[1].word0, 100);
        EXPECT_EQ(e->kindDefaults[1].shape, 2);
        EXPECT_EQ(e->kindDefaults[1].colour, 0x010000u);
        // Version 6 rows carry thickness 2 and transparency 30. Older ones lack both, and the
        // application's 4 and 50 show through even though the rest of the row was read.
        EXPECT_EQ(e->kindDefaults[1].thickness, m >= 6 ? 2 : 4);
        EXPECT_EQ(e->kindDefaults[1].transparency, m >= 6 ? 30 : 50);
        EXPECT_EQ(e->kindDefaults[9].shape, m >= 6 ? 2 : 0);
        // Kind 9 is in row 7 counted from 0, hence 200 + 7. Kind 14 is in row 16, hence the colour
        // 0x010000 * 17 = 0x110000, or the application's colour in a version 3 file with only 14
        // rows.
        EXPECT_EQ(e->kindDefaults[9].word5, 207);
        EXPECT_EQ(e->kindDefaults[14].colour, m >= 4 ? 0x110000u : 0xABCDEFu);
    } else {
        EXPECT_EQ(e->kindDefaults[1].colour, 0xABCDEFu);
    }

    ASSERT_EQ(e->elements->Count(), 2);
    auto* p = static_cast<CPointElement*>(e->elements->head);
    auto* mid = static_cast<CPointElement*>(p->next);
    EXPECT_EQ(p->name, std::optional<std::string>("P"));
    EXPECT_EQ(p->position.y, 2.0);
    EXPECT_EQ(mid->parents[0], p);
    EXPECT_FALSE(mid->name.has_value());
    EXPECT_EQ(p->labelOffsetX, m >= 6 ? 5 : 0);
    EXPECT_EQ(p->style.gradientColour1, m >= 6 ? 0x111111u : 0x00FF00u);
    if (m >= 3) {
        EXPECT_EQ(e->elements->animations[0].element, mid);
        EXPECT_EQ(e->elements->animations[0].speed, 25);
    } else {
        EXPECT_EQ(e->elements->animations[0].element, nullptr);
    }
    EXPECT_EQ(CountMacros(e.get()), 0);

    app.currentFonts = savedFonts;
    std::copy(std::begin(savedRows), std::end(savedRows), app.currentKindDefaults);
}

// Version 7 takes the same branches as version 6 in the helpers above. A new major version needs
// its own value here and its conditions in the helpers and the expectations.
INSTANTIATE_TEST_SUITE_P(Majors, OldVersions, ::testing::Values(1, 2, 3, 4, 5, 6, 7));

TEST(ConstructionFile, EveryTruncationIsRefused)
{
    auto d = NewDoc();
    CPointElement* a = FreePoint(1, 2, 3);
    a->name = std::string("A");
    d->elements->Append(a);
    d->elements->Append(FreePoint(4, 5, 6));
    d->elements->Append(Straight(10020, a, a->next));
    CElementList::AddAnimation(a, d->elements->animations);
    const QByteArray full = Bytes(d.get());
    // Tries all lengths from 0 to one byte short of the full file. Even a cut within the final
    // macro count must be refused, so a missing end never passes for a count of zero.
    for (qsizetype n = 0; n < full.size(); ++n) {
        auto e = Target();
        ASSERT_EQ(ReadDocumentBytes(e.get(), full.left(n)), kFileNotConstruction) << n;
        // By the later cuts complete elements have already been read, so the reader may attach
        // them to the document only after the whole file has been accepted.
        EXPECT_EQ(e->elements->head, nullptr) << "a refused file leaves the document as it was";
    }
}

TEST(ConstructionFile, EveryBuiltCodeRoundTrips)
{
    auto d = NewDoc();
    CElementList* l = d->elements;
    CPointElement* a = FreePoint(1, 0, 0);
    CPointElement* b = FreePoint(0, 2, 0);
    CPointElement* c = FreePoint(0, 0, 3);
    // This point has no parents to be computed from, so its position can only come from the file.
    // It is the fourth element, which the last check finds at index 3.
    auto* typed = new CPointElement(10001, KindDefaultStyle{}, 0);
    typed->position = {5, 5, 5};
    for (CElement* e : {static_cast<CElement*>(a), static_cast<CElement*>(b), static_cast<CElement*>(c),
                        static_cast<CElement*>(typed)})
        l->Append(e);
    // Elements are appended after the ones they depend on, so a parent's index is smaller than
    // that of its child.
    CStraightElement* v = Straight(10010, a, b);
    CStraightElement* v2 = Straight(10010, b, c);
    l->Append(v);
    l->Append(v2);
    l->Append(Straight(10015, a, c));
    CStraightElement* line = Straight(10020, b, c);
    l->Append(line);
    l->Append(Straight(10025, a, b));
    l->Append(Straight(10085, v, c));
    l->Append(Straight(10090, v, c));
    auto* sum = new CStraightElement(10110, KindDefaultStyle{}, 3);
    sum->parents[0] = v;
    sum->parents[1] = v2;
    sum->parents[2] = a;
    l->Append(sum);
    auto* mid = new CPointElement(10070, KindDefaultStyle{}, 2);
    mid->parents[0] = a;
    mid->parents[1] = b;
    l->Append(mid);
    // 10803 is slot 0 with t = 3: the source comes first in the parents, then what moves it.
    auto* image = new CPointElement(10803, KindDefaultStyle{}, 2);   // translation
    image->parents[0] = mid;
    image->parents[1] = v;
    l->Append(image);
    // 10831 - 10800 = 31, so this is slot 3, the one for lines, with t = 1.
    auto* reflected = new CStraightElement(10831, KindDefaultStyle{}, 2);   // line in an axis
    reflected->parents[0] = line;
    reflected->parents[1] = v2;
    l->Append(reflected);
    // Works out the derived elements from their parents before saving, since the file holds their
    // coordinates too.
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);

    const QByteArray first = Bytes(d.get());
    auto e = Target();
    ASSERT_EQ(ReadDocumentBytes(e.get(), first), kFileRead);
    EXPECT_EQ(e->elements->Count(), l->Count());
    EXPECT_EQ(Bytes(e.get()), first);
    EXPECT_EQ(static_cast<CPointElement*>(e->elements->FindByIndex(3, 1))->position.x, 5.0);
}
