/*
 * Asks two modal questions and returns the answer as a plain number. Each constructor presets the
 * result member to match the widget's initial state, accept() overwrites it from the widgets, and
 * the Ask functions read it once exec has returned. Zero can stand for a cancelled dialog because
 * neither question has it among its answers.
 */
#include "dialogs/regular_dialogs.h"

#include "dialogs/controls/styled_button.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/solid_icons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// One row ties a button's control number to its caption text and to the construction code it
// returns. The row index is also the grid row and the index into buttons_, so the three must stay
// in step.
struct SolidRow {
    int button;
    int text;
    int code;
};
// In the order of the rows.
constexpr SolidRow kSolids[5] = {
    {1106, 50766, 10700}, {1107, 50767, 10705}, {1108, 50768, 10710}, {1109, 50769, 10715}, {1110, 50770, 10720},
};
// The order in which OK looks for the checked button.
constexpr int kOkOrder[5] = {1106, 1107, 1108, 1109, 1110};

QFont DialogFont()
{
    return QFont(QStringLiteral("MS Sans Serif"), 12);
}

}  // namespace

CPolyhedronTypeDlg::CPolyhedronTypeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LangText(10610));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    for (int row = 0; row < 5; ++row) {
        auto* icon = new QLabel(this);
        // The icons are numbered 179 to 183, apart from the button numbers in the table.
        icon->setObjectName(ControlName(179 + row));
        icon->setPixmap(SolidIcon(kSolids[row].code, 32));
        icon->setFixedSize(32, 32);
        auto* button = new CStyledButton(this);
        button->setObjectName(ControlName(kSolids[row].button));
        button->setFont(DialogFont());
        button->setText(LangText(kSolids[row].text));
        button->setFixedSize(150, 30);
        button->SetStyle(CStyledButton::kToggle);
        buttons_[row] = button;
        grid->addWidget(icon, row, 0);
        grid->addWidget(button, row, 1, 1, 2);
    }
    // The buttons are grouped only once all five exist. The first one is then checked, and
    // m_solidCode is set to the code of that same row.
    for (CStyledButton* button : buttons_)
        button->AddToGroup(QStringLiteral("1"));
    buttons_[0]->SetChecked(1);
    m_solidCode = 10700;

    QPushButton* ok = MakeOkButton(this);
    QPushButton* cancel = MakeCancelButton(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Grid row 5 lies just below the solids in rows 0 to 4.
    grid->addLayout(buttons, 5, 0, 1, 3);
    buttons_[0]->setFocus();
}

// Translates the checked button into its code: with button 1108 checked, row 2 matches and the
// result is 10710. If no button is checked, m_solidCode keeps the value it had.
void CPolyhedronTypeDlg::accept()
{
    for (int id : kOkOrder)
        for (int row = 0; row < 5; ++row)
            if (kSolids[row].button == id && buttons_[row]->m_checked) {
                m_solidCode = kSolids[row].code;
                QDialog::accept();
                return;
            }
    QDialog::accept();
}

CPolygonSidesDlg::CPolygonSidesDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LangText(10600));
    list_ = new QComboBox(this);
    list_->setObjectName(ControlName(1104));
    list_->setFont(DialogFont());
    list_->setMaxVisibleItems(18);
    label_ = new QLabel(LangText(20630), this);
    label_->setObjectName(ControlName(1105));
    label_->setFont(DialogFont());
    label_->setBuddy(list_);
    {
        const QSignalBlocker block(list_);
        // Entry i stands for i + 3 sides, with the number also stored as item data. Index 3 is
        // therefore 6 sides, the value m_sideCount gets below. The 18 entries from 3 to 20 just
        // fill the visible item limit.
        for (int sides = 3; sides <= 20; ++sides)
            list_->addItem(QString::number(sides), sides);
        list_->setCurrentIndex(3);
    }
    m_sideCount = 6;
    QPushButton* ok = MakeOkButton(this);
    QPushButton* cancel = MakeCancelButton(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout(this);
    row->addWidget(list_);
    row->addWidget(label_, 1);
    row->addSpacing(12);
    row->addWidget(ok);
    row->addWidget(cancel);
    list_->setFocus();
}

void CPolygonSidesDlg::accept()
{
    // The count comes from the item data, not from the text. With no current entry the data is
    // invalid and the earlier count stays.
    const QVariant data = list_->currentData();
    if (data.isValid())
        m_sideCount = data.toInt();
    QDialog::accept();
}

int AskPolyhedronType()
{
    CPolyhedronTypeDlg dialog(DialogOwner());
    // The dialog object outlives exec, so its result member can still be read here.
    return dialog.exec() == QDialog::Accepted ? dialog.m_solidCode : 0;
}

int AskPolygonSides()
{
    CPolygonSidesDlg dialog(DialogOwner());
    return dialog.exec() == QDialog::Accepted ? dialog.m_sideCount : 0;
}
