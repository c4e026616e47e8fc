#include "view/drag_frame.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/measure.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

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
    ReleaseGL();
}

void DragFrames::ReleaseGL()
{
    // Names of another context (or of one gone) are not this one's to free;
    // a context frees its own when it goes.
    if (framebuffer_ != 0 && context_ != nullptr && QOpenGLContext::currentContext() == context_.data()) {
        QOpenGLExtraFunctions* gl = Gl();
        gl->glDeleteFramebuffers(1, &framebuffer_);
        gl->glDeleteRenderbuffers(1, &colour_);
        gl->glDeleteRenderbuffers(1, &depth_);
    }
    framebuffer_ = colour_ = depth_ = 0;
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
    // The tiles drawn again are marked in the stencil buffer.
    return Integer(GL_SAMPLE_BUFFERS) == 0 && Integer(GL_STENCIL_BITS) > 0;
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

bool DragFrames::MakeBuffers(int w, int h)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // The depth format must be the framebuffer's own for depth to be blitted.
    const GLint depthBits = Integer(GL_DEPTH_BITS);
    const GLint stencilBits = Integer(GL_STENCIL_BITS);
    GLenum depthFormat = 0;
    if (depthBits == 24 && stencilBits == 8)
        depthFormat = GL_DEPTH24_STENCIL8;
    else if (depthBits == 24 && stencilBits == 0)
        depthFormat = GL_DEPTH_COMPONENT24;
    else if (depthBits == 16 && stencilBits == 0)
        depthFormat = GL_DEPTH_COMPONENT16;
    else
        return false;
    if (framebuffer_ != 0 && context_ == context && bufferW_ == w && bufferH_ == h && depthFormat_ == depthFormat)
        return true;
    ReleaseGL();
    QOpenGLExtraFunctions* gl = Gl();
    const GLint drawn = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint read = Integer(GL_READ_FRAMEBUFFER_BINDING);
    const GLint renderbuffer = Integer(GL_RENDERBUFFER_BINDING);
    gl->glGenFramebuffers(1, &framebuffer_);
    gl->glGenRenderbuffers(1, &colour_);
    gl->glGenRenderbuffers(1, &depth_);
    context_ = context;
    gl->glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (depthFormat == GL_DEPTH24_STENCIL8)
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    else
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (!complete || glGetError() != GL_NO_ERROR) {
        ReleaseGL();
        return false;
    }
    bufferW_ = w;
    bufferH_ = h;
    depthFormat_ = depthFormat;
    return true;
}

// Colour and depth from one framebuffer to another; the bindings are kept.
bool DragFrames::Blit(unsigned from, unsigned to)
{
    QOpenGLExtraFunctions* gl = Gl();
    const GLint drawn = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint read = Integer(GL_READ_FRAMEBUFFER_BINDING);
    while (glGetError() != GL_NO_ERROR) {
    }
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    gl->glBlitFramebuffer(0, 0, bufferW_, bufferH_, 0, 0, bufferW_, bufferH_,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return glGetError() == GL_NO_ERROR;
}

// The still elements drawn over the axes in the framebuffer, their picture
// kept, and where each lies.
bool DragFrames::Keep(CConstructionDoc& doc, const SceneFrame& frame, const std::vector<DrawQueueItem>& order)
{
    kept_ = false;
    still_.clear();
    if (!MakeBuffers(frame.w, frame.h))
        return false;
    std::vector<CElement*> still;
    still.reserve(order.size());
    for (const DrawQueueItem& item : order)
        if (moving_.count(item.element) == 0)
            still.push_back(item.element);
    std::vector<PixelRect> rects;
    stillTiles_.Reset(int(still.size()), frame.w, frame.h);
    if (!CatchDrawingRects(
            int(still.size()), [&](int i) { DrawItem(doc, frame, still[std::size_t(i)]); }, frame.w, frame.h,
            &rects, nullptr, &stillTiles_))
        return false;
    still_.reserve(still.size());
    for (std::size_t i = 0; i < still.size(); ++i)
        still_.emplace(still[i], Still{rects[i], int(i)});
    SetClearToBackground(doc);
    const GLint drawn = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSceneAxes(doc);
    for (CElement* e : still)
        DrawItem(doc, frame, e);
    if (!Blit(GLuint(drawn), framebuffer_))
        return false;
    kept_ = true;
    ++pictures_;
    return true;
}

bool DragFrames::DrawFromPicture(CConstructionDoc& doc, const SceneFrame& frame,
                                 const std::vector<DrawQueueItem>& order, bool pictureInPlace)
{
    std::vector<CElement*> moving;
    for (const DrawQueueItem& item : order)
        if (moving_.count(item.element) != 0)
            moving.push_back(item.element);
    std::vector<PixelRect> movingRects;
    TileMask tiles;
    tiles.Reset(frame.w, frame.h);
    if (!CatchDrawingRects(
            int(moving.size()), [&](int i) { DrawItem(doc, frame, moving[std::size_t(i)]); }, frame.w, frame.h,
            &movingRects, &tiles))
        return false;
    const auto drawn = GLuint(Integer(GL_DRAW_FRAMEBUFFER_BINDING));
    if (!pictureInPlace && !Blit(framebuffer_, drawn))
        return false;
    if (!tiles.Any())
        return true;
    // The touched tiles cleared, and marked in the stencil buffer: the
    // elements over them are drawn there only, each once, in the frame's order.
    const std::vector<PixelRect> dirty = tiles.Rects();
    PixelRect box = dirty.front();
    SetClearToBackground(doc);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(1);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& r : dirty) {
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        box = PixelRect{std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
                        std::max(box.y1, r.y1)};
    }
    glClearStencil(0);
    // No scissor for the drawing: the driver may clip a primitive to it, and
    // what a clipped line interpolates and stipples differs by a little.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
    DrawSceneAxes(doc);
    std::size_t next = 0;
    for (const DrawQueueItem& item : order) {
        bool draw = true;
        if (moving_.count(item.element) != 0) {
            draw = movingRects[next++].Meets(box);
        } else {
            const auto found = still_.find(item.element);
            draw = found == still_.end() ||
                   (found->second.rect.Meets(box) && stillTiles_.Meets(found->second.index, tiles, box));
        }
        if (draw)
            DrawItem(doc, frame, item.element);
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
