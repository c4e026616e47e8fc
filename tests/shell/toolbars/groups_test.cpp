// The toolbars in the real main window: buttons, images, tooltips, the
// press-and-hold tool groups and a look at the screen.
#include "shell/frame/frame_fixture.h"
#include "shell/toolbars.h"

#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QToolButton>

namespace {

// Gives each test the tools toolbar of a real main window with a new document open. The bar is
// borrowed from the frame, so it is valid only as long as the frame is.
class ToolbarTest : public FrameTest {
protected:
    // The base class comes first because the frame is used right after it. The event loop turns
    // after each step, so that work queued by showing the bar and by the new document is done
    // before a test presses or looks at anything.
    void SetUp() override
    {
        FrameTest::SetUp();
        bar = frame->ToolsBar();
        ASSERT_NE(bar, nullptr);
        frame->ShowToolsToolbar(true);
        QApplication::processEvents();
        frame->OnFileNew();
        QApplication::processEvents();
    }
    // Takes a position on the bar, not a command number; positions count the separators too.
    QToolButton* Widget(int index) { return bar->ButtonWidget(index); }
    CToolBarEx* bar = nullptr;
};

TEST_F(ToolbarTest, EveryToolbarHasItsButtonsInOrderWithImagesAndTooltips)
{
    for (CToolBarEx* b : {frame->MainBar(), frame->ToolsBar(), frame->PaletteBar(), frame->ViewerBar()}) {
        // The toolbar's number is the object name after its first two characters; it selects the
        // expected button list.
        const int id = b->objectName().mid(2).toInt();
        const std::vector<int>& buttons = ToolbarButtons(id);
        ASSERT_EQ(b->ButtonCount(), static_cast<int>(buttons.size()));
        for (int i = 0; i < b->ButtonCount(); ++i) {
            // A 0 in the list is a place without a button, for which Button gives null. It still
            // counts as a position.
            if (buttons[std::size_t(i)] == 0) {
                EXPECT_EQ(b->Button(i), nullptr);
                continue;
            }
            EXPECT_FALSE(b->Button(i)->icon().isNull()) << id << " " << i;
        }
    }
    // A tool's tooltip is its tool name, another command's its menu text.
    EXPECT_EQ(frame->ToolsBar()->Button(0)->toolTip(), app->ToolNames[0]);
    QString tip;
    ASSERT_TRUE(GetToolTipText(57600, &tip));
    EXPECT_EQ(frame->MainBar()->Button(0)->toolTip(), tip);
}

TEST_F(ToolbarTest, ThreeImageSetsComeFromTheStrip)
{
    const QImage hot = bar->HotImage(0).toImage();
    const QImage normal = bar->NormalImage(0).toImage();
    const QImage disabled = bar->DisabledImage(0).toImage();
    // Each of the 30 x 30 = 900 pixels is either transparent or has to pass both comparisons, so
    // each counter plus the transparent ones must make 900. A single darker or coloured pixel
    // breaks the sum.
    int lighter = 0, grey = 0, transparent = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const QRgb h = hot.pixel(x, y), n = normal.pixel(x, y), d = disabled.pixel(x, y);
            if (qAlpha(h) == 0) {
                ++transparent;
                EXPECT_EQ(qAlpha(n), 0);
                EXPECT_EQ(qAlpha(d), 0);
                continue;
            }
            // Equal counts as lighter, because a white pixel has no room to rise.
            if (qRed(n) + qGreen(n) + qBlue(n) >= qRed(h) + qGreen(h) + qBlue(h))
                ++lighter;
            if (qRed(d) == qGreen(d) && qGreen(d) == qBlue(d))
                ++grey;
        }
    // Guards against a strip whose background was not masked; without it the two sums could still
    // come out right.
    EXPECT_GT(transparent, 100);
    EXPECT_EQ(lighter + transparent, 900);
    EXPECT_EQ(grey + transparent, 900);
}

TEST_F(ToolbarTest, GroupButtonsCarryTheCornerMarkOnNormalAndHotOnly)
{
    // Position 6 carries a tool group, position 8 does not. The mark is looked for in the bottom
    // right corner of the 30 x 30 image, and comparing with qRgb also requires it to be opaque.
    const QImage normal = bar->NormalImage(6).toImage();
    const QImage hot = bar->HotImage(6).toImage();
    EXPECT_EQ(normal.pixel(28, 28), qRgb(0, 0, 0));
    EXPECT_EQ(hot.pixel(27, 29), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(bar->HotImage(8).toImage().pixel(29, 29)), 0);  // no group
}

TEST_F(ToolbarTest, AShortClickRunsTheToolWithoutMenu)
{
    // Pressed and released with no turn of the event loop between: the hold
    // timer cannot have fired, however busy the machine.
    QTest::mousePress(Widget(6), Qt::LeftButton);
    EXPECT_TRUE(bar->HoldTimerActive());
    QTest::mouseRelease(Widget(6), Qt::LeftButton);
    // Turns the event loop after the release, so that a menu still due from the press would have
    // time to appear. Its absence shows that the release ended the hold.
    QTest::qWait(300);
    EXPECT_EQ(bar->OpenGroupMenu(), nullptr);
    EXPECT_EQ(app->ToolMode, ToolModeOfCommand(5015));
    EXPECT_TRUE(bar->IsChecked(5015));
}

TEST_F(ToolbarTest, HoldingOpensTheGroupMenuAndChoosingSwapsAndChecks)
{
    QTest::mousePress(Widget(6), Qt::LeftButton);
    EXPECT_TRUE(bar->HoldTimerActive());
    // The button stays down while WaitFor turns the event loop; that is what lets the hold timer
    // fire.
    ASSERT_TRUE(WaitFor([this] { return bar->OpenGroupMenu() != nullptr && bar->OpenGroupMenu()->isVisible(); }));
    QMenu* menu = bar->OpenGroupMenu();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 8);
    // The order matters as well as the content: the fifth entry, 5019, is the circle that is
    // chosen further down.
    const int expected[] = {5015, 5016, 5017, 5018, 5019, 5056, 5057, 5075};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(items[i]->data().toInt(), expected[i]);
        EXPECT_FALSE(items[i]->icon().isNull());
        EXPECT_EQ(items[i]->text(), frame->GroupTexts()[2][std::size_t(i)]);
    }
    // Docked at the left: the menu opens at the button's right side.
    EXPECT_GE(menu->geometry().left(), Widget(6)->mapToGlobal(QPoint(Widget(6)->width(), 0)).x() - 1);
    // Letting go of the button must not close the menu, since the choice is made by a separate
    // click.
    QTest::mouseRelease(Widget(6), Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_TRUE(menu->isVisible());
    // The icons show at the toolbar's image size: the circle's blue ring is
    // as wide as in the toolbar strip.
    QTest::qWait(100);
    const QImage shot = frame->screen()->grabWindow(0).toImage();
    shot.save("/tmp/zeft_group_menu_shot.png");
    // Global positions index the screenshot directly, which needs a screen at the origin with one
    // image pixel per logical pixel.
    const QRect row = menu->actionGeometry(items[4]).translated(menu->mapToGlobal(QPoint(0, 0)));
    // The bounds start crossed over. If no blue pixel is found they stay so, and the width below
    // comes out far under 20: for a row from 0 to 99 it is 0 - 99 + 1 = -98.
    int left = row.right(), right = row.left();
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x < row.left() + 50; ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 120) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    // An icon scaled down to 16 pixels could not reach this width.
    EXPECT_GE(right - left + 1, 20);
    EXPECT_GE(row.height(), 30);
    ClickItem(menu, items[4]);
    // The chosen tool takes over the button. Its command, check mark, image and tooltip all have
    // to follow, and the menu no longer counts as open, unlike after Esc.
    EXPECT_EQ(bar->CommandOf(6), 5019);
    EXPECT_TRUE(bar->IsChecked(5019));
    EXPECT_EQ(app->ToolMode, ToolModeOfCommand(5019));
    EXPECT_FALSE(bar->GroupMenuOpen());
    // The circle's image with the corner mark.
    EXPECT_EQ(bar->NormalImage(6).toImage().pixel(28, 28), qRgb(0, 0, 0));
    // ToolNames is indexed by tool mode, so the command has to be converted first.
    EXPECT_EQ(bar->Button(6)->toolTip(), app->ToolNames[ToolModeOfCommand(5019)]);
}

TEST_F(ToolbarTest, AToolChosenElsewhereMovesOntoItsGroupButton)
{
    // The command goes to the frame and not through the bar, so the bar has to learn of it from
    // the frame; the event loop gets a turn for that before the checks.
    frame->OnCommand(5056);
    QApplication::processEvents();
    EXPECT_EQ(bar->CommandOf(6), 5056);
    EXPECT_TRUE(bar->IsChecked(5056));
    // Choosing a tool outside the group moves the check mark but leaves the last group tool on the
    // button.
    frame->OnCommand(5000);
    QApplication::processEvents();
    EXPECT_TRUE(bar->IsChecked(5000));
    EXPECT_FALSE(bar->IsChecked(5056));
    EXPECT_EQ(bar->CommandOf(6), 5056);
}

TEST_F(ToolbarTest, ButtonWithoutGroupStartsNoTimer)
{
    QTest::mousePress(Widget(8), Qt::LeftButton);
    EXPECT_FALSE(bar->HoldTimerActive());
    QTest::mouseRelease(Widget(8), Qt::LeftButton);
}

// Opens the menu of a group button by holding it.
QMenu* HoldForMenu(CToolBarEx* bar, int button)
{
    // The press is held until the menu is visible; an earlier release would count as a short click
    // and run the tool. On a timeout the result is null with the button still down, so callers
    // assert on it before going on.
    QTest::mousePress(bar->ButtonWidget(button), Qt::LeftButton);
    if (!WaitFor([bar] { return bar->OpenGroupMenu() != nullptr && bar->OpenGroupMenu()->isVisible(); }))
        return nullptr;
    QTest::mouseRelease(bar->ButtonWidget(button), Qt::LeftButton);
    return bar->OpenGroupMenu();
}

TEST_F(ToolbarTest, EscDismissesTheGroupMenuAndLeavesTheToolAsItWas)
{
    // Starts from a known tool in one group and then opens the menu of another, so that an
    // unwanted choice would show in the tool mode, the command or the check mark.
    QTest::mouseClick(Widget(6), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(app->ToolMode, ToolModeOfCommand(5015));
    QMenu* menu = HoldForMenu(bar, 7);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 7);
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(app->ToolMode, ToolModeOfCommand(5015));
    EXPECT_EQ(bar->CommandOf(6), 5015);
    EXPECT_EQ(bar->CommandOf(7), 5020);
    EXPECT_TRUE(bar->IsChecked(5015));
    EXPECT_FALSE(bar->IsChecked(5020));
    // The holder stays, and the menu stays marked open, until the next press.
    EXPECT_TRUE(bar->HasHolder());
    EXPECT_TRUE(bar->GroupMenuOpen());
    // The next click runs its button as usual and discards the holder.
    QTest::mouseClick(Widget(0), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(bar->HasHolder());
    EXPECT_FALSE(bar->GroupMenuOpen());
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_TRUE(bar->IsChecked(5000));
}

TEST_F(ToolbarTest, AClickAfterADismissedMenuSendsItsCommandOnce)
{
    // A toolbar of its own that records what it sends.
    std::vector<int> sent;
    QMainWindow host;
    auto* tools = new CToolBarEx(133, &host, [&sent](int c) { sent.push_back(c); });
    // The buttons are loaded first, because the group below is attached to position 6 and the loop
    // runs over the loaded positions.
    tools->LoadToolBar(133);
    tools->LoadColorBitmap(133, 0xFF00FF, 30, 30);
    host.addToolBar(Qt::LeftToolBarArea, tools);
    tools->AddFlyoutGroup(6, 126, -1);
    for (int i = 0; i < tools->ButtonCount(); ++i)
        tools->SetCheckGroup(tools->CommandOf(i), true);
    host.show();
    // The window has to be on the screen before it can be clicked and its menu can open.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QToolButton* segment = tools->ButtonWidget(6);
    QTest::mouseClick(segment, Qt::LeftButton);
    EXPECT_EQ(sent, std::vector<int>({5015}));
    // A click on the checked tool sends it once more.
    QTest::mouseClick(segment, Qt::LeftButton);
    EXPECT_EQ(sent, std::vector<int>({5015, 5015}));
    QMenu* menu = HoldForMenu(tools, 6);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 8);
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
    EXPECT_EQ(sent.size(), 2u);  // the dismissal sends nothing
    ASSERT_TRUE(tools->HasHolder());
    QTest::mouseClick(segment, Qt::LeftButton);
    // Exactly one more entry: a click swallowed by the leftover holder would leave two, one sent
    // twice would make four.
    EXPECT_EQ(sent, std::vector<int>({5015, 5015, 5015}));
    EXPECT_FALSE(tools->HasHolder());
    EXPECT_TRUE(tools->IsChecked(5015));
}

TEST_F(ToolbarTest, TheSwappedToolSurvivesALanguageChange)
{
    // The program's own language files.
    for (const char* name : {"English.lng", "Spanish.lng"}) {
        const QString target = dir.filePath(QStringLiteral("Languages/") + name);
        // QFile::copy does not overwrite, so an existing file is removed first. The result of
        // remove is ignored, as the file may not be there.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/") + name, target)) << name;
    }
    ASSERT_EQ(app->LoadLanguageFile("English.lng"), 1);
    QMenu* menu = HoldForMenu(bar, 6);
    ASSERT_NE(menu, nullptr);
    // One group is swapped through its menu and the other by a command, so both ways are carried
    // through the language change.
    ClickItem(menu, menu->actions()[4]);
    ASSERT_EQ(bar->CommandOf(6), 5019);
    frame->OnCommand(5022);  // the sphere from elsewhere moves onto its group
    QApplication::processEvents();
    ASSERT_EQ(bar->CommandOf(7), 5022);
    // Goes back to the circle, so that button 7 holds a swapped tool without being checked. Both
    // states must survive.
    frame->OnCommand(5019);
    QApplication::processEvents();
    // Taken after the swaps as the reference; the images are compared pixel by pixel after the
    // reload.
    const QImage circle = bar->NormalImage(6).toImage();
    const QImage sphere = bar->NormalImage(7).toImage();
    EXPECT_EQ(bar->Button(6)->toolTip(), "Circle");
    EXPECT_EQ(bar->Button(0)->toolTip(), "Pointer");

    ASSERT_EQ(app->LoadLanguageFile("Spanish.lng"), 1);
    QApplication::processEvents();
    EXPECT_EQ(bar->CommandOf(6), 5019);
    EXPECT_EQ(bar->CommandOf(7), 5022);
    EXPECT_TRUE(bar->IsChecked(5019));
    EXPECT_FALSE(bar->IsChecked(5022));
    EXPECT_EQ(bar->NormalImage(6).toImage(), circle);
    EXPECT_EQ(bar->NormalImage(7).toImage(), sphere);
    EXPECT_EQ(app->ToolMode, ToolModeOfCommand(5019));
    // The tooltips and the group texts are the new language's.
    EXPECT_EQ(bar->Button(0)->toolTip(), QString::fromUtf8("Puntero"));
    EXPECT_EQ(bar->Button(4)->toolTip(), QString::fromUtf8("Punto"));
    EXPECT_EQ(bar->Button(6)->toolTip(), QString::fromUtf8("Circunferencia"));
    EXPECT_EQ(bar->Button(6)->toolTip(), app->ToolNames[ToolModeOfCommand(5019)]);
    menu = HoldForMenu(bar, 4);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("Punto"));
    EXPECT_EQ(menu->actions()[1]->data().toInt(), 5070);
    // The dismissed menu leaves its holder behind; the press of the next HoldForMenu clears it.
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
    // The swapped group lists its tools in the same order in the new texts.
    menu = HoldForMenu(bar, 6);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 8);
    EXPECT_EQ(menu->actions()[0]->data().toInt(), 5015);
    EXPECT_EQ(menu->actions()[4]->text(), app->ToolNames[ToolModeOfCommand(5019)]);
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));

    // No turn of the event loop follows here, so the bar must already be up to date when the
    // loading returns.
    ASSERT_EQ(app->LoadLanguageFile("English.lng"), 1);
    EXPECT_EQ(bar->CommandOf(6), 5019);
    EXPECT_TRUE(bar->IsChecked(5019));
    EXPECT_EQ(bar->Button(0)->toolTip(), "Pointer");
}

TEST_F(ToolbarTest, DockedBarsShowTheTwoBarGripper)
{
    QTest::qWait(100);
    const QImage shot = frame->screen()->grabWindow(0).toImage();
    const QRgb light = frame->MainBar()->palette().color(QPalette::Light).rgb();
    const QRgb shadow = frame->MainBar()->palette().color(QPalette::Dark).rgb();
    // With equal colours the checks below could not tell the lit side of a bar from its shadow.
    ASSERT_NE(light, shadow);
    // The main bar (horizontal): two upright bars; the construction bar
    // (vertical, at the left): two lying bars.
    for (CToolBarEx* b : {frame->MainBar(), frame->ToolsBar()}) {
        const QRect r = b->GripperRect();
        ASSERT_TRUE(r.isValid());
        const bool horizontal = b->orientation() == Qt::Horizontal;
        const QPoint o = b->mapToGlobal(r.topLeft());
        // The grip pattern is 7 pixels deep and centred: in a rectangle 11 wide it starts at (11 -
        // 7) / 2 = 2. One function serves both orientations by swapping the axes.
        const auto at = [&](int along, int across) {
            // along: across the bars; across: along them, from the middle.
            return horizontal ? shot.pixel(o.x() + (r.width() - 7) / 2 + along, o.y() + r.height() / 2 + across)
                              : shot.pixel(o.x() + r.width() / 2 + across, o.y() + (r.height() - 7) / 2 + along);
        };
        // Each bar is 3 pixels deep and the second starts 4 further on: light at 0 and 4, shadow
        // at 2 and 6, with the gap at 3. The check at 5 across makes sure that the bar is a line
        // and not a dot.
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(at(4 * k, 0), light) << b->objectName().toStdString() << " bar " << k;
            EXPECT_EQ(at(4 * k + 2, 0), shadow) << b->objectName().toStdString() << " bar " << k;
            EXPECT_EQ(at(4 * k, 5), light);
        }
        EXPECT_NE(at(3, 0), light);  // the gap between the bars
        EXPECT_NE(at(3, 0), shadow);
    }
}

TEST_F(ToolbarTest, TheScreenShowsTheToolbarButtons)
{
    QApplication::processEvents();
    QTest::qWait(200);
    const QImage shot = frame->screen()->grabWindow(0).toImage();
    shot.save("/tmp/zeft_toolbars_shot.png");
    // The pointer tool's black outline and the open button's yellow folder.
    QToolButton* pointer = Widget(0);
    const QPoint p = pointer->mapToGlobal(pointer->rect().center());
    // Counts dark pixels in the 25 x 25 square around the centre, as a count does not depend on
    // the exact place of the outline.
    int dark = 0;
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx)
            if (qGray(shot.pixel(p.x() + dx, p.y() + dy)) < 40)
                ++dark;
    EXPECT_GT(dark, 20);
    CToolBarEx* main = frame->MainBar();
    // The button is found by its command, so the check does not depend on its position.
    QToolButton* open = main->ButtonWidget(main->IndexOf(57601));
    // Five pixels left of the centre and four below it lies the folder's yellow area. The limits
    // are ranges, high red and green with low blue, and not one exact colour.
    const QPoint c = open->mapToGlobal(open->rect().center() + QPoint(-5, 4));
    const QRgb folder = shot.pixel(c.x(), c.y());
    EXPECT_GT(qRed(folder), 180);
    EXPECT_GT(qGreen(folder), 150);
    EXPECT_LT(qBlue(folder), 80);
}

}  // namespace
