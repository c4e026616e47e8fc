// Mouse-driven camera steps, the automatic rotation, and the conversions
// between window pixels and space with a construction's camera.
#pragma once

#include "kernel/types.h"
#include "model/camera.h"

#include <cstdint>

class CConstructionDoc;

// Camera drag modes (the view tools' modes).
inline constexpr int kDragPan = 46;
inline constexpr int kDragZoom = 47;
inline constexpr int kDragRotate = 48;

// Mouse key flags.
inline constexpr int kMouseLeft = 1;
inline constexpr int kMouseRight = 2;
inline constexpr int kMouseShift = 4;
inline constexpr int kMouseCtrl = 8;

// The nearest the camera may come to the scene, and the smallest factor
// one zoom-in step multiplies the distance by.
inline constexpr float kMinCameraDistance = 1e-3f;
inline constexpr float kMinZoomFactor = 0.1f;

// One camera step for a mouse move of (dx, dy) client pixels in mode 46 (pan),
// 47 (zoom) or 48 (rotate); other modes do nothing. screenFactor: screen
// height / 600. The Ctrl pan (screen objects) is not a camera step: false is
// returned for it, true for every other mode handled.
bool DragCamera(Camera* camera, int mode, int flags, int prevX, int newX, int prevY, int newY,
                float screenFactor);
// Above 360: minus 360; below -360: plus 360 (once).
float FoldAngle(float angle);
// Folds rotation z once, then adds the angle.
void RotateViewZ(Camera* camera, float angle);
// Degrees turned in elapsed milliseconds at speed 1, 2 or other (3).
float AutoRotationAngle(std::uint32_t elapsed, int speed, int reversed);

// With the context current: viewport, projection and the camera's model-view
// for a w x h client area (the matrix pushed by the first, popped by the second).
void BeginCameraTransform(const CConstructionDoc& doc, int w, int h);
void EndCameraTransform();
// The pick ray of client pixel (x, y) (y downwards): near and far points.
void UnprojectPoint(const CConstructionDoc& doc, int w, int h, int x, int y, Point3* nearPoint,
                    Point3* farPoint);
// Window coordinates of a space point: x, y from the bottom, depth.
Point3 ProjectPoint(const CConstructionDoc& doc, int w, int h, Point3 p);
// The camera's model-view transform on the current matrix.
void ApplyCameraTransform(const Camera& camera);
