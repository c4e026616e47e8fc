/*
 * Gives an edit field and a label colours of their own through the palette, the edit through its
 * Base and Text roles, the label through Window and WindowText. Both start with the application's
 * button face as background and black text, and each setter stores its colour and applies the pair
 * again.
 */
#include "dialogs/controls/color_controls.h"

#include "dialogs/controls/colorref.h"

#include <QApplication>

namespace {

COLORREF ButtonFace()
{
    // Read when a control is constructed; a later change of the application palette does not alter
    // the stored colour.
    return QColorToColorRef(QApplication::palette().color(QPalette::Active, QPalette::Button));
}

// Every colour group, so an inactive window shows the same colours.
void SetColours(QWidget* widget, QPalette::ColorRole backRole, QPalette::ColorRole textRole, COLORREF back,
                COLORREF text)
{
    QPalette pal = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, backRole, ColorRefToQColor(back));
        pal.setColor(group, textRole, ColorRefToQColor(text));
    }
    widget->setPalette(pal);
    // Repaints at once instead of waiting for the event loop.
    widget->repaint();
}

}  // namespace

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent), m_crBack(ButtonFace())
{
    ApplyColours();
}

void CColorEdit::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    ApplyColours();
}

void CColorEdit::SetBkColor(COLORREF colour)
{
    m_crBack = colour;
    ApplyColours();
}

void CColorEdit::ApplyColours()
{
    SetColours(this, QPalette::Base, QPalette::Text, m_crBack, m_crText);
}

CColorLabel::CColorLabel(QWidget* parent) : QLabel(parent), m_crBack(ButtonFace())
{
    // A label does not fill its background by itself, so without this the back colour would not
    // show.
    setAutoFillBackground(true);
    ApplyColours();
}

void CColorLabel::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    ApplyColours();
}

void CColorLabel::SetBkColor(COLORREF colour)
{
    m_crBack = colour;
    ApplyColours();
}

void CColorLabel::ApplyColours()
{
    SetColours(this, QPalette::Window, QPalette::WindowText, m_crBack, m_crText);
}
