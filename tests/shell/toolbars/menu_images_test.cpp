// The menu items carry the 16 x 16 images of toolbar 128, in the menus and on
// the screen.
#include "shell/frame/frame_fixture.h"
#include "shell/toolbar_images.h"
#include "shell/toolbars.h"

#include <QScreen>

namespace {

QImage Argb(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }

class MenuImagesTest : public FrameTest {};

TEST_F(MenuImagesTest, ItemsOfTheStripCarryItsImages)
{
    const std::vector<int>& commands = ToolbarButtons(128);
    ASSERT_EQ(commands.size(), 24u);
    const std::vector<QPixmap> strip = CutMaskedImages(LoadToolbarBitmap(128), 0xFF00FF, 16, 16);
    ASSERT_EQ(strip.size(), 24u);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        QAction* item = frame->Menus().Action(commands[i]);
        ASSERT_NE(item, nullptr) << commands[i];
        ASSERT_FALSE(item->icon().isNull()) << commands[i];
        const QImage shown = Argb(item->icon().pixmap(16, 16));
        const QImage source = Argb(strip[i]);
        for (const QPoint p : {QPoint(0, 0), QPoint(8, 8), QPoint(4, 11), QPoint(12, 5), QPoint(15, 15)})
            EXPECT_EQ(shown.pixel(p), source.pixel(p)) << commands[i] << " at " << p.x() << "," << p.y();
    }
    // Known pixels: the open folder is yellow, the save disk blue; the
    // mask colour is transparent.
    const QImage open = Argb(frame->Menus().Action(57601)->icon().pixmap(16, 16));
    EXPECT_GT(qRed(open.pixel(5, 11)), 180);
    EXPECT_LT(qBlue(open.pixel(5, 11)), 80);
    const QImage save = Argb(frame->Menus().Action(57603)->icon().pixmap(16, 16));
    EXPECT_GT(qBlue(save.pixel(3, 3)), 150);
    EXPECT_EQ(qAlpha(open.pixel(0, 0)), 0);
    // A disabled item shows the grey image.
    const QImage grey = Argb(frame->Menus().Action(57601)->icon().pixmap(16, QIcon::Disabled));
    EXPECT_EQ(qRed(grey.pixel(5, 11)), qGreen(grey.pixel(5, 11)));
    EXPECT_EQ(qGreen(grey.pixel(5, 11)), qBlue(grey.pixel(5, 11)));
    // Items outside the strip have none.
    for (int command : {32781, 57665, 5010, 32809})
        EXPECT_TRUE(frame->Menus().Action(command)->icon().isNull()) << command;
}

TEST_F(MenuImagesTest, TheOpenFileMenuShowsTheImages)
{
    QMenu* menu = OpenPopup(kMenuFile);
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    QTest::qWait(150);
    const QImage shot = frame->screen()->grabWindow(0).toImage();
    shot.save("/tmp/zeft_menu_images_shot.png");
    // Counts the pixels of a colour in the left part of an item's row.
    const auto count = [&](int command, const std::function<bool(QRgb)>& match) {
        const QRect item = menu->actionGeometry(frame->Menus().Action(command));
        const QPoint at = menu->mapToGlobal(item.topLeft());
        int n = 0;
        for (int y = at.y(); y < at.y() + item.height(); ++y)
            for (int x = at.x(); x < at.x() + 32; ++x)
                n += match(shot.pixel(x, y)) ? 1 : 0;
        return n;
    };
    const auto yellow = [](QRgb c) { return qRed(c) > 180 && qGreen(c) > 150 && qBlue(c) < 80; };
    const auto blue = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 120; };
    EXPECT_GT(count(57601, yellow), 15);  // the folder of Open
    EXPECT_GT(count(57603, blue), 15);    // the disk of Save
    EXPECT_EQ(count(32781, blue), 0);     // Save as has no image
    EXPECT_EQ(count(32781, yellow), 0);
    CloseMenus();
}

}  // namespace
