// Value types in which geometry passes between the kernel and the elements.
#pragma once

#include <cstdint>

struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A line, ray, segment, vector, axis or normal; its direction is end - origin.
struct BoundVector {
    Point3 origin;
    Point3 end;
};

// Three points of a plane; normal direction (p1 - p0) x (p2 - p0).
struct ElementFrame {
    Point3 p0;
    Point3 p1;
    Point3 p2;
};

// The plane A x + B y + C z + D = 0.
struct PlaneCoeffs {
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
    double D = 0.0;
};

// 0x00BBGGRR
using COLORREF = std::uint32_t;

// Absolute tolerances of the kernel.
inline constexpr double kSnapTolerance = 1e-8;      // distances below are 0; loose parallel test
inline constexpr double kPointTolerance = 1e-6;     // points differ; perpendicular; on a plane
inline constexpr double kStrictParallel = 1e-12;    // strict parallel test; singular pivot
inline constexpr double kDegenerateDirection = 1e-20;
