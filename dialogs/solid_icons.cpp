/*
 * Draws a regular solid as a shaded picture from its vertices alone. Vertices supplies the
 * coordinates, Faces finds the face planes by trying vertex triples, and SolidIcon turns, shades
 * and paints the faces that point to the viewer. All of this relies on the solids being convex and
 * centred on the origin: the sign of a dot product then tells outside from inside, and visible
 * faces never overlap, so they need no depth sorting.
 */
#include "dialogs/solid_icons.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// The vector must not be zero, since its length is the divisor.
Vec Unit(const Vec& a)
{
    const double n = std::sqrt(Dot(a, a));
    return {a[0] / n, a[1] / n, a[2] / n};
}

std::vector<Vec> Vertices(int code)
{
    // The golden ratio, from which the dodecahedron and icosahedron coordinates are built.
    const double p = (1 + std::sqrt(5.0)) / 2;
    std::vector<Vec> v;
    // Adds the point with every combination of signs, dropping repeats. For (1, 0, 0) the eight
    // combinations leave two points, because -0.0 compares equal to 0.0.
    auto signs = [&v](double x, double y, double z) {
        for (double sx : {1.0, -1.0})
            for (double sy : {1.0, -1.0})
                for (double sz : {1.0, -1.0}) {
                    const Vec point{x * sx, y * sy, z * sz};
                    if (std::find(v.begin(), v.end(), point) == v.end())
                        v.push_back(point);
                }
    };
    switch (code) {
    case 10700: v = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}; break;
    case 10705: signs(1, 1, 1); break;
    case 10710: signs(1, 0, 0); signs(0, 1, 0); signs(0, 0, 1); break;
    // The 8 cube corners plus three groups of 4 make 20 vertices.
    case 10715: signs(1, 1, 1); signs(0, 1 / p, p); signs(1 / p, p, 0); signs(p, 0, 1 / p); break;
    case 10720: signs(0, 1, p); signs(1, p, 0); signs(p, 0, 1); break;
    default: break;
    }
    return v;
}

// The faces of a convex solid: the planes through three vertices that leave
// every vertex on one side, each with its vertices in order around it.
std::vector<std::vector<Vec>> Faces(const std::vector<Vec>& v)
{
    std::vector<std::vector<Vec>> faces;
    std::vector<Vec> normals;
    const double eps = 1e-9;
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            for (std::size_t k = j + 1; k < v.size(); ++k) {
                Vec n = Cross(Sub(v[j], v[i]), Sub(v[k], v[i]));
                // Three vertices on one line span no plane, and their zero normal could not be
                // scaled to unit length.
                if (Dot(n, n) < eps)
                    continue;
                n = Unit(n);
                // The origin lies inside the solid, so a normal with a positive product points
                // outward and d is the plane's distance from the centre.
                if (Dot(n, v[i]) < 0)
                    n = {-n[0], -n[1], -n[2]};
                const double d = Dot(n, v[i]);
                bool outer = true;
                std::vector<Vec> on;
                for (const Vec& q : v) {
                    // The signed distance of q from the plane. One vertex clearly outside shows
                    // that the plane cuts through the solid; those within the tolerance belong to
                    // the face, so any triple of a pentagon collects all five corners.
                    const double s = Dot(n, q) - d;
                    if (s > 1e-7)
                        outer = false;
                    else if (s > -1e-7)
                        on.push_back(q);
                }
                if (!outer)
                    continue;
                // Several triples give the same face, four of them for a cube's square. Comparing
                // normals is enough, because a convex solid has only one outer plane for each
                // outward direction.
                const bool known = std::any_of(normals.begin(), normals.end(),
                                               [&n](const Vec& m) { return Dot(m, n) > 1 - 1e-7; });
                if (known)
                    continue;
                normals.push_back(n);
                Vec c{0, 0, 0};
                for (const Vec& q : on)
                    for (int a = 0; a < 3; ++a)
                        c[std::size_t(a)] += q[std::size_t(a)] / double(on.size());
                // u and w are perpendicular axes in the face plane, and the corners are sorted by
                // their angle around the centre c. In the order found, the polygon could cross
                // itself.
                const Vec u = Unit(Sub(on[0], c));
                const Vec w = Cross(n, u);
                std::sort(on.begin(), on.end(), [&](const Vec& a, const Vec& b) {
                    return std::atan2(Dot(Sub(a, c), w), Dot(Sub(a, c), u)) <
                           std::atan2(Dot(Sub(b, c), w), Dot(Sub(b, c), u));
                });
                faces.push_back(on);
            }
    return faces;
}

}  // namespace

QPixmap SolidIcon(int code, int size)
{
    const std::vector<Vec> v = Vertices(code);
    if (v.empty())
        return {};
    // A view from above and to the side; a light from the upper left.
    const double a = 0.45, b = 1.1;
    // Turns by a about the z axis, then by b about the x axis. The resulting z points towards the
    // viewer, and x and y are the picture plane.
    auto view = [&](const Vec& p) {
        const double x = p[0] * std::cos(a) - p[1] * std::sin(a);
        const double y = p[0] * std::sin(a) + p[1] * std::cos(a);
        return Vec{x, y * std::cos(b) - p[2] * std::sin(b), y * std::sin(b) + p[2] * std::cos(b)};
    };
    double radius = 0;
    for (const Vec& p : v)
        radius = std::max(radius, std::sqrt(Dot(p, p)));
    const Vec light = Unit({-0.5, 0.6, 0.8});
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Turning keeps lengths, so the farthest vertex bounds the picture from any side. At size 32
    // it lies at most 14.5 pixels from the middle, which leaves room for the outline.
    const double scale = (size / 2.0 - 1.5) / radius;
    for (const std::vector<Vec>& face : Faces(v)) {
        std::vector<Vec> seen;
        for (const Vec& p : face)
            seen.push_back(view(p));
        Vec n = Unit(Cross(Sub(seen[1], seen[0]), Sub(seen[2], seen[0])));
        Vec c{0, 0, 0};
        for (const Vec& q : seen)
            for (int k = 0; k < 3; ++k)
                c[std::size_t(k)] += q[std::size_t(k)];
        // The corner order does not fix the normal's direction, so it is turned outward here. c
        // stays an undivided sum because only the sign of the product matters.
        if (Dot(n, c) < 0)
            n = {-n[0], -n[1], -n[2]};
        if (n[2] <= 0)
            continue;  // faces away from the viewer
        // Brightness runs from 0.35 for faces turned away from the light to 1 for one facing it
        // squarely, so the red part lies between 89 and 255.
        const double shade = 0.35 + 0.65 * std::max(0.0, Dot(n, light));
        QPolygonF polygon;
        // Pixel rows count downward, hence the minus for y.
        for (const Vec& q : seen)
            polygon << QPointF(size / 2.0 + q[0] * scale, size / 2.0 - q[1] * scale);
        painter.setBrush(QColor(int(255 * shade), int(40 * shade), int(40 * shade)));
        painter.setPen(QPen(QColor(90, 0, 0), 0.8));
        painter.drawPolygon(polygon);
    }
    return pixmap;
}
