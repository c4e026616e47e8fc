// Interface texts of the dialogs and the small helpers every dialog shares.
#pragma once

#include "view/dialog_owner.h"

#include <QString>

class QDialog;
class QDialogButtonBox;
class QWidget;
class QPushButton;

// The language text of a number; empty when there is none.
QString DialogText(int id);
// The control of a dialog by its numeric id (objectName "id<n>").
QString ControlName(int id);
// OK (id 1, default, keeps its text) and Cancel (id 2, language text 30600).
QPushButton* MakeOkButton(QWidget* parent);
QPushButton* MakeCancelButton(QWidget* parent);
// OK (id 1) and Cancel (id 2, text 30600) of a dialog, accepting and rejecting it.
QDialogButtonBox* MakeOkCancelBox(QDialog* dialog);
