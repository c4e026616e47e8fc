// The coloured edit and label: their default colours and the owner's colours,
// background beside the text included.
#include "dialogs/controls/color_controls.h"

#include "dialog_test_helpers.h"

#include <QVBoxLayout>

#include <memory>

namespace {

class ColorControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout and both controls get the window as parent, so Qt deletes them with it; the
        // raw pointers below own nothing and hold until the window goes.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new CColorEdit(window.get());
        label = new CColorLabel(window.get());
        QFont f("DejaVu Sans");
        f.setPixelSize(14);
        // Smoothed glyph edges would blend text and background. Without smoothing the strokes have
        // the exact text colour, which CountColour needs because it compares RGB values for
        // equality.
        f.setStyleStrategy(QFont::NoAntialias);
        edit->setFont(f);
        label->setFont(f);
        edit->setText("1+2");
        label->setText("= 3");
        // The short texts leave the right part of a control 200 pixels wide empty, so the samples
        // at x = 185 and 190 meet background.
        label->setFixedSize(200, 30);
        edit->setFixedSize(200, 30);
        layout->addWidget(edit);
        layout->addWidget(label);
        ShowActive(window.get());
    }
    std::unique_ptr<QWidget> window;
    CColorEdit* edit = nullptr;
    CColorLabel* label = nullptr;
};

TEST_F(ColorControls, FreshControlsShowBlackOnButtonFace)
{
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(label->m_crBack, QColorToColorRef(face));
    EXPECT_EQ(edit->m_crText, 0u);
    const QImage img = Picture(label);
    EXPECT_EQ(PixelAt(img, 190, 15), Rgb(face));
    EXPECT_GT(CountColour(img, img.rect(), Qt::black), 5);
}

TEST_F(ColorControls, OwnerColoursReachTheScreen)
{
    label->SetBkColor(0x000000);
    // A COLORREF keeps red in its low byte: 0x00FFFF is red 255, green 255, blue 0, the yellow
    // counted below.
    label->SetTextColor(0x00FFFF);
    edit->SetBkColor(0x000000);
    edit->SetTextColor(0xFFFFFF);
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(edit)}) {
        const QImage img = Picture(w);
        EXPECT_EQ(PixelAt(img, 185, 15), Rgb(Qt::black));  // beside the text
        EXPECT_EQ(PixelAt(img, 100, 15), Rgb(Qt::black));
    }
    EXPECT_GT(CountColour(Picture(label), QRect(0, 0, 200, 30), QColor(255, 255, 0)), 5);
    EXPECT_GT(CountColour(Picture(edit), QRect(0, 0, 200, 30), QColor(255, 255, 255)), 5);
    EXPECT_EQ(label->m_crText, 0x00FFFFu);
}

}  // namespace
