// Writes seed corpora for the fuzzers with the program's own writers:
//   fuzz_seeds <folder>  ->  <folder>/construction, macro_file, program_check
#include "fuzz/builders.h"
#include "kernel/expression.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/button.h"
#include "model/elements/calculation.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/intersection_point.h"
#include "model/elements/iteration.h"
#include "model/elements/locus.h"
#include "model/elements/measure.h"
#include "model/elements/number.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/point_surface.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "model/files/construction_file.h"
#include "model/files/macro_file.h"
#include "model/files/macro_record.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Creates the folder with its missing parents and replaces a file of that name. A folder that
// cannot be made shows up as a failed open, and a short write also gives false.
bool Save(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile f(folder + "/" + name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

const KindDefaultStyle kPointRow{0, 2, 0, 0, 0, 0, 0xFF};
const KindDefaultStyle kStraightRow{0, 1, 0, 0, 1, 0, 0xFF00};

MacroSlot SegmentMacro() { return MakeSegmentMacro("midpoint", "Midpoint of two points", true); }

// A construction of n rounds of two points, their segment, line and midpoint.
// The document's list recomputed and written as a construction file.
QByteArray RecomputedBytes(CConstructionDoc* doc)
{
    doc->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    QByteArray out;
    DocumentBytes(doc, doc->elements, &out);
    return out;
}

// Each round appends five elements, so rounds = 3 gives fifteen and 0 adds none. Parents go in
// before the elements that use them.
QByteArray Construction(int rounds, bool macro, bool animate)
{
    int result = 0;
    CConstructionDoc doc(1, "seed", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    for (int i = 0; i < rounds; ++i) {
        // The two points differ by 1 in z in every round, so they never coincide and the straights
        // through them are never degenerate. Round 0 has (0, 0, 0) and (0, 1.5, -1), with the
        // midpoint at (0, 0.75, -0.5).
        CPointElement* a = MakeFreePoint({static_cast<double>(i), 0, 0}, kPointRow,
                                         i == 0 ? std::optional<std::string>("A") : std::nullopt);
        CPointElement* b = MakeFreePoint({0, i + 1.5, -1}, kPointRow);
        doc.elements->Append(a);
        doc.elements->Append(b);
        CStraightElement* s = MakeStraight(10015, a, b, kStraightRow);
        doc.elements->Append(s);
        doc.elements->Append(MakeStraight(10020 + 5 * (i % 2), a, b, kStraightRow));
        auto* m = new CPointElement(10077, KindDefaultStyle{}, 1);
        m->parents[0] = s;
        doc.elements->Append(m);
        if (animate && i < 3)
            CElementList::AddAnimation(a, doc.elements->animations);
    }
    doc.elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    if (macro)
        AddMacro(&doc, SegmentMacro());
    QByteArray out;
    DocumentBytes(&doc, doc.elements, &out);
    return out;
}

// Circles, arcs and spheres with their images and centres.
QByteArray RoundShapes()
{
    int result = 0;
    CConstructionDoc doc(1, "seed", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElementList* l = doc.elements;
    CElement* p[4];
    for (int i = 0; i < 4; ++i) {
        // The points come out as (1, 0, 0), (0, 1, 0), (-1, 0, 0) and (-2, 0, 2). The first three
        // lie on the unit circle about the origin; the fourth lies off their plane.
        p[i] = MakeFreePoint({i == 1 ? 0.0 : 1.0 - i, i == 1 ? 1.0 : 0.0, i == 3 ? 2.0 : 0.0}, kPointRow);
        l->Append(p[i]);
    }
    // Fills the parent slots in the order listed, then appends, so the order in the braces decides
    // which slot each parent gets. In this function the constructor's last argument equals the
    // length of that list, such as 3 for the first circle and 2 for a sphere.
    const auto add = [l](CElement* e, std::initializer_list<CElement*> parents) {
        int i = 0;
        for (CElement* q : parents)
            e->parents[i++] = q;
        l->Append(e);
        return e;
    };
    CElement* v = MakeStraight(10010, p[2], p[3]);
    l->Append(v);
    CElement* circle = add(new CCircle(10030, kPointRow, 3), {p[0], p[1], p[2]});
    CElement* arc = add(new CArc(10045, kPointRow, 3), {p[0], p[1], p[3]});
    CElement* s1 = add(new CSphere(10060, kPointRow, 2), {p[0], p[3]});
    CElement* s2 = add(new CSphere(10065, kPointRow, 2), {p[1], v});
    add(new CCircle(11001, kPointRow, 2), {s1, s2});
    add(new CCircle(10853, kPointRow, 2), {circle, v});
    add(new CArc(10890, kPointRow, 2), {arc, p[3]});
    add(new CPointElement(10071, kPointRow, 1), {circle});
    add(new CPointElement(10072, kPointRow, 1), {arc});
    return RecomputedBytes(&doc);
}

// Lays a formula out in the form the program fuzzer takes: value count, angle mode, then the
// codes. A text that cannot be tokenized or converted gives an empty array, which main counts as a
// failure.
QByteArray Program(const char* text, const char* letters, int mode)
{
    TokenProgram tokens{}, program{};
    if (!TokenizeExpression(text, letters, tokens) || !InfixToRpn(tokens, program))
        return QByteArray();
    const int constants = CountConstants(text);
    // One value for each letter and constant, and one more: "A+B*2" with letters "AB" needs 2 + 1
    // + 1 = 4. The count has to stay below 40 to reach the check unchanged, because the fuzzer
    // takes it modulo 40.
    const int valueCount = static_cast<int>(std::string_view(letters).size()) + constants + 1;
    QByteArray out;
    out.append(static_cast<char>(valueCount));
    out.append(static_cast<char>(mode));
    const int n = ProgramLength(program);
    out.append(reinterpret_cast<const char*>(program.data()), n * 4);
    return out;
}

// A plane, a polygon through four points and their images in a translation.
QByteArray PlanarConstruction()
{
    int result = 0;
    CConstructionDoc doc(1, "seed", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElementList* l = doc.elements;
    CPointElement* p[4];
    const Point3 at[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        l->Append(p[i] = MakeFreePoint(at[i], kPointRow));
    // The diagonal (1, 1, 0) lies in the square's own plane, so the moved plane covers the
    // original one while the moved polygon runs from (1, 1, 0) to (2, 2, 0).
    CStraightElement* v = MakeStraight(10010, p[0], p[2], kStraightRow);
    l->Append(v);
    auto* plane = new CPlane(10050, KindDefaultStyle{}, 3);
    auto* polygon = new CPolygon(10055, KindDefaultStyle{}, 4, 1);
    for (int i = 0; i < 4; ++i)
        polygon->parents[i] = p[i];
    for (int i = 0; i < 3; ++i)
        plane->parents[i] = p[i];
    l->Append(plane);
    l->Append(polygon);
    auto* movedPlane = new CPlane(10863, KindDefaultStyle{}, 2);
    movedPlane->parents[0] = plane;
    movedPlane->parents[1] = v;
    l->Append(movedPlane);
    // The 4 is still the number of corners; the image itself is given just two parents, the
    // polygon and the vector.
    auto* movedPolygon = new CPolygon(10873, KindDefaultStyle{}, 4, 1);
    movedPolygon->parents[0] = polygon;
    movedPolygon->parents[1] = v;
    l->Append(movedPolygon);
    return RecomputedBytes(&doc);
}

// A conic through five points with its centre and image, a cylinder and a
// cone with their images.
QByteArray Shapes()
{
    int result = 0;
    CConstructionDoc doc(1, "seed", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElement* p[5];
    // All five points lie on the ellipse x^2/4 + y^2 = 1, the last one to rounding: 2/4 + 0.5 = 1.
    // No three of them are collinear, so they fix one non-degenerate conic.
    const Point3 at[5] = {{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1.4142, 0.7071, 0}};
    for (int i = 0; i < 5; ++i)
        doc.elements->Append(p[i] = MakeFreePoint(at[i], kPointRow));
    CStraightElement* v = MakeStraight(10010, p[0], p[2], kStraightRow);
    doc.elements->Append(v);
    auto add = [&](CElement* e, std::initializer_list<CElement*> parents) {
        int i = 0;
        for (CElement* q : parents)
            e->parents[i++] = q;
        doc.elements->Append(e);
        return e;
    };
    CElement* conic = add(new CConic(10040, kStraightRow, 0), {p[0], p[1], p[2], p[3], p[4]});
    add(new CPointElement(10073, kPointRow, 0), {conic});
    add(new CConic(10923, kStraightRow, 0), {conic, v});
    CElement* cylinder = add(new CCylinder(10061, KindDefaultStyle{}, 0), {p[2], v});
    add(new CCylinder(10900, KindDefaultStyle{}, 0), {cylinder, p[4]});
    CElement* cone = add(new CCone(10062, KindDefaultStyle{}, 0), {p[1], p[0], p[3]});
    add(new CCone(10911, KindDefaultStyle{}, 0), {cone, v});
    return RecomputedBytes(&doc);
}

// A regular hexagon, a cube and an icosahedron on one point and axis, with
// a point on a face and the crossing of an edge with a face.
QByteArray RegularFigures()
{
    int result = 0;
    CConstructionDoc doc(1, "seed", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElementList* l = doc.elements;
    // v0 stands one unit from the z axis, which serves as the axis of all three figures, so
    // turning it gives distinct corners; the hexagon's are 60 degrees apart on the unit circle.
    CPointElement* v0 = MakeFreePoint({1, 0, 0}, kPointRow);
    CPointElement* a = MakeFreePoint({0, 0, 0}, kPointRow);
    CPointElement* b = MakeFreePoint({0, 0, 1}, kPointRow);
    CStraightElement* axis = MakeStraight(10015, a, b, kStraightRow);
    for (CElement* e : {static_cast<CElement*>(v0), static_cast<CElement*>(a),
                        static_cast<CElement*>(b), static_cast<CElement*>(axis)})
        l->Append(e);
    // Each figure comes as a chain of elements linked through next. The chain is gathered
    // completely before the first Append, so the walk does not depend on links that appending may
    // change.
    auto appendChain = [&](CElement* owner) {
        std::vector<CElement*> chain;
        for (CElement* e = owner; e != nullptr; e = e->next)
            chain.push_back(e);
        for (CElement* e : chain)
            l->Append(e);
    };
    auto* hexagon = new CRegularPolygon(10600, KindDefaultStyle{}, kPointRow, 6, 1);
    hexagon->parents[0] = v0;
    hexagon->parents[1] = axis;
    // The polygon that belongs to the hexagon has its own parent slots, so the first corner is set
    // there as well as on the owner.
    hexagon->PolygonOf()->parents[0] = v0;
    appendChain(hexagon);
    CRegularPolyhedron* face = nullptr;
    for (int code : {10705, 10720}) {
        auto* solid = new CRegularPolyhedron(code, KindDefaultStyle{}, kPointRow, 1);
        solid->parents[0] = v0;
        solid->parents[1] = axis;
        solid->LinkFaceVertices();
        appendChain(solid);
        face = face != nullptr ? face : solid;
    }
    // Counts from the first solid over its vertex points and then its faces, so the sum lands on
    // the last face. This holds only while the list keeps that order.
    CElement* top = NthNextElement(face, face->vertexPointCount + face->faceCount);
    auto* on = new CPointOnObject(kPointRow);
    on->parents[0] = top;
    on->parameterU = 0.3;
    on->parameterV = 0.2;
    l->Append(on);
    // The seventh element after the solid is a vertex point as long as the solid has at least
    // seven of them.
    auto* edge = MakeStraight(10015, v0, NthNextElement(face, 7), kStraightRow);
    l->Append(edge);
    auto* crossing = new CIntersectionPoint(11100, kPointRow, 0);
    crossing->parents[0] = edge;
    crossing->parents[1] = top;
    l->Append(crossing);
    return RecomputedBytes(&doc);
}

// Numbers, a formula, coordinates with their numbers, a measure and buttons.
QByteArray NumbersConstruction()
{
    int result = 0;
    CConstructionDoc doc(1, "seed", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElementList* list = doc.elements;
    CPointElement* a = MakeFreePoint({1, 2, 3}, kPointRow, "A");
    CPointElement* b = MakeFreePoint({-1, 0, 2}, kPointRow);
    list->Append(a);
    list->Append(b);
    auto* n = new CFreeNumber(KindDefaultStyle{}, 0xFF, nullptr, 2);
    n->SetInitialValue(3);
    n->name = "n = ";
    list->Append(n);
    auto* c = new CCoordinates(KindDefaultStyle{}, 1, 0, nullptr, 1);
    c->parents[0] = a;
    // The coordinates bring their numbers along as a chain. The link is read and cleared before
    // each Append, so every element enters the list on its own.
    for (CElement* e = c; e != nullptr;) {
        CElement* next = e->next;
        e->next = nullptr;
        list->Append(e);
        e = next;
    }
    TokenProgram infix{}, program{};
    ValueTable table{};
    TokenizeExpression("A*2+SIN(B)", "AB", infix);
    InfixToRpn(infix, program);
    // Constants go into the table from index 2, behind the values of A and B, so the value count
    // passed below is 2 + 1 + 1 = 4, built as in Program.
    const int constants = CollectConstants("A*2+SIN(B)", 2, table);
    // The order follows the letters: A is n and B is the coordinate. With n = 3 the first term is
    // 6.
    CElement* vars[] = {n, c->Coordinate(2)};
    list->Append(new CCalculation(KindDefaultStyle{}, 2, vars, "a*2+sin(b)", ProgramLength(program),
                                  program.data(), 2 + constants + 1, table.data(), 0, nullptr, 3));
    auto* d = new CMeasure(10500, KindDefaultStyle{}, 2, 0, nullptr, 2);
    d->parents[0] = a;
    d->parents[1] = b;
    list->Append(d);
    CElement* targets[] = {b, d};
    list->Append(new CShowHideButton(KindDefaultStyle{}, 2, targets, 0, nullptr));
    CElement* pair[] = {a, b};
    list->Append(new CMotionButton(KindDefaultStyle{}, 2, pair, 0, nullptr));
    return RecomputedBytes(&doc);
}

// A point that depends on two free numbers, traced as a curve over one of them and as a surface
// over both.
QByteArray TracedConstruction()
{
    int result = 0;
    CConstructionDoc doc(1, "seed", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElementList* list = doc.elements;
    auto number = [&](double v) {
        auto* n = new CFreeNumber(KindDefaultStyle{}, 0xFF, nullptr, 2);
        n->SetInitialValue(v);
        list->Append(n);
        return n;
    };
    CFreeNumber* u = number(0.5);
    CFreeNumber* v = number(1.5);
    auto* p = new CPointElement(10002, kPointRow, 3);
    p->parents[0] = u;
    p->parents[1] = v;
    p->parents[2] = u;
    list->Append(p);
    auto* curve = new CLocus(11700, KindDefaultStyle{}, 1, 0);
    curve->parents[0] = p;
    curve->parents[1] = u;
    list->Append(curve);
    auto* surface = new CPointSurface(11815, KindDefaultStyle{}, 1, 0);
    surface->parents[0] = p;
    surface->parents[1] = u;
    surface->parents[2] = v;
    list->Append(surface);
    return RecomputedBytes(&doc);
}

// A triangle iterated on its three corner triangles, to depth 3.
QByteArray IterationConstruction()
{
    int result = 0;
    CConstructionDoc doc(1, "seed", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElement* parts[9] = {MakeFreePoint({-4, -3, 0}, kPointRow), MakeFreePoint({4, -3, 0}, kPointRow),
                          MakeFreePoint({0, 4, 0}, kPointRow)};
    // Slot 3 + i takes the midpoint of the side from corner i to the next, and slot 6 + i the side
    // itself. The modulo closes the triangle: i = 2 joins corner 2 to corner 0.
    for (int i = 0; i < 3; ++i) {
        auto* m = new CPointElement(10070, kPointRow, 2);
        m->parents[0] = parts[i];
        m->parents[1] = parts[(i + 1) % 3];
        parts[3 + i] = m;
        parts[6 + i] = MakeStraight(10015, parts[i], parts[(i + 1) % 3], kStraightRow);
    }
    for (CElement* e : parts)
        doc.elements->Append(e);
    auto* it = new CIteration(KindDefaultStyle{}, 9, nullptr);
    for (int i = 0; i < 9; ++i)
        it->parents[i] = parts[i];
    it->rows = 3;
    it->initialCount = 3;
    // Three rows of three indices into parts, each naming the images of corners 0, 1 and 2. Row
    // {0, 3, 5} keeps corner 0 and sends the others to the midpoints of its two sides, which is
    // the triangle at that corner. The table holds rows times initialCount entries, and reordering
    // parts would change what the indices mean.
    it->imageTable = {0, 3, 5, 3, 1, 4, 5, 4, 2};
    doc.elements->Append(it);
    return RecomputedBytes(&doc);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    // The argument arrives in the local encoding, so it is decoded as such to keep folder names
    // outside ASCII intact.
    const QString root = QString::fromLocal8Bit(argv[1]);
    // Failures are collected with &=, which does not short-circuit, so one seed that cannot be
    // written does not stop the rest.
    bool ok = true;
    const QString c = root + "/construction";
    ok &= Save(c, "empty.z3d", Construction(0, false, false));
    ok &= Save(c, "small.z3d", Construction(1, false, false));
    ok &= Save(c, "animated.z3d", Construction(3, false, true));
    ok &= Save(c, "macro.z3d", Construction(2, true, true));
    ok &= Save(c, "round.z3d", RoundShapes());
    ok &= Save(c, "planar.z3d", PlanarConstruction());
    ok &= Save(c, "shapes.z3d", Shapes());
    ok &= Save(c, "numbers.z3d", NumbersConstruction());
    ok &= Save(c, "regular.z3d", RegularFigures());
    ok &= Save(c, "traced.z3d", TracedConstruction());
    ok &= Save(c, "iteration.z3d", IterationConstruction());

    MacroSlot m = SegmentMacro();
    QByteArray macro;
    ok &= MacroFileBytes(m, &macro);
    FreeMacroSlot(&m);
    ok &= Save(root + "/macro_file", "midpoint.m3d", macro);

    const QString p = root + "/program_check";
    const char* formulas[][2] = {
        {"A+B*2", "AB"}, {"SIN(A)^2+COS(B)^2", "AB"}, {"-(A-PI)/3", "A"},
        {"SQR(ABS(A*B-C))+RANDOM(2)", "ABC"}, {"2^0,5+LN(3)", ""},
    };
    int i = 0;
    for (const auto& f : formulas) {
        const QByteArray bytes = Program(f[0], f[1], i % 3);
        // Here && does skip the save, so a formula that gives no program leaves no file and still
        // fails the run.
        ok &= !bytes.isEmpty() && Save(p, QString("formula%1.rpn").arg(i), bytes);
        ++i;
    }
    if (!ok)
        std::fprintf(stderr, "fuzz_seeds: a seed could not be written\n");
    return ok ? 0 : 1;
}
