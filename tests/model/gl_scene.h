// The camera of the drawing tests: a w x h viewport, 45-degree perspective,
// the eye 15 units from the origin, a white picture.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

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

}  // namespace fakes
