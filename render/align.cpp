#include "render/align.h"

#include <GL/gl.h>

#include <cmath>

void AlignmentMatrix(Point3 d, double m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(len > 0.0) || !std::isfinite(len))
        return;
    const double x = d.x / len;
    const double y = d.y / len;
    const double c = d.z / len;
    const double s2 = x * x + y * y; // sine squared of the turn
    double f;                        // 1 / (1 + cos), kept well conditioned
    if (c >= 0.0) {
        f = 1.0 / (1.0 + c);
    } else if (s2 > 0.0) {
        f = (1.0 - c) / s2;
    } else {
        // Exactly -z: a half turn about x.
        m[5] = -1.0;
        m[10] = -1.0;
        return;
    }
    // Rodrigues' rotation about z x d: R = I + K + K^2 / (1 + cos).
    const double r00 = 1.0 - f * x * x, r01 = -f * x * y, r02 = x;
    const double r10 = -f * x * y, r11 = 1.0 - f * y * y, r12 = y;
    const double r20 = -x, r21 = -y, r22 = c;
    m[0] = r00; m[1] = r10; m[2] = r20;
    m[4] = r01; m[5] = r11; m[6] = r21;
    m[8] = r02; m[9] = r12; m[10] = r22;
}

void AlignZToDirection(Point3 d)
{
    double m[16];
    AlignmentMatrix(d, m);
    glMultMatrixd(m);
}
