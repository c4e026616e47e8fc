// What the drawing benchmarks share: the frame they start from, the bare
// OpenGL forms of a tube, and a main that runs them in an off-screen context.
#pragma once

#include "kernel/types.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

// A 1024 x 600 frame in central projection, seen from above at a slant
// (turned about z too unless turnAboutZ is false), cleared to white.
inline void StartBenchFrame(bool turnAboutZ = true)
{
    glViewport(0, 0, 1024, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1024.0 / 600.0, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -20);
    glRotated(-60, 1, 0, 0);
    if (turnAboutZ)
        glRotated(-135, 0, 0, 1);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// glRotated onto a direction (the bare form; its trouble along -z does not
// matter for the time it takes).
inline void RotateOnto(double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0)
        return;
    glRotated(std::acos(z / len) * 180.0 / 3.141592653589793, -y / len, x / len, 0.0);
}

// A GLU tube of radius w from a to b with 18 sides.
inline void BareTube(Point3 a, Point3 b, double w)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    glPushMatrix();
    glTranslated(a.x, a.y, a.z);
    RotateOnto(dx, dy, dz);
    glTranslated(0, 0, -len);
    gluCylinder(GLUQuadric, w, w, len, 18, 1);
    glPopMatrix();
}

// Runs the registered benchmarks in a 1024 x 600 off-screen context.
inline int RunGLBenchmarks(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    OffscreenTarget target(QSize(1024, 600));
    if (!InitOpenGL(target)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DeleteGLContext();
    return 0;
}
