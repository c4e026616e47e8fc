/*
 * Collects a gradient style, two colours and a rainbow direction in public fields, without
 * changing the element. The constructor splits the element's mode into style and direction, and
 * ModeOf joins them again. The preview strips are painted column by column from a colour callback.
 * They are first built in showEvent, because their size comes from the laid-out colour buttons,
 * and again when a colour or the direction changes. The radio buttons hold the final style, which
 * accept reads back from them.
 */
#include "dialogs/gradient_dialog.h"

#include "dialogs/colour_picker.h"
#include "dialogs/working_copy.h"
#include "kernel/helpers.h"
#include "model/element.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumn = 3;

// Calls colourAt with the left edge of each column. The callback returns the colour and may move
// the column through its second argument, as the reversed rainbow does.
template <class ColourAt>
QImage Columns(int width, int height, ColourAt colourAt)
{
    // At least one pixel each way, because a QPainter cannot paint on a null image. With width 0
    // the loop does not run, so the callbacks never divide by zero.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int x = 0; x < width; x += kColumn) {
        int at = x;
        const COLORREF c = colourAt(x, &at);
        p.fillRect(at, 0, kColumn, height, ColourOf(c));
    }
    return image;
}

}  // namespace

// The blend position is x / width: at width 300 the column at 150 gets 0.5 and the last one, at
// 297, gets 0.99, so 1 is never quite reached.
QImage BlendPreviewImage(COLORREF c1, COLORREF c2, bool mirrored, int width, int height)
{
    return Columns(width, height, [&](int x, int*) {
        const double t = double(x) / width;
        return mirrored ? BlendColorsMirrored(c1, c2, t) : BlendColors(c1, c2, t);
    });
}

// The hue runs once round the circle: at width 300 the column at 75 has hue 90. Reversed, the
// colours stay in order and the columns move: at width 10 the last column starts at 9, so x = 0 is
// painted at 9 and x = 9 at 0.
QImage RainbowPreviewImage(bool reversed, int width, int height)
{
    return Columns(width, height, [&](int x, int* at) {
        int r = 0, g = 0, b = 0;
        HsvToRgb(360.0 * x / width, 1.0, 1.0, &r, &g, &b);
        // Reversed, the columns run from the last one that fits back to 0.
        if (reversed)
            *at = ((width - 1) / kColumn) * kColumn - x;
        // COLORREF keeps red in the lowest byte: r 255, g 128, b 0 gives 0x0080FF.
        return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16;
    });
}

// The direction matters only for style 2. A style outside 0 to 2, such as -1, gives mode 0.
int CGradientDlg::ModeOf(int style, bool reversed)
{
    switch (style) {
    case 0: return 1;
    case 1: return 2;
    case 2: return reversed ? 4 : 3;
    default: return 0;
    }
}

CGradientDlg::CGradientDlg(const CElement& element, QWidget* parent) : QDialog(parent)
{
    setObjectName("dialog213");
    setWindowTitle(DialogText(30550));
    m_colour1 = element.style.gradientColour1;
    m_colour2 = element.style.gradientColour2;
    const int mode = element.style.gradientMode;
    m_reversed = mode == 4;
    // The inverse of ModeOf: mode 4 becomes style 2 with m_reversed set, and a mode outside 1 to 4
    // becomes -1, no style.
    m_style = mode == 1 ? 0 : mode == 2 ? 1 : (mode == 3 || mode == 4) ? 2 : -1;

    auto* grid = new QGridLayout;
    // Exclusive, so the arrow keys choose a style as they move the focus.
    group_ = new QButtonGroup(this);
    const int radioIds[3] = {1189, 1197, 1190};
    const int previewIds[3] = {1191, 1198, 1192};
    const int tips[3] = {30553, 30554, 30555};
    // Addresses of the members, so that the loop can create the labels and fill the fields the
    // other methods use.
    QLabel** previews[3] = {&m_linearPreview, &m_mirroredPreview, &m_rainbowPreview};
    for (int i = 0; i < 3; ++i) {
        radios_[i] = new QRadioButton(this);
        radios_[i]->setObjectName(QString("id%1").arg(radioIds[i]));
        radios_[i]->setToolTip(DialogText(tips[i]));
        group_->addButton(radios_[i], i);
        // The clicked signal is not sent by setChecked, so SetStyle does not call itself through
        // this connection.
        connect(radios_[i], &QRadioButton::clicked, this, [this, i] { SetStyle(i); });
        auto* preview = new QLabel(this);
        preview->setObjectName(QString("id%1").arg(previewIds[i]));
        preview->setToolTip(DialogText(tips[i]));
        preview->installEventFilter(this);
        *previews[i] = preview;
        grid->addWidget(radios_[i], i, 0);
        grid->addWidget(preview, i, 1, 1, 3);
    }
    auto* reverse = new QPushButton("<  >", this);
    reverse->setObjectName("id1196");
    reverse->setToolTip(DialogText(30556));
    // Otherwise the button would become the default one when it has the focus, and Enter would
    // press it instead of OK.
    reverse->setAutoDefault(false);
    connect(reverse, &QPushButton::clicked, this, [this] {
        // Flips whatever style is chosen; ModeOf ignores the flag unless the style is the rainbow.
        m_reversed = !m_reversed;
        BuildRainbowPreview();
    });
    grid->addWidget(reverse, 2, 4);

    m_colour1Picker = new CXColourPicker(1193, this);
    m_colour1Picker->setToolTip(DialogText(30551));
    m_colour2Picker = new CXColourPicker(1194, this);
    m_colour2Picker->setToolTip(DialogText(30552));
    for (CXColourPicker* p : {m_colour1Picker, m_colour2Picker}) {
        p->SetCustomText(DialogText(30610));
        connect(p, &CXColourPicker::colourChanged, this, [this](int id) {
            if (id == 1193)
                m_colour1 = m_colour1Picker->GetColour();
            else
                m_colour2 = m_colour2Picker->GetColour();
            BuildBlendPreviews();
        });
    }
    auto makeSwap = [&](const char* id) {
        auto* b = new QPushButton("<  >", this);
        b->setObjectName(id);
        b->setToolTip(DialogText(30556));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &CGradientDlg::Swap);
        return b;
    };
    grid->addWidget(m_colour1Picker, 3, 1);
    grid->addWidget(makeSwap("id1195"), 3, 2);
    grid->addWidget(m_colour2Picker, 3, 3);
    grid->addWidget(makeSwap("id1199"), 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* buttons = MakeOkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    m_colour1Picker->SetColour(m_colour1);
    m_colour2Picker->SetColour(m_colour2);
    // Needs the radio buttons and the group, so it comes after the loop that makes them.
    SetStyle(m_style);
    for (QLabel* preview : {m_linearPreview, m_mirroredPreview, m_rainbowPreview})
        preview->setMinimumSize(120, 22);
    resize(360, sizeHint().height());
}

void CGradientDlg::SetStyle(int style)
{
    m_style = style;
    if (style >= 0 && style < 3) {
        radios_[style]->setChecked(true);
        return;
    }
    // No gradient: none checked, which an exclusive group allows only this way.
    group_->setExclusive(false);
    for (QRadioButton* radio : radios_)
        radio->setChecked(false);
    // Turned on again at once, or the next clicks could leave several styles checked.
    group_->setExclusive(true);
}

// The pickers are set as well, since their handler reads the colours back from them. The rainbow
// does not depend on the two colours and is not rebuilt.
void CGradientDlg::Swap()
{
    std::swap(m_colour1, m_colour2);
    m_colour1Picker->SetColour(m_colour1);
    m_colour2Picker->SetColour(m_colour2);
    BuildBlendPreviews();
}

// The result is at least one column wide and one pixel high, even before the layout has given the
// buttons a size.
void CGradientDlg::PreviewSize(int* width, int* height) const
{
    // From the left edge of the first colour button to the right edge of the
    // second, as high as the first.
    const int left = m_colour1Picker->mapTo(this, QPoint(0, 0)).x();
    const int right = m_colour2Picker->mapTo(this, QPoint(m_colour2Picker->width(), 0)).x();
    *width = std::max(right - left, kColumn);
    *height = std::max(m_colour1Picker->height(), 1);
}

void CGradientDlg::BuildBlendPreviews()
{
    int w = 0, h = 0;
    PreviewSize(&w, &h);
    m_linearPreview->setPixmap(QPixmap::fromImage(BlendPreviewImage(m_colour1, m_colour2, false, w, h)));
    m_mirroredPreview->setPixmap(QPixmap::fromImage(BlendPreviewImage(m_colour1, m_colour2, true, w, h)));
}

void CGradientDlg::BuildRainbowPreview()
{
    int w = 0, h = 0;
    PreviewSize(&w, &h);
    m_rainbowPreview->setPixmap(QPixmap::fromImage(RainbowPreviewImage(m_reversed, w, h)));
}

void CGradientDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The previews take their size from the laid-out colour buttons.
    if (layout() != nullptr)
        layout()->activate();
    BuildBlendPreviews();
    BuildRainbowPreview();
}

// A left click on a preview strip chooses its style like the radio button beside it. The type is
// tested before the cast, because only then is the event a QMouseEvent.
bool CGradientDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_linearPreview)
            SetStyle(0);
        else if (watched == m_mirroredPreview)
            SetStyle(1);
        else if (watched == m_rainbowPreview)
            SetStyle(2);
    }
    return QDialog::eventFilter(watched, event);
}

void CGradientDlg::accept()
{
    // With no button checked the style stays -1, for which ModeOf gives 0.
    m_style = -1;
    for (int i = 0; i < 3; ++i)
        if (radios_[i]->isChecked())
            m_style = i;
    QDialog::accept();
}
