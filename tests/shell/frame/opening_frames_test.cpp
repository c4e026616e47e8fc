// How many frames a construction window draws when a file is opened into it
// or a new construction is made: one, whatever the window's size state and
// however many windows are already open.
#include "frame_fixture.h"

#include "model/element_list.h"
#include "shell/file_commands.h"

#include <QScreen>

namespace {

// A construction file of a few free points written by the model itself (no
// services reached: it may be written while the frame is being made).
void WritePoints(const QString& path)
{
    int result = 0;
    CConstructionDoc doc(1, "x", 0, 0, 0, &result);
    ASSERT_EQ(result, 1);
    for (int i = 0; i < 5; ++i) {
        auto* p = new CPointElement(10000, doc.kindDefaults[1], 0);
        p->position = Point3{i * 0.5, 0.0, 0.0};
        doc.elements->Append(p);
    }
    ASSERT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
}

class OpeningFramesTest : public FrameTest {
protected:
    CChildFrame* Window() const { return dynamic_cast<CChildFrame*>(frame->ActiveWindow()); }


    // The mouse away from every construction window (over the menu bar).
    void MouseOffTheViews() { QCursor::setPos(frame->menuBar()->mapToGlobal(QPoint(600, 5))); }

    // The view as it is on the screen.
    static QImage OnScreen(CChildFrame* w)
    {
        QWidget* client = w->Client();
        const QPoint at = client->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), client->width(), client->height())
            .toImage();
    }
};

}  // namespace

TEST_F(OpeningFramesTest, OpeningAFileDrawsOneFrame)
{
    const QString path = dir.filePath("points.z3d");
    WritePoints(path);
    struct Case {
        const char* name;
        bool maximised;
        bool mouseOnView;
    };
    const Case cases[] = {
        {"maximised", true, false},
        {"maximised, mouse over the view", true, true},
        {"restored", false, false},
    };
    for (const Case& c : cases) {
        CChildFrame* current = Window();
        ASSERT_NE(current, nullptr);
        if (c.maximised)
            current->showMaximized();
        else
            current->showNormal();
        QApplication::processEvents();
        if (c.mouseOnView)
            QCursor::setPos(current->Client()->mapToGlobal(current->Client()->rect().center()));
        else
            MouseOffTheViews();
        SettledFrames(current);
        ASSERT_EQ(OpenConstructionFile(*frame, path), 1) << c.name;
        CChildFrame* opened = Window();
        ASSERT_NE(opened, current) << c.name;
        EXPECT_EQ(opened->isMaximized(), c.maximised) << c.name;
        EXPECT_EQ(SettledFrames(opened), 1) << c.name;
        EXPECT_EQ(Active()->elements->Count(), 5) << c.name;
        // The frame is the one on the screen: the construction's background.
        const QImage shown = OnScreen(opened);
        const COLORREF bg = Active()->backgroundColour;
        EXPECT_EQ(shown.pixelColor(2, 2), QColor(int(bg & 0xFF), int((bg >> 8) & 0xFF), int((bg >> 16) & 0xFF)))
            << c.name;
        // The window opened before draws nothing more for it.
        const int before = current->FramesDrawn();
        QTest::qWait(100);
        EXPECT_EQ(current->FramesDrawn(), before) << c.name;
        Active()->SetModified(0);
        frame->OnCommand(kCmdClose);
        ASSERT_TRUE(WaitFor([&] { return Window() == current; })) << c.name;
    }
}

TEST_F(OpeningFramesTest, NewConstructionWindowDrawsOneFrame)
{
    MouseOffTheViews();
    for (bool maximised : {true, false}) {
        CChildFrame* current = Window();
        ASSERT_NE(current, nullptr);
        if (maximised)
            current->showMaximized();
        else
            current->showNormal();
        QApplication::processEvents();
        SettledFrames(current);
        frame->OnCommand(kCmdNew);
        CChildFrame* made = Window();
        ASSERT_NE(made, current);
        EXPECT_EQ(made->isMaximized(), maximised);
        EXPECT_EQ(SettledFrames(made), 1) << maximised;
    }
}

TEST_F(OpeningFramesTest, ChangingTheActiveWindowDrawsTheNewOneOnce)
{
    MouseOffTheViews();
    CChildFrame* first = Window();
    frame->OnCommand(kCmdNew);
    CChildFrame* second = Window();
    ASSERT_NE(second, first);
    SettledFrames(second);
    const int frames = SettledFrames(first);
    frame->ActivateWindow(first);
    EXPECT_EQ(Window(), first);
    EXPECT_EQ(SettledFrames(first), frames + 1);
}

namespace {

class StartWithFileTest : public OpeningFramesTest {
protected:
    QString CommandLine() override
    {
        const QString path = dir.filePath("start.z3d");
        WritePoints(path);
        return path;
    }
};

}  // namespace

TEST_F(StartWithFileTest, TheFileOfTheCommandLineIsDrawnOnce)
{
    CChildFrame* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Active()->elements->Count(), 5);
    EXPECT_EQ(SettledFrames(w), 1);
}
