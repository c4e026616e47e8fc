// The texts drawn over the view in window pixels stand above every surface:
// the iteration row numbers of points that lie behind a sphere or a plane,
// and the calculator's letters of numbers whose places lie over them. The
// screen as X shows it is compared in each label's box with the same scene
// without the surface in front.
#include "macro_iteration_fixture.h"

#include "dialogs/calculator_dialog.h"
#include "dialogs/iteration_dialog.h"
#include "model/elements/number.h"
#include "model/iteration_record.h"
#include "render/text.h"

#include <QLineEdit>
#include <QScreen>

#include <string>

namespace {

constexpr int kSphereCentreAndPoint = 10060;

class OverlaysAboveSurfacesTest : public MacroIterationTest {
protected:
    void SetUp() override
    {
        MacroIterationTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->setGeometry(0, 0, 1024, 600);
        QApplication::processEvents();
        Doc()->axesShown = 0;
        app->ShowHidden = 0;
    }

    // The view as it is on the screen, drawn again first.
    QImage OnScreen()
    {
        Window()->Redraw();
        QApplication::processEvents();
        const QPoint at = Client()->mapToGlobal(QPoint(0, 0));
        return frame->screen()
            ->grabWindow(0, at.x(), at.y(), Client()->width(), Client()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Unit vector from a space point towards the viewer, along its pick ray.
    Point3 TowardsViewer(Point3 p)
    {
        const QPoint s = Screen(p);
        BoundVector ray;
        Window()->UnprojectPoint(s.x(), s.y(), &ray.origin, &ray.end);
        Point3 d{ray.origin.x - ray.end.x, ray.origin.y - ray.end.y, ray.origin.z - ray.end.z};
        const double n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        return Point3{d.x / n, d.y / n, d.z / n};
    }
    static Point3 Along(Point3 p, Point3 d, double t) { return Point3{p.x + t * d.x, p.y + t * d.y, p.z + t * d.z}; }

    CElement* HiddenPoint(Point3 p)
    {
        CElement* e = Point(p.x, p.y, p.z);
        e->shown = 0;
        return e;
    }
    // A sphere of radius 1.5 whose centre lies 3 units in front of p.
    CElement* SphereInFrontOf(Point3 p)
    {
        const Point3 c = Along(p, TowardsViewer(p), 3);
        return Made(kSphereCentreAndPoint, {HiddenPoint(c), HiddenPoint(Point3{c.x + 1.5, c.y, c.z})});
    }
    // A plane facing the viewer 2 units in front of p.
    CElement* PlaneInFrontOf(Point3 p)
    {
        const Point3 d = TowardsViewer(p);
        const Point3 c = Along(p, d, 2);
        // Two directions across the line of sight.
        Point3 u{-d.y, d.x, 0};
        const double n = std::sqrt(u.x * u.x + u.y * u.y);
        u = Point3{u.x / n, u.y / n, 0};
        const Point3 v{d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};
        return Plane(HiddenPoint(Along(c, u, -1)), HiddenPoint(Along(c, u, 1)), HiddenPoint(Along(c, v, 1)));
    }

    // The box a label's text takes with its top left corner at a client
    // pixel, less one pixel all round.
    static QRect LabelBox(QPoint topLeft, const std::string& text, const LogFont& font)
    {
        const TextSize size = TextExtent(text + " ", font);
        return QRect(topLeft.x() + 1, topLeft.y() + 1, size.cx - 2, size.cy - 2);
    }
    static int Differing(const QImage& a, const QImage& b, const QRect& box)
    {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += a.rect().contains(x, y) && b.rect().contains(x, y) && a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return n;
    }
    // Pixels of the letters: away from the background colour.
    static int Inked(const QImage& shot, const QRect& box, COLORREF background)
    {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                if (!shot.rect().contains(x, y))
                    continue;
                const QRgb p = shot.pixel(x, y);
                n += std::abs(qRed(p) - int(background & 0xFF)) + std::abs(qGreen(p) - int((background >> 8) & 0xFF)) +
                                 std::abs(qBlue(p) - int((background >> 16) & 0xFF)) >
                             120
                         ? 1
                         : 0;
            }
        return n;
    }

    // Each label box against the same view with the surfaces hidden: the
    // label is drawn over them as over the background.
    void ExpectLabelsAbove(const std::vector<std::pair<QRect, std::string>>& boxes,
                           const std::vector<CElement*>& surfaces)
    {
        const QImage shown = OnScreen();
        for (CElement* s : surfaces)
            s->shown = 0;
        const QImage alone = OnScreen();
        for (CElement* s : surfaces)
            s->shown = 1;
        for (const auto& [box, what] : boxes) {
            SCOPED_TRACE(what);
            EXPECT_GT(Inked(alone, box, Doc()->backgroundColour), 3) << "no label drawn";
            EXPECT_LE(Differing(shown, alone, box), 2) << "the label is hidden by the surface in front";
        }
    }
    // The surfaces really cover the label boxes when no label is drawn.
    void ExpectSurfacesCover(const std::vector<std::pair<QRect, std::string>>& boxes,
                             const std::vector<CElement*>& surfaces)
    {
        const QImage shown = OnScreen();
        for (CElement* s : surfaces)
            s->shown = 0;
        const QImage alone = OnScreen();
        for (CElement* s : surfaces)
            s->shown = 1;
        for (const auto& [box, what] : boxes)
            EXPECT_GT(Differing(shown, alone, box), box.width() * box.height() / 2) << what << ": not covered";
    }
};

}  // namespace

TEST_F(OverlaysAboveSurfacesTest, IterationRowNumbersOfPointsBehindASphereAndAPlane)
{
    const Point3 behindSphere{-2, -1, 0};
    const Point3 behindPlane{2.5, 1, 0};
    Point(behindSphere.x, behindSphere.y, behindSphere.z);  // 0
    Point(behindPlane.x, behindPlane.y, behindPlane.z);     // 1
    const std::vector<CElement*> surfaces = {SphereInFrontOf(behindSphere), PlaneInFrontOf(behindPlane)};

    const LogFont& font = Doc()->labelFont;
    const std::vector<std::pair<QRect, std::string>> boxes = {
        {LabelBox(Screen(behindSphere), "1", font), "1 behind the sphere"},
        {LabelBox(Screen(behindPlane), "2", font), "2 behind the plane"},
    };
    ExpectSurfacesCover(boxes, surfaces);

    // The iteration dialog by its keys, a new row, the points clicked.
    WhenDialog<CIterationDlg>([](CIterationDlg* d) { Click(Button(d, 1161)); });
    frame->activateWindow();
    QTest::keyClick(frame.get(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(app->ToolMode, 4);
    for (const Point3& p : {behindSphere, behindPlane})
        ClickAt(p);
    const IterationRecord& record = GlobalIterationRecord();
    ASSERT_EQ(record.currentRow, 0);
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(record.table.rows[0][k], k) << "the points are the row";
    ASSERT_EQ(record.table.rows[0][2], -1);
    MoveTo(QPoint(Client()->width() - 5, Client()->height() - 5));  // no hover caption over them

    ExpectLabelsAbove(boxes, surfaces);
}

TEST_F(OverlaysAboveSurfacesTest, CalculatorLettersOverASphereAndAPlane)
{
    // Two numbers whose letters' places (their top right corners) lie over a
    // sphere and a plane.
    const Point3 underA{-2, -1, 0};
    const Point3 underB{2.5, 1, 0};
    std::vector<CFreeNumber*> numbers;
    for (const Point3& p : {underA, underB}) {
        auto* n = new CFreeNumber(RowOf(kKindNumber), 0, &Active()->numberFont, 1);
        n->SetInitialValue(double(numbers.size() + 1));
        Add(n);
        ASSERT_TRUE(n->HasBox());
        // Top right corner on the surface's middle.
        const QPoint at = Screen(Along(p, TowardsViewer(p), 2));
        n->x = at.x() - (n->right - n->x);
        n->y = at.y();
        numbers.push_back(n);
    }
    const std::vector<CElement*> surfaces = {SphereInFrontOf(underA), PlaneInFrontOf(underB)};
    for (CFreeNumber* n : numbers)
        ASSERT_TRUE(n->HasBox());
    const LogFont& font = ModelApp().currentFonts.labelFont;
    const std::vector<std::pair<QRect, std::string>> boxes = {
        {LabelBox(QPoint(numbers[0]->right, numbers[0]->y), "a", font), "a over the sphere"},
        {LabelBox(QPoint(numbers[1]->right, numbers[1]->y), "b", font), "b over the plane"},
    };
    ExpectSurfacesCover(boxes, surfaces);

    // The calculator by its keys; the numbers clicked become its letters.
    frame->activateWindow();
    QTest::keyClick(frame.get(), Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier);
    CCalculatorDlg* calc = CalculatorDialog();
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(WaitFor([calc] { return calc->isVisible(); }));
    for (CFreeNumber* n : numbers)
        ClickAt(QPoint((n->x + n->right) / 2, (n->y + n->bottom) / 2));
    ASSERT_EQ(calc->findChild<QLineEdit*>("id1081")->text(), QStringLiteral("ab"));
    MoveTo(QPoint(Client()->width() - 5, Client()->height() - 5));

    ExpectLabelsAbove(boxes, surfaces);
}
