// Free numbers, coordinates and calculated numbers: values, texts, copies,
// records, reference locks and the constructions they drive.
#include "kernel/expression.h"
#include "model/elements/calculation.h"
#include "model/elements/number.h"
#include "model/files/construction_file.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"

#include "model_fakes.h"
#include "record_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace fakes;

namespace {

// Exercises numbers as list elements: free ones that hold a value and a range, the three
// coordinate numbers fed by a point, and calculations that run a compiled formula over their
// parents' values. A test appends parents first, changes a value or position directly, recomputes
// the list and then reads the value, the flags or the text. `valueValid` tells whether a number
// has a value, while `defined` tells whether the element exists geometrically, and the two can
// differ. Copies, file round trips and deliberately damaged records check that the state survives
// or is refused as a whole.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A calculation compiled as the calculator does: the formula of the given
// parents (letters A, B, ... in parent order).
CCalculation* Calculation(const std::string& formula, std::initializer_list<CElement*> parents)
{
    // The letters offered to the tokenizer match the parents by position: two parents give "AB",
    // so a C in the formula would not name a parent. Ten letters set the limit on parents.
    const std::string letters = std::string("ABCDEFGHIJ").substr(0, parents.size());
    std::string upper;
    // The letters are upper case, so the formula is folded to match and its spaces are dropped:
    // "2*pi + 0,5" becomes "2*PI+0,5". The cast to unsigned char matters because toupper is
    // undefined for negative char values.
    for (char c : formula)
        if (c != ' ')
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TokenProgram infix{}, program{};
    // These are EXPECT checks because the ASSERT macros return without a value and do not compile
    // in a function that returns a pointer.
    EXPECT_EQ(TokenizeExpression(upper, letters, infix), 1) << formula;
    EXPECT_EQ(InfixToRpn(infix, program), 1) << formula;
    // Slot 0 holds the result, slots 1 to n the parents' values, and the constants follow. For
    // "a*1,25" with a = 2 that makes three slots, which read 2.5, 2 and 1.25 after a
    // recomputation.
    ValueTable table{};
    const int n = static_cast<int>(parents.size());
    // Passing n makes the constants start behind the parents' slots; a negative return means
    // failure.
    const int constants = CollectConstants(upper, n, table);
    EXPECT_GE(constants, 0) << formula;
    std::vector<CElement*> array(parents);
    // The element keeps the formula as it was typed, not the folded copy, and its table size
    // counts the result, the n parents and the constants.
    return new CCalculation(Row(), n, array.data(), formula, ProgramLength(program), program.data(),
                            n + constants + 1, table.data(), 0x000000, nullptr, 2);
}

class Numbers : public ListTest {
protected:
    void SetUp() override
    {
        // The base set-up resets the application and uninstalls the services, so the recording
        // services have to be installed after it.
        ListTest::SetUp();
        InstallModelServices(&services);
    }
    // The services are a member of the fixture and die with it, so the global pointer must be
    // cleared first.
    void TearDown() override { InstallModelServices(nullptr); }

    static std::string Text(const CNumber* n)
    {
        std::string s;
        n->FormatText(&s);
        return s;
    }

    RecordingServices services;
};

// ---- Free numbers

TEST_F(Numbers, FreeNumberRangeAndValue)
{
    auto* n = Add(FreeNumber(4));
    // The initial range reaches 10 to either side of the value: 4 gives -6 to 14.
    EXPECT_EQ(n->minimum, -6.0);
    EXPECT_EQ(n->maximum, 14.0);
    // Setting the initial value does not make it valid; that takes a recomputation.
    EXPECT_EQ(n->valueValid, 0);
    Recompute();
    EXPECT_EQ(n->defined, 1);
    EXPECT_EQ(n->valueValid, 1);
    double v = 0.0;
    EXPECT_EQ(NumberHasValue(n, &v), 1);
    EXPECT_EQ(v, 4.0);
}

TEST_F(Numbers, TextIsTheShownNameDirectlyFollowedByTheValue)
{
    auto* n = Add(FreeNumber(1.5));
    Recompute();
    EXPECT_EQ(Text(n), "1,50");
    n->name = "a = ";
    EXPECT_EQ(Text(n), "a = 1,50");
    n->labelShown = 0;
    EXPECT_EQ(Text(n), "1,50");
    n->labelShown = 1;
    n->name = "";
    EXPECT_EQ(Text(n), "1,50");
    n->name = "b";
    // The text follows the flags as they are at the moment of the call, so no recomputation is
    // needed here. The placeholder replaces the number but the name stays in front.
    n->valueValid = 0;
    EXPECT_EQ(Text(n), "bT20620");
    n->valueValid = 1;
    // A value this close to zero is printed with the requested three decimals and neither sign nor
    // exponent.
    n->value = 5e-10;
    n->decimals = 3;
    EXPECT_EQ(Text(n), "b0,000");
}

TEST_F(Numbers, CopyKeepsValueDecimalsFontAndLeavesTheBoxEmpty)
{
    auto* n = Add(FreeNumber(2.25, 3));
    n->font = MakeLogFont("Arial", -17, 700);
    n->x = 40;
    n->y = 50;
    // The box spans x 40 to 70 and y 50 to 62, so the hit test at (45, 55) below lands inside it.
    n->SetBox(40, 50, 30, 12);
    n->referenceLock = 1;
    n->step = 0.5;
    Recompute();
    std::unique_ptr<CElement> copy(CloneElement(n));
    auto* c = dynamic_cast<CFreeNumber*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value, 2.25);
    EXPECT_EQ(c->valueValid, 1);
    EXPECT_EQ(c->decimals, 3);
    EXPECT_EQ(c->font, n->font);
    EXPECT_EQ(c->x, 40);
    EXPECT_EQ(c->referenceLock, 1);
    EXPECT_EQ(c->minimum, n->minimum);
    EXPECT_EQ(c->step, 0.5);
    EXPECT_FALSE(c->HasBox());
    // The copy has the same position but no box yet, so the point that hits the original misses
    // it.
    EXPECT_EQ(c->HitTest(45, 55, BoundVector{}, 0, nullptr), 0);
    EXPECT_EQ(n->HitTest(45, 55, BoundVector{}, 0, nullptr), 1);
    // The pointer must lead to the copy's own font, not to the one in the original.
    EXPECT_EQ(GetElementFont(c), &c->font);
}

TEST_F(Numbers, FreeNumberRecordRoundTrips)
{
    auto* n = FreeNumber(-3.5, 4);
    n->font = MakeLogFont("Courier New", -15, 400, true);
    n->style.colour = 0x00336699;
    n->x = -20;
    n->y = 300;
    n->step = 0.25;
    n->name = "t=";
    // The number is not appended to a list, so this pointer owns it.
    std::unique_ptr<CElement> keep(n);
    auto back = ElementFromRecord(ElementRecord(n));
    auto* r = dynamic_cast<CFreeNumber*>(back.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value, -3.5);
    EXPECT_EQ(r->decimals, 4);
    EXPECT_EQ(r->font, n->font);
    EXPECT_EQ(r->style.colour, 0x00336699u);
    EXPECT_EQ(r->x, -20);
    EXPECT_EQ(r->y, 300);
    EXPECT_EQ(r->minimum, -13.5);
    EXPECT_EQ(r->maximum, 6.5);
    EXPECT_EQ(r->step, 0.25);
    EXPECT_EQ(*r->name, "t=");
    EXPECT_EQ(r->valueValid, 0);  // not stored: the next recomputation sets it
    // Writing the number that was read back must give the same bytes, which also covers the stored
    // fields not compared above.
    EXPECT_EQ(ElementRecord(r), ElementRecord(n));
}

TEST_F(Numbers, FreeNumberOfAVersion3FileHasTheSmallStep)
{
    // The version-3 base record: no thickness, transparency, gradient or
    // label offsets.
    QByteArray bytes;
    BinaryWriter w(bytes);
    for (std::int32_t v : {10550, 0, 1, 0, 0x0000FF, 0, 1, 0, 0})
        w.writeI32(v);  // code, parents, size, shape, colour, savedMark, shown, auxiliary, index
    w.writeNoText();
    w.writeI32(1);  // labelShown
    w.writeI32(7);
    w.writeI32(8);
    WriteFileFont(w, MakeLogFont("Arial", -12), 0x00FF00);
    w.writeF64(2.5);
    w.writeI32(1);
    w.writeF64(-1.0);
    w.writeF64(9.0);
    // The bytes are complete only once the writer has been flushed.
    w.flush();
    auto back = ElementFromRecord(bytes, 3000);
    auto* r = dynamic_cast<CFreeNumber*>(back.get());
    ASSERT_NE(r, nullptr);
    // The record above ends with the maximum and carries no step, so this one is filled in by the
    // reader.
    EXPECT_EQ(r->step, 0.01);
    EXPECT_EQ(r->minimum, -1.0);
    EXPECT_EQ(r->maximum, 9.0);
    EXPECT_EQ(r->value, 2.5);
    EXPECT_EQ(r->style.colour, 0x00FF00u);  // the font record's colour wins
}

TEST_F(Numbers, ValuesTheReaderRefusesAreNeitherReadNorWritten)
{
    struct Case {
        const char* what;
        // Takes lambdas without captures, which convert to a plain function pointer.
        void (*spoil)(CFreeNumber* n);
    };
    const Case cases[] = {
        {"decimals 16", [](CFreeNumber* n) { n->decimals = 16; }},
        {"decimals -1", [](CFreeNumber* n) { n->decimals = -1; }},
        {"value NaN", [](CFreeNumber* n) { n->value = kNaN; }},
        {"value infinite", [](CFreeNumber* n) { n->value = -kInf; }},
        {"maximum NaN", [](CFreeNumber* n) { n->maximum = kNaN; }},
        {"step infinite", [](CFreeNumber* n) { n->step = kInf; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CFreeNumber> n(FreeNumber(1.0));
        // Writing and reading must work before the damage is done; otherwise a refusal below could
        // have some other cause.
        EXPECT_TRUE(ElementWritable(n.get())) << c.what;
        EXPECT_NE(ElementFromRecord(ElementRecord(n.get())), nullptr) << c.what;
        c.spoil(n.get());
        EXPECT_FALSE(ElementWritable(n.get())) << c.what;
        // ElementRecord still produces bytes for the spoiled number, so the reader is tested on
        // its own and does not lean on the writer's check.
        EXPECT_EQ(ElementFromRecord(ElementRecord(n.get())), nullptr) << c.what;
    }
    // 15 decimals is the largest accepted count, next to the 16 refused above. A range of zero
    // width is accepted too.
    std::unique_ptr<CFreeNumber> edge(FreeNumber(1.0, 15));
    edge->minimum = edge->maximum;
    EXPECT_NE(ElementFromRecord(ElementRecord(edge.get())), nullptr);
    // The number dialog takes a minimum above the maximum: it reads back.
    edge->minimum = edge->maximum + 1;
    EXPECT_TRUE(ElementWritable(edge.get()));
    auto back = ElementFromRecord(ElementRecord(edge.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CFreeNumber*>(back.get())->minimum, edge->maximum + 1);
}

TEST_F(Numbers, AConstructionDrivenByAFreeNumberFollowsIt)
{
    auto* x = Add(FreeNumber(2));
    auto* y = Add(FreeNumber(4));
    auto* z = Add(FreeNumber(6));
    auto* p = Add(PointOf(10002, {x, y, z}));
    auto* sum = Add(Calculation("a+b", {x, y}));
    Recompute(1, 2.0);
    // The point's coordinates are numbers in shown units, so x = 2 at unit 2 lies at model
    // position 1. After the change to 10 it lies at 5.
    EXPECT_DOUBLE_EQ(p->position.x, 1.0);  // divided by the unit
    EXPECT_DOUBLE_EQ(sum->value, 6.0);     // never scaled
    x->value = 10;
    Recompute(1, 2.0);
    EXPECT_DOUBLE_EQ(p->position.x, 5.0);
    EXPECT_DOUBLE_EQ(sum->value, 14.0);
}

// ---- Coordinates

TEST_F(Numbers, CoordinatesShowTheScaledPosition)
{
    auto* pt = Add(FreePoint(1.5, 2, 3));
    auto* c = new CCoordinates(Row(), 1, 0x000000, nullptr, 2);
    c->parents[0] = pt;
    // The coordinates bring their three numbers along as a chain, hence five elements with the
    // point: 1 + 1 + 3.
    AppendChain(&list, c);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.SubElementCount(c), 3);
    Recompute(1, 2.0);
    std::string name, values;
    c->FormatText(&name, &values);
    // The position (1.5, 2, 3) times unit 2. The comma serves both as decimal sign and as
    // separator.
    EXPECT_EQ(values, "(3,00,4,00,6,00)");
    EXPECT_EQ(name, "");
    ASSERT_NE(c->Coordinate(2), nullptr);
    EXPECT_EQ(c->Coordinate(2)->value, 6.0);
    EXPECT_EQ(c->Coordinate(2)->code, 10315);
    // The number hangs on the coordinates element and not on the point, so an undefined point
    // reaches it through two steps.
    EXPECT_EQ(c->Coordinate(0)->Parent(0), c);
    double v = 0.0;
    EXPECT_EQ(NumberHasValue(c->Coordinate(1), &v), 1);
    EXPECT_EQ(v, 4.0);
    c->name = "P";
    c->FormatText(&name, &values);
    EXPECT_EQ(name, "P");

    // An undefined point leaves the coordinates and their numbers undefined.
    pt->position = Point3{kInf, 0, 0};
    // An infinite position makes the free point undefined, and the recomputation passes that on
    // down the chain.
    Recompute(1, 2.0);
    EXPECT_EQ(pt->defined, 0);
    EXPECT_EQ(c->defined, 0);
    EXPECT_EQ(c->Coordinate(0)->defined, 0);
    EXPECT_EQ(NumberHasValue(c->Coordinate(0), &v), 1);  // still a value, not listed
}

TEST_F(Numbers, OverflowingCoordinatesHaveNoValueAndStayWritable)
{
    auto* pt = Add(FreePoint(3, 1, 0));
    auto* c = new CCoordinates(Row(), 1, 0x000000, nullptr, 2);
    c->parents[0] = pt;
    AppendChain(&list, c);
    // Leaves x with the finite value 3 * 2 = 6, which the overflow below must not overwrite.
    Recompute(1, 2.0);
    // 3 * 1e308 exceeds the double range, while 1 * 1e308 still fits. Validity is therefore
    // decided per coordinate, not for the group.
    Recompute(1, 1e308);
    double v = 0.0;
    EXPECT_EQ(NumberHasValue(c->Coordinate(0), &v), 0);
    EXPECT_EQ(c->Coordinate(0)->value, 6.0);  // the last finite value
    EXPECT_EQ(NumberHasValue(c->Coordinate(1), &v), 1);
    EXPECT_EQ(v, 1e308);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ElementWritable(c->Coordinate(i))) << i;
    Recompute(1, 1.0);
    EXPECT_EQ(NumberHasValue(c->Coordinate(0), &v), 1);
    EXPECT_EQ(v, 3.0);
}

TEST_F(Numbers, CoordinatesRoundTripWithTheirNumbers)
{
    auto* pt = Add(FreePoint(1, 2, 3));
    auto* c = new CCoordinates(Row(), 1, 0x00ABCDEF, nullptr, 3);
    c->parents[0] = pt;
    c->x = 11;
    c->y = 22;
    c->font = MakeLogFont("Arial", -20);
    AppendChain(&list, c);
    Recompute();
    CElementList back;
    CopyThroughFile(&list, &back);
    ASSERT_EQ(back.Count(), 5);
    // The point was appended first, so the coordinates are the second element of the list read
    // back.
    auto* rc = dynamic_cast<CCoordinates*>(back.head->next);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->x, 11);
    EXPECT_EQ(rc->y, 22);
    EXPECT_EQ(rc->font, c->font);
    EXPECT_EQ(rc->style.colour, 0x00ABCDEFu);
    ASSERT_NE(rc->Coordinate(2), nullptr);
    EXPECT_EQ(rc->Coordinate(2)->decimals, 3);
    // Checked before the recomputation, so this value comes from the file.
    EXPECT_EQ(rc->Coordinate(2)->value, 3.0);
    EXPECT_EQ(rc->Coordinate(0)->Parent(0), rc);
    back.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    std::string name, values;
    rc->FormatText(&name, &values);
    EXPECT_EQ(values, "(1,000,2,000,3,000)");
}

// ---- Reference locks

TEST_F(Numbers, ReferenceLocksCoverTheNumberAndItsDependants)
{
    auto* a = Add(FreeNumber(1));
    auto* b = Add(FreeNumber(2));
    auto* ab = Add(Calculation("a*b", {a, b}));
    auto* twice = Add(Calculation("2*a", {ab}));
    auto* other = Add(Calculation("a+1", {b}));
    Recompute();
    // The lock spreads downwards from the product to what is computed from it. The product's own
    // parents stay free, and so does `other`, which depends on b alone.
    list.LockDependentNumbers(ab);
    EXPECT_EQ(ab->referenceLock, 1);
    EXPECT_EQ(twice->referenceLock, 1);
    EXPECT_EQ(a->referenceLock, 0);
    EXPECT_EQ(b->referenceLock, 0);
    EXPECT_EQ(other->referenceLock, 0);
    // Whatever marks the search for dependants used must be gone again when it returns.
    EXPECT_EQ(list.CountMarked(), 0);
    list.ClearReferenceLocks();
    for (CNumber* n : {static_cast<CNumber*>(a), static_cast<CNumber*>(ab),
                       static_cast<CNumber*>(twice)})
        EXPECT_EQ(n->referenceLock, 0);
}

// ---- Calculations

TEST_F(Numbers, DivisionByZeroHasNoValueUntilTheDivisorChanges)
{
    auto* a = Add(FreeNumber(3));
    auto* b = Add(FreeNumber(0));
    auto* q = Add(Calculation("a/b", {a, b}));
    Recompute();
    EXPECT_EQ(q->defined, 1);  // listed, drawn and picked
    EXPECT_EQ(q->valueValid, 0);
    EXPECT_EQ(Text(q), "T20620");
    b->value = 2;
    Recompute();
    EXPECT_EQ(q->valueValid, 1);
    EXPECT_EQ(Text(q), "1,50");
    b->value = 0;
    Recompute();
    // Going from 0 to 2 and back to 0 shows that losing the value also works after a valid result.
    EXPECT_EQ(Text(q), "T20620");  // never the stale 1,50
    double v = 0.0;
    EXPECT_EQ(NumberHasValue(q, &v), 0);
}

TEST_F(Numbers, ValuelessOrUndefinedParentsLeaveNoValue)
{
    auto* a = Add(ValueNumber(1));
    auto* b = Add(Calculation("a+1", {a}));
    auto* p = Add(FreePoint(0, 0, 0));
    auto* cs = new CCoordinates(Row(), 1, 0, nullptr, 1);
    cs->parents[0] = p;
    AppendChain(&list, cs);
    // Letter A stands for the x coordinate number here, so the calculation depends on the point
    // through the coordinates element.
    auto* c = Add(Calculation("a+1", {cs->Coordinate(0)}));
    Recompute();
    EXPECT_EQ(b->valueValid, 1);
    EXPECT_EQ(c->valueValid, 1);
    // The two failures take different routes: a parent without a value costs `b` its value, while
    // a point at NaN makes `c` itself undefined.
    SetHasValue(a, false);
    p->position.x = kNaN;
    Recompute();
    EXPECT_EQ(b->valueValid, 0);
    EXPECT_EQ(c->defined, 0);  // its coordinate number is undefined
    p->position.x = 4;
    Recompute();
    EXPECT_EQ(c->defined, 1);  // defined again once its parents are
    EXPECT_EQ(c->value, 5.0);
}

// The parent's value stays 30 in each mode; what changes is how the sine reads it. 30 degrees
// gives 0.5, 30 radians about -0.988, and 30 grads, which is 0.4712 radians, about 0.454.
TEST_F(Numbers, AngleModeActsInsideTheFormula)
{
    auto* a = Add(FreeNumber(30));
    auto* s = Add(Calculation("sin(a)", {a}));
    Recompute(kAngleDegrees);
    EXPECT_NEAR(s->value, 0.5, 1e-12);
    Recompute(kAngleRadians);
    EXPECT_NEAR(s->value, std::sin(30.0), 1e-12);
    Recompute(kAngleGrads);
    EXPECT_NEAR(s->value, std::sin(30.0 * 3.141592653589793 / 200.0), 1e-12);
}

TEST_F(Numbers, FormulaOfConstantsOnlyNeverChanges)
{
    // With no parents the constants start right behind the result slot. The expected value is
    // 6.2832 + 0.5 = 6.7832, and repeated runs must not disturb the table.
    auto* c = Add(Calculation("2*pi+0,5", {}));
    for (int i = 0; i < 3; ++i) {
        Recompute();
        EXPECT_NEAR(c->value, 2 * 3.141592653589793 + 0.5, 1e-12);
    }
}

TEST_F(Numbers, CalculationCopyEvaluatesIdenticallyWithItsOwnArrays)
{
    auto* a = Add(FreeNumber(2));
    auto* b = Add(FreeNumber(5));
    auto* c = Add(Calculation("a^2+b*3,5", {a, b}));
    Recompute();
    // 2² + 5 * 3.5 = 4 + 17.5 = 21.5.
    EXPECT_DOUBLE_EQ(c->value, 21.5);
    CElementList copy(&list, 0);
    // Two steps from the head, past the copies of a and b.
    auto* cc = static_cast<CCalculation*>(NthNextElement(copy.head, 2));
    EXPECT_EQ(cc->tokens, c->tokens);
    EXPECT_NE(cc->values.data(), c->values.data());
    // The parent pointers must lead into the copied list; otherwise a change in one list would
    // alter results in the other.
    EXPECT_EQ(cc->Parent(0), copy.head);
    static_cast<CFreeNumber*>(copy.head)->value = 3;
    copy.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    // Recomputing the original after changing the copy's a to 3 shows the separation: the copy
    // gives 9 + 17.5 = 26.5 and the original stays at 21.5.
    Recompute();
    EXPECT_DOUBLE_EQ(cc->value, 26.5);
    EXPECT_DOUBLE_EQ(c->value, 21.5);
    EXPECT_EQ(*cc->formula, "a^2+b*3,5");
}

TEST_F(Numbers, CalculationRecordReadsBackExactly)
{
    auto* a = Add(FreeNumber(2));
    auto* c = Add(Calculation("a*1,25", {a}));
    Recompute();
    ASSERT_EQ(c->values.size(), 3u);  // result, A, one constant
    EXPECT_EQ(c->values[0], 2.5);
    CElementList back;
    CopyThroughFile(&list, &back);
    auto* rc = dynamic_cast<CCalculation*>(back.head->next);
    ASSERT_NE(rc, nullptr);
    // Compared exactly and before any recomputation, so result, parent value and constant come
    // from the record bit for bit.
    EXPECT_EQ(rc->values, c->values);
    EXPECT_EQ(rc->tokens, c->tokens);
    EXPECT_EQ(*rc->formula, "a*1,25");
    EXPECT_EQ(rc->value, 2.5);
    EXPECT_EQ(rc->Parent(0), back.head);
}

TEST_F(Numbers, DamagedCalculationRecordsAreRefused)
{
    struct Case {
        const char* what;
        void (*spoil)(CCalculation* c);
    };
    // For "a+b*2" the table holds the result, A, B and the constant 2, in slots 0 to 3. A negative
    // token -k reads slot k: -7 points past the four slots, and an extra -1 at the front leaves a
    // second operand on the stack. Shrinking the table to two slots cuts off B as well as the
    // constant.
    const Case cases[] = {
        {"value table without the last variable", [](CCalculation* c) { c->values.resize(2); }},
        {"no program", [](CCalculation* c) { c->tokens.clear(); }},
        {"program without its end", [](CCalculation* c) { c->tokens.back() = kTokenAdd; }},
        {"operand beyond the table", [](CCalculation* c) { c->tokens[0] = -7; }},
        {"unbalanced program", [](CCalculation* c) { c->tokens.insert(c->tokens.begin(), -1); }},
        {"constant infinite", [](CCalculation* c) { c->values[3] = kInf; }},
        {"program longer than a formula can give",
         [](CCalculation* c) { c->tokens.insert(c->tokens.end(), 120, 0); }},
        {"decimals 99", [](CCalculation* c) { c->decimals = 99; }},
    };
    auto* a = Add(FreeNumber(2));
    auto* b = Add(FreeNumber(3));
    for (const Case& c : cases) {
        // Built anew per case, so one kind of damage does not carry over to the next.
        std::unique_ptr<CCalculation> calc(Calculation("a+b*2", {a, b}));
        ASSERT_EQ(calc->values.size(), 4u);
        // The calculation is not in the list, so its parent indices are set by hand to the list
        // positions of a and b.
        calc->parentIndices[0] = 0;
        calc->parentIndices[1] = 1;
        EXPECT_TRUE(ElementWritable(calc.get())) << c.what;
        EXPECT_NE(ElementFromRecord(ElementRecord(calc.get())), nullptr) << c.what;
        c.spoil(calc.get());
        EXPECT_FALSE(ElementWritable(calc.get())) << c.what;
        EXPECT_EQ(ElementFromRecord(ElementRecord(calc.get())), nullptr) << c.what;
    }
}

}  // namespace
