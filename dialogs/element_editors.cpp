/*
 * Picks and runs the editor for an element, by kind for its properties and by construction code
 * for a double click. Both paths ignore a null element and clear the hover state before anything
 * opens. The dialogs created here are local objects run with exec(), so control comes back once
 * they have closed.
 */
#include "dialogs/element_editors.h"

#include "dialogs/calculator_dialog.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/element_properties_dialog.h"
#include "dialogs/free_number_dialog.h"
#include "dialogs/point_coordinates_dialog.h"
#include "dialogs/text_editor_dialog.h"
#include "model/document.h"
#include "model/elements/calculation.h"
#include "model/services.h"

namespace {

void ForgetHover(CConstructionDoc& doc)
{
    doc.hoverValid = 0;
    if (doc.view != nullptr)
        doc.view->Redraw();
}

bool IsFreePoint(const CElement* e) { return e != nullptr && (e->code == 10000 || e->code == 10001); }

}  // namespace

void EditElementProperties(CConstructionDoc& doc, CElement* element)
{
    if (element == nullptr)
        return;
    ::SetToolMode(0, 1, 1, 0);
    ForgetHover(doc);
    if (element->kind == kKindText) {
        OpenTextEditor(doc, element);
        return;
    }
    // Names the element while its dialog runs. The inner block destroys the dialog, whose
    // destructor still works on the document, before the pointer is cleared.
    doc.editedElement = element;
    {
        CElementPropertiesDlg dialog(doc, element, DialogOwner());
        dialog.exec();
    }
    doc.editedElement = nullptr;
}

void EditElementOnDoubleClick(CConstructionDoc& doc, CElement* element)
{
    if (element == nullptr)
        return;
    ForgetHover(doc);
    switch (element->code) {
    case 10000:
    case 10001: {
        CPointCoordsDlg dialog(doc, element, DialogOwner());
        dialog.exec();
        break;
    }
    case 10300: {
        // Only a free point can be moved by its coordinates; any other point
        // would be put back by the next recomputation.
        CElement* point = element->parentCount > 0 ? element->parents[0] : nullptr;
        if (IsFreePoint(point)) {
            CPointCoordsDlg dialog(doc, point, DialogOwner());
            dialog.exec();
        }
        break;
    }
    case 10550: {
        CFreeNumberDlg dialog(doc, element, DialogOwner());
        dialog.exec();
        break;
    }
    case 10555:
        ::SetToolMode(43, 1, 1, 0);
        // Without a calculator, or with an element of another class, nothing is shown, though the
        // tool mode has already changed.
        if (CCalculatorDlg* calculator = CalculatorDialog())
            if (auto* number = dynamic_cast<CCalculation*>(element))
                calculator->ShowForEdit(number);
        break;
    default:
        break;
    }
}
