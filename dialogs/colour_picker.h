// The colour button of the element editors: it shows its colour and, when
// pressed, a menu of sixteen colours and an entry that opens the full colour
// dialog. A choice emits colourChanged with the button's control id.
#pragma once

#include "kernel/types.h"

#include <QPushButton>
#include <QString>

#include <functional>

class QMenu;

class CXColourPicker : public QPushButton {
    Q_OBJECT
public:
    explicit CXColourPicker(int controlId, QWidget* parent = nullptr);

    void SetColour(COLORREF colour);
    COLORREF GetColour() const { return colour_; }
    // The text of the menu entry that opens the colour dialog.
    void SetCustomText(const QString& text);
    int ControlId() const { return id_; }
    QMenu* Menu() const { return menu_; }

    // The full colour dialog (tests script it); answers false when cancelled.
    using ColourDialog = std::function<bool(COLORREF* colour, QWidget* parent)>;
    static void SetColourDialog(ColourDialog dialog);

    static const COLORREF kColours[16];

signals:
    void colourChanged(int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose(COLORREF colour);
    void ChooseCustom();

    int id_;
    COLORREF colour_ = 0;
    QMenu* menu_ = nullptr;
    QAction* custom_ = nullptr;
};

QColor ColourOf(COLORREF c);
COLORREF ColourRefOf(const QColor& c);
