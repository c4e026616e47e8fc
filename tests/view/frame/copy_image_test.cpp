// Edit > Copy image puts the picture of the view on the clipboard, as the
// screen shows it, maximised and restored.
#include "shell/frame/screen_check.h"

#include <QClipboard>

namespace {

class CopyImageTest : public FrameTest {};

}  // namespace

TEST_F(CopyImageTest, TheClipboardImageIsThePictureOnTheScreen)
{
    CConstructionDoc* doc = Active();
    doc->backgroundColour = kFirstBackground;
    AddPointsTo(doc, 0x000000FF, -1.0);
    QCursor::setPos(frame->menuBar()->mapToGlobal(QPoint(600, 5)));
    auto* window = dynamic_cast<CChildFrame*>(frame->ActiveWindow());
    ASSERT_NE(window, nullptr);
    // The maximised pass must come first: the window is expected to open maximised, and the loop
    // only ever restores it.
    for (bool maximised : {true, false}) {
        const char* what = maximised ? "maximised" : "restored";
        if (!maximised) {
            window->showNormal();
            window->resize(403, 310);
        }
        doc->UpdateViews();
        ASSERT_EQ(window->isMaximized(), maximised);
        ASSERT_TRUE(ScreenShowsItsConstruction(window, *frame, what));
        // Emptied in each pass, so that the restored pass cannot succeed on the image left by the
        // maximised one.
        QGuiApplication::clipboard()->clear();
        ChooseMenuItem(kMenuEdit, kCmdCopyImage);
        // With no image on the clipboard this stays a null image, which the size check below
        // rejects.
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        const QSize client = window->Client()->size();
        // Integer division rounds the width down to a multiple of four: a client 403 wide gives
        // 100 * 4 = 400, and the rightmost three columns are left out.
        ASSERT_EQ(copied.size(), QSize(client.width() / 4 * 4, client.height())) << what;
        const QRect part(QPoint(0, 0), copied.size());
        EXPECT_TRUE(AlmostSame(copied, ScreenOfView(window).copy(part))) << what;
        EXPECT_TRUE(AlmostSame(copied, FreshFrame(window, *frame).copy(part))) << what;
        // The background's colour, not black.
        const QColor corner = copied.pixelColor(3, 3);
        // Red is the low byte: 0x00123456 would give red 0x56, green 0x34, blue 0x12. Blue is not
        // masked, so the top byte must be zero.
        EXPECT_EQ(corner, QColor(int(kFirstBackground & 0xFF), int((kFirstBackground >> 8) & 0xFF),
                                 int(kFirstBackground >> 16)))
            << what;
    }
}
