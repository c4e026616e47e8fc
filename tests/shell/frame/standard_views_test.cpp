// The seven standard views chosen from the View menu in a real window: the
// axis that points at the viewer is the one the item's English words name.
#include "frame_fixture.h"

#include <cmath>

namespace {

struct ViewCase {
    int command;
    int axis;     // 0 x, 1 y, 2 z: the axis that points at the viewer
    int sign;     // +1 its positive end, -1 its negative end
    const char* plane;
    const char* side;
};

Point3 AxisEnd(int axis, double length)
{
    Point3 p{0, 0, 0};
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = length;
    return p;
}

class StandardViews : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString english = dir.filePath("Languages/English.lng");
        QFile::remove(english);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/English.lng"), english));
        ASSERT_EQ(app->LoadLanguageFile("English.lng"), 1);
    }

    // View > Standard views > the item of the command, by mouse clicks.
    void ChooseView(int command)
    {
        QMenu* view = OpenPopup(kMenuView);
        QMenu* views = frame->Menus().SubPopup(kMenuView, 15);
        ASSERT_NE(views, nullptr);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(views->menuAction()).center());
        ASSERT_TRUE(WaitFor([views] { return views->isVisible(); }));
        ClickItem(views, frame->Menus().Action(command));
        CloseMenus();
        QApplication::processEvents();
    }

    // Window position (y from the bottom) and depth of a space point.
    Point3 Project(Point3 p) { return dynamic_cast<CChildFrame*>(frame->ActiveWindow())->ProjectPoint(p); }
};

TEST_F(StandardViews, TheAxisTowardsTheViewerIsTheOneTheWordsName)
{
    ASSERT_NE(Active(), nullptr);
    const ViewCase cases[] = {
        {32803, 2, +1, "XY", "+z"}, {32804, 2, -1, "XY", "-z"}, {32805, 1, +1, "XZ", "+y"},
        {32806, 1, -1, "XZ", "-y"}, {32807, 0, +1, "YZ", "+x"}, {32808, 0, -1, "YZ", "-x"},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.command);
        Active()->camera.rotationX = 17.0f;  // somewhere else first
        Active()->camera.rotationZ = 33.0f;
        ChooseView(c.command);
        const Point3 origin = Project({0, 0, 0});
        // The named end of the axis lies straight in front of the origin:
        // same window point, nearer the eye; the other axes lie across.
        const Point3 toward = Project(AxisEnd(c.axis, c.sign * 1.0));
        EXPECT_NEAR(toward.x, origin.x, 0.5);
        EXPECT_NEAR(toward.y, origin.y, 0.5);
        EXPECT_LT(toward.z, origin.z);
        for (int other = 0; other < 3; ++other) {
            if (other == c.axis)
                continue;
            const Point3 across = Project(AxisEnd(other, 1.0));
            EXPECT_GT(std::hypot(across.x - origin.x, across.y - origin.y), 20.0) << other;
        }
        QString words = frame->Menus().Action(c.command)->text();
        words.remove(QLatin1Char('&'));
        EXPECT_TRUE(words.contains(QLatin1String(c.plane))) << words.toStdString();
        EXPECT_TRUE(words.contains(QLatin1String(c.side))) << words.toStdString();
    }

    // The standard view looks at the origin from the side where x, y and z
    // are all positive, z upwards on the screen.
    ChooseView(32802);
    const Point3 origin = Project({0, 0, 0});
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_LT(Project(AxisEnd(axis, 1.0)).z, origin.z) << axis;
    EXPECT_GT(Project(AxisEnd(2, 1.0)).y, origin.y + 20.0);
    QString words = frame->Menus().Action(32802)->text();
    words.remove(QLatin1Char('&'));
    EXPECT_EQ(words, QStringLiteral("Standard view"));
}

}  // namespace
