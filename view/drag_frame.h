// Frames of an element drag. The elements the drag leaves alone are drawn
// once and their picture (colour and depth) is kept; each step puts it back
// and draws again only the tiles the moving elements touch, with every element
// over them in the frame's own order, so the pixels are those of a whole frame.
#pragma once

#include "model/camera.h"
#include "render/frame_bounds.h"
#include "view/scene.h"

#include <QPointer>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class CConstructionDoc;
class CElement;
class CElementList;
class QOpenGLContext;
struct DragTargets;
struct DrawQueueItem;

class DragFrames {
public:
    DragFrames() = default;
    ~DragFrames();
    DragFrames(const DragFrames&) = delete;
    DragFrames& operator=(const DragFrames&) = delete;

    // The frame of one step of a drag of moved (with what depends on it), in
    // the current context; false when this frame cannot be drawn so and
    // nothing was drawn (the caller draws it whole).
    bool DrawStep(CConstructionDoc& doc, AppState& app, const SceneFrame& frame, const DragTargets& moved);
    // Forgets the kept picture and frees it when its context is current.
    void Reset();

    // Off: no step is drawn from a kept picture (tests compare the two).
    static void SetEnabled(bool on);
    static bool Enabled();

    // Steps drawn from a kept picture, and pictures kept, so far.
    int StepsDrawn() const { return steps_; }
    int PicturesKept() const { return pictures_; }

private:
    // What the kept picture was drawn with.
    struct Key {
        const void* list = nullptr;
        const void* context = nullptr;
        int w = 0;
        int h = 0;
        int projection = 0;
        Camera camera;
        int showHidden = 0;
        unsigned hiddenColour = 0;
        unsigned selectedColour = 0;
        unsigned backgroundColour = 0;
        unsigned labelColour = 0;
        unsigned labelListBase = 0;
        int antialiasing = 0;
        int axes = 0;
        int solidAxes = 0;
        double axisLength = 0.0;
        double unitScale = 0.0;
        int onGLWindow = 0;
        std::vector<CElement*> moved;

        bool operator==(const Key&) const = default;
    };

    bool Usable(const CConstructionDoc& doc, const AppState& app) const;
    Key MakeKey(const CConstructionDoc& doc, const AppState& app, const SceneFrame& frame,
                const DragTargets& moved) const;
    void FindMoving(CElementList& list, const DragTargets& moved);
    bool Keep(CConstructionDoc& doc, const SceneFrame& frame, const std::vector<DrawQueueItem>& order);
    bool DrawFromPicture(CConstructionDoc& doc, const SceneFrame& frame, const std::vector<DrawQueueItem>& order,
                         bool pictureInPlace);
    void DrawItem(CConstructionDoc& doc, const SceneFrame& frame, CElement* e) const;
    bool MakeBuffers(int w, int h);
    bool Blit(unsigned from, unsigned to);
    void ReleaseGL();

    Key key_;  // of the kept picture
    bool kept_ = false;
    Key seenKey_;  // of the last step
    bool seen_ = false;
    bool refused_ = false;  // no picture could be kept for seenKey_
    QPointer<QOpenGLContext> context_;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int bufferW_ = 0;
    int bufferH_ = 0;
    unsigned depthFormat_ = 0;
    std::unordered_set<const CElement*> moving_;
    // Where each still element lies: its rectangle and its index in stillTiles_.
    struct Still {
        PixelRect rect;
        int index = 0;
    };
    std::unordered_map<const CElement*, Still> still_;
    TileLists stillTiles_;
    int steps_ = 0;
    int pictures_ = 0;
};
