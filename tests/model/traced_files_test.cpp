// Loci and point surfaces in files of major version 5: the fields those files
// hold in place of the quality are read and dropped, and the quality is 2.
#include "model/elements/locus.h"
#include "model/elements/point_surface.h"
#include "model/elements/registry.h"
#include "platform/binary_io.h"

#include "document_bytes.h"
#include "record_helpers.h"
#include "traced_builders.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace {

// A version-5 element record: the base fields of that version, parent
// indices 0, 1, ..., then the class's own int32 fields.
QByteArray Version5Record(int code, int parentCount, std::initializer_list<std::int32_t> fields)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    w.writeI32(code);
    w.writeI32(parentCount);
    w.writeI32(2);         // size
    w.writeI32(1);         // shape (surfaces of these files take 0)
    w.writeI32(0x0000FF);  // colour
    w.writeI32(0);         // saved mark
    w.writeI32(1);         // shown
    w.writeI32(0);         // auxiliary
    w.writeI32(5);         // index
    w.writeText(std::optional<std::string>(std::string("s")));
    w.writeI32(1);  // label shown
    for (int i = 0; i < parentCount; ++i)
        w.writeI32(i);
    for (std::int32_t f : fields)
        w.writeI32(f);
    w.flush();
    return bytes;
}

TEST(TracedFiles, Version5RecordsLoadWithQuality2)
{
    EnsureElementClassesRegistered();
    const struct {
        int code, parents;
        std::initializer_list<std::int32_t> fields;
        int side;  // samples, or the grid side
    } cases[] = {
        {11700, 2, {4}, 1000}, {11800, 2, {0}, 200}, {11807, 2, {-7}, 52},
        {11810, 2, {4, 9}, 90}, {11815, 3, {0, 0}, 90},
    };
    for (const auto& c : cases) {
        const QByteArray record = Version5Record(c.code, c.parents, c.fields);
        auto e = fakes::ElementFromRecord(record, 5001);
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_EQ(e->style.colour, 0x0000FFu);
        if (auto* l = dynamic_cast<CLocus*>(e.get())) {
            EXPECT_EQ(l->quality, 2) << c.code;
            EXPECT_EQ(l->sampleCount, c.side) << c.code;
        } else {
            auto* s = dynamic_cast<CPointSurface*>(e.get());
            ASSERT_NE(s, nullptr) << c.code;
            EXPECT_EQ(s->quality, 2);
            EXPECT_EQ(s->rowCount, c.side);
            EXPECT_EQ(s->grid.size(), static_cast<std::size_t>(c.side * c.side));
        }
        // A surface of a version-5 file is drawn in the first shape.
        EXPECT_EQ(e->style.shape, e->kind == kKindSurface ? 0 : 1) << c.code;
        // Cut before its last field: refused.
        QByteArray cut = record;
        cut.chop(4);
        EXPECT_EQ(fakes::ElementFromRecord(cut, 5001), nullptr) << c.code;
    }
}

// Curves and surfaces whose driver they cannot use (a free point, as a macro
// applied to other inputs gives them) are undefined, and such a construction
// is written and read back like any other.
TEST(TracedFiles, ElementsWithADriverTheyCannotUseAreReadBackUndefined)
{
    EnsureElementClassesRegistered();
    auto doc = document_bytes::NewDoc();
    CElementList& l = *doc->elements;
    CElement* a = MakeFreePoint({0, 0, 0});
    CElement* b = MakeFreePoint({2, 0, 0});
    auto* mid = new CPointElement(10070, fakes::kTracedRow, 2);
    mid->parents[0] = a;
    mid->parents[1] = b;
    auto* segment = new CStraightElement(10015, fakes::kTracedRow, 2);
    segment->parents[0] = a;
    segment->parents[1] = mid;
    for (CElement* e : {a, b, static_cast<CElement*>(mid), static_cast<CElement*>(segment)})
        l.Append(e);
    CElement* curve = fakes::TracedLocus(11700, mid, b, 2);
    CElement* sweep = fakes::TracedLocus(11805, segment, b, 0);
    auto* surface = new CPointSurface(11810, fakes::kTracedRow, 1, 0);
    surface->parents[0] = mid;
    surface->parents[1] = b;
    for (CElement* e : {curve, sweep, static_cast<CElement*>(surface)})
        l.Append(e);
    l.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    for (CElement* e : {curve, sweep, static_cast<CElement*>(surface)})
        EXPECT_EQ(e->defined, 0) << e->code;
    EXPECT_EQ(mid->defined, 1);

    const QByteArray bytes = document_bytes::Bytes(doc.get());
    std::unique_ptr<CConstructionDoc> read;
    ASSERT_EQ(document_bytes::Read(bytes, &read), kFileRead);
    CElementList& r = *read->elements;
    ASSERT_EQ(r.Count(), 7);
    r.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    int i = 0;
    for (CElement* e = r.head; e != nullptr; e = e->next, ++i)
        EXPECT_EQ(e->defined, i < 4 ? 1 : 0) << e->code;
    EXPECT_EQ(document_bytes::Bytes(read.get()), bytes);
}

}  // namespace
