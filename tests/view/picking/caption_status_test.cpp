// What the user reads while hovering, with real mouse moves in a real
// window: the status pane names the tool and the hovered element's
// construction and forgets it when the mouse moves away, and the caption
// beside the cursor stands on the background colour above every surface.
#include "picking_fixture.h"

#include "model/elements/polygon.h"
#include "shell/toolbars.h"

#include <QLabel>
#include <QScreen>
#include <QStatusBar>

namespace {

constexpr COLORREF kCaptionYellow = 0x00FFFF;

class CaptionStatusTest : public PickingTest {
protected:
    void SetUp() override
    {
        PickingTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->setGeometry(0, 0, 1024, 600);
        QApplication::processEvents();
        Doc()->axesShown = 0;
        // The program's own words.
        const QString english = dir.filePath("Languages/English.lng");
        QFile::remove(english);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/English.lng"), english));
        ASSERT_EQ(app->LoadLanguageFile("English.lng"), 1);
    }

    QString Pane() { return frame->StatusPane()->text(); }

    // A square plane or polygon in z = 0 about the origin, its corner
    // points hidden.
    CElement* Surface(bool polygon)
    {
        CElement* a = Point(-2, -2, 0);
        CElement* b = Point(2, -2, 0);
        CElement* c = Point(2, 2, 0);
        CElement* d = Point(-2, 2, 0);
        for (CElement* p : {a, b, c, d})
            p->shown = 0;
        if (!polygon)
            return Plane(a, b, d);
        auto* q = new CPolygon(10055, RowOf(kKindPolygon), 4, 1);
        q->parents[0] = a;
        q->parents[1] = b;
        q->parents[2] = c;
        q->parents[3] = d;
        return Add(q);
    }

    // The screen as the user sees it, in client pixels.
    QImage ClientOnScreen()
    {
        QTest::qWait(30);
        QApplication::processEvents();
        const QPoint o = Client()->mapToGlobal(QPoint(0, 0));
        return frame->screen()->grabWindow(0, o.x(), o.y(), Client()->width(), Client()->height()).toImage();
    }

    // Pixels of a colour in the caption's place beside the cursor.
    int CountInCaptionBox(const QImage& shot, QPoint mouse, COLORREF colour, int tolerance = 40)
    {
        const QRect box(mouse + QPoint(12, 18), QSize(70, 14));
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                if (!shot.rect().contains(x, y))
                    continue;
                const QRgb p = shot.pixel(x, y);
                const int d = std::abs(qRed(p) - int(colour & 0xFF)) + std::abs(qGreen(p) - int((colour >> 8) & 0xFF)) +
                              std::abs(qBlue(p) - int((colour >> 16) & 0xFF));
                n += d <= tolerance ? 1 : 0;
            }
        return n;
    }
};

TEST_F(CaptionStatusTest, ThePaneNamesTheHoveredConstructionAndForgetsItAway)
{
    CElement* p = Point(0.5, -0.5, 0.2);
    const QPoint over = Screen(Point3{0.5, -0.5, 0.2});
    const QPoint away = over + QPoint(90, 60);
    Hover(away);
    EXPECT_EQ(Pane(), QStringLiteral("Pointer"));  // the pointer's name alone
    Hover(over);
    ASSERT_EQ(Doc()->hovered, p);
    EXPECT_EQ(Pane(), QStringLiteral("Pointer : [Free point]"));
    QTest::qWait(50);
    frame->screen()->grabWindow(0).save("/tmp/zeft_status_hover.png");
    Hover(away);
    EXPECT_FALSE(Doc()->hoverValid);
    EXPECT_EQ(Pane(), QStringLiteral("Pointer"));

    // Another tool: its name, and the element under it.
    ChooseTool(5050);  // midpoint
    Hover(over);
    ASSERT_EQ(Doc()->hovered, p);
    EXPECT_EQ(Pane(), app->ToolNames[app->ToolMode] + QStringLiteral(" : [Free point]"));

    // Off the view onto the palette: caption and text go at once.
    QWidget* bar = frame->PaletteBar()->isHidden() ? static_cast<QWidget*>(frame->ToolsBar()) : frame->PaletteBar();
    ASSERT_FALSE(bar->isHidden());
    QTest::mouseMove(bar, QPoint(bar->width() / 2, bar->height() - 4));
    ASSERT_TRUE(WaitFor([this] { return !Doc()->hoverValid; }));
    EXPECT_EQ(Pane(), app->ToolNames[app->ToolMode]);

    // Without a construction, the ready text.
    Window()->close();
    ASSERT_TRUE(WaitFor([this] { return Active() == nullptr; }));
    frame->UpdateCommandStates();
    EXPECT_EQ(Pane(), QStringLiteral("Ready"));
}

TEST_F(CaptionStatusTest, TheCaptionStandsOnTheBackgroundAboveEverySurface)
{
    app->FontMC.colour = kCaptionYellow;
    for (bool polygon : {false, true}) {
        SCOPED_TRACE(polygon ? "polygon" : "plane");
        CElement* surface = Surface(polygon);
        // Over the surface itself, which lies in front of the caption's place
        // in depth: the caption covers it, on the background colour.
        const QPoint over = Screen(Point3{-0.6, -0.9, 0});
        for (int adapt : {0, 1}) {
            app->adapMC.current = adapt;
            Hover(over + QPoint(adapt, 0));
            ASSERT_EQ(Doc()->hovered, surface);
            const QImage shot = ClientOnScreen();
            const QPoint mouse(Doc()->mouseX, Doc()->mouseY);
            const COLORREF text = adapt ? surface->style.colour : kCaptionYellow;
            EXPECT_GT(CountInCaptionBox(shot, mouse, Doc()->backgroundColour, 10), 300) << "no background box";
            EXPECT_GT(CountInCaptionBox(shot, mouse, text), 15) << "no caption letters";
            shot.save(QStringLiteral("/tmp/zeft_caption_%1_%2.png").arg(polygon ? "polygon" : "plane").arg(adapt));
            // The caption's place shows the surface once the mouse is off it.
            Hover(Screen(Point3{3.5, 3.5, 0}) + QPoint(200, 0));
            EXPECT_FALSE(Doc()->hoverValid);
            const QImage after = ClientOnScreen();
            EXPECT_LT(CountInCaptionBox(after, mouse, Doc()->backgroundColour, 10), 30) << "the caption stayed";
        }
        Doc()->elements->DeleteAfter(nullptr);
        Doc()->hovered = nullptr;
        Window()->Redraw();
    }
}

TEST_F(CaptionStatusTest, TheCaptionStaysInsideTheWindowAtItsEdges)
{
    app->FontMC.colour = kCaptionYellow;
    app->adapMC.current = 0;
    Surface(false);
    // A plane that fills the view (seen from above, close).
    Doc()->camera.rotationX = 0;
    Doc()->camera.rotationZ = 0;
    Doc()->camera.distance = -3;
    Window()->Redraw();
    const QPoint corner(Client()->width() - 4, Client()->height() - 4);
    Hover(corner);
    ASSERT_TRUE(Doc()->hoverValid);
    const QImage shot = ClientOnScreen();
    int yellow = 0;
    for (int y = shot.height() - 40; y < shot.height(); ++y)
        for (int x = shot.width() - 160; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            yellow += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80 ? 1 : 0;
        }
    EXPECT_GT(yellow, 15) << "the caption left the window";
}

}  // namespace
