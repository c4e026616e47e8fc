/*
 * Turns a construction document into the text of an ASCII DXF drawing, returned as a string or
 * saved to a path. BuildDrawing writes a fixed header and footer around the entities, and each
 * visible top-level element passes through WriteChecked to WriteElementTo, which picks the writer
 * for its kind. The text grows in one DxfWriter buffer, and an element whose numbers or geometry
 * fail is cut off again by truncating to the size before it. While the entities are written,
 * g_writer points at that buffer, so iterations can send their own elements back in through
 * WriteDxfElement. Geometry is computed in model units and multiplied by the document's unit scale
 * as it is written.
 */
#include "model/files/dxf_export.h"

#include "kernel/conics.h"
#include "kernel/measures.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/iteration.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/plane.h"
#include "model/elements/point_surface.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "model/elements/text.h"
#include "model/files/construction_file.h"
#include "model/services.h"
#include "platform/rtf.h"
#include "platform/rtf_symbol.h"
#include "platform/win1252.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Screen positions and font heights in pixels are divided by this to give model lengths, which the
// writer then scales like other coordinates.
constexpr double kPixelsPerUnit = 216.0;

// The position in the table is the colour number written to the drawing, and each row holds red,
// green and blue in that order. Rows must not be sorted or merged, even where two hold the same
// colour.
constexpr unsigned char kAci[256][3] = {
    {0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192},
    {255, 0, 0}, {255, 127, 127}, {165, 0, 0}, {165, 82, 82}, {127, 0, 0}, {127, 63, 63}, {76, 0, 0}, {76, 38, 38}, {38, 0, 0}, {38, 19, 19},
    {255, 63, 0}, {255, 159, 127}, {165, 41, 0}, {165, 103, 82}, {127, 31, 0}, {127, 79, 63}, {76, 19, 0}, {76, 47, 38}, {38, 9, 0}, {38, 23, 19},
    {255, 127, 0}, {255, 191, 127}, {165, 82, 0}, {165, 124, 82}, {127, 63, 0}, {127, 95, 63}, {76, 38, 0}, {76, 57, 38}, {38, 19, 0}, {38, 28, 19},
    {255, 191, 0}, {255, 223, 127}, {165, 124, 0}, {165, 145, 82}, {127, 95, 0}, {127, 111, 63}, {76, 57, 0}, {76, 66, 38}, {38, 28, 0}, {38, 33, 19},
    {255, 255, 0}, {255, 255, 127}, {165, 165, 0}, {165, 165, 82}, {127, 127, 0}, {127, 127, 63}, {76, 76, 0}, {76, 76, 38}, {38, 38, 0}, {38, 38, 19},
    {191, 255, 0}, {223, 255, 127}, {124, 165, 0}, {145, 165, 82}, {95, 127, 0}, {111, 127, 63}, {57, 76, 0}, {66, 76, 38}, {28, 38, 0}, {33, 38, 19},
    {127, 255, 0}, {191, 255, 127}, {82, 165, 0}, {124, 165, 82}, {63, 127, 0}, {95, 127, 63}, {38, 76, 0}, {57, 76, 38}, {19, 38, 0}, {28, 38, 19},
    {63, 255, 0}, {159, 255, 127}, {41, 165, 0}, {103, 165, 82}, {31, 127, 0}, {79, 127, 63}, {19, 76, 0}, {47, 76, 38}, {9, 38, 0}, {23, 38, 19},
    {0, 255, 0}, {127, 255, 127}, {0, 165, 0}, {82, 165, 82}, {0, 127, 0}, {63, 127, 63}, {0, 76, 0}, {38, 76, 38}, {0, 38, 0}, {19, 38, 19},
    {0, 255, 63}, {127, 255, 159}, {0, 165, 41}, {82, 165, 103}, {0, 127, 31}, {63, 127, 79}, {0, 76, 19}, {38, 76, 47}, {0, 38, 9}, {19, 38, 23},
    {0, 255, 127}, {127, 255, 191}, {0, 165, 82}, {82, 165, 124}, {0, 127, 63}, {63, 127, 95}, {0, 76, 38}, {38, 76, 57}, {0, 38, 19}, {19, 38, 28},
    {0, 255, 191}, {127, 255, 223}, {0, 165, 124}, {82, 165, 145}, {0, 127, 95}, {63, 127, 111}, {0, 76, 57}, {38, 76, 66}, {0, 38, 28}, {19, 38, 33},
    {0, 255, 255}, {127, 255, 255}, {0, 165, 165}, {82, 165, 165}, {0, 127, 127}, {63, 127, 127}, {0, 76, 76}, {38, 76, 76}, {0, 38, 38}, {19, 38, 38},
    {0, 191, 255}, {127, 223, 255}, {0, 124, 165}, {82, 145, 165}, {0, 95, 127}, {63, 111, 127}, {0, 57, 76}, {38, 66, 76}, {0, 28, 38}, {19, 33, 38},
    {0, 127, 255}, {127, 191, 255}, {0, 82, 165}, {82, 124, 165}, {0, 63, 127}, {63, 95, 127}, {0, 38, 76}, {38, 57, 76}, {0, 19, 38}, {19, 28, 38},
    {0, 63, 255}, {127, 159, 255}, {0, 41, 165}, {82, 103, 165}, {0, 31, 127}, {63, 79, 127}, {0, 19, 76}, {38, 47, 76}, {0, 9, 38}, {19, 23, 38},
    {0, 0, 255}, {127, 127, 255}, {0, 0, 165}, {82, 82, 165}, {0, 0, 127}, {63, 63, 127}, {0, 0, 76}, {38, 38, 76}, {0, 0, 38}, {19, 19, 38},
    {63, 0, 255}, {159, 127, 255}, {41, 0, 165}, {103, 82, 165}, {31, 0, 127}, {79, 63, 127}, {19, 0, 76}, {47, 38, 76}, {9, 0, 38}, {23, 19, 38},
    {127, 0, 255}, {191, 127, 255}, {82, 0, 165}, {124, 82, 165}, {63, 0, 127}, {95, 63, 127}, {38, 0, 76}, {57, 38, 76}, {19, 0, 38}, {28, 19, 38},
    {191, 0, 255}, {223, 127, 255}, {124, 0, 165}, {145, 82, 165}, {95, 0, 127}, {111, 63, 127}, {57, 0, 76}, {66, 38, 76}, {28, 0, 38}, {33, 19, 38},
    {255, 0, 255}, {255, 127, 255}, {165, 0, 165}, {165, 82, 165}, {127, 0, 127}, {127, 63, 127}, {76, 0, 76}, {76, 38, 76}, {38, 0, 38}, {38, 19, 38},
    {255, 0, 191}, {255, 127, 223}, {165, 0, 124}, {165, 82, 145}, {127, 0, 95}, {127, 63, 111}, {76, 0, 57}, {76, 38, 66}, {38, 0, 28}, {38, 19, 33},
    {255, 0, 127}, {255, 127, 191}, {165, 0, 82}, {165, 82, 124}, {127, 0, 63}, {127, 63, 95}, {76, 0, 38}, {76, 38, 57}, {38, 0, 19}, {38, 19, 28},
    {255, 0, 63}, {255, 127, 159}, {165, 0, 41}, {165, 82, 103}, {127, 0, 31}, {127, 63, 79}, {76, 0, 19}, {76, 38, 47}, {38, 0, 9}, {38, 19, 23},
    {0, 0, 0}, {51, 51, 51}, {102, 102, 102}, {153, 153, 153}, {204, 204, 204}, {255, 255, 255},
};

Point3 Plus(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 Times(Point3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
// Uses the end point of the unit vector as a free direction, so it can be scaled and added to
// another point.
Point3 UnitOf(Point3 from, Point3 to) { return UnitVector({from, to}).end; }

// Decimal digits of a real: `digits` significant digits (no leading zero) of
// the value d.ddd x 10^exponent.
struct RealDigits {
    // Plain characters without a closing NUL; only the first count of them are valid.
    char digits[24];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

// Usable at compile time, so the table below costs nothing at run time. The type holds powers up
// to 10^38.
constexpr unsigned __int128 Pow10(int k)
{
    unsigned __int128 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// Expands the index sequence into one initializer for each power, so entry k is 10^k.
template <std::size_t... I>
constexpr std::array<unsigned __int128, sizeof...(I)> Pow10Table(std::index_sequence<I...>)
{
    return {Pow10(static_cast<int>(I))...};
}

// 10^0 .. 10^22: 2^53 * 10^22 still fits in 128 bits.
constexpr auto kPow10 = Pow10Table(std::make_index_sequence<23>());
// A correctly scaled value lies from kElevenDigits up to, but not including, kTwelveDigits, which
// is exactly the range of twelve-digit integers.
constexpr std::uint64_t kTwelveDigits = 1000000000000ULL;  // 10^12
constexpr std::uint64_t kElevenDigits = 100000000000ULL;   // 10^11

// The value rounded to 12 significant digits, exactly as a correctly rounded
// print would give them (halfway cases to even). Integer arithmetic for
// 1e-11 <= |v| < 1e12; anything else goes through the library.
void TwelveDigits(double v, RealDigits* out)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    out->negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // Restores the leading 1 bit that a normal double leaves out. Subnormal numbers have no such
    // bit, which is why the fast path below requires a nonzero biased exponent.
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int q = biased - 1075;  // |v| = m * 2^q
    const int binaryExponent = biased - 1023;
    // floor(log10(2^b)); the decimal exponent is this or one more.
    int e = (binaryExponent * 78913) >> 18;
    // With q negative the shift below is at least 1, and with e from -11 to 11 the table index 11
    // - e stays within 0 to 22.
    if (biased != 0 && q < 0 && e >= -11 && e <= 11) {
        // The estimate can be one too small, and rounding can also carry into a new digit. Each
        // retry rounds again from the exact product, so no value is rounded twice. For 10.0 the
        // estimate is e = 0, which gives 10^12, one digit too many; with e = 1 the result is 10^11
        // and is accepted.
        for (int tries = 0; tries < 3 && e >= -11 && e <= 11; ++tries) {
            const int k = 11 - e;
            const unsigned __int128 n = static_cast<unsigned __int128>(m) * kPow10[static_cast<std::size_t>(k)];
            const int s = -q;
            // Shifting a 128-bit number by 128 or more is undefined in C++, so such a value would
            // be left to the library path.
            if (s >= 128)
                break;
            unsigned __int128 r = n >> s;
            // The bits shifted out are the exact remainder, so comparing them with half of the
            // divisor decides the rounding without error; a tie goes up only when r is odd.
            const unsigned __int128 rest = n - (r << s);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
            if (rest > half || (rest == half && (r & 1) != 0))
                ++r;
            if (r < kElevenDigits) {
                --e;
                continue;
            }
            if (r >= kTwelveDigits) {
                ++e;
                continue;
            }
            auto digits = static_cast<std::uint64_t>(r);
            // The remainder by ten yields the last digit first, so the array is filled from the
            // back.
            for (int i = 11; i >= 0; --i) {
                out->digits[i] = static_cast<char>('0' + digits % 10);
                digits /= 10;
            }
            out->count = 12;
            out->exponent = e;
            return;
        }
    }
    // Precision 11 in scientific form gives one digit before the point and eleven after it, the
    // same twelve as the integer path. The sign is already stored, so the absolute value is
    // printed.
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, std::abs(v), std::chars_format::scientific, 11);
    const char* c = sci;
    int n = 0;
    for (; *c != 'e'; ++c)
        if (*c != '.')
            out->digits[n++] = *c;
    out->count = n;
    int exponent = 0;
    // Here c stands on the letter e, c[1] is the exponent's sign and its digits start at c + 2.
    for (const char* d = c + 2; d < r.ptr; ++d)
        exponent = exponent * 10 + (*d - '0');
    out->exponent = c[1] == '-' ? -exponent : exponent;
}

// Writes the real of the drawing's format at `to` (room for 32 bytes) and
// returns its end.
char* FormatReal(double v, char* to)
{
    // Negative zero loses its sign here. A value that is not finite also becomes a plain zero, so
    // a caller that must notice it has to test it first, as DxfWriter::Real does.
    if (v == 0.0 || !std::isfinite(v)) {
        *to++ = '0';
        *to++ = '.';
        return to;
    }
    RealDigits d;
    TwelveDigits(v, &d);
    // Trailing zeros are dropped but one digit is kept, so the exponent form below can always read
    // digits[0].
    int last = d.count;
    while (last > 1 && d.digits[last - 1] == '0')
        --last;
    if (d.negative)
        *to++ = '-';
    const int e = d.exponent;
    // Plain notation covers 0.1 up to below 10^12, and the point is written even without decimals:
    // 0.25 gives 0.25, 1234.5 gives 1234.5 and 100 gives 100. with the point. Smaller and larger
    // values take the exponent form, so 0.05 becomes 5.e-002.
    if (e >= -1 && e <= 11) {
        if (e == -1) {
            *to++ = '0';
            *to++ = '.';
            std::memcpy(to, d.digits, static_cast<std::size_t>(last));
            return to + last;
        }
        // Copies e + 1 digits even when last is smaller, because the dropped zeros are still in
        // the array and are needed before the point.
        std::memcpy(to, d.digits, static_cast<std::size_t>(e + 1));
        to += e + 1;
        *to++ = '.';
        if (last > e + 1) {
            std::memcpy(to, d.digits + e + 1, static_cast<std::size_t>(last - e - 1));
            to += last - e - 1;
        }
        return to;
    }
    *to++ = d.digits[0];
    *to++ = '.';
    std::memcpy(to, d.digits + 1, static_cast<std::size_t>(last - 1));
    to += last - 1;
    *to++ = 'e';
    *to++ = e < 0 ? '-' : '+';
    // The exponent is padded to three digits, which is enough for any double.
    const int a = std::abs(e);
    *to++ = static_cast<char>('0' + a / 100);
    *to++ = static_cast<char>('0' + a / 10 % 10);
    *to++ = static_cast<char>('0' + a % 10);
    return to;
}

// Writes an int and returns the end.
char* FormatInt(int value, char* to)
{
    // Group codes and most values have one to three digits.
    if (value >= 0 && value < 1000) {
        if (value >= 100)
            *to++ = static_cast<char>('0' + value / 100);
        if (value >= 10)
            *to++ = static_cast<char>('0' + value / 10 % 10);
        *to++ = static_cast<char>('0' + value % 10);
        return to;
    }
    // Negative numbers and those of four or more digits come here; the longest int takes 11
    // characters, so the 12 allowed suffice.
    return std::to_chars(to, to + 12, value).ptr;
}

// The drawing being built. Each element's entities are dropped again when
// any of its numbers is not finite.
class DxfWriter {
public:
    // The scale turns model units into drawing units. The buffer starts at one mebibyte with its
    // contents unset, so only the first size_ bytes may be read.
    explicit DxfWriter(double scale) : scale_(scale), buffer_(new char[1 << 20]), capacity_(1 << 20) {}

    // Raised by a number that is not finite or by a geometry step that fails, and never lowered by
    // the writer itself. WriteChecked clears it before an element and reads it afterwards.
    bool bad_ = false;

    const char* Data() const { return buffer_.get(); }
    std::size_t Size() const { return size_; }
    // Meant for going back to a size read earlier with Size(); the capacity is kept for later
    // output.
    void Truncate(std::size_t size) { size_ = size; }

    // Room for at least n more bytes at the end.
    char* Room(std::size_t n)
    {
        // Growing at least doubles the buffer, so repeated appends do not copy it each time. The
        // pointer returned is valid until the next growth, and the size does not change until
        // Advance or Append sets it.
        if (size_ + n > capacity_) {
            const std::size_t capacity = std::max(capacity_ * 2, size_ + n);
            std::unique_ptr<char[]> grown(new char[capacity]);
            std::memcpy(grown.get(), buffer_.get(), size_);
            buffer_ = std::move(grown);
            capacity_ = capacity;
        }
        return buffer_.get() + size_;
    }
    // The end must lie in the block that the latest Room call returned, at or before the room
    // asked for.
    void Advance(const char* end) { size_ = static_cast<std::size_t>(end - buffer_.get()); }

    void Append(const char* text, std::size_t n)
    {
        std::memcpy(Room(n), text, n);
        size_ += n;
    }
    template <std::size_t N>
    void Literal(const char (&text)[N])
    {
        // The array length includes the closing NUL, which must not reach the drawing.
        Append(text, N - 1);
    }
    void Line(const char* text)
    {
        Append(text, std::strlen(text));
        Literal("\r\n");
    }
    // A DXF group is the code on one line and its value on the next. Two ints of up to 11
    // characters and two line ends take 26 bytes, so one Room call covers both.
    void Int(int code, int value)
    {
        char* to = FormatInt(code, Room(32));
        *to++ = '\r';
        *to++ = '\n';
        to = FormatInt(value, to);
        *to++ = '\r';
        *to++ = '\n';
        Advance(to);
    }
    void Real(int code, double value)
    {
        // The value is still written, as a zero, so the caller can go on without checking; the
        // flag makes WriteChecked remove the whole element later.
        if (!std::isfinite(value))
            bad_ = true;
        char* to = FormatInt(code, Room(48));
        *to++ = '\r';
        *to++ = '\n';
        to = FormatReal(value, to);
        *to++ = '\r';
        *to++ = '\n';
        Advance(to);
    }
    void Code(int code)
    {
        char* to = FormatInt(code, Room(16));
        *to++ = '\r';
        *to++ = '\n';
        Advance(to);
    }
    // Opens an entity with its type under group 0 and puts it on layer 0 under group 8.
    void Start(const char* type)
    {
        Literal("0\r\n");
        Line(type);
        Literal("8\r\n0\r\n");
    }
    // Coordinates of one point lie ten codes apart: code 10 gives 10, 20 and 30, and code 210
    // gives 210, 220 and 230.
    void Point(int code, Point3 p)
    {
        Real(code, p.x);
        Real(code + 10, p.y);
        Real(code + 20, p.z);
    }
    // NearestAciColor, remembering the last colour asked for.
    int Aci(COLORREF colour)
    {
        // The test for a negative index is needed for the first call, since the initial
        // lastColour_ of 0 is itself a valid colour.
        if (colour != lastColour_ || lastAci_ < 0) {
            lastColour_ = colour;
            lastAci_ = NearestAciColor(colour);
        }
        return lastAci_;
    }

    // ---- Entities.
    void WriteDxfLine(Point3 a, Point3 b, COLORREF colour)
    {
        Start("LINE");
        Point(10, Times(a, scale_));
        Point(11, Times(b, scale_));
        Int(62, Aci(colour));
    }
    // DXF stores the centre of a circle or arc in axes derived from its normal, not in world axes,
    // so the centre is scaled and then converted. The caller must write the same unit normal under
    // group 210, or a reader rebuilds other axes and misplaces the curve.
    void CircleHead(const char* type, Point3 centre, double radius, Point3 n)
    {
        Point3 ax, ay;
        DxfObjectAxes(n, &ax, &ay);
        const Point3 c = Times(centre, scale_);
        const BoundVector X{{}, ax}, Y{{}, ay}, Z{{}, n};
        Start(type);
        Point(10, ChangeBasis(c, X, Y, Z, 0));
        Real(40, radius * scale_);
    }
    void WriteDxfCircle(Point3 centre, double radius, Point3 n, COLORREF colour)
    {
        CircleHead("CIRCLE", centre, radius, n);
        Point(210, n);
        Int(62, Aci(colour));
    }
    // DXF draws an arc anticlockwise about its normal from the first angle to the second, so the
    // order of first and last matters together with the direction of the axis.
    void WriteDxfArc(Point3 first, Point3 last, BoundVector axis, double radius, COLORREF colour)
    {
        const Point3 c = axis.origin;
        const Point3 n = UnitVector(axis).end;
        Point3 ax, ay;
        DxfObjectAxes(n, &ax, &ay);
        // The point of the circle at angle zero, on the object x axis from which DXF measures arc
        // angles.
        const Point3 p0 = Plus(c, Times(ax, radius));
        const BoundVector turn{c, Plus(c, n)};
        // The angle at the centre does not tell on which side of p0 the point lies. So p0 is
        // turned by that angle and compared with the point; a miss means the other way round. For
        // a point at 270 degrees the angle found is 90, the turned point lands opposite, and 360 -
        // 90 gives 270.
        auto angleOf = [&](Point3 a) {
            double angle = 0.0;
            if (!AngleAtVertex(p0, c, a, &angle))
                bad_ = true;
            Point3 r;
            if (!RotatePointAboutAxis(turn, p0, angle, &r))
                bad_ = true;
            else if (Distance(a, r) > 1e-6)
                angle = kTwoPi - angle;
            return angle;
        };
        const double a = angleOf(first);
        const double b = angleOf(last);
        CircleHead("ARC", c, radius, n);
        Real(50, a * kDegreesPerRadian);
        Real(51, b * kDegreesPerRadian);
        Point(210, n);
        Int(62, Aci(colour));
    }
    // Group 66 announces the vertices that follow, so each head needs its Seqend. In the flags, 8
    // marks a polyline in space and 1 closes it, hence 9 for closed outlines and 8 for traced
    // curves.
    void PolylineHead(int flags, COLORREF colour)
    {
        Start("POLYLINE");
        Int(66, 1);
        Int(70, flags);
        Int(62, Aci(colour));
    }
    void WriteDxfVertex(int flags, Point3 p)
    {
        Start("VERTEX");
        Int(70, flags);
        Point(10, Times(p, scale_));
    }
    void Seqend()
    {
        Line("0");
        Line("SEQEND");
    }
    // The closing edge comes from the flag, so the first point must not be repeated at the end.
    void ClosedPolyline(const Point3* points, int n, COLORREF colour)
    {
        PolylineHead(9, colour);
        for (int i = 0; i < n; ++i)
            WriteDxfVertex(32, points[i]);
        Seqend();
    }
    void WriteDxfText(const std::string& text, Point3 position, double height, COLORREF colour)
    {
        Start("TEXT");
        Point(10, Times(position, scale_));
        Real(40, height * scale_);
        Code(1);
        // One line of Windows-1252 bytes: line breaks would end the value.
        char* to = Room(text.size() + 2);
        // Each character is replaced by exactly one, so the room of the text size plus a line end
        // is enough.
        for (char ch : text)
            *to++ = ch == '\r' || ch == '\n' ? ' ' : ch;
        *to++ = '\r';
        *to++ = '\n';
        Advance(to);
        Int(62, Aci(colour));
    }

    // ---- Meshes.
    void PolyfaceHead()
    {
        // No colour is written here because each face record carries its own. The vertices must
        // come before the faces that refer to them.
        Start("POLYLINE");
        Int(66, 1);
        Int(70, 64);
    }
    // The indices count from 1 over the vertices of the current polyline. The record's own
    // position is a dummy zero point, and an i4 of 0 leaves a face with three corners.
    void Face(int i1, int i2, int i3, int i4, int aci)
    {
        Literal("0\r\nVERTEX\r\n8\r\n0\r\n70\r\n128\r\n10\r\n0.\r\n20\r\n0.\r\n30\r\n0.\r\n");
        Int(71, i1);
        Int(72, i2);
        Int(73, i3);
        if (i4 > 0)
            Int(74, i4);
        Int(62, aci);
    }
    // Expects rows of n + 1 vertices already written row by row, and joins each row to the next
    // with n four-cornered faces. With closed set, the last row is joined back to the first.
    void WriteDxfGridFaces(int rows, int n, bool closed, COLORREF colour)
    {
        const int aci = Aci(colour);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < n; ++j) {
                // The number of the vertex in row i, column j. For n = 4, i = 1, j = 2 it is 8,
                // and the face is 8, 9, 14, 13, since the vertex below is five further on.
                const int d = i * (n + 1) + j + 1;
                if (i < rows - 1)
                    Face(d, d + 1, d + n + 2, d + n + 1, aci);
                else if (closed)
                    Face(d, d + 1, j + 2, j + 1, aci);
            }
    }
    // Builds 20 meridians, 18 degrees apart, around the axis through the surface point and its
    // opposite. Each has 21 points evenly spaced along the axis, not by angle.
    void WriteDxfSphere(const CSphere& s, COLORREF colour)
    {
        const Point3 c = s.centre;
        const double r = s.radius;
        Point3 p;
        if (!ReflectInPoint(s.surfacePoint, c, &p)) {
            bad_ = true;
            return;
        }
        const BoundVector axis{p, s.surfacePoint};
        const double step = Distance(p, s.surfacePoint) / 20.0;
        const BoundVector u = MoveVectorTo(PerpendicularUnitVector(axis), p);
        PolyfaceHead();
        for (int i = 0; i < 20; ++i) {
            Point3 e;
            if (!RotatePointAboutAxis(axis, u.end, i * 0.3141592653589793, &e)) {
                bad_ = true;
                return;
            }
            const Point3 dir = UnitOf(p, e);
            for (int j = 0; j <= 20; ++j) {
                const Point3 a = PointAlongVector(axis, j * step);
                // The signed distance from the centre along the axis, which gives the radius of
                // the parallel as the root of r² - k². At j = 0 it is r and the radius is 0, a
                // pole; at j = 10 it is 0 and the radius is r. The absolute value guards against a
                // tiny negative difference at the poles.
                const double k = r - j * step;
                WriteDxfVertex(192, Plus(a, Times(dir, std::sqrt(std::abs(r * r - k * k)))));
            }
        }
        WriteDxfGridFaces(20, 20, true, colour);
        Seqend();
    }
    void WriteDxfPlane(CPlane& p, COLORREF colour)
    {
        // The corners are updated before they are read, which is why the plane is taken by a
        // reference that is not const.
        p.UpdateCorners();
        ClosedPolyline(p.drawnCorners, 4, colour);
    }
    void WriteDxfPolygon(const CPolygon& p, COLORREF colour)
    {
        // Taking the smaller of the count and the stored size keeps the loop inside the vector if
        // the two disagree.
        const int n = std::min<int>(p.vertexCount, static_cast<int>(p.vertices.size()));
        ClosedPolyline(p.vertices.data(), n, colour);
    }
    void WriteDxfCylinder(const CAxialSolid& s, COLORREF colour) { AxialSolid(s, false, colour); }
    void WriteDxfCone(const CAxialSolid& s, COLORREF colour) { AxialSolid(s, true, colour); }
    // Writes the side surface as 30 generators of five points, without end caps. A cone's
    // generators all run to the apex, so their last points coincide and the faces there narrow to
    // a triangle.
    void AxialSolid(const CAxialSolid& s, bool cone, COLORREF colour)
    {
        const BoundVector axis{s.baseCentre, s.axisEnd};
        // A quarter of the generator's length: the slant height for a cone, the axis length for a
        // cylinder.
        const double h = (cone ? Distance(s.basePoint, s.axisEnd) : Distance(s.baseCentre, s.axisEnd)) / 4.0;
        PolyfaceHead();
        for (int i = 0; i < 30; ++i) {
            Point3 r;
            if (!RotatePointAboutAxis(axis, s.basePoint, i * (kTwoPi / 30.0), &r)) {
                bad_ = true;
                return;
            }
            const BoundVector g = cone ? BoundVector{r, s.axisEnd} : MoveVectorTo(axis, r);
            for (int j = 0; j <= 4; ++j)
                WriteDxfVertex(192, PointAlongVector(g, j * h));
        }
        WriteDxfGridFaces(30, 4, true, colour);
        Seqend();
    }
    // Samples the ellipse in the conic's own plane coordinates. Lines parallel to one axis are
    // moved along the other, and each gives up to two points, one on either side of the outline.
    void WriteDxfEllipse(const CConic& conic, COLORREF colour)
    {
        Point3 c;
        BoundVector outA, outB;
        if (!ConicCentre(conic.coeffs, &c) || !ConicAxisPoints(conic.coeffs, kConicEllipse, c, &outA, &outB)) {
            bad_ = true;
            return;
        }
        const double z0 = conic.planePoints[0].z;
        const Point3 a0 = outA.origin, a1 = outA.end, b1 = outB.end;
        const double a = DistanceXY(a0, a1);
        const double b = DistanceXY(outB.origin, b1);
        // The number of steps along the axis grows with the size of the ellipse, in model units,
        // and is held between 199 and 499.
        double n = (a + b) / 3.0;
        if (n < 199.0)
            n = 199.0;
        if (n > 499.0)
            n = 499.0;
        const int count = static_cast<int>((n + 1.0) * 2.0);
        std::vector<Point3> places(static_cast<std::size_t>(count));
        // A line that misses the conic leaves its two slots empty, and these marks keep such slots
        // out of the output.
        std::vector<char> filled(static_cast<std::size_t>(count), 0);
        // Together with b1 this gives a line parallel to the first axis. Points at the same
        // distance d on both lines therefore form a cutting line parallel to the second axis.
        const Point3 b1far{b1.x + a1.x - a0.x, b1.y + a1.y - a0.y, b1.z};
        auto toSpace = [&](Point3 q) {
            return ChangeBasis({q.x, q.y, z0}, conic.axisU, conic.axisV, conic.normal, 1);
        };
        for (int i = 0; i < n + 1.0; ++i) {
            const double t = i / n;
            Point3 r1, r2;
            // At the ends of the axis the cutting line only touches the ellipse and rounding could
            // lose the contact, so the known axis points are used instead.
            if (i == 0) {
                r1 = r2 = ReflectPointXY(a1, a0);
            } else if (i == n) {
                r1 = r2 = a1;
            } else {
                // Runs from -a to a as t goes from 0 to 1, since a is the half axis measured from
                // the centre a0.
                const double d = 2.0 * a * t - a;
                const Point3 p1 = PointTowardsXY(a0, a1, d);
                const Point3 p2 = PointTowardsXY(b1, b1far, d);
                const int k = IntersectLineConicXY(p1, p2, conic.coeffs, &r1, &r2);
                if (k == 0)
                    continue;
                if (k == 1)
                    r2 = r1;
            }
            // One side fills the slots from the front and the other from the back, so reading them
            // in order goes once round the outline. With n = 199 there are 400 slots, and sample
            // 10 fills 10 and 389.
            places[static_cast<std::size_t>(i)] = toSpace(r1);
            filled[static_cast<std::size_t>(i)] = 1;
            places[static_cast<std::size_t>(count - 1 - i)] = toSpace(r2);
            filled[static_cast<std::size_t>(count - 1 - i)] = 1;
        }
        PolylineHead(9, colour);
        for (int i = 0; i < count; ++i)
            if (filled[static_cast<std::size_t>(i)])
                WriteDxfVertex(32, places[static_cast<std::size_t>(i)]);
        Seqend();
    }

    // ---- Traced curves and surfaces.
    void WriteDxfCurve(const CLocus& l, COLORREF colour)
    {
        // The polyline stays open, and its colour stands in the head, not in the vertices.
        PolylineHead(8, colour);
        bool written = false;
        Point3 last;
        for (const LocusSample& s : l.samples) {
            // After an undefined sample the next defined one is written whatever its distance from
            // the last point.
            if (!s.defined) {
                written = false;
                continue;
            }
            // A jump of 19 units or more is a break in the curve, not a part of it.
            if (!written || Distance(last, s.pointA) < 19.0)
                WriteDxfVertex(32, s.pointA);
            written = true;
            // Follows the sample even when it was not written, so the next one is measured from
            // the new place and written again if it is near.
            last = s.pointA;
        }
        Seqend();
    }
    // The m by n vertices must follow row by row in exactly this number, so callers count the
    // defined samples before they write the head.
    void PolygonMeshHead(int m, int n, COLORREF colour)
    {
        Start("POLYLINE");
        Int(66, 1);
        Int(70, 16);
        Int(71, m);
        Int(72, n);
        Int(62, Aci(colour));
    }
    void WriteDxfSegmentSweep(const CLocus& l, COLORREF colour)
    {
        int m = 0;
        for (const LocusSample& s : l.samples)
            m += s.defined ? 1 : 0;
        PolygonMeshHead(m, 2, colour);
        for (const LocusSample& s : l.samples)
            if (s.defined) {
                WriteDxfVertex(64, s.pointA);
                WriteDxfVertex(64, s.pointB);
            }
        Seqend();
    }
    // Rings of every sample, or nullptr when there are fewer than the samples.
    static const Point3* Rings(const CLocus& l)
    {
        const auto n = static_cast<std::size_t>(l.sampleCount);
        // The rings lie one after another, kRingPoints to a sample, so the ring of sample i starts
        // at i * kRingPoints.
        if (l.samples.size() < n || l.rings.size() < n * kRingPoints)
            return nullptr;
        return l.rings.data();
    }
    void WriteDxfCircleSweep(const CLocus& l, COLORREF colour)
    {
        const Point3* rings = Rings(l);
        if (rings == nullptr)
            return;
        const int n = l.sampleCount;
        int pairs = 0;
        for (int i = 1; i < n; ++i)
            pairs += l.samples[i - 1].defined && l.samples[i].defined ? 1 : 0;
        // A pair of neighbouring samples writes kRingPoints - 1 steps of four vertices, which is 2
        // * (kRingPoints - 1) rows of two. The 100 rows counted for each pair agree with this when
        // kRingPoints is 51, so the two must change together.
        PolygonMeshHead(100 * pairs, 2, colour);
        for (int i = 1; i < n; ++i) {
            if (!l.samples[i - 1].defined || !l.samples[i].defined)
                continue;
            const Point3* q = rings + static_cast<std::size_t>(i - 1) * kRingPoints;
            const Point3* k = rings + static_cast<std::size_t>(i) * kRingPoints;
            for (int r = 0; r < kRingPoints - 1; ++r) {
                WriteDxfVertex(64, q[r]);
                WriteDxfVertex(64, q[r + 1]);
                WriteDxfVertex(64, k[r]);
                WriteDxfVertex(64, k[r + 1]);
            }
        }
        Seqend();
    }
    void WriteDxfArcSweep(const CLocus& l, COLORREF colour)
    {
        const Point3* rings = Rings(l);
        if (rings == nullptr)
            return;
        const int n = l.sampleCount;
        // An undefined sample's ring holds nothing computed: it repeats the
        // ring before it, or the first defined one at the start.
        int shown = -1;
        for (int i = 0; i < n && shown < 0; ++i)
            if (l.samples[i].defined)
                shown = i;
        if (shown < 0)
            return;
        PolyfaceHead();
        // Every sample writes a full ring, defined or not, because the face indices rely on rows
        // of equal length.
        for (int i = 0; i < n; ++i) {
            if (l.samples[i].defined)
                shown = i;
            const Point3* ring = rings + static_cast<std::size_t>(shown) * kRingPoints;
            for (int r = 0; r < kRingPoints; ++r)
                WriteDxfVertex(192, ring[r]);
        }
        WriteDxfGridFaces(n, kRingPoints - 1, false, colour);
        Seqend();
    }
    // A grid of rows x columns nodes; an undefined node repeats the last point.
    void GridMesh(const GridCell* cells, int rows, int columns, COLORREF colour)
    {
        PolyfaceHead();
        Point3 last;
        // Undefined nodes cannot be skipped: the faces find their corners by position in the grid,
        // and a missing vertex would shift all later ones.
        for (int k = 0; k < rows * columns; ++k) {
            if (cells[k].defined)
                last = cells[k].point;
            WriteDxfVertex(192, last);
        }
        WriteDxfGridFaces(rows, columns - 1, false, colour);
        Seqend();
    }
    void WriteDxfCurveSweep(const CLocus& l, COLORREF colour)
    {
        const int n = l.sampleCount;
        // The grid has one row for each sample and three times as many columns. The size is
        // multiplied as size_t and checked before the cells are read.
        if (n < 1 || l.cells.size() < static_cast<std::size_t>(n) * 3 * n)
            return;
        GridMesh(l.cells.data(), n, 3 * n, colour);
    }
    void WriteDxfPointSurface(const CPointSurface& s, COLORREF colour)
    {
        const int n = s.rowCount;
        // Only a square grid that is completely stored is written; otherwise the element leaves
        // nothing in the drawing.
        if (n < 1 || s.columnCount != n || s.grid.size() < static_cast<std::size_t>(n) * n)
            return;
        GridMesh(s.grid.data(), n, n, colour);
    }

    // Applied when a position, radius or text height is written. Distances compared inside the
    // writers, such as the break limit for curves, are in model units.
    double scale_;

private:
    std::unique_ptr<char[]> buffer_;  // the first size_ bytes are the drawing
    std::size_t capacity_;
    std::size_t size_ = 0;
    COLORREF lastColour_ = 0;
    int lastAci_ = -1;
};

// Does not own the writer, and is set only while WriteDxfEntities runs. It lets WriteDxfElement
// add to the drawing without being handed the writer.
DxfWriter* g_writer = nullptr;

bool Visible(const CElement* e)
{
    // Undefined and auxiliary elements are left out in any case; hidden ones are included when the
    // application is showing them.
    return e->defined && !e->auxiliary && (e->shown || ModelApp().showHiddenElements);
}


// The lines of a text element as a 100-pixel-wide editor breaks them, with
// the characters of "Symbol" runs as their own bytes.
std::vector<QString> TextLines(const CTextElement& t)
{
    std::vector<QString> lines;
    QTextDocument doc;
    if (t.rtf)
        ReadRtf(*t.rtf, &doc);
    doc.setTextWidth(100);
    // Asking for the size makes Qt finish the layout, without which the blocks might have no lines
    // yet; the size itself is not needed.
    doc.documentLayout()->documentSize();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = TextWithSymbolBytes(block);
        QTextLayout* layout = block.layout();
        if (layout == nullptr || layout->lineCount() == 0) {
            lines.push_back(text);
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The line positions come from the layout, so the text with symbol bytes must have as
            // many characters as the block for the cuts to fit.
            lines.push_back(text.mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

void WriteTextLines(DxfWriter& w, const CTextElement& t, COLORREF colour)
{
    // Twelve pixels, about 0.056 model units. Lines follow at 1.4 times this height, about 0.078
    // units.
    const double h = 12.0 / kPixelsPerUnit;
    int i = 0;
    for (QString line : TextLines(t)) {
        line.truncate(255);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        // Screen y grows downwards and drawing y upwards, hence the minus signs. With top at 216
        // pixels the first line lies at y = -1 and the second at about -1.078, before scaling.
        // Empty lines count too, so the spacing is kept.
        w.WriteDxfText(QStringToWin1252(line),
                     {t.left / kPixelsPerUnit, -(t.top / kPixelsPerUnit) - i * h * 1.4, 0.0}, h, colour);
        ++i;
    }
}

void WriteScreenText(DxfWriter& w, const CScreenObject& s, const std::string& text, COLORREF colour)
{
    // The sign of the font height is dropped, since a text height in the drawing must be positive.
    w.WriteDxfText(text, {s.x / kPixelsPerUnit, -(s.y / kPixelsPerUnit), 0.0},
                 std::abs(static_cast<double>(s.font.height)) / kPixelsPerUnit, colour);
}

// The elements of every pass, through WriteDxfElement, whether or not the
// iteration is selected.
void WriteIteration(CElement* e, COLORREF colour)
{
    if (auto* it = dynamic_cast<CIteration*>(e))
        it->WriteDxf(colour);
}

// Declared early because the polyhedron writer and the dispatcher call each other.
void WriteElementTo(DxfWriter& w, CElement* e, COLORREF colour);

// The shown faces of a regular polyhedron, each in its own colour.
void WriteDxfPolyhedron(DxfWriter& w, CElement* e)
{
    // The parts of a polyhedron follow it directly in the list. The count stops the walk before it
    // reaches the next independent element, and parts other than polygons are passed over.
    CElement* s = e->next;
    for (int i = RegularSubElementCount(e); i > 0 && s != nullptr; --i, s = s->next)
        if (s->kind == kKindPolygon && Visible(s))
            WriteElementTo(w, s, s->style.colour);
}

void WriteElementTo(DxfWriter& w, CElement* e, COLORREF colour)
{
    // The colour comes from the caller rather than from the element, so that an iteration can
    // choose it for its passes. Kinds or shapes without a case here produce no entity.
    switch (e->kind) {
    case kKindVector:
    case kKindSegment: {
        auto* s = static_cast<CStraightElement*>(e);
        w.WriteDxfLine(s->point1, s->point2, colour);
        break;
    }
    case kKindLine:
    case kKindRay:
        // Of the lines and rays, only those with these two codes are written, as the segment
        // between their two points.
        if (e->code == 10020 || e->code == 10025) {
            auto* s = static_cast<CStraightElement*>(e);
            w.WriteDxfLine(s->point1, s->point2, colour);
        }
        break;
    case kKindCircle: {
        auto* c = static_cast<CCircle*>(e);
        w.WriteDxfCircle(c->centre, c->radius, UnitVector(c->axis).end, colour);
        break;
    }
    case kKindArc: {
        auto* a = static_cast<CArc*>(e);
        // A true arc becomes an ARC and a degenerate one of segment shape a LINE; other shapes are
        // left out.
        if (a->arcShape == kArcTrue)
            w.WriteDxfArc(a->firstPoint, a->lastPoint, a->axis, a->radius, colour);
        else if (a->arcShape == kArcSegment)
            w.WriteDxfLine(a->firstPoint, a->lastPoint, colour);
        break;
    }
    case kKindConic: {
        auto* c = static_cast<CConic*>(e);
        // Conics of the other classes are not written.
        if (c->conicClass == kConicEllipse)
            w.WriteDxfEllipse(*c, colour);
        break;
    }
    case kKindPlane:
        w.WriteDxfPlane(*static_cast<CPlane*>(e), colour);
        break;
    case kKindPolygon:
        w.WriteDxfPolygon(*static_cast<CPolygon*>(e), colour);
        break;
    case kKindRegularPolygon: {
        // The polygon is an element of its own with its own visibility, so it is tested separately
        // and then written in the colour given for the whole.
        CPolygon* p = static_cast<CRegularPolygon*>(e)->PolygonOf();
        if (p != nullptr && Visible(p))
            WriteElementTo(w, p, colour);
        break;
    }
    case kKindRegularPolyhedron:
        WriteDxfPolyhedron(w, e);
        break;
    case kKindSphere:
        w.WriteDxfSphere(*static_cast<CSphere*>(e), colour);
        break;
    case kKindCylinder:
    case kKindCone:
        if (auto* s = dynamic_cast<CAxialSolid*>(e)) {
            if (e->kind == kKindCone)
                w.WriteDxfCone(*s, colour);
            else
                w.WriteDxfCylinder(*s, colour);
        }
        break;
    case kKindNumber:
        if (auto* n = dynamic_cast<CNumber*>(e)) {
            std::string text;
            n->FormatText(&text);
            WriteScreenText(w, *n, text, colour);
        }
        break;
    case kKindCoordinates:
        if (auto* c = dynamic_cast<CCoordinates*>(e)) {
            std::string name, values;
            c->FormatText(&name, &values);
            WriteScreenText(w, *c, name + values, colour);
        }
        break;
    case kKindText:
        if (auto* t = dynamic_cast<CTextElement*>(e))
            WriteTextLines(w, *t, colour);
        break;
    case kKindCurve:
    case kKindSurface:
        if (auto* l = dynamic_cast<CLocus*>(e)) {
            switch (e->code) {
            case 11700:
                // A traced curve is written only when its first parent is a point.
                if (e->Parent(0) != nullptr && e->Parent(0)->kind == kKindPoint)
                    w.WriteDxfCurve(*l, colour);
                break;
            case 11800: w.WriteDxfCircleSweep(*l, colour); break;
            case 11802: w.WriteDxfArcSweep(*l, colour); break;
            case 11805: w.WriteDxfSegmentSweep(*l, colour); break;
            case 11807: w.WriteDxfCurveSweep(*l, colour); break;
            default: break;
            }
        } else if (auto* p = dynamic_cast<CPointSurface*>(e)) {
            w.WriteDxfPointSurface(*p, colour);
        }
        break;
    case kKindIteration:
        WriteIteration(e, colour);
        break;
    default:  // points, buttons
        break;
    }
}

// One element's entities, or none when any of its numbers is not finite.
void WriteChecked(DxfWriter& w, CElement* e, COLORREF colour)
{
    // Calls can nest through an iteration. The inner call cuts back only its own output and clears
    // the flag, so one bad element in a pass does not remove the rest of the iteration.
    const std::size_t before = w.Size();
    w.bad_ = false;
    WriteElementTo(w, e, colour);
    if (w.bad_)
        w.Truncate(before);
    w.bad_ = false;
}

}  // namespace

int NearestAciColor(COLORREF c)
{
    // A COLORREF keeps red in the lowest byte, then green, then blue.
    const int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
              b = static_cast<int>((c >> 16) & 0xFF);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = kAci[i][0] - r, dg = kAci[i][1] - g, db = kAci[i][2] - b;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equal distances: pure red gives 1,
        // not 10, and white gives 7, not 255.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void DxfObjectAxes(Point3 n, Point3* ax, Point3* ay)
{
    const BoundVector nv{{}, n};
    // This is DXF's own rule for deriving axes from a normal, and readers repeat it, so the limit
    // of 1/64 must stay exact. It assumes a unit normal. For n = (0, 0, 1) the reference is y,
    // which gives ax = (1, 0, 0) and ay = (0, 1, 0).
    const BoundVector ref = std::abs(n.x) >= 0.015625 || std::abs(n.y) >= 0.015625
                                ? BoundVector{{}, {0, 0, 1}}
                                : BoundVector{{}, {0, 1, 0}};
    const BoundVector x = UnitCrossProduct(ref, nv);
    *ax = UnitVector(x).end;
    *ay = UnitVector(UnitCrossProduct(nv, x)).end;
}

std::string DxfReal(double v)
{
    char text[32];
    // FormatReal adds no NUL, so the string is built from the start and the returned end.
    return std::string(text, FormatReal(v, text));
}

int DxfExportInProgress() { return g_writer != nullptr ? 1 : 0; }

void WriteDxfElement(CElement* element, COLORREF colour)
{
    // Does nothing outside an export. Visibility is not tested here, so the caller decides which
    // elements to pass.
    if (g_writer != nullptr && element != nullptr)
        WriteChecked(*g_writer, element, colour);
}

namespace {

// Every shown top-level element of the document, in list order.
void WriteDxfEntities(CConstructionDoc* document, DxfWriter& w)
{
    // The previous pointer is put back at the end, so an export started inside another would not
    // end the outer one.
    DxfWriter* outer = g_writer;
    g_writer = &w;
    // A document without a list still gives a valid drawing with an empty entity section. Parts of
    // compound elements are reached through their owner, not by this walk.
    if (CElementList* list = document->elements)
        for (CElement* e = list->head; e != nullptr; e = list->NextTopLevel(e, 0, 0))
            if (Visible(e))
                WriteChecked(w, e, e->style.colour);
    g_writer = outer;
}

void BuildDrawing(CConstructionDoc* document, DxfWriter& w)
{
    // The AC1009 format accepts entities without handles or subclass markers, which is how Start
    // writes them; a later format name here would require both.
    w.Literal("0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n0\r\nENDSEC\r\n"
              "0\r\nSECTION\r\n2\r\nENTITIES\r\n");
    WriteDxfEntities(document, w);
    w.Literal("0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

}  // namespace

std::string DxfDrawing(CConstructionDoc* document)
{
    DxfWriter w(document->unitScale);
    BuildDrawing(document, w);
    // The size is passed because the buffer has no closing NUL, and the copy is needed because the
    // buffer ends with the writer.
    return std::string(w.Data(), w.Size());
}

int ExportDxf(CConstructionDoc* document, const std::string& path)
{
    DxfWriter w(document->unitScale);
    BuildDrawing(document, w);
    // The byte array only refers to the writer's buffer, so the writer must live until the save
    // returns. The result is 0 when saved and 1 when not, the reverse of the saver's bool.
    return SaveFileAtomically(path, QByteArray::fromRawData(w.Data(), static_cast<qsizetype>(w.Size()))) ? 0 : 1;
}
