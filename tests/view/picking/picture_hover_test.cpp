// Picking held to the picture: one element of each kind drawn alone, the
// screen read back, and the real mouse moved over pixels the element covers
// (it is hovered there) and over background well away from it (nothing is),
// in a maximised and a restored window, in both projections, up to the
// window's edges.
#include "picking_fixture.h"

#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/locus.h"
#include "model/elements/point_on_object.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"

#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

// Draws one element at a time alone in the view, grabs the view from the screen and holds the
// mouse picking to the pixels found there. A builder from the table runs inside CheckCase, after
// Clear has emptied the construction, so the element and its hidden parents are the whole list.
// CheckCase sorts the grabbed pixels into covered and background, then moves the real mouse over
// samples of both and compares the document's hovered pointer with the element. The test runs the
// table four times: two projections, each in a maximised and a restored window.
struct KindCase {
    const char* name;
    // Builds the element (its parents hidden) and answers it.
    std::function<CElement*()> build;
};

class PictureHover : public PickingTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so it is asked for
        // here before the frame is touched.
        PickingTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->setGeometry(0, 0, 1024, 600);
        QApplication::processEvents();
        // An axis on the screen would count as covered pixels in CheckCase, though hovering it
        // could not give the element.
        Doc()->axesShown = 0;
    }

    // A free point nobody sees: the parent of what is drawn.
    CElement* Hidden(double x, double y, double z)
    {
        // Point() has already appended and redrawn the point while it was visible; the redraw that
        // follows the next element leaves it out.
        CElement* p = Point(x, y, z);
        p->shown = 0;
        return p;
    }
    // Stores the parents in list order from index 0, then appends the element. The calls in the
    // braced list run before this body, so hidden parents enter the construction ahead of their
    // child and the list stays in dependency order. The length of the list is not compared with
    // the parent count given to the constructor.
    template <class T>
    CElement* Built(T* e, std::initializer_list<CElement*> parents)
    {
        int i = 0;
        for (CElement* p : parents)
            e->parents[i++] = p;
        return Add(e);
    }

    std::vector<KindCase> Cases()
    {
        // Captured by value in the builders, which outlive this call; a reference to it would
        // dangle by the time they run.
        auto row = [this](int kind) { return RowOf(kind); };
        return {
            {"point", [this] { return Point(0.7, -0.4, 0.3); }},
            {"point near the top left corner", [this] { return PointUnder(QPoint(6, 6)); }},
            {"point near the bottom right corner",
             [this] { return PointUnder(QPoint(Client()->width() - 7, Client()->height() - 7)); }},
            {"segment", [this] { return Segment(Hidden(-3, -1, 0), Hidden(2, 2, 1)); }},
            {"line", [this] { return Line(Hidden(-1, -1, 0), Hidden(1, 0.5, 0.5)); }},
            {"circle",
             [this, row] { return Built(new CCircle(10030, row(kKindCircle), 3), {Hidden(2, 0, 0), Hidden(0, 2, 0), Hidden(-2, 0, 0)}); }},
            {"arc",
             [this, row] { return Built(new CArc(10045, row(kKindArc), 3), {Hidden(2, 0, 0), Hidden(0, 2, 1), Hidden(-2, 0, 0)}); }},
            {"conic",
             [this, row] {
                 // Five points fix a conic. These lie on the ellipse with half axes 3 and 1.5: the
                 // last is (3 cos 45°, 1.5 sin 45°), and 4.5 / 9 + 1.125 / 2.25 = 1.
                 return Built(new CConic(10040, row(kKindConic), 5),
                              {Hidden(3, 0, 0), Hidden(0, 1.5, 0), Hidden(-3, 0, 0), Hidden(0, -1.5, 0), Hidden(2.1213, 1.0607, 0)});
             }},
            {"plane", [this] { return Plane(Hidden(-1, -1, 0), Hidden(1, -1, 0), Hidden(-1, 1, 0)); }},
            {"polygon",
             [this, row] {
                 // The corners share z = 0, so they lie in one plane, and they are given in order
                 // round the outline.
                 return Built(new CPolygon(10055, row(kKindPolygon), 4, 1),
                              {Hidden(-2, -2, 0), Hidden(2, -1, 0), Hidden(1.5, 2, 0), Hidden(-1.5, 1.5, 0)});
             }},
            {"sphere", [this, row] { return Built(new CSphere(10060, row(kKindSphere), 2), {Hidden(0, 0, 0), Hidden(1.5, 0, 0)}); }},
            {"cylinder",
             [this, row] {
                 CElement* axis = Segment(Hidden(0, 0, -1), Hidden(0, 0, 2));
                 // A visible axis would add pixels of its own, and hovering those could answer the
                 // segment instead of the cylinder. The other parent lies 1.2 from this axis.
                 axis->shown = 0;
                 return Built(new CCylinder(10061, row(kKindCylinder), 2), {Hidden(1.2, 0, 0), axis});
             }},
            {"cone",
             [this, row] { return Built(new CCone(10062, row(kKindCone), 3), {Hidden(1.5, 0, 0), Hidden(0, 0, 0), Hidden(0, 0, 2.5)}); }},
            {"locus",
             [this, row] {
                 // A chain of dependents: the driver sits on the circle, the traced point hangs on
                 // the driver and a fixed point, and the locus takes both points. It is built in
                 // that order, with everything but the locus hidden.
                 CElement* circle = Built(new CCircle(10030, row(kKindCircle), 3), {Hidden(3, 0, 0), Hidden(0, 3, 0), Hidden(-3, 0, 0)});
                 circle->shown = 0;
                 auto* driver = new CPointOnObject(row(kKindPoint));
                 // Set before Built(), which recomputes the list with this value.
                 driver->parameterU = 0.2;
                 Built(driver, {circle})->shown = 0;
                 auto* traced = new CPointElement(10070, row(kKindPoint), 2);
                 Built(traced, {driver, Hidden(1, 1, 1)})->shown = 0;
                 return Built(new CLocus(11700, row(kKindCurve), 1, 0), {traced, driver});
             }},
        };
    }

    // A point under a client pixel, as far from the eye as the origin.
    CElement* PointUnder(QPoint pixel)
    {
        // The ends of the sight line through the pixel. The answer is n + u (f - n), so u = 0 is
        // the near end and u = 1 the far one.
        Point3 n, f;
        Window()->UnprojectPoint(pixel.x(), pixel.y(), &n, &f);
        const double length = std::sqrt((f.x - n.x) * (f.x - n.x) + (f.y - n.y) * (f.y - n.y) + (f.z - n.z) * (f.z - n.z));
        // Central: 15 from the eye; parallel: the origin's depth (linear there).
        double u = std::min(1.0, 15.0 / length);
        // Undoes a depth that runs evenly from 0.0001 at n to 0.9999 at f: a depth of 0.5 gives
        // 0.4999 / 0.9998 = 0.5.
        if (Doc()->projection == 1)
            u = (Window()->ProjectPoint(Point3{0, 0, 0}).z - 0.0001) / 0.9998;
        return Point(n.x + (f.x - n.x) * u, n.y + (f.y - n.y) * u, n.z + (f.z - n.z) * u);
    }

    void Clear()
    {
        // The pointer leaves while the old elements still exist, so that move is not picked
        // against a half-cleared state. The hover fields are reset after the deletion because
        // hovered is a bare pointer to an element.
        Hover(QPoint(Client()->width() / 2 + 3, 3));
        Doc()->elements->DeleteAfter(nullptr);
        Doc()->hoverValid = 0;
        Doc()->hovered = nullptr;
        Window()->Redraw();
    }

    // The client area as it stands on the screen.
    QImage ClientOnScreen()
    {
        // Leaves the redraw time to reach the screen; grabbing at once could return the previous
        // picture.
        QTest::qWait(30);
        QApplication::processEvents();
        const QPoint o = Client()->mapToGlobal(QPoint(0, 0));
        return frame->screen()->grabWindow(0, o.x(), o.y(), Client()->width(), Client()->height()).toImage();
    }

    bool Covered(const QImage& image, int x, int y)
    {
        // Adds up the differences of the three channels; a COLORREF keeps red in its low byte. On
        // white, the grey (235, 235, 235) differs by 60 and is background, while (234, 235, 235)
        // differs by 61 and is covered.
        const QRgb p = image.pixel(x, y);
        const COLORREF b = Doc()->backgroundColour;
        const int d = std::abs(qRed(p) - int(b & 0xFF)) + std::abs(qGreen(p) - int((b >> 8) & 0xFF)) +
                      std::abs(qBlue(p) - int((b >> 16) & 0xFF));
        return d > 60;
    }

    // Moves over covered pixels (spread over the element, its extremes
    // first) and over background 24 pixels or more from any covered one.
    void CheckCase(const KindCase& c, const std::string& where)
    {
        SCOPED_TRACE(where + ", " + c.name);
        Clear();
        CElement* e = c.build();
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->defined);
        Window()->Redraw();
        const QImage shot = ClientOnScreen();
        const int w = shot.width(), h = shot.height();
        // Image positions are used as client pixels below, which needs both to have the same size;
        // a scaled screen would fail here.
        ASSERT_EQ(w, Client()->width());
        // A segment's hits stop at its ends, while the last pixel drawn at a
        // tip may reach a pixel beyond: tips are left out.
        std::vector<QPoint> tips;
        if (e->kind == kKindSegment) {
            const auto* segment = static_cast<const CStraightElement*>(e);
            tips = {Screen(segment->point1), Screen(segment->point2)};
        }
        // Leaves out a square of 5 by 5 pixels round each tip. For other kinds the list is empty
        // and no pixel is left out.
        auto atTip = [&tips](int x, int y) {
            return std::any_of(tips.begin(), tips.end(), [x, y](QPoint t) { return std::abs(t.x() - x) <= 2 && std::abs(t.y() - y) <= 2; });
        };
        std::vector<QPoint> covered;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                if (Covered(shot, x, y) && !atTip(x, y))
                    covered.push_back({x, y});
        // Has to be fatal: the extremes below dereference the result of min_element, which is the
        // end iterator for an empty vector.
        ASSERT_FALSE(covered.empty()) << "nothing drawn";
        std::vector<QPoint> samples;
        // The reversed comparisons turn the minimum into a maximum. Among equals the first in scan
        // order wins, so the leftmost sample is the topmost of its column.
        auto extreme = [&](auto less) { samples.push_back(*std::min_element(covered.begin(), covered.end(), less)); };
        extreme([](QPoint a, QPoint b) { return a.x() < b.x(); });
        extreme([](QPoint a, QPoint b) { return a.x() > b.x(); });
        extreme([](QPoint a, QPoint b) { return a.y() < b.y(); });
        extreme([](QPoint a, QPoint b) { return a.y() > b.y(); });
        // 1000 covered pixels give a step of 125 and the indices 62, 187, up to 937. Fewer than 16
        // give a step of 1, and each one is tried.
        const std::size_t step = std::max<std::size_t>(1, covered.size() / 8);
        for (std::size_t i = step / 2; i < covered.size(); i += step)
            samples.push_back(covered[i]);
        int missed = 0;
        for (QPoint p : samples) {
            Hover(p);
            if (Doc()->hovered != e) {
                ++missed;
                ADD_FAILURE() << "not hovered at " << p.x() << "," << p.y() << " of " << w << "x" << h << " (hovered: " << (Doc()->hovered ? Doc()->hovered->kind : -1) << ")";
            }
        }
        // Background well away from the element, near the edges too.
        std::vector<bool> nearMask(std::size_t(w) * std::size_t(h), false);
        const int margin = 24;
        // Marks every fourth pixel out to the margin: 13 by 13 marks round a pixel away from the
        // edges, instead of 49 by 49.
        for (QPoint p : covered)
            for (int y = std::max(0, p.y() - margin); y <= std::min(h - 1, p.y() + margin); y += 4)
                for (int x = std::max(0, p.x() - margin); x <= std::min(w - 1, p.x() + margin); x += 4)
                    nearMask[std::size_t(y) * std::size_t(w) + std::size_t(x)] = true;
        const QPoint candidates[] = {{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}, {w / 2, 2}, {2, h / 2}, {w / 4, h / 4}, {3 * w / 4, 3 * h / 4}};
        int away = 0;
        for (QPoint q : candidates) {
            // Rounds down to a multiple of 4 and looks at the neighbours 4 pixels away as well:
            // 997 becomes 996, with 992 and 1000 beside it. The clamp keeps these inside the mask
            // at the edges.
            const QPoint g(q.x() / 4 * 4, q.y() / 4 * 4);
            bool nearAny = false;
            for (int dy = -4; dy <= 4 && !nearAny; dy += 4)
                for (int dx = -4; dx <= 4 && !nearAny; dx += 4) {
                    const int x = std::clamp(g.x() + dx, 0, w - 1), y = std::clamp(g.y() + dy, 0, h - 1);
                    nearAny = nearMask[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                }
            // A large element may lie near several candidates; those are passed over, not failed.
            if (nearAny)
                continue;
            ++away;
            Hover(q);
            EXPECT_EQ(Doc()->hovered, nullptr) << "hovered over background at " << q.x() << "," << q.y();
        }
        (void)away;
        (void)missed;
    }

    void CheckAll(const std::string& where)
    {
        for (const KindCase& c : Cases()) {
            CheckCase(c, where);
            // Asks about the whole test, so after one fatal failure a later CheckAll stops after
            // its first case.
            if (HasFatalFailure())
                return;
        }
    }
};

TEST_F(PictureHover, EveryDrawnPixelHoversItsElementMaximisedAndRestored)
{
    for (int projection : {0, 1}) {
        Doc()->projection = projection;
        const std::string p = projection == 0 ? "central" : "parallel";
        // The previous projection left the window restored, so it is maximised again on each
        // round. The wait is needed because the state change arrives with later events.
        Window()->showMaximized();
        ASSERT_TRUE(WaitFor([this] { return Window()->SizeStateValue() == CChildFrame::kMaximised; }));
        CheckAll(p + " maximised");
        Window()->showNormal();
        Window()->setGeometry(20, 10, 560, 420);
        ASSERT_TRUE(WaitFor([this] { return Window()->SizeStateValue() == CChildFrame::kRestored; }));
        // Lets the new size reach the client before the cases place points by its width and
        // height.
        QApplication::processEvents();
        CheckAll(p + " restored");
    }
}

}  // namespace
