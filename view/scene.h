// One frame of a construction in the current OpenGL context, and the 3D
// cursor under the mouse on the work plane.
#pragma once

#include "platform/render_target.h"
#include "view/app_state.h"

class CConstructionDoc;

struct SceneFrame {
    int w = 0;
    int h = 0;
    const RenderTarget* dc = nullptr;
    int onGLWindow = 0;
    // The mouse in client pixels (y downwards).
    int mouseX = 0;
    int mouseY = 0;
    // The construction cursor is shown (the hover caption sits nearer).
    bool constructionCursor = false;
};

// Background, axes, the tool's inputs, the edited measure's mark, the 3D
// cursor, every element and the hover caption; 1.
int DrawScene(CConstructionDoc& doc, AppState& app, const SceneFrame& frame);

// The parts of DrawScene, in its order, for frames drawn in pieces: the
// projection, the background (when clear) and the camera pushed; the axes;
// the 3D cursor following the mouse; the hover caption and the letters and
// numbers over the view; the camera popped and the frame flushed.
void BeginSceneFrame(CConstructionDoc& doc, const SceneFrame& frame, bool clear);
void SetClearToBackground(const CConstructionDoc& doc);
void DrawSceneAxes(const CConstructionDoc& doc);
void FollowSpaceCursor(CConstructionDoc& doc, AppState& app, const SceneFrame& frame);
// The ray through the middle of the view that orders the surfaces.
BoundVector SceneLineOfSight(const SceneFrame& frame);
void DrawSceneOverlays(CConstructionDoc& doc, AppState& app, const SceneFrame& frame);
void EndSceneFrame();

// With the camera matrices current: the cursor moved to the work plane under
// the mouse (OpenGL window pixel (x, y)), its guides drawn when requested.
void UpdateSpaceCursor(CConstructionDoc& doc, Cursor3D& cursor, int x, int y);
// The same move without the guides, for a step that must not wait for a frame.
void MoveSpaceCursor(CConstructionDoc& doc, Cursor3D& cursor, int x, int y);
