// A whole construction of numbers, formulas, coordinates, measures and
// buttons through the construction file: byte for byte, the values it
// recomputes to, and every truncation refused.
#include "kernel/expression.h"
#include "model/document.h"
#include "model/elements/button.h"
#include "model/elements/calculation.h"
#include "model/elements/measure.h"
#include "model/elements/number.h"
#include "model/files/construction_file.h"

#include "model_fakes.h"
#include "record_helpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fakes;

namespace {

std::unique_ptr<CConstructionDoc> NewDoc()
{
    int result = 0;
    return std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
}

// The list holds a and b at 0 and 1, the number at 2, the coordinates at 3 followed by their three
// numbers, the formula at 7, the distance at 8, then the two buttons. The tests fetch elements by
// these positions, so a change of order here must be followed there.
class ScreenFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApp();
        doc = NewDoc();
        CElementList* l = doc->elements;
        auto* a = FreePoint(1, 2, 3);
        auto* b = FreePoint(-1, 0, 2);
        l->Append(a);
        l->Append(b);
        number = FreeNumber(3, 1);
        number->name = "n = ";
        l->Append(number);
        auto* c = new CCoordinates(Row(), 1, 0x00FF00, nullptr, 2);
        c->parents[0] = a;
        // Appends the coordinates element together with its three numbers, four list entries in
        // all. The formula below takes the z number as a parent, so the chain has to go in before
        // it.
        AppendChain(l, c);
        TokenProgram infix{}, program{};
        ValueTable table{};
        // The letters in "AB" name the variables in the order of vars: A is the free number and B
        // the z coordinate. The infix tokens must be complete before they are turned into the
        // program.
        TokenizeExpression("A*2+B", "AB", infix);
        InfixToRpn(infix, program);
        const int constants = CollectConstants("A*2+B", 2, table);
        CElement* vars[] = {number, c->Coordinate(2)};
        // The length given for the value table is the two variables, the constants found and one
        // more entry.
        formula = new CCalculation(Row(), 2, vars, "a*2+b", ProgramLength(program), program.data(),
                                   2 + constants + 1, table.data(), 0x0000FF, nullptr, 3);
        l->Append(formula);
        distance = new CMeasure(10500, Row(), 2, 0, nullptr, 2);
        distance->parents[0] = a;
        distance->parents[1] = b;
        l->Append(distance);
        CElement* targets[] = {b, distance};
        auto* showHide = new CShowHideButton(Row(), 2, targets, 0, nullptr);
        showHide->name = "Hide";
        l->Append(showHide);
        CElement* pair[] = {b, a};
        l->Append(new CMotionButton(Row(), 2, pair, 0, nullptr));
        CElementList::AddAnimation(number, l->animations);
        // A scale other than 1 makes its loss in the file visible: the recomputed values would
        // differ. It has to be set before the recomputation, which takes it as an argument.
        doc->unitScale = 2.0;
        l->RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
    }
    void TearDown() override { ResetApp(); }

    static QByteArray Bytes(CConstructionDoc* d)
    {
        QByteArray out;
        EXPECT_TRUE(DocumentBytes(d, d->elements, &out));
        return out;
    }

    std::unique_ptr<CConstructionDoc> doc;
    // These point at elements in the document's list, and the fixture does not delete them.
    CFreeNumber* number = nullptr;
    CCalculation* formula = nullptr;
    CMeasure* distance = nullptr;
};

TEST_F(ScreenFiles, ConstructionRoundTripsByteForByteAndRecomputesAlike)
{
    // A = 3 and B = 3 * 2 = 6 give 12. Swapped variables would give 6 * 2 + 3 = 15, so the order
    // is tested as well.
    EXPECT_DOUBLE_EQ(formula->value, 3 * 2 + 6.0);   // n * 2 + z, z scaled by 2
    // The points differ by (2, 2, 1), a length of 3 before scaling.
    EXPECT_DOUBLE_EQ(distance->value, 2 * 3.0);
    const QByteArray first = Bytes(doc.get());
    auto back = NewDoc();
    ASSERT_EQ(ReadDocumentBytes(back.get(), first), kFileRead);
    EXPECT_EQ(Bytes(back.get()), first);
    CElementList* l = back->elements;
    ASSERT_EQ(l->Count(), doc->elements->Count());
    EXPECT_EQ(CElementList::CountAnimations(l->animations), 1);
    // Mode and scale come from the document that was read, not from the original, so equal values
    // below show that they were stored. With a scale of 1 the formula would give 9 in place of 12.
    l->RecomputeAll(back->angleMode, back->unitScale, 0, nullptr, nullptr);
    // A dynamic_cast gives null for an element of another type, so the assertion below catches a
    // shifted list before a pointer is used.
    auto* n = dynamic_cast<CFreeNumber*>(NthNextElement(l->head, 2));
    auto* f = dynamic_cast<CCalculation*>(NthNextElement(l->head, 7));
    auto* m = dynamic_cast<CMeasure*>(NthNextElement(l->head, 8));
    ASSERT_TRUE(n && f && m);
    EXPECT_EQ(f->value, formula->value);
    EXPECT_EQ(m->value, distance->value);
    // The read construction follows its free number.
    n->value = 10;
    l->RecomputeAll(back->angleMode, back->unitScale, 0, nullptr, nullptr);
    // The new number gives 10 * 2 + 6, with the z coordinate unchanged.
    EXPECT_DOUBLE_EQ(f->value, 26.0);
}

TEST_F(ScreenFiles, EveryTruncationIsRefused)
{
    const QByteArray bytes = Bytes(doc.get());
    // Every seventh length is tried, from the empty file up to less than the whole. As 7 is not a
    // multiple of 4, the cuts move through the positions inside a four-byte field. Each try needs
    // a new document.
    for (int n = 0; n < bytes.size(); n += 7) {
        auto back = NewDoc();
        EXPECT_EQ(ReadDocumentBytes(back.get(), bytes.left(n)), kFileNotConstruction) << n;
    }
}

}  // namespace
