// Frames of an element drag. The elements the drag leaves alone are drawn
// once and their picture (colour, depth and stencil) is kept; each step puts
// it back and draws again only the tiles the moving elements touch, so the
// pixels are those of a whole frame.
//
// Where the frame's order allows, the moving elements are merged into the
// picture by depth. The head of the frame runs up to the first element, from
// the first moving one on, that is not opaque and ordered by depth alone. Each
// still pixel's stencil holds one more than the moving head elements drawn
// before the element it shows, so that ties go to the element drawn first, as
// in a whole frame. The rest of the frame, the tail, is drawn again over the
// touched tiles, on a second picture of the head's still elements.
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

    // Steps drawn from a kept picture, pictures kept, and steps that merged
    // moving elements into the picture by depth, so far.
    int StepsDrawn() const { return steps_; }
    int PicturesKept() const { return pictures_; }
    int StepsMerged() const { return merges_; }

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
    // The head of the frame is as it was kept, its moving elements ordered by
    // depth alone (movingOrdered follows moving).
    bool HeadAsKept(const std::vector<DrawQueueItem>& order, const std::vector<char>& movingOrdered) const;
    // moving: the moving elements in the frame's order, the head's first.
    void MergeHead(CConstructionDoc& doc, const SceneFrame& frame, const std::vector<CElement*>& moving,
                   const std::vector<PixelRect>& movingRects, const PixelRect& box);
    // The picture of the still elements, and that of the head's when withHead.
    bool MakeBuffers(int w, int h, bool withHead);
    // Colour, depth and stencil between framebuffers, over r when given; the
    // bindings are kept.
    bool Blit(unsigned from, unsigned to, const PixelRect* r = nullptr);
    void ReleaseGL();

    Key key_;  // of the kept picture
    bool kept_ = false;
    Key seenKey_;  // of the last step
    bool seen_ = false;
    bool refused_ = false;  // no picture could be kept for seenKey_
    QPointer<QOpenGLContext> context_;
    struct Picture {
        unsigned framebuffer = 0;
        unsigned colour = 0;
        unsigned depth = 0;
    };
    bool MakePicture(Picture& p, int w, int h);
    void FreePicture(Picture& p);
    Picture whole_;  // the still elements
    Picture head_;   // the still elements of the head
    int bufferW_ = 0;
    int bufferH_ = 0;
    std::unordered_set<const CElement*> moving_;
    // Where each still element lies: its rectangle and its index in stillTiles_.
    struct Still {
        PixelRect rect;
        int index = 0;
    };
    std::unordered_map<const CElement*, Still> still_;
    TileLists stillTiles_;
    // The head of the kept frame, in order; the frame has a tail when the
    // order holds more.
    std::vector<const CElement*> headOrder_;
    int headMoving_ = 0;  // the moving elements in it
    int steps_ = 0;
    int pictures_ = 0;
    int merges_ = 0;
};
