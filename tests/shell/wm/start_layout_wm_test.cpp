// The start with a construction file under a window manager: when the file
// has been read and its window is made, the screen already shows the main
// window maximised and laid out at that size (menu bar and status bar across
// the whole window), not its contents at the factory size in a corner.
#include "wm_harness.h"

#include "model/files/construction_file.h"

namespace {

// What X showed when the file's construction window was made.
struct AtFileRead {
    bool seen = false;
    XWindow window;
    QSize frameSize;
    int menuBarWidth = 0;
    int statusBarWidth = 0;
    int menuBarDiffers = -1;
    int statusBarDiffers = -1;
};

class StartLayout : public WmTest {
protected:
    QString WriteFile()
    {
        InstallConstructionFileHandlers();
        int result = 0;
        CConstructionDoc doc(1, "x", 0x00F0D0A0, 0, 0, &result);
        EXPECT_EQ(result, 1);
        doc.backgroundColour = 0x00F0D0A0;
        AddPointsTo(&doc, 0x000000FF, -1.0);
        const QString path = dir.filePath(QStringLiteral("start.z3d"));
        EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
        return path;
    }
};

}  // namespace

TEST_F(StartLayout, TheWindowIsLaidOutAtItsFinalSizeBeforeTheFileIsDrawn)
{
    const QString path = WriteFile();
    AtFileRead at;
    InstallConstructionWindowMaker([this, &at](ViewFrame* f, CConstructionDoc* d) -> ConstructionWindow* {
        if (!at.seen) {
            at.seen = true;
            at.window = ReadXWindow(frame->winId());
            at.frameSize = frame->size();
            at.menuBarWidth = frame->menuBar()->width();
            at.statusBarWidth = frame->statusBar()->width();
            QWidget* menu = frame->menuBar();
            QWidget* status = frame->statusBar();
            at.menuBarDiffers = ScreenDiffersFromWidget(menu, menu->rect());
            at.statusBarDiffers = ScreenDiffersFromWidget(status, status->rect());
        }
        return new CChildFrame(f, d);
    });
    Start({}, path);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(at.seen);
    ASSERT_EQ(app->CountConstructions(), 1);

    // X: the window is maximised and has the size the window manager gave it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(at.window.Maximised()) << Describe(at.window).toStdString();
    EXPECT_EQ(at.window.Frame(), screen) << Describe(at.window).toStdString();
    EXPECT_EQ(at.window.client.size(), at.frameSize);
    // Laid out at that size: the bars span the window.
    EXPECT_EQ(at.menuBarWidth, at.frameSize.width());
    EXPECT_EQ(at.statusBarWidth, at.frameSize.width());
    // And the screen shows that layout.
    const int barPixels = at.statusBarWidth * frame->statusBar()->height();
    EXPECT_LE(at.menuBarDiffers * 100, at.menuBarWidth * frame->menuBar()->height()) << at.menuBarDiffers;
    EXPECT_LE(at.statusBarDiffers * 100, barPixels) << at.statusBarDiffers;
}
