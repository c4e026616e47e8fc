/*
 * Draws a construction's frame in fixed steps: projection and clearing, axes, tool inputs, measure
 * mark, space cursor, elements, and last the texts that lie above everything. BeginSceneFrame
 * pushes the matrix that carries the camera and EndSceneFrame pops it, so the two must be called
 * in pairs with the drawing between them. The space cursor follows the mouse by intersecting the
 * ray under it with a plane. Mouse positions in the frame count from the top, and are flipped
 * before they are used as OpenGL window coordinates.
 */
#include "view/scene.h"

#include "kernel/helpers.h"
#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "model/document.h"
#include "model/elements/measure.h"
#include "platform/win1252.h"
#include "render/lines.h"
#include "render/projection.h"
#include "render/text.h"
#include "view/calculator_letters.h"
#include "view/camera.h"
#include "view/iteration_row_numbers.h"
#include "view/overlay_text.h"

#include <GL/gl.h>

#include <algorithm>
#include <string>

namespace {

bool InInputs(const std::vector<CElement*>& inputs, const CElement* e)
{
    // The first null ends the list; entries after it are not looked at.
    for (const CElement* p : inputs) {
        if (p == nullptr)
            return false;
        if (p == e)
            return true;
    }
    return false;
}

void DrawSelected(CElement* e, COLORREF colour, int projection, const RenderTarget* dc)
{
    // The mark is set for this one drawing and then put back, so the real selection is unchanged.
    const std::int32_t was = e->selected;
    e->selected = 1;
    e->Draw(colour, projection, dc);
    e->selected = was;
}

void DrawToolInputs(CConstructionDoc& doc, AppState& app, const RenderTarget* dc)
{
    const std::vector<CElement*>& inputs = app.pick.toolInputs;
    if (inputs.empty() || inputs[0] == nullptr || doc.elements == nullptr)
        return;
    CElementList* list = doc.elements;
    for (CElement* e = list->head; e != nullptr; e = list->NextTopLevel(e, 0, 0)) {
        if (!InInputs(inputs, e))
            continue;
        // These two kinds are shown through their sub-elements, which follow them directly in the
        // list. The count bounds the walk, and a null ends it early.
        if (e->kind == kKindRegularPolygon || e->kind == kKindRegularPolyhedron) {
            CElement* sub = e->next;
            for (int i = list->SubElementCount(e); i > 0 && sub != nullptr; --i, sub = sub->next)
                DrawSelected(sub, doc.selectedColour, doc.projection, dc);
        } else {
            DrawSelected(e, doc.selectedColour, doc.projection, dc);
        }
    }
    // A second pass over the inputs themselves also reaches those the walk above didn't visit.
    // Here each keeps its own selected state.
    for (CElement* p : inputs) {
        if (p == nullptr)
            break;
        p->Draw(doc.selectedColour, doc.projection, dc);
    }
}

void DrawHoverCaption(CConstructionDoc& doc, AppState& app, const SceneFrame& frame)
{
    if (!doc.hoverValid || doc.hovered == nullptr)
        return;
    int x = doc.mouseX + (frame.constructionCursor ? 8 : 12);
    int y = doc.mouseY + (frame.constructionCursor ? 8 : 18);
    std::string text;
    if (doc.proposedIntersection != nullptr) {
        text = QStringToWin1252(app.GetLangText(50850));
    } else {
        const int kind = doc.hovered->kind;
        // Guards the index into KindNames; a kind out of range leaves the text without a kind
        // name.
        if (kind >= 0 && kind < kKindCount)
            text = QStringToWin1252(app.KindNames[kind]);
        if (doc.hovered->name && !doc.hovered->name->empty()) {
            std::string name;
            TrimTrailingEquals(&name, *doc.hovered->name);
            text += " " + name;
        }
    }
    COLORREF colour = app.CaptionColour();
    // A colour of -1 means that the element has none of its own, so the caption colour stays.
    if (app.CaptionTakesElementColour() && doc.hovered->style.colour != COLORREF(-1))
        colour = doc.hovered->style.colour;
    // Kept inside the window near its right and bottom edges.
    const TextSize size = TextExtent(text + " ", app.CaptionFont());
    // In a window 800 wide, a caption 100 wide wanted at 750 moves to 700. One wider than the
    // window starts at 0 and runs out on the right.
    x = std::max(0, std::min(x, frame.w - size.cx));
    // At the bottom the caption jumps above the pointer: with height 600, mouse at 590 and text 16
    // high, 590 + 18 + 16 passes 600, so y becomes 590 - 16 - 2 = 572.
    if (y + size.cy > frame.h)
        y = std::max(0, doc.mouseY - size.cy - 2);
    const QPoint gl = FlipWindowY(x, y);
    DrawOverlayText(text, gl.x(), gl.y(), colour, doc.backgroundColour, &app.CaptionFont(), frame.dc);
}

}  // namespace

// Expects x and y in OpenGL window pixels, counted from the bottom. Horizontal movement keeps z
// and changes x and y; vertical movement changes z alone.
void MoveSpaceCursor(CConstructionDoc& doc, Cursor3D& cursor, int x, int y)
{
    const BoundVector ray = WindowPointToRay(x, y, 0, 0);
    const ElementFrame plane = HorizontalPlanePoints(cursor.position.z);
    cursor.previous = cursor.position;
    Point3 hit;
    if (cursor.vertical) {
        const Point3 c = cursor.position;
        const Point3 a{c.x, c.y, 0.0};
        const Point3 b{c.x, c.y, 1.0};
        // The plane holds the vertical line through the cursor and runs sideways at a right angle
        // to the horizontal part of ray.origin: for (3, 4) the offset is (4, -3), and 3 * 4 - 4 *
        // 3 = 0.
        const Point3 d{c.x + ray.origin.y, c.y - ray.origin.x, 0.0};
        // A window depth of 1 is the far end of the view volume, so hits at or beyond it are
        // refused and the height returns to 0.
        if (IntersectLinePlane(ray, a, b, d, &hit) && ProjectToWindow(hit).z < 1.0)
            cursor.position.z = hit.z;
        else
            cursor.position.z = 0.0;
    } else if (IntersectLinePlane(ray, plane.p0, plane.p1, plane.p2, &hit) && ProjectToWindow(hit).z < 1.0) {
        cursor.valid = 1;
        cursor.position.x = hit.x;
        cursor.position.y = hit.y;
    } else {
        // Without a hit the cursor keeps its old place but is marked invalid, and the guides are
        // cancelled before UpdateSpaceCursor tests for them.
        cursor.valid = 0;
        doc.cursorGuides = 0;
    }
}

void UpdateSpaceCursor(CConstructionDoc& doc, Cursor3D& cursor, int x, int y)
{
    MoveSpaceCursor(doc, cursor, x, y);
    // Tested after the move, which may have cleared it. Clearing it before drawing makes each
    // request good for one drawing.
    if (doc.cursorGuides) {
        doc.cursorGuides = 0;
        // On the black background each guide has its axis's colour.
        DrawCoordinateGuides(cursor.position, int(doc.backgroundColour), doc.selectedColour);
    }
}

void BeginSceneFrame(CConstructionDoc& doc, const SceneFrame& frame, bool clear)
{
    SetupProjection(frame.w, frame.h, doc.projection, doc.camera.distance, doc.antialiasing != 0);
    if (clear) {
        SetClearToBackground(doc);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Stays pushed on return; EndSceneFrame takes it off.
    glPushMatrix();
    ApplyCameraTransform(doc.camera);
}

void SetClearToBackground(const CConstructionDoc& doc)
{
    // Red is the lowest byte: 0x0000FF gives 1, 0, 0.
    glClearColor(float(doc.backgroundColour & 0xFF) / 255.0f, float((doc.backgroundColour >> 8) & 0xFF) / 255.0f,
                 float((doc.backgroundColour >> 16) & 0xFF) / 255.0f, 1.0f);
}

void DrawSceneAxes(const CConstructionDoc& doc)
{
    // The axes' lines are lit with the current normal: their own, not the one
    // the last drawing left.
    glNormal3f(0.0f, 0.0f, 1.0f);
    if (doc.axesShown)
        DrawAxes(doc.solidAxes, float(doc.axisLength / doc.unitScale), doc.projection);
}

void FollowSpaceCursor(CConstructionDoc& doc, AppState& app, const SceneFrame& frame)
{
    // Outside tool mode 0 the cursor moves only when guides were requested.
    if (doc.cursorGuides || app.ToolMode == 0) {
        const QPoint gl = FlipWindowY(frame.mouseX, frame.mouseY);
        UpdateSpaceCursor(doc, app.pick.cursor, gl.x(), gl.y());
    }
}

BoundVector SceneLineOfSight(const SceneFrame& frame)
{
    // The ray through the middle of the window stands for the direction of the whole view.
    return WindowPointToRay(frame.w / 2, frame.h / 2, 0, 0);
}

void DrawSceneOverlays(CConstructionDoc& doc, AppState& app, const SceneFrame& frame)
{
    if (doc.hoverValid)
        DrawHoverCaption(doc, app, frame);
    DrawCalculatorLetters(doc, frame);
    DrawIterationRowNumbers(doc, frame);
}

void EndSceneFrame()
{
    glPopMatrix();
    glFlush();
}

int DrawScene(CConstructionDoc& doc, AppState& app, const SceneFrame& frame)
{
    BeginSceneFrame(doc, frame, true);
    DrawSceneAxes(doc);
    DrawToolInputs(doc, app, frame.dc);
    // static_cast checks nothing at run time, so the test of the code must come before it.
    if (doc.editedElement != nullptr && IsMeasureCode(doc.editedElement->code))
        static_cast<CMeasure*>(doc.editedElement)->DrawMark(app.MeasureMarkColour(), doc.projection);
    FollowSpaceCursor(doc, app, frame);
    if (doc.elements != nullptr)
        doc.elements->DrawAll(app.ShowHidden, doc.hiddenColour, doc.selectedColour, doc.projection, frame.dc,
                              frame.onGLWindow, &doc.labelFont, int(doc.labelListBase), doc.labelColour,
                              SceneLineOfSight(frame));
    // Comes after the elements, because these texts ignore depth and would be painted over by
    // anything drawn later.
    DrawSceneOverlays(doc, app, frame);
    EndSceneFrame();
    return 1;
}
