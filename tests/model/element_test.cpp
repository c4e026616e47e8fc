/*
 * Pins down how element records behave, from the numeric code that fixes an element's kind and
 * parent count to the bytes it saves and the storage it lives in. A code and a row of default
 * style values go into a constructor. The resulting element is then cloned, copied, or saved and
 * loaded back, with the outcome compared field by field or byte by byte. Tests that need texts
 * install a services object for the whole process and take it out again before it goes out of
 * scope. The clone registry is shared in the same way, so the test that changes it registers the
 * iteration class again at its end.
 */
#include "model/element.h"
#include "model/element_pool.h"
#include "model/elements/registry.h"

#include "model_fakes.h"
#include "platform/binary_io.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <vector>

using namespace fakes;

namespace {

// Pairs a code with an expected number. The parent count test reuses the type, so there `kind`
// holds a count of parents and not a kind.
struct CodeKind {
    int code;
    int kind;
};

// Kind 0 is the answer for a code that has no kind. In the transformed block the code is 10800 +
// 10 * slot + t, with t from 0 to 4 valid: 10854 is slot 5 with t = 4 and gives kind 6. 10930
// gives 0 although its t is 0, because the last slot starts at 10920.
TEST(KindOfCode, FollowsTheTable)
{
    const CodeKind cases[] = {
        {10000, 1}, {10002, 1}, {10003, 0}, {10077, 1}, {10790, 1}, {11500, 1},
        {10010, 2}, {10110, 2}, {10015, 3}, {10020, 4}, {10091, 4}, {11000, 4},
        {10025, 5}, {10030, 6}, {11002, 6}, {10045, 7}, {10040, 8}, {11003, 8},
        {10050, 9}, {10081, 9}, {10055, 10}, {10600, 11}, {10720, 12}, {10066, 13},
        {10061, 14}, {10062, 15}, {11700, 16}, {11815, 17}, {10305, 18}, {10525, 18},
        {10531, 0}, {10734, 18}, {10735, 0}, {10300, 19}, {11900, 20}, {12000, 21},
        {12005, 21}, {12001, 0}, {20000, 22}, {9999, 0},
        // Transformed copies: every slot, and t = 5..9 gives nothing.
        {10800, 1}, {10804, 1}, {10805, 0}, {10809, 0}, {10810, 3}, {10820, 2},
        {10834, 4}, {10840, 5}, {10854, 6}, {10860, 9}, {10874, 10}, {10880, 13},
        {10890, 7}, {10904, 14}, {10910, 15}, {10924, 8}, {10925, 0}, {10930, 0},
        // Intersection codes in steps of 5, nothing between them.
        {11100, 1}, {11101, 0}, {11135, 1}, {11154, 0}, {11155, 1}, {11160, 0},
    };
    for (const CodeKind& c : cases)
        EXPECT_EQ(KindOfCode(c.code), c.kind) << c.code;
}

// Most codes fix their own number of parents, and the constructor's second argument must then be
// ignored. The 7 passed in the first loop matches no expected count, so an element that took it
// over would fail. Within one slot the count can change with t: 10803 has 2 parents, 10804 has 3.
TEST(ParentCount, FixedByCodeOrGiven)
{
    const CodeKind cases[] = {
        {10000, 0}, {10550, 0}, {10071, 1}, {10730, 1}, {10070, 2}, {10803, 2},
        {10804, 3}, {10844, 3}, {11130, 2}, {11135, 3}, {10040, 5}, {10110, 3},
        {11815, 3}, {11810, 2},
    };
    for (const CodeKind& c : cases) {
        FakeElement e(c.code, 7);
        EXPECT_EQ(e.parentCount, c.kind) << c.code;
    }
    // These codes have no fixed count, so the number handed to the constructor decides how many
    // parents there are, and 4 has to survive.
    for (int code : {10055, 10555, 11900, 12000, 12005}) {
        FakeElement e(code, 4);
        EXPECT_EQ(e.parentCount, 4) << code;
    }
}

TEST(Predicates, KindsAndCodes)
{
    EXPECT_TRUE(IsMeasureCode(10515));
    EXPECT_FALSE(IsMeasureCode(10513));
    EXPECT_TRUE(IsMeasureCode(10725));
    EXPECT_FALSE(IsMeasureCode(10550));
    EXPECT_TRUE(IsIntersectionCode(11150));
    EXPECT_FALSE(IsIntersectionCode(11151));
    // Runs over kinds 0 to 22, with 0 meaning no kind, and expects exactly 1 or 0. The sets
    // overlap without being equal: kind 17 is surface-like and takes a shape but neither
    // transparency nor size, while kind 16 takes shape and size without being surface-like.
    for (int k = 0; k <= 22; ++k) {
        EXPECT_EQ(IsStraightKind(k), k >= 2 && k <= 5 ? 1 : 0);
        EXPECT_EQ(IsSurfaceLikeKind(k), (k >= 9 && k <= 15) || k == 17 ? 1 : 0);
        EXPECT_EQ(TakesTransparency(k), k >= 9 && k <= 15 ? 1 : 0);
        EXPECT_EQ(IsScreenKind(k), k == 18 || k == 19 || k == 21 || k == 22 ? 1 : 0);
        EXPECT_EQ(TakesShape(k), (k >= 1 && k <= 17) || k == 20 ? 1 : 0);
        EXPECT_EQ(TakesSize(k), (k >= 1 && k <= 9) || k == 16 || k == 20 ? 1 : 0);
        EXPECT_EQ(IsTracedKind(k), k == 16 || k == 17 || k == 20 ? 1 : 0);
    }
    // The mapping is not a plain offset. 32856 lies 17 above 32839 but gives kind 8, not 18. The
    // command just past 32860 gives 0.
    EXPECT_EQ(KindFromGroupCommand(32839), 1);
    EXPECT_EQ(KindFromGroupCommand(32856), 8);
    EXPECT_EQ(KindFromGroupCommand(32860), 22);
    EXPECT_EQ(KindFromGroupCommand(32861), 0);
}

TEST(ElementConstruction, NewElementDefaults)
{
    // The row's order is word0, size, thickness, transparency, shape, word5, colour. The numbers
    // are distinct enough that two swapped fields would show up in the checks on the style.
    KindDefaultStyle row{11, 2, 3, 40, 1, 55, 0x00ABCDEF};
    CStraightElement s(10015, row, 0);
    EXPECT_EQ(s.kind, kKindSegment);
    EXPECT_EQ(s.index, -1);
    EXPECT_EQ(s.labelShown, 1);
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(s.selected, 0);
    EXPECT_FALSE(s.name.has_value());
    EXPECT_EQ(s.style.size, 2);
    EXPECT_EQ(s.style.thickness, 3);
    EXPECT_EQ(s.style.transparency, 40);
    EXPECT_EQ(s.style.shape, 1);
    EXPECT_EQ(s.style.colour, 0x00ABCDEFu);
    // The row carries no gradient, so these three values come from the constructor itself.
    EXPECT_EQ(s.style.gradientMode, 0);
    EXPECT_EQ(s.style.gradientColour1, 0x00FF00u);
    EXPECT_EQ(s.style.gradientColour2, 0xFF0000u);
    ASSERT_EQ(s.parentCount, 2);
    // An unlinked parent slot has a null pointer and index -1. Zero cannot mark it, since 0 is the
    // index of the first element in a list.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.parents[i], nullptr);
        EXPECT_EQ(s.parentIndices[i], -1);
    }
    EXPECT_EQ(s.next, nullptr);
}

// A clone shares its parents with the source but owns its name. List membership and selection
// belong to the source alone, so `next` comes back null and `selected` 0. The fields set here
// differ from the constructor's defaults, so one that was left out of the copy would be noticed.
TEST(ElementConstruction, CopyIsUnselectedWithOwnNameAndNoLink)
{
    CPointElement a(10000, Row(), 0), b(10000, Row(), 0);
    CStraightElement s(10020, Row(), 0);
    s.parents[0] = &a;
    s.parents[1] = &b;
    s.parentIndices[0] = 4;
    s.selected = 1;
    s.name = "g";
    s.next = &a;
    s.savedMark = 1;
    s.point1 = Point3{1, 2, 3};
    s.index = 6;
    s.mark = 1;
    s.defined = 1;
    s.shown = 0;
    s.auxiliary = 1;
    s.iterationPass = 1;
    s.labelShown = 0;
    s.labelOffsetX = -3;
    s.labelOffsetY = 8;
    s.style.gradientMode = 4;
    s.style.gradientColour2 = 0x000102;
    auto* copy = static_cast<CStraightElement*>(CloneElement(&s));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->index, 6);
    EXPECT_EQ(copy->mark, 1);
    EXPECT_EQ(copy->defined, 1);
    EXPECT_EQ(copy->shown, 0);
    EXPECT_EQ(copy->auxiliary, 1);
    EXPECT_EQ(copy->iterationPass, 1);
    EXPECT_EQ(copy->labelShown, 0);
    EXPECT_EQ(copy->labelOffsetX, -3);
    EXPECT_EQ(copy->labelOffsetY, 8);
    EXPECT_EQ(copy->style.gradientMode, 4);
    EXPECT_EQ(copy->style.gradientColour2, 0x000102u);
    EXPECT_EQ(copy->selected, 0);
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_EQ(copy->savedMark, 1);
    EXPECT_EQ(copy->parents[0], &a);
    EXPECT_EQ(copy->parentIndices[0], 4);
    EXPECT_EQ(copy->point1.y, 2.0);
    // Changing the source's name after cloning shows that the copy holds its own text.
    s.name = "changed";
    EXPECT_EQ(*copy->name, "g");
    // The caller owns the clone. Its parents are stack objects here, so deleting it must not
    // delete them as well.
    delete copy;
}

TEST(ElementConstruction, CloneRefusesUnknownAndUnbuiltClasses)
{
    // Registering null leaves code 11900 without a clone function, and cloning must then return
    // null. Code 10003 gives null for another reason: it has no kind at all.
    RegisterCloneFunction(ElementClass::Iteration, nullptr);
    FakeElement unknown(10003);
    FakeElement locus(11900, 2);
    EXPECT_EQ(CloneElement(&unknown), nullptr);
    EXPECT_EQ(CloneElement(&locus), nullptr);
    RegisterCloneFunction(ElementClass::Iteration, &CloneFake);
    CElement* c = CloneElement(&locus);
    EXPECT_NE(c, nullptr);
    delete c;
    // Registrations outlast the test, so the iteration class is registered again for whatever runs
    // next in the same process.
    RegisterIterationClass();
}

// A missing string and an empty one count as different, while two missing ones are equal. The
// optional overload follows the same rule, which keeps an unnamed element distinct from one with
// an empty name.
TEST(ElementUtilities, StringsDiffer)
{
    const char* s = "abc";
    EXPECT_EQ(StringsDiffer(nullptr, ""), 1);
    EXPECT_EQ(StringsDiffer(nullptr, nullptr), 0);
    EXPECT_EQ(StringsDiffer(s, s), 0);
    EXPECT_EQ(StringsDiffer("abc", "abc"), 0);
    EXPECT_EQ(StringsDiffer("abc", "abd"), 1);
    EXPECT_EQ(StringsDiffer(std::optional<std::string>{}, std::optional<std::string>{""}), 1);
}

TEST(ElementUtilities, AttributesAndAppearanceCopies)
{
    CPointElement src(10000, Row(3, 0x111111), 0), dst(10000, Row(), 0);
    src.style.thickness = 2;
    src.style.gradientMode = 3;
    src.savedMark = 1;
    src.shown = 0;
    src.index = 9;
    src.name = "P";
    dst.selected = 1;
    // Takes over the style and the saved mark but not visibility: `src.shown` is 0 and `dst` stays
    // at 1.
    CopyAppearance(&dst, &src);
    EXPECT_EQ(dst.style.size, 3);
    EXPECT_EQ(dst.style.gradientMode, 3);
    EXPECT_EQ(dst.savedMark, 1);
    EXPECT_EQ(dst.shown, 1);  // not an appearance field
    src.mark = 1;
    src.defined = 1;
    src.auxiliary = 1;
    src.labelShown = 0;
    src.style.transparency = 45;
    // The wider copy also takes index, name, visibility and the label flag, and leaves the target
    // unselected.
    CopyElementAttributes(&dst, &src);
    EXPECT_EQ(dst.mark, 1);
    EXPECT_EQ(dst.defined, 1);
    EXPECT_EQ(dst.auxiliary, 1);
    EXPECT_EQ(dst.labelShown, 0);
    EXPECT_EQ(dst.style.transparency, 45);
    EXPECT_EQ(dst.shown, 0);
    EXPECT_EQ(dst.index, 9);
    EXPECT_EQ(*dst.name, "P");
    EXPECT_EQ(dst.selected, 0);
}

// The relation can be read from either side. The circle may name the point as a parent it passes
// through, or the point may name the curve as the host it was built from. `other` has null
// parents, which the search has to tolerate.
TEST(ElementUtilities, LiesOnByConstruction)
{
    FakeElement circle(10030, 3), other(10030, 3);
    CPointElement a(10000, Row(), 0);
    circle.parents[1] = &a;
    EXPECT_EQ(LiesOnByConstruction(&a, &circle), 1);
    EXPECT_EQ(LiesOnByConstruction(&a, &other), 0);
    CPointElement moved(10790, Row(), 0);
    moved.parents[1] = &other;
    EXPECT_EQ(LiesOnByConstruction(&moved, &other), 1);
    FakeElement inter(11110, 2);
    inter.parents[0] = &other;
    EXPECT_EQ(LiesOnByConstruction(&inter, &other), 1);
}

TEST(ElementUtilities, NumberTextsAndDegenerateHosts)
{
    ResetApp();
    RecordingServices services;
    InstallModelServices(&services);
    CFreeNumber n(Row(), 0, nullptr, 0);
    n.value = 1.5;
    n.valueValid = 1;
    std::string text;
    FormatNumberValue(&text, &n, 2);
    EXPECT_EQ(text, "1,50");
    // An invalid number yields text 20620 in place of digits, even though `value` still holds 1.5.
    // The services object used here answers a text request with "T" and the id.
    n.valueValid = 0;
    FormatNumberValue(&text, &n, 2);
    EXPECT_EQ(text, "T20620");
    InstallModelServices(nullptr);

    CStraightElement segment(10015, Row(), 0);
    segment.point1 = Point3{1, 1, 1};
    // A length of 5e-7 counts as degenerate and 2e-6 does not, so the tolerance lies between the
    // two.
    segment.point2 = Point3{1 + 5e-7, 1, 1};
    CStraightElement line(10020, Row(), 0);
    CPointElement on(11500, Row(), 0);
    on.parents[0] = &segment;
    EXPECT_EQ(HasDegenerateHost(&on), 1);
    segment.point2.x = 1 + 2e-6;
    EXPECT_EQ(HasDegenerateHost(&on), 0);
    on.parents[0] = &line;  // lines of zero length are undefined, not degenerate hosts
    EXPECT_EQ(HasDegenerateHost(&on), 0);
    // A free point has no parents, so the check must not look at a first parent here.
    CPointElement free(10000, Row(), 0);
    EXPECT_EQ(HasDegenerateHost(&free), 0);
}

class RecordingCombo : public ComboSink {
public:
    void Clear() override { items.clear(); }
    void AddItem(const std::string& t) override { items.push_back(t); }
    void SetEnabled(bool e) override { enabled = e; }
    // Starts with an entry no filler produces, so a filler that appends without clearing first
    // gives a wrong list.
    std::vector<std::string> items{"stale"};
    bool enabled = true;
};

TEST(AppearanceLists, FillFromTexts)
{
    RecordingServices services;
    InstallModelServices(&services);
    RecordingCombo c;
    // One entry for each whole percent from 0 to 100 makes 101, so an entry's position equals its
    // percentage.
    FillTransparencyCombo(&c);
    ASSERT_EQ(c.items.size(), 101u);
    EXPECT_EQ(c.items.front(), "0%");
    EXPECT_EQ(c.items.back(), "100%");
    // Kind 10 takes no size: the list is emptied and the control disabled. The call for kind 1
    // further down must therefore enable it again.
    FillSizeCombo(10, &c);
    EXPECT_TRUE(c.items.empty());
    EXPECT_FALSE(c.enabled);
    const std::vector<std::string> levels{"T30216", "T30217", "T30218", "T30219", "T30220"};
    FillSizeCombo(1, &c);
    EXPECT_EQ(c.items, levels);
    EXPECT_TRUE(c.enabled);
    // Without this reset the list would still hold the same five levels, and a filler that did
    // nothing would pass.
    c.items = {"stale"};
    FillThicknessCombo(&c);
    EXPECT_EQ(c.items, levels);
    c.items = {"stale"};
    FillQualityCombo(&c);
    EXPECT_EQ(c.items, levels);
    FillShapeCombo(9, &c);
    EXPECT_EQ(c.items, (std::vector<std::string>{"T30231", "T30240", "T30241"}));
    FillShapeCombo(20, &c);
    EXPECT_EQ(c.items, (std::vector<std::string>{"T30231", "T30230"}));
    FillShapeCombo(18, &c);
    EXPECT_TRUE(c.items.empty());
    InstallModelServices(nullptr);
}

// ---- Base record

QByteArray SaveBytes(CElement& e)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    EXPECT_EQ(e.Save(w), 1);
    return bytes;
}

TEST(BaseRecord, RoundTripsEveryField)
{
    CStraightElement s(10015, KindDefaultStyle{0, 2, 1, 30, 1, 0, 0x0A0B0C}, 0);
    s.style.gradientMode = 2;
    s.style.gradientColour1 = 0x010203;
    s.savedMark = 1;
    s.shown = 0;
    s.auxiliary = 1;
    s.index = 5;
    s.name = "s1";
    s.labelShown = 0;
    s.labelOffsetX = -4;
    s.labelOffsetY = 7;
    s.parentIndices[0] = 1;
    s.parentIndices[1] = 3;
    s.point1 = Point3{1, 2, 3};
    s.point2 = Point3{-4, 5.5, 6};
    // The total is 68 + 7 + 8 + 48 = 131 bytes. The name record is a length followed by "s1" and
    // its NUL, and the last 48 bytes are two points of three doubles.
    const QByteArray bytes = SaveBytes(s);
    // Base: 17 int32, the name record (4 + 3), 2 parent indices; then 48 bytes.
    EXPECT_EQ(bytes.size(), 17 * 4 + 7 + 2 * 4 + 48);

    BinaryReader r(bytes);
    // Code and parent count are taken off before `Load`, since they are needed to construct the
    // right element. `Load` continues at the third word.
    EXPECT_EQ(r.i32(), 10015);
    EXPECT_EQ(r.i32(), 2);
    CStraightElement t(10015, KindDefaultStyle{}, 0);
    ASSERT_EQ(t.Load(r, 7001), 1);
    EXPECT_TRUE(r.atEnd());
    // Saving the loaded element again covers the fields that have no check of their own below.
    EXPECT_EQ(SaveBytes(t), bytes);
    EXPECT_EQ(t.style.transparency, 30);
    EXPECT_EQ(t.style.gradientColour1, 0x010203u);
    EXPECT_EQ(*t.name, "s1");
    EXPECT_EQ(t.parentIndices[1], 3);
    // Loading one record restores only the parent indices. Pointers stay null until something that
    // has the whole list resolves them.
    EXPECT_EQ(t.parents[1], nullptr);
    EXPECT_EQ(t.point2.y, 5.5);
}

// A version-5 base record: no thickness, transparency, gradient or label offsets.
QByteArray OldRecord(int code, int parentCount, int shape, bool withAuxiliary)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    w.writeI32(code);
    w.writeI32(parentCount);
    w.writeI32(3);       // size
    w.writeI32(shape);   // shape
    w.writeI32(0x0000FF);
    w.writeI32(0);  // savedMark
    w.writeI32(1);  // shown
    // The auxiliary word exists from version 3 on. Records carry no field tags, so one word too
    // many would shift the rest of the record.
    if (withAuxiliary)
        w.writeI32(1);
    w.writeI32(0);  // index
    w.writeText(std::string_view("A"));
    w.writeI32(1);  // labelShown
    for (int i = 0; i < parentCount; ++i)
        w.writeI32(i);
    return bytes;
}

TEST(BaseRecord, OldVersionsGetDefaults)
{
    const QByteArray v5 = OldRecord(10050, 3, 2, true);
    BinaryReader r(v5);
    r.i32();
    r.i32();
    FakeElement plane(10050, 3);
    // Values other than the defaults are set first, to separate fields that `Load` resets for an
    // old version from those it leaves alone.
    plane.style.thickness = 4;
    plane.style.transparency = 60;
    plane.labelOffsetX = 9;
    ASSERT_EQ(plane.Load(r, 5003), 1);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(plane.style.thickness, 0);
    EXPECT_EQ(plane.style.transparency, 60);  // the constructor's value stays
    EXPECT_EQ(plane.style.shape, 0);          // surface-like kinds before 6
    EXPECT_EQ(plane.style.gradientColour1, 0x00FF00u);
    EXPECT_EQ(plane.labelOffsetX, 0);
    EXPECT_EQ(plane.auxiliary, 1);
    EXPECT_EQ(plane.parentIndices[2], 2);

    const QByteArray v2 = OldRecord(10070, 2, 1, false);
    BinaryReader r2(v2);
    r2.i32();
    r2.i32();
    CPointElement p(10070, Row(), 0);
    p.auxiliary = 1;
    // Calls the base class's `Load` directly because this record ends after the parent indices.
    // The point's own `Load` would go on to read a position that is not there.
    ASSERT_EQ(p.CElement::Load(r2, 2000), 1);
    EXPECT_EQ(p.auxiliary, 0);
    EXPECT_EQ(p.style.shape, 1);  // not surface-like
}

TEST(BaseRecord, RefusesLongNamesAndShortRecords)
{
    CPointElement p(10000, Row(), 0);
    p.name = std::string(99, 'n');
    QByteArray ok = SaveBytes(p);
    {
        BinaryReader r(ok);
        r.i32();
        r.i32();
        CPointElement q(10000, Row(), 0);
        EXPECT_EQ(q.Load(r, 7001), 1);
        EXPECT_EQ(q.name->size(), 99u);
    }
    // The longest accepted name has 99 characters, which makes 100 bytes with the NUL. One
    // character more and the load fails.
    p.name = std::string(100, 'n');
    QByteArray tooLong = SaveBytes(p);
    {
        BinaryReader r(tooLong);
        r.i32();
        r.i32();
        CPointElement q(10000, Row(), 0);
        EXPECT_EQ(q.Load(r, 7001), 0);
    }
    // The cuts fall inside the size word (10), exactly between the gradient and the saved mark
    // (40), and one byte before the end, inside the last coordinate.
    for (int cut : {10, 40, static_cast<int>(ok.size()) - 1}) {
        BinaryReader r(ok.left(cut));
        r.i32();
        r.i32();
        CPointElement q(10000, Row(), 0);
        EXPECT_EQ(q.Load(r, 7001), 0) << cut;
    }
}

}  // namespace

namespace {

// Blocks of the element storage never overlap, also after reuse.
TEST(ElementStorage, BlocksStayApartAcrossReuse)
{
    struct Block {
        unsigned char* p;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Block> live;
    // The sizes include neighbours on both sides of 32 and of 1024, as well as one far above.
    std::size_t sizes[] = {8, 24, 32, 33, 200, 312, 1024, 1025, 5000};
    auto allocate = [&](int i) {
        const std::size_t s = sizes[i % 9];
        auto* p = static_cast<unsigned char*>(AllocateElementStorage(s));
        const auto fill = static_cast<unsigned char>(i);
        std::memset(p, fill, s);
        live.push_back({p, s, fill});
    };
    for (int i = 0; i < 3000; ++i)
        allocate(i);
    // Frees every second block to leave gaps. The nine sizes repeat with an odd period, so the
    // even positions cover them all. A block is returned together with the size it was requested
    // with.
    for (std::size_t i = 0; i < live.size(); i += 2)
        ReleaseElementStorage(live[i].p, live[i].size);
    std::vector<Block> kept;
    for (std::size_t i = 1; i < live.size(); i += 2)
        kept.push_back(live[i]);
    live = kept;
    for (int i = 0; i < 3000; ++i)
        allocate(i + 7);
    // Checks 1500 surviving blocks and 3000 new ones. A foreign byte in a block means that another
    // block was placed over it.
    for (const Block& b : live) {
        for (std::size_t k = 0; k < b.size; ++k)
            ASSERT_EQ(b.p[k], b.fill);
    }
    for (const Block& b : live)
        ReleaseElementStorage(b.p, b.size);
}

}  // namespace
