// Conics in plane coordinates: the fit through five points, classification,
// line pairs, roots, line crossings, centre, axes and asymptotes.
//
// Points travel as Point3 but only x (plane X) and y (plane Y) are read; the
// third coordinate is carried along untouched.
#pragma once

#include "kernel/types.h"

// c0*Y^2 + c1*X*Y + c2*X^2 + c3*Y + c4*X + c5 = 0 (the first one belongs to Y^2).
struct ConicCoeffs {
    double c0 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    double c3 = 0.0;
    double c4 = 0.0;
    double c5 = 0.0;
};

// 0 none (fit failed), 1 ellipse, 2 hyperbola, 3 parabola, 4 line pair,
// 5 degenerate (parallel or coinciding lines).
using ConicClass = int;
inline constexpr ConicClass kConicNone = 0;
inline constexpr ConicClass kConicEllipse = 1;
inline constexpr ConicClass kConicHyperbola = 2;
inline constexpr ConicClass kConicParabola = 3;
inline constexpr ConicClass kConicLinePair = 4;
inline constexpr ConicClass kConicDegenerate = 5;

// The ten triples of five points (three indices) with the remaining pair (two
// indices). Searches stop at the first matching row; the order is fixed.
extern const int CollinearTriples[10][5];

// What the line and plane intersections read of a conic element: filled by the
// element after each computation. Plane coordinates are X = p.axisU, Y = p.axisV,
// level = p.normal (the same for every point of the plane).
struct ConicGeometry {
    int defined = 0;
    ConicClass conicClass = kConicNone;
    ConicCoeffs coeffs;
    ElementFrame frame;       // the conic's plane
    BoundVector axisU;        // from the coordinate origin: plane X
    BoundVector axisV;        // plane Y
    BoundVector normal;       // plane normal
    double level = 0.0;       // third plane coordinate of the plane's points
    Point3 points[5];         // the five defining points in space
    BoundVector line1;        // classes 4 and 5: the two lines in space
    BoundVector line2;
};

// ---- fit and classification ----

// Fits the conic through five points (plane coordinates). Returns its class;
// 0 when no normalisation gives a bounded solution (c untouched).
ConicClass ConicThroughFivePoints(const Point3 points[5], ConicCoeffs* c);

// One row of the 5 x 6 augmented system for normalisation t (1: c0 = 1,
// 2: c1 = 1, 3: c2 = 1).
void ConicSystemRow(int t, Point3 p, double row[6]);

// 1 when every abs(x[i]) <= 1e9.
int CoefficientsBounded(const double x[5]);

// Class 1..5 of c; points may be null (then the collinearity tests are skipped).
ConicClass ClassifyConic(ConicCoeffs c, const Point3* points);

// (c2, c1/2, c0, c4/2, c3/2, c5): upper triangle of the symmetric matrix.
void ConicMatrixForm(ConicCoeffs c, double s[6]);
double ConicDeterminant(const double s[6]);
double Determinant3(const double m[9]);

int HasCollinearTriple(const Point3 points[5]);
int PointsCollinearXY(Point3 a, Point3 b, Point3 c);

// Unsigned angle a-v-b in 0..pi; 0 when a or b has exactly v's x and y.
int AngleAtVertexXY(Point3 a, Point3 v, Point3 b, double* angle);

double DotXY(Point3 u, Point3 w);
double DistanceXY(Point3 a, Point3 b);
double GuardedDistance2D(double x1, double y1, double x2, double y2);

// The two lines of a line pair or degenerate conic, each a segment 2000 long
// centred on its first point. 0 when no three points are collinear.
int LinePairPoints(const Point3 points[5], Point3* a1, Point3* a2, Point3* b1, Point3* b2);

// Roots of a*t^2 + b*t + c = 0: the number written (0, 1 or 2).
int QuadraticRoots(double a, double b, double c, double* r1, double* r2);

// Crossings of the line p1 p2 with the conic (x and y of o1, o2 written). With
// two, o1 is the one farther along p1 -> p2.
int IntersectLineConicXY(Point3 p1, Point3 p2, ConicCoeffs c, Point3* o1, Point3* o2);

// Crossings of the line b*X + a*Y + d = 0 with the conic. Only the points found
// are written.
int LineConicRoots(ConicCoeffs c, double a, double b, double d, Point3* o1, Point3* o2);

int SameDirectionXY(Point3 p1, Point3 p2, Point3 o1, Point3 o2);

// ---- centre, axes, asymptotes, plane helpers ----

// 1 and the centre (x, y written); 0 when the centre equations are singular.
int ConicCentre(ConicCoeffs c, Point3* centre);

// Class 1: outA the major, outB the minor semi-axis from the centre. Class 2:
// outA from the centre to a vertex, outB along the other principal direction.
// Class 3: outA from the vertex along the axis (outB not written). 0 otherwise.
int ConicAxisPoints(ConicCoeffs c, int conicClass, Point3 centre, BoundVector* outA,
                    BoundVector* outB);

// The two asymptotes of a hyperbola from its centre: (centre, centre + (1, t))
// or (centre, centre + (0, 1)) for a vertical one. 0 when none exists.
int HyperbolaAsymptotes(ConicCoeffs c, Point3 centre, BoundVector* a1, BoundVector* a2);

// P turned about A by angle (counter-clockwise from +X towards +Y).
Point3 RotatePointXY(Point3 A, Point3 P, double angle);
// The point at distance d from a towards b.
Point3 PointTowardsXY(Point3 a, Point3 b, double d);
// The line through p parallel to a b; 0 when a and b are closer than 1e-4.
int ParallelLineXY(Point3 p, Point3 a, Point3 b, BoundVector* out);
// The mirror image of p in c.
Point3 ReflectPointXY(Point3 p, Point3 c);
