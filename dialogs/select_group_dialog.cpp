/*
 * Offers 22 check boxes, one per element kind, and adds the elements of the ticked kinds to the
 * active construction's selection. One table links each box to its caption and kind; showEvent
 * fills the boxes from m_checks, and accept stores them back before selecting. Without an active
 * construction, OK merely closes the dialog.
 */
#include "dialogs/select_group_dialog.h"

#include "dialogs/dialog_texts.h"
#include "model/document.h"
#include "model/services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The position in the table gives the control number and the index into m_checks. It is not the
// kind: row 2 is control 1207 with kind 2, but row 1 is control 1206 with kind 3.
struct KindBox {
    int text;
    int kind;
};
// Controls 1205 .. 1226 in order.
constexpr KindBox kKindBoxes[CSelectGroupDlg::kBoxes] = {
    {50100, 1},  {50111, 3},  {50110, 2},  {50115, 4},  {50120, 5},  {50125, 6},  {50130, 7},  {50135, 8},
    {50150, 9},  {50155, 10}, {50160, 11}, {50170, 12}, {50165, 13}, {50166, 14}, {50167, 15}, {50200, 16},
    {50210, 17}, {50255, 20}, {50250, 18}, {50105, 19}, {50260, 21}, {50300, 22},
};
constexpr int kFirstBox = 1205;

}  // namespace

int CSelectGroupDlg::KindOfBox(int i)
{
    // An index out of range gives 0, which no row uses as a kind.
    return i >= 0 && i < kBoxes ? kKindBoxes[i].kind : 0;
}

CSelectGroupDlg::CSelectGroupDlg(QWidget* parent) : QDialog(parent)
{
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    // Rounded up so that an odd count would still fit two columns. With 22 boxes there are 11
    // rows, and box 13 goes to row 2 of column 1.
    const int rows = (kBoxes + 1) / 2;
    for (int i = 0; i < kBoxes; ++i) {
        boxes_[i] = new QCheckBox(group);
        boxes_[i]->setObjectName(ControlName(kFirstBox + i));
        grid->addWidget(boxes_[i], i % rows, i / rows);
    }
    QPushButton* ok = MakeOkButton(this);
    QPushButton* cancel = MakeCancelButton(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

// Captions, ticks and enabled states are set at each show, so they follow the current language
// texts and the list active at that moment.
void CSelectGroupDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setWindowTitle(LangText(10079));
    CConstructionDoc* doc = ModelApp().activeConstruction;
    const CElementList* list = doc != nullptr ? doc->elements : nullptr;
    for (int i = 0; i < kBoxes; ++i) {
        const QSignalBlocker block(boxes_[i]);
        boxes_[i]->setText(LangText(kKindBoxes[i].text));
        boxes_[i]->setChecked(m_checks[i] != 0);
        // A kind with nothing left to select is greyed but keeps its tick, and accept reads the
        // tick whether or not the box is enabled.
        boxes_[i]->setEnabled(list != nullptr && list->HasUnselectedOfKind(kKindBoxes[i].kind));
    }
}

void CSelectGroupDlg::accept()
{
    CConstructionDoc* doc = ModelApp().activeConstruction;
    if (doc != nullptr) {
        // The tool mode is reset before the selection grows, so nothing the reset does to the
        // selection can undo the additions below.
        if (ModelApp().ToolMode != 0)
            SetToolMode(0, 1, 1, 0);
        for (int i = 0; i < kBoxes; ++i)
            m_checks[i] = boxes_[i]->isChecked() ? 1 : 0;
        if (CElementList* list = doc->elements)
            for (int i = 0; i < kBoxes; ++i)
                if (m_checks[i] != 0)
                    list->SelectAllOfKind(kKindBoxes[i].kind);
        if (doc->view != nullptr)
            doc->view->Redraw();
    }
    QDialog::accept();
}

bool RunSelectGroupDialog()
{
    CSelectGroupDlg dialog(DialogOwner());
    return dialog.exec() == QDialog::Accepted;
}
