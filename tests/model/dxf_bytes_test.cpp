// DXF export byte for byte: a mixed construction against a stored drawing,
// and the real-number format against a reference built from the rule itself.
#include "model/files/dxf_export.h"

#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/locus.h"
#include "model/elements/plane.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"

#include "kernel/vectors.h"
#include "model_fakes.h"

#include <QDir>
#include <QFile>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace fakes;

// The real-number rule done the slow way: the exponent of the value rounded
// to 12 significant digits picks the form, then the form is printed with
// exactly as many digits.
std::string ReferenceReal(double v)
{
    // Zero of either sign, infinities and NaN all share one spelling.
    if (v == 0.0 || !std::isfinite(v))
        return "0.";
    char sci[64];
    // Eleven decimals in scientific form make 12 significant digits. The exponent is read after
    // this rounding: 0.0999999999999995 becomes 1.00000000000e-01 and so takes the fixed form as
    // "0.1", though its unrounded exponent is -2.
    const auto rs = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 11);
    const std::string s(sci, rs.ptr);
    const std::size_t e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    std::string out;
    if (exponent >= -1 && exponent <= 11) {
        char fixed[128];
        // 11 - exponent decimals again give 12 digits in all: 1234.5 has exponent 3 and is printed
        // as 1234.50000000, then cut to "1234.5". At exponent 11 there are no decimals and no
        // point, so one is added before the zeros are cut; otherwise 100000000000 would shrink to
        // "1".
        const auto rf = std::to_chars(fixed, fixed + sizeof fixed, v, std::chars_format::fixed, 11 - exponent);
        out.assign(fixed, rf.ptr);
        if (out.find('.') == std::string::npos)
            out += '.';
        while (out.back() == '0')
            out.pop_back();
    } else {
        // The mantissa always contains a point here, so cutting zeros stops there at the latest.
        // 1e-7 gives "1." and, with a signed exponent of at least three digits, "1.e-007".
        out = s.substr(0, e);
        while (out.back() == '0')
            out.pop_back();
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += tail;
    }
    return out == "-0." ? "0." : out;
}

TEST(DxfRealFormat, MatchesTheRuleForValuesOfEveryKind)
{
    // A fixed seed makes every run test the same values.
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-320, 320);
    std::uniform_int_distribution<long long> digits(0, 999999999999LL);
    int mismatches = 0;
    auto check = [&](double v) {
        // After 20 mismatches the comparison stops, which keeps a broken format from flooding the
        // log; the final check fails just the same.
        if (mismatches < 20 && DxfReal(v) != ReferenceReal(v)) {
            ++mismatches;
            ADD_FAILURE() << std::hexfloat << v << ": " << DxfReal(v) << " != " << ReferenceReal(v);
        }
    };
    // Any bit pattern.
    for (int i = 0; i < 100000; ++i) {
        double v;
        // Raw 64-bit patterns reach NaN, infinities and subnormal numbers, which the scaled values
        // further down hardly cover.
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        check(v);
    }
    // Values of a drawing: moderate sizes with many digits.
    for (int i = 0; i < 100000; ++i)
        check(unit(random) * std::pow(10.0, power(random) % 14));
    // Near the halfway points of the twelfth digit and the powers of ten,
    // where a rounding that goes astray shows.
    for (int i = 0; i < 100000; ++i) {
        // The remainder keeps its sign, so p runs from -15 to 15 and covers both sides of the
        // limits between the two forms.
        const int p = power(random) % 16;
        // A number of up to 12 digits plus one half is scaled by a power of ten. With p = 11 and
        // the digits 123456789012 it is exactly 123456789012.5, a tie; the neighbours just below
        // and above must go to different sides.
        const double base = (static_cast<double>(digits(random)) + 0.5) * std::pow(10.0, p - 11);
        check(base);
        check(std::nextafter(base, 0.0));
        check(std::nextafter(base, 1e308));
        check(-base);
    }
    for (int p = -320; p <= 308; ++p) {
        const double t = std::pow(10.0, p);
        // Around each power of ten the factors decide whether rounding carries over:
        // 0.999999999999 fits in 12 digits, 0.9999999999995 lies about halfway to the power
        // itself, and 0.99999999999949 stays just below that.
        for (double v : {t, std::nextafter(t, 0.0), std::nextafter(t, 1e308), t * 0.999999999999, t * 0.9999999999995,
                         t * 0.99999999999949, t * 1.0000000000005})
            check(v);
    }
    for (double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::denorm_min(), 5e-324, 0.5, 0.25, 0.125, 1.5, 2.5,
                     0.1 + 0.2, 1e11 - 0.5, 1e11 + 0.5, 999999999999.5, 99999999999.5, 0.0999999999999995})
        check(v), check(-v);
    EXPECT_EQ(mismatches, 0);
}

// Only a construction is needed here; the elements are put straight into its list, with no view,
// no services and no history steps.
class DxfBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApp();
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    }
    std::unique_ptr<CConstructionDoc> doc;
};

// One element of nearly every kind, with values that take every number form.
void BuildMixed(CConstructionDoc* doc)
{
    // Marks the element as defined by hand, because apart from the conic nothing is computed: the
    // geometry is written directly into the fields, after the element has joined the list.
    auto add = [&](CElement* e) {
        e->defined = 1;
        doc->elements->Append(e);
        return e;
    };
    auto straight = [&](int code, Point3 a, Point3 b, COLORREF colour) {
        auto* s = static_cast<CStraightElement*>(add(new CStraightElement(code, Row(1, colour), 0)));
        s->point1 = a;
        s->point2 = b;
    };
    straight(10015, {0, 0, 0}, {1, 2, 3}, 0x0000FF);
    // The sizes run from 1e-300 to 3e13, so both the fixed and the exponent form occur, with
    // either sign.
    straight(10015, {1e-7, -3.0e13, 123456789012.5}, {0.05, 2.0 / 3, -1e-300}, 0x0A0AC8);
    straight(10020, {-0.0, 1.0 / 3, 7}, {99999999999.99999, 0.0123456789012345, -2.5}, 0x808080);
    straight(10025, {0.1, 0.2, 0.3}, {0.1 + 0.2, 1e12, 1e-12}, 0x00FF00);

    auto* c = static_cast<CCircle*>(add(new CCircle(10030, Row(1, 0xFF00FF), 0)));
    c->centre = {1.5, -2.25, 3.125};
    c->radius = std::sqrt(2.0);
    c->axis = {{1.5, -2.25, 3.125}, {2.1, -1.9, 4.0}};
    auto* a = static_cast<CArc*>(add(new CArc(10045, Row(1, 0x33CC99), 0)));
    // A true arc is described by axis, radius, first and last point. Both points lie at distance 1
    // from the axis start (0,0,1), matching the radius. The arc with kArcSegment below is given
    // its two end points only.
    a->arcShape = kArcTrue;
    a->axis = {{0, 0, 1}, {0.01, 0.005, 2}};
    a->radius = 1;
    a->firstPoint = {0, 1, 1};
    a->lastPoint = {1, 0, 1};
    auto* flat = static_cast<CArc*>(add(new CArc(10045, Row(), 0)));
    flat->arcShape = kArcSegment;
    flat->firstPoint = {0, 0, 0};
    flat->lastPoint = {4.75, -0.001, 1e-5};

    auto* p = static_cast<CPlane*>(add(new CPlane(10050, Row(1, 0x404040), 0)));
    // A point followed by two perpendicular directions of length 1, as 0.6 and 0.8 give 0.36 +
    // 0.64 = 1.
    p->frame = {{0.5, 0.5, 0.5}, {0.6, 0.8, 0}, {0, 0, 1}};
    auto* g = static_cast<CPolygon*>(add(new CPolygon(10055, Row(1, 0x00FFFF), 5, 0)));
    g->vertexCount = 5;
    g->vertices = {{0, 0, 0}, {1, 0, 0}, {1.3, 0.9, 0.2}, {0.5, 1.6, 0.1}, {-0.3, 0.9, 0}};

    auto* s = static_cast<CSphere*>(add(new CSphere(10060, Row(1, 0x8080FF), 0)));
    s->centre = {0.3, -0.2, 0.1};
    s->surfacePoint = {1.1, 0.4, 1.3};
    // The radius is derived so that it agrees with the surface point: the offset (0.8, 0.6, 1.2)
    // gives the root of 2.44, about 1.56.
    s->radius = Distance(s->centre, s->surfacePoint);
    auto* y = static_cast<CCylinder*>(add(new CCylinder(10061, Row(1, 0x20A0F0), 0)));
    y->baseCentre = {0, 0, 0};
    y->axisEnd = {0.2, 0.3, 5};
    y->basePoint = {1, 0, -0.012};
    auto* k = static_cast<CCone*>(add(new CCone(10062, Row(1, 0xF0A020), 0)));
    k->baseCentre = {-1, -1, 0};
    k->axisEnd = {-1, -1, 4};
    k->basePoint = {2, -1, 0};

    // An ellipse in a tilted plane through five points.
    auto* e = new CConic(10040, Row(1, 0xC08000), 0);
    // All five satisfy z = 0.25x + 0.1y, for example 0.3 + 0.1 = 0.4 for the last one. Points out
    // of one plane would not determine a conic.
    const Point3 on[5] = {{-2, 0, -0.5}, {2, 0, 0.5}, {0, 1.3, 0.13}, {0, -1.3, -0.13}, {1.2, 1.0, 0.4}};
    for (int i = 0; i < 5; ++i) {
        // The points enter the list before the conic, which keeps parents ahead of their child,
        // and they are hidden.
        CElement* q = add(FreePoint(on[i].x, on[i].y, on[i].z));
        q->shown = 0;
        e->parents[i] = q;
    }
    add(e);
    // Unlike the other elements, the conic gets its shape and class from its parents, so it has to
    // be computed once they are all in place.
    e->Compute(doc->elements, 1, 1.0);

    CFont font;
    font.height = -17;
    auto* n = static_cast<CFreeNumber*>(add(new CFreeNumber(Row(), 0, &font, 3)));
    n->value = -1234.56789;
    // The value is set directly and not calculated, so it must be marked valid by hand.
    n->valueValid = 1;
    n->x = 301;
    n->y = 77;
    n->font.height = -17;

    auto* traced = add(FreePoint(0, 0, 0));
    traced->shown = 0;
    auto* l = static_cast<CLocus*>(add(new CLocus(11700, Row(1, 0x0000FF), 1, 0)));
    l->parents[0] = traced;
    l->parents[1] = traced;
    for (int i = 0; i < l->sampleCount; ++i) {
        // Samples 3, 10, 17 and so on are undefined, which breaks the curve into runs: first 0 to
        // 2, then 4 to 9.
        l->samples[i].defined = i % 7 != 3;
        l->samples[i].pointA = {std::cos(i * 0.1), std::sin(i * 0.1), i / 9.0};
    }
    auto* w = static_cast<CLocus*>(add(new CLocus(11805, Row(1, 0x00C000), 1, 0)));
    w->parents[0] = traced;
    w->parents[1] = traced;
    for (int i = 0; i < w->sampleCount; ++i) {
        // With only sample 1 undefined, sample 0 stands alone before the gap. The z of pointB
        // falls from 1 towards zero, which brings in ever smaller numbers.
        w->samples[i].defined = i != 1;
        w->samples[i].pointA = {i * 0.37, 0, 0};
        w->samples[i].pointB = {i * 0.37, 1, std::exp(-i)};
    }
}

TEST_F(DxfBytes, MixedConstructionIsWrittenExactlyAsStored)
{
    BuildMixed(doc.get());
    // Makes sure that the five points really gave an ellipse, so the stored drawing covers that
    // case and not another class of conic.
    bool ellipse = false;
    for (CElement* e = doc->elements->head; e != nullptr; e = e->next)
        ellipse = ellipse || (e->kind == kKindConic && static_cast<CConic*>(e)->conicClass == kConicEllipse);
    EXPECT_TRUE(ellipse);
    // A scale other than 1 makes a missing or doubled unit conversion show up in the bytes.
    doc->unitScale = 1.25;
    const std::string drawing = DxfDrawing(doc.get());
    QFile golden(QStringLiteral(ZEFT_SOURCE_DIR "/tests/model/golden/dxf_mixed.dxf"));
    // Opened without text mode, so the line ends are compared exactly as stored.
    const bool opened = golden.open(QIODevice::ReadOnly);
    const std::string expected = opened ? golden.readAll().toStdString() : std::string();
    // This comes before the assertions, which would leave the test early. If the stored file
    // cannot be opened, expected is empty and the new drawing is still written out.
    if (drawing != expected) {
        // Left where a developer can compare it with the stored drawing.
        QFile actual(QDir::temp().filePath(QStringLiteral("dxf_mixed.actual.dxf")));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(drawing.data(), static_cast<qint64>(drawing.size()));
    }
    ASSERT_TRUE(opened);
    ASSERT_EQ(drawing.size(), expected.size());
    // The strings are compared inside EXPECT_TRUE, so a difference does not print both whole
    // drawings.
    EXPECT_TRUE(drawing == expected);
    // Every kind of the construction is there.
    for (const char* entity : {"LINE", "CIRCLE", "ARC", "POLYLINE", "TEXT"})
        EXPECT_NE(drawing.find(std::string("\r\n") + entity + "\r\n"), std::string::npos) << entity;
}

}  // namespace
