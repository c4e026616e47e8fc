// The cursors of the tool modes: drawn by the resource generator, chosen by
// the tool, and shown over the construction window as the mouse moves.
#include "shell/frame/frame_fixture.h"
#include "model/elements/button.h"
#include "view/child_frame.h"
#include "shell/cursors.h"
#include "tools/tool_click.h"

#include <QImage>

namespace {

QImage ImageOf(const QCursor& c) { return c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(ToolCursors, EveryCursorOfTheTableIsDrawnWithItsHotSpot)
{
    const std::vector<int> expected = {135, 136, 138, 139, 140, 142, 148, 160, 161, 164, 188, 189, 198, 199, 214, 215};
    ASSERT_EQ(ToolCursorNumbers(), expected);
    for (int number : expected) {
        const QCursor c = ToolCursor(number);
        const QImage image = ImageOf(c);
        ASSERT_EQ(image.size(), QSize(32, 32)) << number;
        EXPECT_EQ(c.hotSpot(), ToolCursorHotSpot(number)) << number;
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (qAlpha(image.pixel(x, y)) != 0) {
                    ++opaque;
                    EXPECT_NE(image.pixel(x, y) & 0xFFFFFF, 0xFF00FFu) << number;  // the mask colour is cut out
                }
        EXPECT_GT(opaque, 40) << number;
        EXPECT_LT(opaque, 32 * 32 / 2) << number;
    }
    // The arrow's hot spot is its tip; the cross's its centre, on ink.
    EXPECT_EQ(ToolCursorHotSpot(135), QPoint(1, 1));
    EXPECT_NE(qAlpha(ImageOf(ToolCursor(135)).pixel(1, 1)), 0);
    EXPECT_NE(qAlpha(ImageOf(ToolCursor(142)).pixel(15, 15)), 0);
    // Every cursor is its own picture.
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t j = i + 1; j < expected.size(); ++j)
            EXPECT_NE(ImageOf(ToolCursor(expected[i])), ImageOf(ToolCursor(expected[j])))
                << expected[i] << " " << expected[j];
    EXPECT_EQ(ToolCursorHotSpot(137), QPoint(-1, -1));
    EXPECT_EQ(ToolCursor(137).shape(), Qt::ArrowCursor);
}

class CursorTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame->OnFileNew();
        QApplication::processEvents();
        window = dynamic_cast<CChildFrame*>(frame->ActiveWindow());
        ASSERT_NE(window, nullptr);
        client = window->Client();
        QCursor::setPos(client->mapToGlobal(client->rect().center()));
        QApplication::processEvents();
    }

    // The cursor number whose picture the client shows now.
    int Shown() const
    {
        const QImage shown = ImageOf(client->cursor());
        for (int number : ToolCursorNumbers())
            if (ImageOf(ToolCursor(number)) == shown && ToolCursor(number).hotSpot() == client->cursor().hotSpot())
                return number;
        return -1;
    }

    // The mouse moves over the client with no button held.
    void MoveMouse()
    {
        const QPoint p = client->rect().center() + QPoint(++step_ % 7, 0);
        QCursor::setPos(client->mapToGlobal(p));
        QTest::mouseMove(client, p);
        QApplication::processEvents();
    }

    CChildFrame* window = nullptr;
    QWidget* client = nullptr;
    int step_ = 0;
};

TEST_F(CursorTest, TheChosenToolsCursorShowsWhenTheMouseMoves)
{
    // Tools whose clicks are not built are chosen here for their cursors.
    PlaceholderToolSteps steps{7, 41, 42, 45, 50, 51, 52, 53, 54};
    struct Case {
        int command;
        int cursor;
    };
    const Case cases[] = {
        {5019, 142}, {5010, 142}, {5070, 142}, {5013, 142}, {5225, 142}, {5005, 188}, {5900, 148},
        {5100, 138}, {5101, 139}, {5102, 140}, {5960, 136}, {5940, 160}, {5945, 161},
        {5950, 214}, {5955, 214}, {5000, 135},
    };
    for (const Case& c : cases) {
        // Tools of a later round keep their commands disabled: choose the mode itself.
        if (ToolCommandAvailable(ToolModeOfCommand(c.command)))
            frame->OnCommand(static_cast<std::uint32_t>(c.command));
        else
            frame->SetToolMode(ToolModeOfCommand(c.command), 1, 1, 0);
        QApplication::processEvents();
        ASSERT_EQ(app->ToolMode, ToolModeOfCommand(c.command)) << c.command;
        MoveMouse();
        EXPECT_EQ(Shown(), c.cursor) << "command " << c.command;
    }
}

TEST_F(CursorTest, StatesOfTheToolChangeTheCursor)
{
    // The macro tool: the arrow until a macro runs, then the cross; the
    // macro dialog's object picks have cursors of their own.
    MacroSlot macro;
    struct Case {
        int mode;
        MacroSlot* running;
        int lengthPending;
        int cursor;
    };
    const Case cases[] = {
        {1, nullptr, 0, 135}, {1, &macro, 0, 142}, {2, nullptr, 0, 198}, {3, nullptr, 0, 199},
        {38, nullptr, 0, 142}, {38, nullptr, 1, 135}, {39, nullptr, 1, 142}, {43, nullptr, 0, 135},
        {44, nullptr, 0, 135}, {8, nullptr, 0, 135}, {49, nullptr, 0, 189}, {4, nullptr, 0, 135}, {53, nullptr, 0, 214}, {54, nullptr, 0, 214},
        {55, nullptr, 0, 135}, {-1, nullptr, 0, 135},
    };
    for (const Case& c : cases) {
        app->ToolMode = c.mode;
        app->pick.RunningMacro = c.running;
        app->AssignLengthPending = c.lengthPending;
        EXPECT_EQ(ToolCursorNumber(*app, Active(), false), c.cursor) << c.mode;
        window->SetToolCursor();
        EXPECT_EQ(Shown(), c.cursor) << c.mode;
    }
    app->pick.RunningMacro = nullptr;
    app->AssignLengthPending = 0;
    app->ToolMode = 0;
    // The pointer: the drag cursor during an element drag.
    EXPECT_EQ(ToolCursorNumber(*app, Active(), true), 164);
}

TEST_F(CursorTest, ThePointerOverAButtonsFaceShowsTheButtonCursor)
{
    CConstructionDoc* doc = Active();
    auto* button = static_cast<CButtonElement*>(
        doc->AddNewElements(new CShowHideButton(doc->kindDefaults[21], 0, nullptr, 0, nullptr), nullptr));
    ASSERT_NE(button, nullptr);
    doc->hovered = button;
    doc->hoverValid = 1;
    button->hover = 1;  // on the face
    window->SetToolCursor();
    EXPECT_EQ(Shown(), 215);
    button->hover = 0;  // on the rim
    window->SetToolCursor();
    EXPECT_EQ(Shown(), 135);
    button->hover = 1;
    doc->hoverValid = 0;  // nothing hovered
    window->SetToolCursor();
    EXPECT_EQ(Shown(), 135);
    // Another tool: the button does not matter.
    doc->hoverValid = 1;
    app->ToolMode = 14;
    window->SetToolCursor();
    EXPECT_EQ(Shown(), 142);
    app->ToolMode = 0;
    doc->hoverValid = 0;
    doc->hovered = nullptr;
}

TEST_F(CursorTest, OutsideTheClientAreaTheCursorIsLeftAlone)
{
    frame->OnCommand(5019);
    MoveMouse();
    ASSERT_EQ(Shown(), 142);
    QCursor::setPos(client->mapToGlobal(QPoint(-20, -20)));
    QApplication::processEvents();
    frame->OnCommand(5100);
    QApplication::processEvents();
    ASSERT_EQ(app->ToolMode, 46);
    window->SetToolCursor();
    EXPECT_EQ(Shown(), 142);
}

TEST_F(CursorTest, CameraDragsShowTheirCursors)
{
    // In the pointer tool over empty space: the right button pans, the left
    // rotates, both zoom.
    struct Case {
        Qt::MouseButtons buttons;
        int cursor;
    };
    const Case cases[] = {{Qt::RightButton, 138}, {Qt::LeftButton, 140}, {Qt::LeftButton | Qt::RightButton, 139}};
    const QPoint from = client->rect().center();
    for (const Case& c : cases) {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (c.buttons & b)
                QTest::mousePress(client, b, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(12, 5)), client->mapToGlobal(QPointF(from + QPoint(12, 5))),
                         Qt::NoButton, c.buttons, Qt::NoModifier);
        QApplication::sendEvent(client, &move);
        EXPECT_EQ(Shown(), c.cursor) << int(c.buttons);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (c.buttons & b)
                QTest::mouseRelease(client, b, Qt::NoModifier, from + QPoint(12, 5));
        QApplication::processEvents();
    }
}

}  // namespace
