/*
 * Changes a camera from mouse steps or elapsed time, and converts between window pixels and space
 * with it. Both conversions load the projection and camera matrices through BeginCameraTransform,
 * compute, and restore the matrix with EndCameraTransform, so they need a current OpenGL context.
 */
#include "view/camera.h"

#include "model/document.h"
#include "render/projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

bool DragCamera(Camera* camera, int mode, int flags, int prevX, int newX, int prevY, int newY,
                float screenFactor)
{
    const double dx = double(newX) - double(prevX);
    const double dy = double(newY) - double(prevY);
    const double s = screenFactor > 0.0f ? double(screenFactor) : 1.0;
    const bool shift = (flags & kMouseShift) != 0;
    switch (mode) {
    case kDragPan:
        if (flags & kMouseCtrl)
            return false;  // screen objects move instead (the drag code's step)
        if (shift) {
            camera->panX = float(camera->panX + dx / (100.0 * s));
            camera->panY = float(camera->panY - dy / (100.0 * s));
        } else {
            // The step grows with the distance. At distance 8 and s = 1, 100 pixels pan by 1 unit,
            // which equals the fixed Shift step.
            const double d = std::fabs(double(camera->distance));
            camera->panX = float(camera->panX + dx * d / (800.0 * s));
            camera->panY = float(camera->panY - dy * d / (800.0 * s));
        }
        return true;
    case kDragZoom: {
        // With s = 1, 100 pixels up give f = 0.2 and factor 0.8, and 100 down give 1.2. At 600 up,
        // 1 - f would be -0.2, so the factor stops at 0.1.
        const double f = std::fabs(dy) / (s * (shift ? 1500.0 : 500.0));
        // A long step up never reaches the scene nor passes through it.
        const double factor = dy < 0 ? std::fmax(1.0 - f, double(kMinZoomFactor)) : 1.0 + f;
        float d = float(camera->distance * factor);
        // The sign of the distance is kept, so the camera stays on its side; a result that is not
        // finite also falls back to the minimum.
        if (std::fabs(d) < kMinCameraDistance || !std::isfinite(d))
            d = camera->distance < 0 ? -kMinCameraDistance : kMinCameraDistance;
        camera->distance = d;
        return true;
    }
    case kDragRotate: {
        const double k = shift ? 1200.0 : 400.0;
        // At s = 1, 400 pixels turn the view by 180 degrees, or 1200 with Shift.
        camera->rotationX = FoldAngle(float(camera->rotationX + dy * 180.0 / (k * s)));
        camera->rotationZ = FoldAngle(float(camera->rotationZ + dx * 180.0 / (k * s)));
        return true;
    }
    default:
        return true;
    }
}

float FoldAngle(float angle)
{
    // A single fold brings 370 to 10 but 725 only to 365, so this suits angles that grow by less
    // than a turn per step.
    if (angle > 360.0f)
        return angle - 360.0f;
    if (angle < -360.0f)
        return angle + 360.0f;
    return angle;
}

void RotateViewZ(Camera* camera, float angle)
{
    // The sum itself is not folded and may pass 360 until the next call.
    camera->rotationZ = FoldAngle(camera->rotationZ) + angle;
}

float AutoRotationAngle(std::uint32_t elapsed, int speed, int reversed)
{
    const double k = speed == 1 ? 0.5 : speed == 2 ? 1.0 : 1.5;
    // At speed 1, 1000 ms give 1000 * 0.5 / 25 = 20 degrees; at speed 3, 60.
    const float angle = float(double(elapsed) * k / 25.0);
    return reversed ? -angle : angle;
}

void ApplyCameraTransform(const Camera& camera)
{
    // OpenGL applies the last call to the points first: they turn about z, then x, and then move.
    // Another order would change the view.
    glTranslatef(camera.panX, camera.panY, camera.distance);
    glRotatef(camera.rotationX, 1.0f, 0.0f, 0.0f);
    glRotatef(camera.rotationZ, 0.0f, 0.0f, 1.0f);
}

void BeginCameraTransform(const CConstructionDoc& doc, int w, int h)
{
    SetupProjection(w, h, doc.projection, doc.camera.distance, doc.antialiasing != 0);
    // Each push needs its EndCameraTransform, or the matrix stack fills up.
    glPushMatrix();
    ApplyCameraTransform(doc.camera);
}

void EndCameraTransform()
{
    glPopMatrix();
    glFlush();
}

void UnprojectPoint(const CConstructionDoc& doc, int w, int h, int x, int y, Point3* nearPoint,
                    Point3* farPoint)
{
    BeginCameraTransform(doc, w, h);
    // Through the centre of the pixel (x, y), where the drawing samples it.
    const double wx = double(x) + 0.5;
    // OpenGL counts y from the bottom: with h = 600, row 0 becomes 599.5. The two depths used
    // below lie just inside the range 0 to 1.
    const double wy = double(h) - double(y) - 0.5;
    *nearPoint = UnprojectWindowPoint(Point3{wx, wy, 0.0001});
    *farPoint = UnprojectWindowPoint(Point3{wx, wy, 0.9999});
    EndCameraTransform();
}

Point3 ProjectPoint(const CConstructionDoc& doc, int w, int h, Point3 p)
{
    BeginCameraTransform(doc, w, h);
    // Must run before the matrix is popped, while the camera's transform is in effect.
    const Point3 r = ProjectToWindow(p);
    EndCameraTransform();
    return r;
}
