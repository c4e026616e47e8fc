// Circles, arcs and spheres in construction files, and points placed at the
// parameters a picked position gives.
#include "model/document.h"
#include "model/elements/plane.h"
#include "model/files/construction_file.h"
#include "platform/binary_io.h"

#include "round_fixture.h"
#include "document_bytes.h"

#include <QByteArray>

#include <cstring>
#include <memory>
#include <vector>

using namespace roundfix;

namespace {

// Takes the parents as a vector, so a caller can choose how many there are at run time, which the
// braced list of Made in the fixture does not allow.
template <class T>
T* MadeOf(int code, const std::vector<CElement*>& parents)
{
    auto* e = new T(code, fakes::Row(), 0);
    // Each pointer goes straight into its slot with no check of the number, so the vector must not
    // be longer than the slots the element has. The order counts: WithParent addresses the same
    // slots by position.
    for (std::size_t i = 0; i < parents.size(); ++i)
        e->parents[i] = parents[i];
    return e;
}

std::unique_ptr<CConstructionDoc> NewDoc()
{
    // The constructor reports through this out parameter, and 1 means success. EXPECT is used
    // because a GoogleTest ASSERT cannot stand in a function that returns a value, so a failed
    // document is still returned.
    int result = 0;
    auto d = std::make_unique<CConstructionDoc>(1, "round", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    EXPECT_EQ(result, 1);
    return d;
}

using document_bytes::Bytes;

// Offset of the record of the first element with this code and parent count.
qsizetype RecordAt(const QByteArray& bytes, std::int32_t code, std::int32_t count)
{
    // The search key is the eight bytes a record starts with, code and then parent count. This is
    // a plain byte search and no parse of the file: it gives the first match, or -1 if there is
    // none. A code used by several records therefore leads to the earliest one.
    QByteArray key;
    BinaryWriter w(key);
    w.writeI32(code);
    w.writeI32(count);
    return bytes.indexOf(key);
}

// The bytes with parent i of that record replaced (records without a name).
QByteArray WithParent(QByteArray bytes, std::int32_t code, std::int32_t count, int i,
                      std::int32_t parentIndex)
{
    // The array came in by value and detaches from the caller's on the first write, so one good
    // file can serve many patches.
    const qsizetype at = RecordAt(bytes, code, count);
    // Without this test a result of -1 would put the patch at byte 71 and damage something
    // unrelated. The unpatched bytes go back instead, beside a recorded failure.
    if (at < 0) {
        ADD_FAILURE() << "no record of " << code;
        return bytes;
    }
    // Parent indices start 72 bytes after the code and take four bytes each: parent 2 lies at 72 +
    // 8 = 80. A name in the record would break this fixed distance.
    const qsizetype field = at + 72 + 4 * i;
    std::memcpy(bytes.data() + field, &parentIndex, 4);  // little-endian machine
    return bytes;
}

// A construction holding every circle, arc and sphere code, the centres of a
// circle and an arc and a point moved along a circle.
class RoundFile : public ::testing::Test {
protected:
    // Elements are appended after their parents, and their index in a file is their place in this
    // order, counted from 0. The trailing numbers give some of them; s1 comes out at 10. The
    // refusal test names parents by these indices, so an element inserted early here shifts them.
    void SetUp() override
    {
        fakes::ResetApp();
        doc = NewDoc();
        CElementList* l = doc->elements;
        const auto add = [&](CElement* e) {
            l->Append(e);
            return e;
        };
        auto* a = add(fakes::FreePoint(1, 0, 0));
        auto* b = add(fakes::FreePoint(0, 1, 0));
        auto* c = add(fakes::FreePoint(-1, 0, 0));
        auto* d = add(fakes::FreePoint(0, 0, 2));
        auto* seg = add(fakes::StraightOf(10015, {a, d}));          // 4
        auto* vec = add(fakes::StraightOf(10010, {c, d}));          // 5
        auto* line = add(fakes::StraightOf(10020, {a, b}));         // 6
        auto* circle = add(Made<CCircle>(10030, {a, b, c}));        // 7
        add(Made<CCircle>(10031, {d, line}));
        auto* arc = add(Made<CArc>(10045, {a, b, c}));
        auto* s1 = add(Made<CSphere>(10060, {a, d}));
        auto* s2 = add(Made<CSphere>(10065, {b, seg}));
        add(Made<CCircle>(11001, {s1, s2}));
        auto* plane = add(Made<CPlane>(10050, {a, b, d}));
        auto* angle = add(fakes::FreeNumber(30));
        add(Made<CCircle>(11002, {plane, s1}));
        add(Made<CSphere>(10066, {b, angle}));
        // One image of each kind for each of five maps. The last digit of the code picks the map
        // and so the second parent: 0 the point c, 1 the segment, 2 the plane, 3 the vector. With
        // 4 the parents are three, the source, a line and the angle, and the value of by goes
        // unused.
        for (int t = 0; t < 5; ++t) {
            CElement* by = t == 0 ? static_cast<CElement*>(c)
                                  : t == 2 ? static_cast<CElement*>(plane) : t == 3 ? vec : seg;
            // The source has to come first in both forms. The refusal test relies on it when it
            // swaps slot 0 of code 10893, or the angle in slot 2 of code 10854.
            const auto parents = [&](CElement* source) {
                return t == 4 ? std::vector<CElement*>{source, line, angle}
                              : std::vector<CElement*>{source, by};
            };
            add(MadeOf<CCircle>(10850 + t, parents(circle)));
            add(MadeOf<CArc>(10890 + t, parents(arc)));
            add(MadeOf<CSphere>(10880 + t, parents(s1)));
        }
        add(fakes::PointOf(10790, {a, circle, angle}));
        add(fakes::PointOf(10071, {circle}));
        add(fakes::PointOf(10072, {arc}));
        // Nothing has been computed until here; the first test expects every element to be defined
        // after this call.
        l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    }

    std::unique_ptr<CConstructionDoc> doc;
};

// Writes the construction, reads it into a new document and writes that again. The byte comparison
// comes before the recomputation, so it rests on what the reader restored and not on computed
// values.
TEST_F(RoundFile, EveryCodeRoundTripsByteForByte)
{
    CElementList* l = doc->elements;
    // An undefined element would make the later comparison of geometry worth little, so this is
    // checked first.
    for (CElement* e = l->head; e != nullptr; e = e->next)
        EXPECT_EQ(e->defined, 1) << e->code;
    const QByteArray first = Bytes(doc.get());
    auto e = NewDoc();
    ASSERT_EQ(ReadDocumentBytes(e.get(), first), kFileRead);
    // The paired walk below steps through both lists but tests just one for its end. Equal counts
    // keep x from running past the last element.
    ASSERT_EQ(e->elements->Count(), l->Count());
    EXPECT_EQ(Bytes(e.get()), first);
    // Read records carry no geometry until the construction is recomputed.
    auto* firstCircle = static_cast<CCircle*>(e->elements->FindByIndex(7, 1));
    // The static_cast checks nothing itself, so the code is verified before the radius is read.
    ASSERT_EQ(firstCircle->code, 10030);
    EXPECT_EQ(firstCircle->radius, 0.0);
    e->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    CElement* x = l->head;
    for (CElement* y = e->elements->head; y != nullptr; y = y->next, x = x->next) {
        EXPECT_EQ(y->code, x->code);
        EXPECT_EQ(y->defined, 1) << y->code;
        // Circles, arcs and spheres have geometry compared, the other kinds just their code and
        // defined flag. Radii and sweeps must agree exactly, centres within the 1e-9 of
        // ExpectNear.
        if (y->kind == kKindCircle) {
            ExpectNear(static_cast<CCircle*>(y)->centre, static_cast<CCircle*>(x)->centre);
            EXPECT_EQ(static_cast<CCircle*>(y)->radius, static_cast<CCircle*>(x)->radius);
        } else if (y->kind == kKindArc) {
            EXPECT_EQ(static_cast<CArc*>(y)->sweepAngle, static_cast<CArc*>(x)->sweepAngle);
        } else if (y->kind == kKindSphere) {
            ExpectNear(static_cast<CSphere*>(y)->centre, static_cast<CSphere*>(x)->centre);
        }
    }
}

TEST_F(RoundFile, ParentsOfKindsTheCodeRefusesAreRefused)
{
    const QByteArray good = Bytes(doc.get());
    // The patch itself is sound: the parent it had reads back.
    auto same = NewDoc();
    // Index 2 is the point c, which this slot already holds, so a correctly placed patch changes
    // nothing. A wrong offset would write the 2 over some other field.
    ASSERT_EQ(ReadDocumentBytes(same.get(), WithParent(good, 10030, 3, 2, 2)), kFileRead);
    // Code and count find the record, i is the slot and parent the index put there. Each
    // replacement stands earlier in the list than the record it goes into, so the refusal comes
    // from its kind and not from a forward reference. For instance 10031 gets the point a where
    // its line was.
    const struct {
        const char* what;
        std::int32_t code, count;
        int i;
        std::int32_t parent;
    } cases[] = {
        {"circle through a segment", 10030, 3, 2, 4},
        {"turning about a point", 10031, 2, 1, 0},
        {"sphere by centre and a vector's point", 10060, 2, 1, 5},
        {"sphere section of a circle", 11001, 2, 0, 7},
        {"centre of an arc as a circle", 10072, 1, 0, 7},
        {"arc image of a circle", 10893, 2, 0, 7},
        {"section of a sphere by a sphere", 11002, 2, 0, 10},
        {"sphere radius from a point", 10066, 2, 1, 0},
        {"rotation by a point", 10854, 3, 2, 0},
        {"point moved along a sphere", 10790, 3, 1, 10},
    };
    for (const auto& k : cases) {
        auto e = NewDoc();
        EXPECT_EQ(ReadDocumentBytes(e.get(), WithParent(good, k.code, k.count, k.i, k.parent)),
                  kFileNotConstruction)
            << k.what;
        // A refused file must leave the document with an empty list, not with the elements read
        // before the bad record.
        EXPECT_EQ(e->elements->head, nullptr);
    }
}

// A point placed at the parameters of a picked position lands there, on a
// hit and on a miss alike.
TEST(RoundParameters, PlacedPointsLandOnThePickedPosition)
{
    fakes::ResetApp();
    CElementList list;
    const auto add = [&](CElement* e) {
        list.Append(e);
        return e;
    };
    // The points are arguments of the host's builder and so are evaluated, and appended, before
    // the host itself.
    const auto pt = [&](double x, double y, double z) { return add(fakes::FreePoint(x, y, z)); };
    // The third arc goes through (-2, -1), (0, 0) and (2, 1), which are collinear, so no circle
    // passes through them. It brings in an arc without a round shape.
    std::vector<CElement*> hosts = {
        add(Made<CCircle>(10030, {pt(3, 0, -10), pt(0, 3, -10), pt(-3, 0, -10)})),
        add(Made<CCircle>(10030, {pt(1, 2, -8), pt(3, -1, -9), pt(-2, 0, -12)})),
        add(Made<CArc>(10045, {pt(2, 1, -10), pt(0, 3, -11), pt(-2, 0, -9)})),
        add(Made<CArc>(10045, {pt(2, 0, -10), pt(0, -2, -10), pt(-2, 0, -10)})),
        add(Made<CArc>(10045, {pt(-2, -1, -10), pt(0, 0, -10), pt(2, 1, -10)})),
        add(Made<CSphere>(10060, {pt(0, 0, -10), pt(0, 2, -10)})),
        add(Made<CSphere>(10060, {pt(1, -1, -12), pt(1, -1, -9)})),
    };
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    const Point3 aims[] = {{3, 0, -10},  {0, 3, -10},   {-2.9, 0.3, -10}, {0.5, -2.5, -10},
                           {4, 4, -10},  {-1, 1, -10},  {1.5, 0.2, -10},  {0, 0, -10},
                           {0.2, 1.9, -9}, {2.5, -3, -10}};
    for (CElement* host : hosts) {
        ASSERT_EQ(host->defined, 1) << host->code;
        for (Point3 aim : aims) {
            const BoundVector ray{Point3{0.3, 0.2, 5}, aim};
            // The huge start value shows whether HitTest wrote a position at all. Its return value
            // is ignored on purpose, since a miss has to give a position too.
            Point3 out{1e9, 1e9, 1e9};
            host->HitTest(0, 0, ray, 0, &out);
            ASSERT_LT(out.x, 1e8) << host->code << " gives no position";
            double u = 0.0, v = 0.0;
            // The parameters are taken from the position found, not from the aim, which may lie
            // off the host. PlaceOn then has to lead back to that position.
            ASSERT_EQ(host->GetParameters(out, &u, &v), 1);
            const double tol = 1e-6;
            const Point3 placed = PlaceOn(host, u, v);
            EXPECT_NEAR(Distance(placed, out), 0.0, tol)
                << host->kind << " aim " << aim.x << " " << aim.y << " u " << u << " v " << v;
        }
    }
}

}  // namespace
