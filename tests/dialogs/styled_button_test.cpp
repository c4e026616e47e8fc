// The styled button as a user meets it: toggles and groups under real clicks
// and keys, the split part, the flat frame under the mouse, the disabled and
// gradient faces, and captions that do not fit.
#include "dialogs/controls/styled_button.h"

#include "dialog_test_helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

// The fixture's loader answers this id alone; for others it returns a null image.
constexpr int kBitmapId = 500;

// 16 x 16: the transparent colour around a black 8 x 8 square.
QImage TestBitmap()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    // The painter is a temporary that ends with the statement, so painting is finished before the
    // image is returned.
    QPainter(&img).fillRect(4, 4, 8, 8, Qt::black);
    return img;
}

// The bitmap loader and the system gradient switch are static members shared by all buttons. The
// fixture therefore sets the loader before a button exists and puts both back after each test.
class StyledButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        CStyledButton::SetBitmapLoader([](int id) { return id == kBitmapId ? TestBitmap() : QImage(); });
        window = std::make_unique<QWidget>();
        window->resize(500, 80);
        new QHBoxLayout(window.get());
    }
    void TearDown() override
    {
        // The window owns the buttons, so they are destroyed here, while the loader is still set.
        window.reset();
        CStyledButton::SetBitmapLoader(nullptr);
        // One test turns the switch off. Restoring it here works even when that test stops early.
        CStyledButton::SetSystemGradient(true);
    }
    // The new button belongs to the window. The fixed 90 x 30 size is what the pixel positions in
    // the tests are worked out from.
    CStyledButton* Add(int style, const QString& text = "Button")
    {
        auto* b = new CStyledButton(window.get());
        b->setText(text);
        b->SetStyle(style);
        b->setFixedSize(90, 30);
        window->layout()->addWidget(b);
        return b;
    }
    void Show() { ShowActive(window.get()); }
    std::unique_ptr<QWidget> window;
};

TEST_F(StyledButton, ToggleClicksAndTheParentSeesTheNewState)
{
    CStyledButton* b = Add(CStyledButton::kToggle);
    Show();
    std::vector<bool> seen;
    // The slot reads m_checked while the signal is being sent, so the list shows that the state
    // changes before clicked is emitted.
    QObject::connect(b, &QAbstractButton::clicked, [&] { seen.push_back(b->m_checked); });
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->m_checked);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(b->m_checked);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Pressed inside, released outside: nothing changes, no click.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    // The button is 90 pixels wide, so x = 200 is well outside it.
    QTest::mouseMove(b, QPoint(200, 10));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_FALSE(b->m_checked);
    EXPECT_EQ(seen.size(), 2u);
    // The space bar clicks too.
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_TRUE(b->m_checked);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(StyledButton, DoubleClickTogglesTwice)
{
    CStyledButton* b = Add(CStyledButton::kToggle);
    Show();
    QSignalSpy clicks(b, &QAbstractButton::clicked);
    // Both presses count: the state goes from false to true and back to false, with one clicked
    // signal for each.
    DoubleClick(b, QPoint(20, 15));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(b->m_checked);
}

TEST_F(StyledButton, GroupKeepsOneChecked)
{
    std::vector<CStyledButton*> buttons;
    for (int i = 0; i < 5; ++i) {
        buttons.push_back(Add(CStyledButton::kToggle, QString::number(i)));
        // Narrower than the default, so the five buttons need 300 of the window's 500 pixels.
        buttons.back()->setFixedSize(60, 30);
    }
    Show();
    for (CStyledButton* b : buttons)
        EXPECT_TRUE(b->AddToGroup("1"));
    EXPECT_EQ(CStyledButton::GroupSize("1"), 5);
    // Button 1 is picked twice in a row. The second click must leave it checked, where a toggle
    // outside a group would go off. The last pick leaves button 0 checked for the steps below.
    for (int pick : {3, 1, 1, 4, 0}) {
        QTest::mouseClick(buttons[std::size_t(pick)], Qt::LeftButton);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(buttons[std::size_t(i)]->m_checked, i == pick) << "picked " << pick << " button " << i;
    }
    // A member that is gone is skipped; one that leaves is no longer unchecked.
    delete buttons[2];
    EXPECT_EQ(CStyledButton::GroupSize("1"), 4);
    // The first call takes the button out and returns true; the second finds no membership to end
    // and returns false.
    EXPECT_TRUE(buttons[4]->RemoveFromGroup());
    EXPECT_FALSE(buttons[4]->RemoveFromGroup());
    // Button 4 is checked from outside the group. The next click on button 1 must uncheck button
    // 0, which is still a member, and leave button 4 alone.
    buttons[4]->SetChecked(1);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_TRUE(buttons[1]->m_checked);
    EXPECT_FALSE(buttons[0]->m_checked);
    EXPECT_TRUE(buttons[4]->m_checked);
    // An empty string is refused as a group name.
    EXPECT_FALSE(buttons[0]->AddToGroup(""));
}

TEST_F(StyledButton, CheckAndRadioLookAlikes)
{
    CStyledButton* check = Add(CStyledButton::kCheckBox);
    CStyledButton* radio = Add(CStyledButton::kRadioBox);
    CStyledButton* push = Add(CStyledButton::kPush);
    Show();
    // The check box alternates with each click.
    for (bool expected : {true, false, true}) {
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(check->m_checked, expected);
    }
    // Further clicks on a checked radio button leave it checked, even though it was added to no
    // group.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(radio, Qt::LeftButton);
        EXPECT_TRUE(radio->m_checked);
    }
    QTest::mouseClick(push, Qt::LeftButton);
    EXPECT_FALSE(push->m_checked);
    push->SetChecked(1);  // only checkable styles keep a state
    EXPECT_FALSE(push->m_checked);
}

// The state survives a change from toggle to toggle or flat toggle. Changing to the check box
// style drops it, although that style can be checked too.
TEST_F(StyledButton, SetStyleKeepsTheStateOnlyForToggles)
{
    CStyledButton* b = Add(CStyledButton::kToggle);
    b->SetChecked(1);
    b->SetStyle(CStyledButton::kToggle);
    EXPECT_TRUE(b->m_checked);
    b->SetStyle(CStyledButton::kFlatToggle);
    EXPECT_TRUE(b->m_checked);
    b->SetStyle(CStyledButton::kCheckBox);
    EXPECT_FALSE(b->m_checked);
    b->SetStyle(12);  // out of range: the style stays
    EXPECT_EQ(b->m_style, CStyledButton::kCheckBox);
}

TEST_F(StyledButton, SplitPartAndPressedOffset)
{
    CStyledButton* b = Add(CStyledButton::kSplit);
    b->SetTextLayout(CStyledButton::kNoCaption);
    b->SetBitmap(kBitmapId);
    b->setFixedSize(90, 30);
    Show();
    std::vector<bool> dropSeen;
    // m_dropPressed is read during clicked. It must still be set at that moment, although it is
    // already false once the release has returned.
    QObject::connect(b, &QAbstractButton::clicked, [&] { dropSeen.push_back(b->m_dropPressed); });

    const QImage idle = Picture(b);
    // Without a caption the bitmap is centred, here at (37, 7). Its black square starts 4 pixels
    // in, so it covers x 41 to 48 and y 11 to 18.
    const int bx = (90 - 16) / 2, by = (30 - 16) / 2;
    EXPECT_EQ(PixelAt(idle, bx + 4, by + 4), Rgb(Qt::black));

    // Pressed on the split part: the part is drawn pushed in, the bitmap stays.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(85, 15));
    EXPECT_TRUE(b->m_dropPressed);
    const QImage dropDown = Picture(b);
    EXPECT_EQ(PixelAt(dropDown, bx + 4, by + 4), Rgb(Qt::black));
    // Compares the 14 rightmost columns, 76 to 89, and leaves out the bottom row.
    EXPECT_NE(dropDown.copy(76, 0, 14, 29), idle.copy(76, 0, 14, 29));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(85, 15));
    EXPECT_FALSE(b->m_dropPressed);

    // Pressed elsewhere: the bitmap moves one pixel right and down, the frame does not.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_FALSE(b->m_dropPressed);
    const QImage pressed = Picture(b);
    // Moved by one, the square covers x 42 to 49 and y 12 to 19. The old corner (41, 11) is no
    // longer black, (42, 12) is the new first pixel and (49, 19) the new last one.
    EXPECT_NE(PixelAt(pressed, bx + 4, by + 4), Rgb(Qt::black));
    EXPECT_EQ(PixelAt(pressed, bx + 5, by + 5), Rgb(Qt::black));
    EXPECT_EQ(PixelAt(pressed, bx + 12, by + 12), Rgb(Qt::black));
    EXPECT_EQ(pressed.copy(0, 0, 90, 2), idle.copy(0, 0, 90, 2));  // top edge unchanged
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(dropSeen, (std::vector<bool>{true, false}));
}

TEST_F(StyledButton, DisabledBitmapIsEmbossedAndItsTransparentColourStaysBackground)
{
    CStyledButton* b = Add(CStyledButton::kPush, "Off");
    b->SetTextLayout(CStyledButton::kCaptionLeft);
    b->SetBitmap(kBitmapId);
    b->setEnabled(false);
    Show();
    const QImage img = Picture(b);
    const QPalette pal = b->palette();
    // Face, highlight and shadow come from the active colour group although the button is
    // disabled. Only the grey caption text uses the disabled group.
    const QColor face = pal.color(QPalette::Active, QPalette::Button);
    const QColor highlight = pal.color(QPalette::Active, QPalette::Light);
    const QColor shadow = pal.color(QPalette::Active, QPalette::Dark);
    const int x = 5, y = (30 - 16) / 2;
    EXPECT_EQ(PixelAt(img, x + 1, y + 1), Rgb(face));     // transparent colour: background
    // The area is 17 pixels each way because the highlight copy reaches one pixel beyond the 16 x
    // 16 bitmap.
    EXPECT_EQ(CountColour(img, QRect(x, y, 17, 17), QColor(255, 0, 255)), 0);
    EXPECT_EQ(PixelAt(img, x + 4, y + 4), Rgb(shadow));   // the square in shadow
    // The shadow square covers x 9 to 16 and y 11 to 18, and its highlight copy x 10 to 17 and y
    // 12 to 19. The copy's last pixel, (17, 19), lies outside the shadow and shows the highlight
    // colour.
    EXPECT_EQ(PixelAt(img, x + 12, y + 12), Rgb(highlight));  // its highlight copy one pixel down-right
    EXPECT_EQ(CountColour(img, QRect(x, y, 16, 16), Qt::black), 0);
    // The caption: grey text over a highlight copy.
    const QRect caption(x + 16 + 5, 0, 90 - x - 16 - 5, 30);
    EXPECT_GT(CountColour(img, caption, pal.color(QPalette::Disabled, QPalette::ButtonText)), 0);
    EXPECT_GT(CountColour(img, caption, highlight), 0);
}

TEST_F(StyledButton, FlatFrameOnlyUnderTheMouse)
{
    CStyledButton* flat = Add(CStyledButton::kFlat, "");
    flat->SetTextLayout(CStyledButton::kNoCaption);
    CStyledButton* other = Add(CStyledButton::kPush, "");
    Show();
    // Parks the mouse on the other button first, so the flat one starts without hover wherever the
    // pointer was before.
    MoveMouse(other, QPoint(10, 10));
    const QColor face = flat->palette().color(QPalette::Active, QPalette::Button);
    const QImage before = Picture(flat);
    // All 2700 pixels must have the face colour: without caption, bitmap or hover there is nothing
    // else to draw.
    EXPECT_EQ(CountColour(before, before.rect(), face), 90 * 30);
    MoveMouse(flat, QPoint(20, 10));
    EXPECT_EQ(flat->m_hovering, 1);
    const QImage over = Picture(flat);
    // The light corner at the top left and the dark one at the bottom right make the frame look
    // raised.
    EXPECT_EQ(PixelAt(over, 0, 0), Rgb(flat->palette().color(QPalette::Active, QPalette::Light)));
    EXPECT_EQ(PixelAt(over, 89, 29), Rgb(flat->palette().color(QPalette::Active, QPalette::Dark)));
    MoveMouse(other, QPoint(10, 10));
    EXPECT_EQ(flat->m_hovering, 0);
    // Leaving must remove every trace of the frame, so the whole picture is compared with the
    // first one.
    EXPECT_EQ(Picture(flat), before);
}

TEST_F(StyledButton, GradientFallBackDrawsBands)
{
    // With the system gradient off, the button draws the bands itself, which makes the colour of
    // each row predictable.
    CStyledButton::SetSystemGradient(false);
    CStyledButton* b = Add(CStyledButton::kPush, "");
    b->SetTextLayout(CStyledButton::kNoCaption);
    b->m_gradient = true;
    b->setFixedSize(40, 258);  // 255 rows inside the frame: one band a row
    window->resize(100, 300);
    Show();
    const QImage img = Picture(b);
    // The inner rows run from 1 to 255, so row 1 is band 0 and shows the pure start colour.
    EXPECT_EQ(PixelAt(img, 20, 1), Rgb(QColor(255, 255, 255)));
    EXPECT_EQ(PixelAt(img, 20, 255), Rgb(QColor(0xC8, 0xC8, 0xD8)));
    // Red falls from 255 to 200 and blue from 255 to 216 over 255 steps. At band 127 red is 255 -
    // 55 * 127 / 255 = 227.6, cut to 227, and blue is 255 - 39 * 127 / 255 = 235.6, cut to 235.
    EXPECT_EQ(PixelAt(img, 20, 128), Rgb(QColor(227, 227, 235)));  // band 127  // 0xD8C8C8

    // 510 rows: 255 bands of two rows each, from the first colour to the last band's.
    QImage strip(10, 510, QImage::Format_RGB32);
    strip.fill(Qt::black);
    {
        QPainter p(&strip);
        CStyledButton::GradientFillRect(p, 0, 0, 10, 510, 0xFFFFFF, 0x000000, true);
    }
    // Counting starts at 1 because the first band has no colour change before it. Each band is one
    // grey level darker than the last, so neighbours never merge.
    int bands = 1;
    for (int y = 1; y < 510; ++y)
        if (strip.pixel(5, y) != strip.pixel(5, y - 1))
            ++bands;
    EXPECT_EQ(bands, 255);
    EXPECT_EQ(QColor(strip.pixel(5, 0)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(strip.pixel(5, 509)), QColor(1, 1, 1));  // band 254: trunc(255 - 254) = 1
    // Rows 2 and 3 both belong to band 1, which shows that the bands are two rows high.
    EXPECT_EQ(strip.pixel(5, 2), strip.pixel(5, 3));
}

TEST_F(StyledButton, CentredCaptionThatDoesNotFitIsCutWithAnEllipsis)
{
    CStyledButton* b = Add(CStyledButton::kPush, "A caption much wider than the button");
    b->SetBitmap(kBitmapId);
    QFont f("DejaVu Sans");
    f.setPixelSize(12);
    // Without antialiasing each glyph pixel has exactly the text colour, so text can be measured
    // by counting pixels of one colour.
    f.setStyleStrategy(QFont::NoAntialias);
    b->setFont(f);
    Show();
    const QImage img = Picture(b);
    const QColor text = b->palette().color(QPalette::Active, QPalette::ButtonText);
    // The bitmap at the left, the caption in the space right of it.
    const int b0 = 5 + 16;
    const QFontMetrics fm(f);
    const QString cut = fm.elidedText(b->text(), Qt::ElideRight, 90 - b0);
    // The caption must really be too wide in this font, or the comparison would say nothing about
    // cutting. 0x2026 is the ellipsis character.
    ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
    // The reference is the cut caption drawn alone in the 69 pixels right of the bitmap. Black on
    // white is enough, since only the numbers of text pixels are compared.
    QImage expected(90 - b0, 30, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 90 - b0, 30), Qt::AlignLeft | Qt::AlignVCenter, cut);
    }
    // As many text pixels as the cut caption has, and none over the bitmap.
    EXPECT_NEAR(CountColour(img, QRect(b0, 2, 90 - b0 - 2, 26), text),
                CountColour(expected, expected.rect(), Qt::black), 3);
}

}  // namespace
