// The camera of the drawing tests: a w x h viewport, 45-degree perspective,
// the eye 15 units from the origin, a white picture.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <QColor>
#include <QImage>

namespace fakes {

inline void BeginWhiteScene(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(w) / h, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -15.0);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Pixels whose channel (0 red, 1 green, 2 blue) stands out: elements are
// lit, so their colour is only roughly the given one.
inline int CountDominant(const QImage& image, int channel)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            const int c[3] = {p.red(), p.green(), p.blue()};
            if (c[channel] > 100 && c[channel] > c[(channel + 1) % 3] + 60 &&
                c[channel] > c[(channel + 2) % 3] + 60)
                ++n;
        }
    return n;
}

}  // namespace fakes
