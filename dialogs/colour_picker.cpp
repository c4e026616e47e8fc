/*
 * Shows a push button whose face is a swatch of its current colour and whose drop-down menu is
 * filled once, in the constructor. The menu entries and the full dialog both end in Choose, which
 * stores the colour and then emits the signal. SetColour called from outside stores and repaints
 * but emits nothing, so an owner can load a value without hearing it back.
 */
#include "dialogs/colour_picker.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

CXColourPicker::ColourDialog& Dialog()
{
    // One hook shared by the pickers; while it is empty, ChooseCustom uses Qt's own dialog.
    static CXColourPicker::ColourDialog dialog;
    return dialog;
}

}  // namespace

QColor ColourOf(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

COLORREF ColourRefOf(const QColor& c)
{
    return COLORREF(c.red()) | COLORREF(c.green()) << 8 | COLORREF(c.blue()) << 16;
}

const COLORREF CXColourPicker::kColours[16] = {
    0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x008080, 0x00FFFF,
    0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
};

CXColourPicker::CXColourPicker(int controlId, QWidget* parent) : QPushButton(parent), id_(controlId)
{
    setObjectName(QString("id%1").arg(controlId));
    setAutoDefault(false);
    setMinimumSize(48, 24);
    menu_ = new QMenu(this);
    for (COLORREF c : kColours) {
        QPixmap swatch(16, 16);
        swatch.fill(ColourOf(c));
        // The entry text is in red-green-blue order: 0x000080 has red 128, so its entry reads
        // #800000.
        QAction* a = menu_->addAction(QIcon(swatch), QString("#%1").arg(ColourOf(c).rgb() & 0xFFFFFF, 6, 16, QChar('0')));
        connect(a, &QAction::triggered, this, [this, c] { Choose(c); });
    }
    menu_->addSeparator();
    custom_ = menu_->addAction(QString());
    connect(custom_, &QAction::triggered, this, &CXColourPicker::ChooseCustom);
    setMenu(menu_);
}

void CXColourPicker::SetColourDialog(ColourDialog dialog) { Dialog() = std::move(dialog); }

void CXColourPicker::SetColour(COLORREF colour)
{
    colour_ = colour & 0xFFFFFF;
    update();
}

void CXColourPicker::SetCustomText(const QString& text) { custom_->setText(text); }

void CXColourPicker::Choose(COLORREF colour)
{
    SetColour(colour);
    emit colourChanged(id_);
}

void CXColourPicker::ChooseCustom()
{
    // Starts from the current colour so that the hook can read it; c counts only when ok is true,
    // since a cancelled Qt dialog returns an invalid colour.
    COLORREF c = colour_;
    bool ok = false;
    if (Dialog()) {
        ok = Dialog()(&c, this);
    } else {
        const QColor chosen = QColorDialog::getColor(ColourOf(colour_), this);
        ok = chosen.isValid();
        c = ColourRefOf(chosen);
    }
    if (ok)
        Choose(c);
}

void CXColourPicker::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Keeps the style from adding its own menu arrow beside the mark drawn below.
    option.features &= ~QStyleOptionButton::HasMenu;
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect r = rect().adjusted(5, 5, -16, -5);
    p.fillRect(r, ColourOf(colour_));
    p.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The drop-down mark.
    const int x = width() - 12, y = height() / 2 - 2;
    const QPoint arrow[3] = {{x, y}, {x + 7, y}, {x + 3, y + 4}};
    p.setBrush(p.pen().color());
    p.drawPolygon(arrow, 3);
}
