// Conics, cylinders and cones in construction files: every code round-trips
// byte for byte, and records whose parents break the code's rules are refused.
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/files/construction_file.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"
#include "document_bytes.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using document_bytes::Bytes;
using document_bytes::NewDoc;
using document_bytes::Read;

// A construction with every conic, cylinder and cone code whose parents the
// library can hold; the element indices are noted for the refusal table.
struct Sample {
    std::unique_ptr<CConstructionDoc> doc = NewDoc();
    // Elements in the order they were appended. The position here is also the index by which a
    // record in the file names its parents.
    std::vector<CElement*> at;
    std::vector<int> codes;

    CElement* add(CElement* e)
    {
        doc->elements->Append(e);
        at.push_back(e);
        return e;
    }
    // Fills the parent slots in the order given, which is the slot numbering used by the refusal
    // table.
    template <class T>
    T* make(int code, std::initializer_list<CElement*> parents)
    {
        auto* e = new T(code, KindDefaultStyle{0, 1, 0, 30, 0, 0, 0x00AA00}, 0);
        int i = 0;
        for (CElement* p : parents)
            e->parents[i++] = p;
        codes.push_back(code);
        return static_cast<T*>(add(e));
    }

    // The order of these calls fixes the indices that both tests use as plain numbers, such as 10
    // for the conic and 19 for the cone. A new element belongs at the end, or those numbers must
    // be changed too.
    Sample()
    {
        const double r2 = std::sqrt(2.0);
        std::vector<CElement*> on;
        for (Point3 p : {Point3{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {r2, std::sqrt(0.5), 0}})
            on.push_back(add(MakeFreePoint(p)));
        CElement* centre = add(MakeFreePoint({1, 1, 1}, {}, "C"));  // 5
        CElement* o = add(MakeFreePoint({0, 0, 0}));                 // 6
        CElement* e = add(MakeFreePoint({0, 0, 3}));                 // 7
        // Vector and axis share their end points, so exchanging one for the other in the refusal
        // table changes the kind of parent but not its geometry.
        CElement* vector = add(MakeStraight(10010, o, e));           // 8
        CElement* axis = add(MakeStraight(10020, o, e));             // 9
        auto* conic = make<CConic>(10040, {on[0], on[1], on[2], on[3], on[4]});  // 10
        // The last digit of an image code tells its further parents, alike for conics, cylinders
        // and cones: 0 a point, 1 an axis, 2 a plane, 3 a vector, 4 an axis and a number.
        make<CConic>(10920, {conic, centre});
        make<CConic>(10921, {conic, axis});
        make<CConic>(10923, {conic, vector});
        make<CPointElement>(10073, {conic});                         // 14
        auto* cylinder = make<CCylinder>(10061, {on[1], axis});      // 15
        // This and the cone's fields below are set by hand so that the round trip has individual
        // values to carry.
        cylinder->style.transparency = 75;
        make<CCylinder>(10900, {cylinder, centre});
        make<CCylinder>(10901, {cylinder, axis});
        make<CCylinder>(10903, {cylinder, vector});
        auto* cone = make<CCone>(10062, {on[0], o, e});              // 19
        cone->style.shape = 2;
        cone->shown = 0;
        auto* named = make<CCone>(10910, {cone, centre});
        // A name changes the length of the record, so the fixed parent offset used for the
        // refusals does not apply to this one.
        named->name = std::string("k");
        named->labelOffsetX = -3;
        make<CCone>(10911, {cone, axis});
        make<CCone>(10913, {cone, vector});                          // 22

        // Codes whose other parents are planes or numbers, once those classes
        // can be read.
        if (ElementCreator plane = CreatorOf(ElementClass::Plane)) {
            CElement* p = plane(10050, KindDefaultStyle{}, 3);
            // These three points span the plane z = 0, which cuts the cylinder and the cone at
            // right angles to their axes.
            p->parents[0] = o;
            p->parents[1] = on[1];
            p->parents[2] = on[2];
            add(p);
            make<CConic>(11003, {p, cylinder});
            make<CConic>(11003, {p, cone});
            make<CConic>(10922, {conic, p});
            make<CCylinder>(10902, {cylinder, p});
            make<CCone>(10912, {cone, p});
        }
        if (ElementCreator number = CreatorOf(ElementClass::FreeNumber)) {
            CElement* n = add(number(10550, KindDefaultStyle{}, 0));
            make<CConic>(10924, {conic, axis, n});
            make<CCylinder>(10904, {cylinder, axis, n});
            make<CCone>(10914, {cone, axis, n});
        }
        doc->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    }
};

TEST(ConicSolidFiles, EveryCodeRoundTripsByteForByte)
{
    Sample s;
    // Without these checks the comparisons below could pass on shapes that are undefined on both
    // sides.
    ASSERT_EQ(s.at[10]->defined, 1);
    ASSERT_EQ(s.at[15]->defined, 1);
    ASSERT_EQ(s.at[19]->defined, 1);
    const QByteArray first = Bytes(s.doc.get());
    std::unique_ptr<CConstructionDoc> back;
    ASSERT_EQ(Read(first, &back), kFileRead);
    // Equal bytes show that nothing written was lost in reading, but not that each record became
    // the right class or still computes the same. The loop below covers that.
    EXPECT_EQ(Bytes(back.get()), first);

    // Each element is read into its class and computes as before.
    back->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    std::vector<CElement*> read;
    for (CElement* e = back->elements->head; e != nullptr; e = e->next)
        read.push_back(e);
    // Both lists are walked by one index from here on, so a different length has to end the test.
    ASSERT_EQ(read.size(), s.at.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->code, s.at[i]->code);
        EXPECT_EQ(read[i]->defined, s.at[i]->defined) << read[i]->code;
        if (auto* c = dynamic_cast<CConic*>(s.at[i])) {
            auto* d = dynamic_cast<CConic*>(read[i]);
            ASSERT_NE(d, nullptr) << c->code;
            EXPECT_EQ(d->conicClass, c->conicClass);
            // Compared exactly, without a tolerance: the same stored inputs must go through the
            // same arithmetic.
            EXPECT_EQ(d->coeffs.c5, c->coeffs.c5);
        }
        if (auto* c = dynamic_cast<CAxialSolid*>(s.at[i])) {
            auto* d = dynamic_cast<CAxialSolid*>(read[i]);
            ASSERT_NE(d, nullptr) << c->code;
            // Cylinders and cones share this base class, so the kind is what tells them apart.
            EXPECT_EQ(d->kind, c->kind);
            EXPECT_EQ(d->radius, c->radius);
            EXPECT_EQ(d->style.transparency, c->style.transparency);
        }
    }
    EXPECT_EQ(read[20]->name, std::optional<std::string>("k"));
    EXPECT_EQ(read[20]->labelOffsetX, -3);
    EXPECT_EQ(read[19]->shown, 0);
    EXPECT_EQ(read[19]->style.shape, 2);
}

// The element record of the first element with this code and parent count.
int RecordAt(const QByteArray& b, int code, int parentCount)
{
    // The code and the parent count stand next to each other in a record, so their eight bytes
    // serve as the search key. The result is the offset of the code, or -1 if there is no such
    // record.
    QByteArray key;
    BinaryWriter w(key);
    w.writeI32(code);
    w.writeI32(parentCount);
    return static_cast<int>(b.indexOf(key));
}

void PutI32(QByteArray& b, int at, std::int32_t v)
{
    // Going through BinaryWriter gives the file's own byte order. Four bytes replace four, so
    // offsets found earlier stay valid.
    QByteArray piece;
    BinaryWriter(piece).writeI32(v);
    b.replace(at, 4, piece);
}

TEST(ConicSolidFiles, RecordsWithWrongParentsAreRefused)
{
    Sample s;
    const QByteArray good = Bytes(s.doc.get());
    ASSERT_EQ(Read(good), kFileRead);
    // Parent indices follow the 72 bytes of a base record without a name.
    struct Case {
        const char* what;
        // The code and parent count find the record, slot is the parent to overwrite, and newIndex
        // is the position in Sample of the element put there.
        int code, parents, slot, newIndex;
    };
    const Case cases[] = {
        {"conic through a vector", 10040, 5, 2, 8},
        {"conic image of a cylinder", 10920, 2, 0, 15},
        {"conic mirrored in a point", 10921, 2, 1, 5},
        {"conic moved by a line", 10923, 2, 1, 9},
        {"centre of a cylinder", 10073, 1, 0, 15},
        {"cylinder about a point", 10061, 2, 1, 6},
        {"cylinder through a line", 10061, 2, 0, 9},
        {"cylinder image of a conic", 10901, 2, 0, 10},
        {"cone with a segment for its apex", 10062, 3, 2, 8},
        {"cone image of a cylinder", 10911, 2, 0, 15},
        {"cone moved by a point", 10913, 2, 1, 7},
    };
    // The offsets are right: a parent of the right kind is taken.
    {
        QByteArray other = good;
        // Slot 2 lies 2 * 4 = 8 bytes into the parent indices. Element 5 is the point (1, 1, 1),
        // outside the plane of the other four, yet the file must load: the kind of parent is
        // right, even if the geometry is not.
        PutI32(other, RecordAt(other, 10040, 5) + 72 + 8, 5);
        PutI32(other, RecordAt(other, 10062, 3) + 72 + 8, 5);
        EXPECT_EQ(Read(other), kFileRead);
    }
    for (const Case& c : cases) {
        QByteArray bad = good;
        const int at = RecordAt(bad, c.code, c.parents);
        // A failed search gives -1, which would put the patch at a meaningless offset.
        ASSERT_GT(at, 0) << c.what;
        PutI32(bad, at + 72 + 4 * c.slot, c.newIndex);
        EXPECT_EQ(Read(bad), kFileNotConstruction) << c.what;
    }
    // A parent count that is not the code's.
    for (int count : {4, 6}) {
        QByteArray bad = good;
        // The count follows the four bytes of the code. The values tried lie one below and one
        // above the five points that this code takes.
        PutI32(bad, RecordAt(bad, 10040, 5) + 4, count);
        EXPECT_EQ(Read(bad), kFileNotConstruction) << count;
    }
}

}  // namespace
