/*
 * Puts a camera into one of the preset views, first resetting what the presets share and then
 * choosing the two turns by command.
 */
#include "model/camera.h"

void SetStandardView(Camera* camera, int command)
{
    camera->panX = 0.0f;
    camera->panY = 0.0f;
    camera->distance = -15.0f;
    camera->rotationY = 0.0f;
    switch (command) {
    // Equal to the member defaults of Camera, so a new camera compares equal to one reset by this
    // command.
    case kViewStandard: camera->rotationX = -60.0f; camera->rotationZ = -135.0f; break;
    case kViewFront: camera->rotationX = 0.0f; camera->rotationZ = 0.0f; break;
    case kViewBack: camera->rotationX = 180.0f; camera->rotationZ = 0.0f; break;
    case kViewTop: camera->rotationX = 90.0f; camera->rotationZ = 0.0f; break;
    case kViewBottom: camera->rotationX = -90.0f; camera->rotationZ = 0.0f; break;
    case kViewLeft: camera->rotationX = 90.0f; camera->rotationZ = 90.0f; break;
    case kViewRight: camera->rotationX = -90.0f; camera->rotationZ = 90.0f; break;
    default: break;
    }
}
