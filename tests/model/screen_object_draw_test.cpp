// Numbers, coordinates and buttons drawn into a framebuffer: the text lands
// in the box that Draw writes, picks fall in it (a coordinate number in its
// third of the text), and measure marks show where a measure measures.
#include "model/elements/button.h"
#include "model/elements/measure.h"
#include "model/elements/number.h"
#include "model/elements/plane.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "render/text.h"

#include "gl_scene.h"
#include "model_fakes.h"
#include "record_helpers.h"

#include <gtest/gtest.h>

#include <GL/glu.h>
#include <QColor>
#include <QImage>
#include <QRect>

#include <memory>

using namespace fakes;

namespace {

constexpr int kW = 240;
constexpr int kH = 160;

class ScreenObjects : public ListTest {
protected:
    // The target must exist before OpenGL is initialised on it, and the scene can begin only then.
    // A failed ASSERT leaves SetUp before Begin touches OpenGL.
    void SetUp() override
    {
        ListTest::SetUp();
        InstallModelServices(&services);
        target = std::make_unique<ExportTarget>(QSize(kW, kH));
        ASSERT_TRUE(InitOpenGL(*target));
        Begin();
    }
    // A fresh white picture with the fixture's camera (reading back leaves
    // its own state).
    void Begin()
    {
        BeginWhiteScene(kW, kH);
    }
    void TearDown() override
    {
        // The context goes while its target still exists. The services are uninstalled last,
        // before the member they point to is destroyed with the fixture.
        DeleteGLContext();
        target.reset();
        InstallModelServices(nullptr);
    }
    QImage Picture()
    {
        // Waits until the drawing commands are complete before the pixels are read. After reading
        // back, a test that wants to draw again has to call Begin.
        glFinish();
        return target->ReadBack();
    }
    // Pixels near the colour, inside and outside the rectangle.
    static void Count(const QImage& image, QColor c, QRect box, int* inside, int* outside)
    {
        *inside = *outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // A pixel counts if each channel is within 12 of the colour. Blended edge pixels
                // further off are counted neither inside nor outside, so a result of 0 outside
                // speaks of pixels near the full colour.
                const QColor p = image.pixelColor(x, y);
                if (std::abs(p.red() - c.red()) > 12 || std::abs(p.green() - c.green()) > 12 ||
                    std::abs(p.blue() - c.blue()) > 12)
                    continue;
                ++(box.contains(x, y) ? *inside : *outside);
            }
    }
    static QRect Box(const CScreenObject* e)
    {
        // A QRect made from two corner points includes both, which matches HitTest accepting right
        // and bottom as part of the box.
        return QRect(QPoint(e->x, e->y), QPoint(e->right, e->bottom));
    }
    const RenderTarget* Dc()
    {
        // The description is kept in a member so that the returned pointer outlives this call. The
        // next call overwrites the same object.
        dc = target->info();
        return &dc;
    }

    RecordingServices services;
    std::unique_ptr<ExportTarget> target;
    RenderTarget dc;
};

TEST_F(ScreenObjects, NumberTextLandsInItsBoxAndIsPickedThere)
{
    auto* n = Add(FreeNumber(1.5));
    n->name = "a = ";
    n->font = MakeLogFont("Liberation Sans", -16);
    n->x = 20;
    n->y = 30;
    Recompute();
    // The same position would hit after drawing: the box starts at (20, 30) and is checked below
    // to be more than 30 wide and 10 high.
    EXPECT_EQ(n->HitTest(25, 35, BoundVector{}, 0, nullptr), 0);  // no box before Draw
    n->Draw(0x000000, 0, Dc());
    const QImage image = Picture();
    ASSERT_TRUE(n->HasBox());
    EXPECT_GT(n->right - n->x, 30);
    EXPECT_GT(n->bottom - n->y, 10);
    int in = 0, out = 0;
    Count(image, QColor(0, 0, 0), Box(n), &in, &out);
    EXPECT_GT(in, 20);
    // No black pixel may fall outside, so the box that picking uses covers the text as drawn.
    EXPECT_EQ(out, 0);

    const BoundVector ray{Point3{1, 2, 3}, Point3{4, 5, 6}};
    Point3 hit;
    EXPECT_EQ(n->HitTest(n->x, n->y, ray, 0, &hit), 1);  // edges included
    EXPECT_EQ(n->HitTest(n->right, n->bottom, ray, 0, &hit), 1);
    EXPECT_EQ(n->HitTest(n->right + 1, n->y, ray, 0, &hit), 0);
    // An object on the screen has no depth of its own, so the pick takes the start of the ray, (1,
    // 2, 3), as its position, both in hitPoint and in the caller's variable.
    EXPECT_EQ(n->hitPoint.z, 3.0);
    EXPECT_EQ(hit.x, 1.0);
}

TEST_F(ScreenObjects, CoordinatesGiveEachNumberAThirdOfTheText)
{
    auto* p = Add(FreePoint(1.5, 2, 3));
    auto* c = new CCoordinates(Row(), 1, 0, nullptr, 2);
    c->parents[0] = p;
    c->name = "P";
    c->x = 10;
    c->y = 60;
    c->font = MakeLogFont("Liberation Sans", -14);
    AppendChain(&list, c);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    // The point, the coordinates element and its three numbers.
    ASSERT_EQ(list.Count(), 5);
    c->Draw(0x0000FF, 0, Dc());
    int in = 0, out = 0;
    // Draw takes red in the lowest byte, so 0x0000FF is the colour (255, 0, 0) here.
    Count(Picture(), QColor(255, 0, 0), Box(c), &in, &out);
    EXPECT_GT(in, 20);
    EXPECT_EQ(out, 0);
    CNumber* xs[3] = {c->Coordinate(0), c->Coordinate(1), c->Coordinate(2)};
    EXPECT_GT(xs[0]->x, c->x);  // after the name
    // Drawing the parent also writes the boxes of its numbers. Neighbours share an edge and the
    // last one ends with the parent, so the text after the name is covered without gaps.
    EXPECT_EQ(xs[0]->right, xs[1]->x);
    EXPECT_EQ(xs[1]->right, xs[2]->x);
    EXPECT_EQ(xs[2]->right, c->right);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(xs[i]->y, c->y);
        EXPECT_EQ(xs[i]->bottom, c->bottom);
        // The middle of each part is tested, since a position on a shared edge could belong to two
        // neighbours. There exactly one number answers, while the parent answers at all three.
        const int mx = (xs[i]->x + xs[i]->right) / 2;
        const int my = (c->y + c->bottom) / 2;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(xs[j]->HitTest(mx, my, BoundVector{}, 0, nullptr), i == j ? 1 : 0);
        EXPECT_EQ(c->HitTest(mx, my, BoundVector{}, 0, nullptr), 1);
    }
}

TEST_F(ScreenObjects, ButtonFaceAndItsRim)
{
    auto* a = Add(FreePoint(0, 0, 0));
    CElement* targets[] = {a};
    auto* b = Add(new CShowHideButton(Row(), 1, targets, 0, nullptr));
    b->name = "Hide";
    b->x = 40;
    b->y = 50;
    b->font = MakeLogFont("Liberation Sans", -14);
    b->Draw(0x000000, 0, Dc());
    int in = 0, out = 0;
    Count(Picture(), QColor(0xC0, 0xC0, 0xC0), Box(b), &in, &out);
    EXPECT_GT(in, 100);
    EXPECT_EQ(out, 0);
    const int mx = (b->x + b->right) / 2;
    const int my = (b->y + b->bottom) / 2;
    EXPECT_EQ(b->HitTest(mx, my, BoundVector{}, 0, nullptr), 1);
    // The middle of the face sets hover. The next pick, on the rim, still hits but must clear it
    // again, which shows that hover is renewed by each call and does not stay from the last one.
    EXPECT_EQ(b->hover, 1);
    EXPECT_EQ(b->HitTest(b->x + 1, my, BoundVector{}, 0, nullptr), 1);  // on the rim
    EXPECT_EQ(b->hover, 0);
    EXPECT_EQ(b->HitTest(b->x - 1, my, BoundVector{}, 0, nullptr), 0);
    EXPECT_EQ(b->hover, 0);

    // A new white picture is needed, or the face drawn before would still be there to be counted.
    Begin();
    b->state = 1;
    b->Draw(0x000000, 0, Dc());
    // With state 1 the face is darker. 0xC0 and 0x94 differ by 44, far more than the tolerance of
    // 12, so one face cannot pass for the other.
    Count(Picture(), QColor(0x94, 0x94, 0x94), Box(b), &in, &out);
    EXPECT_GT(in, 100);
    EXPECT_EQ(out, 0);
}

TEST_F(ScreenObjects, MeasureMarksOnlyForMeasuresWithAValue)
{
    // The positions keep the marks from shrinking to nothing. The line lies on the x axis and
    // steep passes it at 6 / sqrt(29), about 1.11. The plane is y + z = 0, with r about 2.12 away
    // from it, and steep crosses it at s.
    auto* p = Add(FreePoint(-3, 0, 0));
    auto* q = Add(FreePoint(3, 0, 0));
    auto* r = Add(FreePoint(0, 3, 0));
    auto* s = Add(FreePoint(0, -2, 2));
    auto* line = Add(StraightOf(10020, {p, q}));
    auto* steep = Add(StraightOf(10020, {r, s}));
    auto* plane = Add(Derived(new CPlane(10050, Row(), 3), {p, q, s}));
    auto measure = [this](int code, std::initializer_list<CElement*> parents) {
        auto* m = new CMeasure(code, Row(), static_cast<int>(parents.size()), 0, nullptr, 2);
        return static_cast<CMeasure*>(Add(Derived(m, parents)));
    };
    CMeasure* d = measure(10500, {p, q});
    CMeasure* toLine = measure(10501, {r, line});
    CMeasure* toPlane = measure(10502, {r, plane});
    CMeasure* lines = measure(10503, {line, steep});
    CMeasure* angle = measure(10520, {p, q, r});
    CMeasure* linePlane = measure(10521, {steep, plane});
    CMeasure* length = measure(10510, {line});
    Recompute();
    // Gives the number of pixels that are no longer near white. The box is the whole picture, so
    // nothing is counted outside it, and each call starts a fresh scene so that marks do not add
    // up.
    auto marked = [this](CMeasure* m) {
        Begin();
        m->DrawMark(0x000000, 0);
        int in = 0, out = 0;
        Count(Picture(), QColor(255, 255, 255), QRect(0, 0, kW, kH), &in, &out);
        return kW * kH - in;
    };
    for (CMeasure* m : {d, toLine, toPlane, lines, angle, linePlane}) {
        EXPECT_EQ(m->valueValid, 1) << m->code;
        EXPECT_GT(marked(m), 5) << m->code;
    }
    EXPECT_EQ(marked(length), 0);  // no mark of its own
    // The flag is cleared by hand with no recomputation. The same measure left a mark above, so
    // the flag alone decides whether it is drawn.
    d->valueValid = 0;
    EXPECT_EQ(marked(d), 0);
}

}  // namespace
