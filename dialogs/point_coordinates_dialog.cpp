/*
 * Takes three typed coordinate expressions and applies them to a working copy of the construction,
 * either moving one given point or appending a new point at each press. The constructor opens the
 * copy and finds the point's counterpart in it; Apply evaluates, writes and recomputes there, so
 * the views show the result before it is final. OK commits the copy only when something changed,
 * while Cancel, an unchanged OK and destruction restore it.
 */
#include "dialogs/point_coordinates_dialog.h"

#include "dialogs/working_copy.h"
#include "model/document.h"
#include "model/elements/point.h"
#include "platform/message_hook.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPointCoordsDlg::CPointCoordsDlg(CConstructionDoc& doc, CElement* point, QWidget* parent)
    : QDialog(parent), doc_(doc)
{
    setObjectName("dialog153");
    setWindowTitle(DialogText(point != nullptr ? 20500 : 10555));

    QFont font("MS Sans Serif");
    font.setPointSize(12);
    auto makeEdit = [&](const char* id) {
        auto* e = new QLineEdit("0", this);
        e->setObjectName(id);
        e->setFont(font);
        e->setMinimumWidth(90);
        return e;
    };
    m_xEdit = makeEdit("id1047");
    m_yEdit = makeEdit("id1048");
    m_zEdit = makeEdit("id1049");

    auto* labels = new QHBoxLayout;
    auto* edits = new QHBoxLayout;
    const char* names[3] = {"x", "y", "z"};
    QLineEdit* row[3] = {m_xEdit, m_yEdit, m_zEdit};
    const char* before[3] = {"(", ",", ","};
    for (int i = 0; i < 3; ++i) {
        edits->addWidget(new QLabel(before[i], this));
        edits->addWidget(row[i], 1);
        auto* name = new QLabel(names[i], this);
        name->setAlignment(Qt::AlignCenter);
        labels->addWidget(new QLabel(" ", this));
        labels->addWidget(name, 1);
    }
    edits->addWidget(new QLabel(")", this));
    labels->addWidget(new QLabel(" ", this));

    m_applyButton = new QPushButton(DialogText(50100), this);
    m_applyButton->setObjectName("id1046");
    m_applyButton->setAutoDefault(false);
    connect(m_applyButton, &QPushButton::clicked, this, [this] { Apply(); });
    auto* buttons = MakeOkCancelBox(this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    buttons->addButton(m_applyButton, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addLayout(edits);
    layout->addWidget(buttons);

    // The copy has to exist before the lookup: the caller's point belongs to the current list,
    // while Apply may only write to its counterpart in the copy. OK stays disabled until one Apply
    // has succeeded.
    copy_ = std::make_unique<WorkingCopy>(doc_);
    m_okButton->setEnabled(false);
    if (point != nullptr) {
        m_point = dynamic_cast<CPointElement*>(copy_->Counterpart(point));
        if (m_point != nullptr) {
            // Positions are stored in internal units and shown multiplied by the unit scale: 2 at
            // a scale of 3 appears as 6. The texts are kept so that Apply can tell whether the
            // user changed them.
            const double s = doc_.unitScale;
            m_xFirst = NumberText(m_point->position.x * s, 4, true);
            m_yFirst = NumberText(m_point->position.y * s, 4, true);
            m_zFirst = NumberText(m_point->position.z * s, 4, true);
            m_xEdit->setText(m_xFirst);
            m_yEdit->setText(m_yFirst);
            m_zEdit->setText(m_zFirst);
        }
    }
    // Enter presses the point button while OK is still disabled.
    m_applyButton->setDefault(true);
    m_xEdit->setFocus();
    m_xEdit->selectAll();

    adjustSize();
    const QWidget* view = ViewWidget(doc_);
    PlaceOverView(this, doc_, view != nullptr ? view->height() / 3 : 0);
}

CPointCoordsDlg::~CPointCoordsDlg()
{
    // This also runs after accept and reject, so Restore must tolerate a copy that is already
    // committed or restored.
    if (copy_ != nullptr)
        copy_->Restore();
    if (doc_.elements != nullptr)
        doc_.elements->SelectAll(0, 1);
    doc_.UpdateViews();
}

int CPointCoordsDlg::Apply()
{
    if (copy_ == nullptr || !copy_->Open())
        return 0;
    QLineEdit* edits[3] = {m_xEdit, m_yEdit, m_zEdit};
    // A unit scale of zero counts as 1, which keeps the divisions below finite.
    const double s = doc_.unitScale != 0.0 ? doc_.unitScale : 1.0;
    double v[3] = {0.0, 0.0, 0.0};
    QLineEdit* firstBad = nullptr;
    for (int i = 0; i < 3; ++i) {
        // A coordinate is refused like a bad expression when it cannot be
        // kept: too large, or too large once divided by the unit scale.
        const bool usable = EvaluateText(edits[i]->text(), doc_.angleMode, &v[i]) && TypedNumberUsable(v[i] / s);
        // The loop goes on after a failure, but only the first bad field is remembered, so the
        // focus lands on the leftmost one. Nothing has been written to the copy yet.
        if (!usable && firstBad == nullptr)
            firstBad = edits[i];
    }
    if (firstBad != nullptr) {
        ShowMessage(DialogText(20400), MessageIcon::Warning);
        firstBad->setFocus();
        firstBad->selectAll();
        return 0;
    }
    // Back to internal units: a typed 6 at a scale of 3 is stored as 2.
    const Point3 at{v[0] / s, v[1] / s, v[2] / s};
    if (m_point != nullptr) {
        m_point->position = at;
        // Texts are compared, not numbers: the same value spelled differently counts as a change,
        // and applying the original texts again clears the flag.
        m_changed = m_xEdit->text() != m_xFirst || m_yEdit->text() != m_yFirst || m_zEdit->text() != m_zFirst;
    } else {
        auto* p = new CPointElement(10001, doc_.kindDefaults[kKindPoint], 0);
        p->position = at;
        copy_->Work()->Append(p);
        m_changed = true;
    }
    // The recomputation comes before the redraw, so that the views draw results that match the new
    // position.
    copy_->Recompute();
    doc_.UpdateViews();
    m_okButton->setEnabled(true);
    m_okButton->setDefault(true);
    return 1;
}

void CPointCoordsDlg::accept()
{
    // With nothing changed, OK ends like Cancel, and callers of exec see a rejected dialog.
    if (!m_changed) {
        reject();
        return;
    }
    if (copy_ != nullptr)
        copy_->Commit();
    QDialog::accept();
}

void CPointCoordsDlg::reject()
{
    if (copy_ != nullptr)
        copy_->Restore();
    QDialog::reject();
}
