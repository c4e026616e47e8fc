#include "view/drag_frame.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/measure.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>

namespace {

bool g_enabled = true;

QOpenGLExtraFunctions* Gl()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context != nullptr ? context->extraFunctions() : nullptr;
}

// Framebuffer objects and blits: OpenGL 3.0 or its extension.
bool HasBlits(QOpenGLContext* context)
{
    if (context == nullptr || context->isOpenGLES())
        return false;
    const QSurfaceFormat format = context->format();
    return format.version() >= qMakePair(3, 0) || context->hasExtension("GL_ARB_framebuffer_object");
}

GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Moving head elements told apart in the stencil's low bits; its high bit
// marks the tiles the tail is drawn again in.
constexpr int kMostMerged = 126;
constexpr GLuint kSlotBits = 0x7F;
constexpr GLuint kTileBit = 0x80;

}  // namespace

DragFrames::~DragFrames() { Reset(); }

void DragFrames::SetEnabled(bool on) { g_enabled = on; }
bool DragFrames::Enabled() { return g_enabled; }

void DragFrames::Reset()
{
    kept_ = false;
    refused_ = false;
    seen_ = false;
    moving_.clear();
    still_.clear();
    headOrder_.clear();
    headMoving_ = 0;
    ReleaseGL();
}

void DragFrames::FreePicture(Picture& p)
{
    // Names of another context (or of one gone) are not this one's to free;
    // a context frees its own when it goes.
    const bool own = context_ != nullptr && QOpenGLContext::currentContext() == context_.data();
    if (p.framebuffer != 0 && own) {
        QOpenGLExtraFunctions* gl = Gl();
        gl->glDeleteFramebuffers(1, &p.framebuffer);
        gl->glDeleteRenderbuffers(1, &p.colour);
        gl->glDeleteRenderbuffers(1, &p.depth);
    }
    p = Picture{};
}

void DragFrames::ReleaseGL()
{
    FreePicture(whole_);
    FreePicture(head_);
    bufferW_ = bufferH_ = 0;
    context_ = nullptr;
}

bool DragFrames::Usable(const CConstructionDoc& doc, const AppState& app) const
{
    if (!g_enabled || doc.elements == nullptr || !HasBlits(QOpenGLContext::currentContext()))
        return false;
    // What the scene draws under the elements besides the axes changes with
    // the mouse: such frames are drawn whole.
    const std::vector<CElement*>& inputs = app.pick.toolInputs;
    if (!inputs.empty() && inputs[0] != nullptr)
        return false;
    if (doc.cursorGuides || (doc.editedElement != nullptr && IsMeasureCode(doc.editedElement->code)))
        return false;
    // The tiles drawn again are marked in the stencil buffer. A window's own
    // framebuffer rasterises unlike the pictures' (and its depth is not
    // copied exactly): steps are drawn so in framebuffer objects only.
    return Integer(GL_SAMPLE_BUFFERS) == 0 && Integer(GL_STENCIL_BITS) > 0 &&
           Integer(GL_DRAW_FRAMEBUFFER_BINDING) != 0;
}

DragFrames::Key DragFrames::MakeKey(const CConstructionDoc& doc, const AppState& app, const SceneFrame& frame,
                                    const DragTargets& moved) const
{
    Key key;
    key.list = doc.elements;
    key.context = QOpenGLContext::currentContext();
    key.w = frame.w;
    key.h = frame.h;
    key.projection = doc.projection;
    key.camera = doc.camera;
    key.showHidden = app.ShowHidden;
    key.hiddenColour = doc.hiddenColour;
    key.selectedColour = doc.selectedColour;
    key.backgroundColour = doc.backgroundColour;
    key.labelColour = doc.labelColour;
    key.labelListBase = unsigned(doc.labelListBase);
    key.antialiasing = doc.antialiasing;
    key.axes = doc.axesShown;
    key.solidAxes = doc.solidAxes;
    key.axisLength = doc.axisLength;
    key.unitScale = doc.unitScale;
    key.onGLWindow = frame.onGLWindow;
    for (const std::vector<CElement*>* v : {&moved.freePoints, &moved.pointsOnObjects, &moved.screenObjects}) {
        key.moved.insert(key.moved.end(), v->begin(), v->end());
        key.moved.push_back(nullptr);
    }
    return key;
}

// The moved elements, what depends on them, and the sides and faces of a
// moving regular polygon or polyhedron.
void DragFrames::FindMoving(CElementList& list, const DragTargets& moved)
{
    moving_.clear();
    for (const std::vector<CElement*>* v : {&moved.freePoints, &moved.pointsOnObjects, &moved.screenObjects})
        moving_.insert(v->begin(), v->end());
    int ownedLeft = 0;
    for (CElement* e = list.head; e != nullptr; e = e->next) {
        bool moves = moving_.count(e) != 0 || ownedLeft > 0;
        for (int k = 0; k < e->parentCount && !moves; ++k)
            moves = moving_.count(e->parents[k]) != 0;
        if (ownedLeft > 0)
            --ownedLeft;
        if (moves) {
            moving_.insert(e);
            ownedLeft = std::max(ownedLeft, list.SubElementCount(e));
        }
    }
}

void DragFrames::DrawItem(CConstructionDoc& doc, const SceneFrame& frame, CElement* e) const
{
    CElementList::DrawItem(e, doc.hiddenColour, doc.selectedColour, doc.projection, frame.dc, frame.onGLWindow,
                           &doc.labelFont, int(doc.labelListBase), doc.labelColour);
}

bool DragFrames::MakePicture(Picture& p, int w, int h)
{
    QOpenGLExtraFunctions* gl = Gl();
    const GLint drawn = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint read = Integer(GL_READ_FRAMEBUFFER_BINDING);
    const GLint renderbuffer = Integer(GL_RENDERBUFFER_BINDING);
    gl->glGenFramebuffers(1, &p.framebuffer);
    gl->glGenRenderbuffers(1, &p.colour);
    gl->glGenRenderbuffers(1, &p.depth);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, p.colour);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, w, h);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.colour);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, p.depth);
    const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return complete && glGetError() == GL_NO_ERROR;
}

bool DragFrames::MakeBuffers(int w, int h, bool withHead)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // Depth and stencil must be in the framebuffer's own format to be blitted.
    if (Integer(GL_DEPTH_BITS) != 24 || Integer(GL_STENCIL_BITS) != 8)
        return false;
    if (whole_.framebuffer == 0 || context_ != context || bufferW_ != w || bufferH_ != h) {
        ReleaseGL();
        context_ = context;
        if (!MakePicture(whole_, w, h)) {
            ReleaseGL();
            return false;
        }
        bufferW_ = w;
        bufferH_ = h;
    }
    // The head's own picture only while a tail follows it.
    if (!withHead) {
        FreePicture(head_);
    } else if (head_.framebuffer == 0 && !MakePicture(head_, w, h)) {
        ReleaseGL();
        return false;
    }
    return true;
}

bool DragFrames::Blit(unsigned from, unsigned to, const PixelRect* r)
{
    QOpenGLExtraFunctions* gl = Gl();
    const GLint drawn = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint read = Integer(GL_READ_FRAMEBUFFER_BINDING);
    while (glGetError() != GL_NO_ERROR) {
    }
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const PixelRect all{0, 0, bufferW_, bufferH_};
    const PixelRect& b = r != nullptr ? *r : all;
    gl->glBlitFramebuffer(b.x0, b.y0, b.x1, b.y1, b.x0, b.y0, b.x1, b.y1,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return glGetError() == GL_NO_ERROR;
}

// The still elements drawn over the axes in the framebuffer, their pictures
// kept, and where each lies.
bool DragFrames::Keep(CConstructionDoc& doc, const SceneFrame& frame, const std::vector<DrawQueueItem>& order)
{
    kept_ = false;
    still_.clear();
    headOrder_.clear();
    headMoving_ = 0;
    const std::size_t n = order.size();
    std::vector<PixelRect> rects;
    std::vector<char> ordered;
    stillTiles_.Reset(int(n), frame.w, frame.h);
    if (!CatchDrawingRects(
            int(n), [&](int i) { DrawItem(doc, frame, order[std::size_t(i)].element); }, frame.w, frame.h,
            &rects, nullptr, &stillTiles_, &ordered))
        return false;
    // The head: up to the first element from the first moving one on that is
    // not ordered by depth alone.
    std::size_t first = 0;
    while (first < n && moving_.count(order[first].element) == 0)
        ++first;
    std::size_t tail = first;
    int merged = 0;
    while (tail < n && ordered[tail] != 0)
        merged += int(moving_.count(order[tail++].element));
    if (merged > kMostMerged)
        tail = first;
    // An empty head is the axes alone, which a step draws again instead.
    if (!MakeBuffers(frame.w, frame.h, tail > 0 && tail < n))
        return false;
    headOrder_.reserve(tail);
    for (std::size_t i = 0; i < tail; ++i)
        headOrder_.push_back(order[i].element);
    headMoving_ = tail > first ? merged : 0;
    still_.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (moving_.count(order[i].element) == 0)
            still_.emplace(order[i].element, Still{rects[i], int(i)});

    // Each pixel's stencil: one more than the moving head elements before
    // the element it shows.
    SetClearToBackground(doc);
    const auto drawn = GLuint(Integer(GL_DRAW_FRAMEBUFFER_BINDING));
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(kSlotBits);
    int slot = 0;
    glStencilFunc(GL_ALWAYS, 1, kSlotBits);
    DrawSceneAxes(doc);
    bool done = true;
    for (std::size_t i = 0; i < n && done; ++i) {
        if (i == tail && head_.framebuffer != 0)
            done = Blit(drawn, head_.framebuffer);
        CElement* e = order[i].element;
        if (moving_.count(e) != 0) {
            slot += i < tail ? 1 : 0;
            continue;
        }
        glStencilFunc(GL_ALWAYS, slot + 1, kSlotBits);
        DrawItem(doc, frame, e);
    }
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    if (!done || !Blit(drawn, whole_.framebuffer))
        return false;
    kept_ = true;
    ++pictures_;
    return true;
}

bool DragFrames::HeadAsKept(const std::vector<DrawQueueItem>& order, const std::vector<char>& movingOrdered) const
{
    if (order.size() < headOrder_.size() || movingOrdered.size() < std::size_t(headMoving_))
        return false;
    for (std::size_t i = 0; i < headOrder_.size(); ++i)
        if (order[i].element != headOrder_[i])
            return false;
    // The head's moving elements come first among the moving ones.
    return std::all_of(movingOrdered.begin(), movingOrdered.begin() + headMoving_, [](char c) { return c != 0; });
}

// The moving head elements, each drawn twice over the picture: where the
// element the pixel shows comes after it (its stencil is greater), it wins
// ties; elsewhere it must be nearer. The pixels it takes are marked as its own.
void DragFrames::MergeHead(CConstructionDoc& doc, const SceneFrame& frame, const std::vector<CElement*>& moving,
                           const std::vector<PixelRect>& movingRects, const PixelRect& box)
{
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(kSlotBits);
    bool merged = false;
    for (int slot = 1; slot <= headMoving_; ++slot) {
        CElement* e = moving[std::size_t(slot - 1)];
        if (!movingRects[std::size_t(slot - 1)].Meets(box))
            continue;
        glStencilFunc(GL_LESS, slot, kSlotBits);
        glDepthFunc(GL_LEQUAL);
        DrawItem(doc, frame, e);
        glStencilFunc(GL_GEQUAL, slot, kSlotBits);
        glDepthFunc(GL_LESS);
        DrawItem(doc, frame, e);
        merged = true;
    }
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    merges_ += merged ? 1 : 0;
}

bool DragFrames::DrawFromPicture(CConstructionDoc& doc, const SceneFrame& frame,
                                 const std::vector<DrawQueueItem>& order, bool pictureInPlace)
{
    std::vector<CElement*> moving;
    for (const DrawQueueItem& item : order)
        if (moving_.count(item.element) != 0)
            moving.push_back(item.element);
    std::vector<PixelRect> movingRects;
    std::vector<char> movingOrdered;
    TileMask tiles;
    tiles.Reset(frame.w, frame.h);
    if (!CatchDrawingRects(
            int(moving.size()), [&](int i) { DrawItem(doc, frame, moving[std::size_t(i)]); }, frame.w, frame.h,
            &movingRects, &tiles, nullptr, &movingOrdered))
        return false;
    const auto drawn = GLuint(Integer(GL_DRAW_FRAMEBUFFER_BINDING));
    if (!pictureInPlace && !Blit(whole_.framebuffer, drawn))
        return false;
    if (!tiles.Any())
        return true;
    const std::vector<PixelRect> dirty = tiles.Rects();
    PixelRect box = dirty.front();
    for (const PixelRect& r : dirty)
        box = PixelRect{std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
                        std::max(box.y1, r.y1)};
    // The head merged by depth, on its own picture when a tail follows.
    const bool merge = !headOrder_.empty() && HeadAsKept(order, movingOrdered);
    const std::size_t tailFrom = merge ? headOrder_.size() : 0;
    const bool tail = tailFrom < order.size();
    if (merge && tail && head_.framebuffer == 0)
        return false;
    if (merge && tail) {
        for (const PixelRect& r : dirty)
            if (!Blit(head_.framebuffer, drawn, &r))
                return false;
    }
    if (merge)
        MergeHead(doc, frame, moving, movingRects, box);
    if (!tail)
        return true;

    // The touched tiles marked in the stencil, cleared too when no head was
    // merged; the tail's elements over them are drawn there only, each once,
    // in the frame's order.
    glStencilMask(merge ? kTileBit : 0xFF);
    glClearStencil(0);
    if (!merge)
        glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(int(kTileBit));
    if (!merge)
        SetClearToBackground(doc);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& r : dirty) {
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        glClear(merge ? GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glClearStencil(0);
    // No scissor for the drawing: the driver may clip a primitive to it, and
    // what a clipped line interpolates and stipples differs by a little.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, int(kTileBit), kTileBit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
    if (!merge)
        DrawSceneAxes(doc);
    std::size_t next = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        CElement* e = order[i].element;
        const bool moves = moving_.count(e) != 0;
        const PixelRect* movingRect = moves ? &movingRects[next++] : nullptr;
        if (i < tailFrom)
            continue;
        bool draw = true;
        if (moves) {
            draw = movingRect->Meets(box);
        } else {
            const auto found = still_.find(e);
            draw = found == still_.end() ||
                   (found->second.rect.Meets(box) && stillTiles_.Meets(found->second.index, tiles, box));
        }
        if (draw)
            DrawItem(doc, frame, e);
    }
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    return true;
}

bool DragFrames::DrawStep(CConstructionDoc& doc, AppState& app, const SceneFrame& frame, const DragTargets& moved)
{
    if (!Usable(doc, app) || frame.w <= 0 || frame.h <= 0) {
        Reset();
        return false;
    }
    BeginSceneFrame(doc, frame, false);
    FollowSpaceCursor(doc, app, frame);
    std::vector<DrawQueueItem> order;
    doc.elements->CollectDrawOrder(app.ShowHidden, SceneLineOfSight(frame), &order);
    const Key key = MakeKey(doc, app, frame, moved);
    bool fresh = false;
    if (!kept_ || !(key == key_)) {
        // A picture pays when frames repeat: it is kept at the second frame
        // drawn with the same key, and not tried again when it failed.
        kept_ = false;
        if (!(seen_ && key == seenKey_)) {
            seenKey_ = key;
            seen_ = true;
            refused_ = false;
        } else if (!refused_) {
            key_ = key;
            FindMoving(*doc.elements, moved);
            fresh = Keep(doc, frame, order);
            refused_ = !fresh;
        }
    }
    if (kept_ && DrawFromPicture(doc, frame, order, fresh)) {
        ++steps_;
    } else {
        // Drawn whole, within the same frame.
        if (kept_)
            refused_ = true;
        kept_ = false;
        SetClearToBackground(doc);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawSceneAxes(doc);
        for (const DrawQueueItem& item : order)
            DrawItem(doc, frame, item.element);
    }
    DrawSceneOverlays(doc, app, frame);
    EndSceneFrame();
    return true;
}
