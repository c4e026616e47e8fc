// The 3D cursor's guides as the screen shows them while a point tool waits
// for a click: one per axis from the cursor to the coordinate planes, in the
// axes' dark colours on the black background and in the selected-element
// colour on any other, dashed where the coordinate is negative.
#include "picking_fixture.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr int kCmdFreePoint = 5010;

class CursorGuidesTest : public PickingTest {
protected:
    void SetUp() override
    {
        PickingTest::SetUp();
        if (HasFatalFailure())
            return;
        Doc()->axesShown = 0;
        ChooseTool(kCmdFreePoint);
    }

    static bool Near(QRgb p, COLORREF c)
    {
        return std::abs(qRed(p) - int(c & 0xFF)) + std::abs(qGreen(p) - int((c >> 8) & 0xFF)) +
                   std::abs(qBlue(p) - int((c >> 16) & 0xFF)) <=
               30;
    }

    // The share of the guide's middle, pixel by pixel from a to b, shown in
    // the colour (one pixel across either way is still the line).
    static double Coverage(const QImage& shot, QPoint a, QPoint b, COLORREF colour)
    {
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        const QPointF across = std::fabs(d.x()) > std::fabs(d.y()) ? QPointF(0, 1) : QPointF(1, 0);
        int in = 0;
        int all = 0;
        for (double s = 0.15 * length; s <= 0.85 * length; s += 1.0) {
            const QPointF p = QPointF(a) + d * (s / length);
            bool hit = false;
            for (int k = -1; k <= 1 && !hit; ++k) {
                const QPoint q = (p + across * k).toPoint();
                hit = shot.rect().contains(q) && Near(shot.pixel(q), colour);
            }
            in += hit ? 1 : 0;
            ++all;
        }
        return all > 0 ? double(in) / all : 0.0;
    }
};

TEST_F(CursorGuidesTest, GuidesTakeTheAxesColoursOnBlackAndAreDashedWhereNegative)
{
    ASSERT_EQ(Doc()->backgroundColour, 0u) << "the factory background is black";
    const COLORREF own[3] = {120u, 120u << 8, 120u << 16};
    struct Case {
        COLORREF background;
        Point3 under;  // where the mouse is put, on the work plane z = under.z
    };
    const Case cases[] = {
        {0x000000, {-3.0, 2.4, 2.0}},
        {0x000000, {2.8, -3.2, -2.2}},
        {0xFFFFFF, {-3.0, 2.4, 2.0}},
        {0x804020, {2.8, -3.2, -2.2}},
    };
    for (const Case& c : cases) {
        std::ostringstream name;
        name << std::hex << "background 0x" << c.background << std::dec << ", cursor near (" << c.under.x << ", "
             << c.under.y << ", " << c.under.z << ")";
        SCOPED_TRACE(name.str());
        Doc()->backgroundColour = c.background;
        app->pick.cursor.position.z = c.under.z;
        Hover(Screen(c.under));
        ASSERT_TRUE(app->pick.cursor.valid);
        const Point3 p = app->pick.cursor.position;
        ASSERT_NEAR(p.z, c.under.z, 1e-9) << "the work plane's height";
        const Point3 feet[3] = {{0, p.y, p.z}, {p.x, 0, p.z}, {p.x, p.y, 0}};
        const bool negative[3] = {p.x < 0, p.y < 0, p.z < 0};
        const QPoint at = Screen(p);
        for (const Point3& f : feet)
            ASSERT_GT((Screen(f) - at).manhattanLength(), 40) << "a guide too short to judge";

        std::string seen;
        const bool shown = WaitFor([&] {
            const QImage shot = OnScreen();
            std::ostringstream out;
            bool all = true;
            for (int i = 0; i < 3; ++i) {
                const COLORREF colour = c.background == 0 ? own[i] : Doc()->selectedColour;
                const double share = Coverage(shot, Screen(feet[i]), at, colour);
                const bool ok = negative[i] ? share > 0.25 && share < 0.75 : share > 0.85;
                out << "guide " << "xyz"[i] << ": " << int(share * 100) << "% in 0x" << std::hex << colour
                    << std::dec << (negative[i] ? " (dashed)" : " (solid)") << "; ";
                all = all && ok;
            }
            seen = out.str();
            return all;
        });
        EXPECT_TRUE(shown) << seen;
        if (!shown)
            OnScreen().save(QStringLiteral("/tmp/zeft_cursor_guides_%1.png").arg(&c - cases));
    }
}

}  // namespace
