/*
 * Turns numbered language texts into Qt strings and builds the OK and Cancel buttons, which carry
 * object names such as "id1" so that they can be found by number.
 */
#include "dialogs/dialog_texts.h"

#include "model/services.h"
#include "platform/win1252.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QString DialogText(int id)
{
    return Win1252ToQString(GetLangText(id));
}

QString ControlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

QPushButton* MakeOkButton(QWidget* parent)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(ControlName(1));
    ok->setDefault(true);
    return ok;
}

QPushButton* MakeCancelButton(QWidget* parent)
{
    auto* cancel = new QPushButton(DialogText(30600), parent);
    cancel->setObjectName(ControlName(2));
    // Inside a dialog a push button is auto-default unless told otherwise; without this, Cancel
    // would answer Enter whenever it has the focus.
    cancel->setAutoDefault(false);
    return cancel;
}

QDialogButtonBox* MakeOkCancelBox(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(ControlName(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(ControlName(2));
    // Replaces the caption Qt gives its standard button with the language text.
    buttons->button(QDialogButtonBox::Cancel)->setText(DialogText(30600));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
