/*
 * Edits one free number in a working copy of the construction. The constructor takes the texts
 * from the source number, then makes the copy, finds the number's counterpart in it and only after
 * that places and connects the slider. Each slider move writes into the counterpart at once and
 * recomputes the copy, while a typed value waits for OK. Flags set when an edit gets the focus
 * decide whether its text or the stored number counts. OK commits the copy and Cancel restores the
 * construction.
 */
#include "dialogs/free_number_dialog.h"

#include "dialogs/working_copy.h"
#include "kernel/helpers.h"
#include "model/document.h"
#include "model/elements/number.h"
#include "platform/win1252.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CFreeNumberDlg::CFreeNumberDlg(CConstructionDoc& doc, CElement* number, QWidget* parent)
    : QDialog(parent), doc_(doc)
{
    if (doc_.elements != nullptr)
        doc_.elements->SelectAll(0, 1);
    setObjectName("dialog166");

    // A null or unnamed number leaves this empty, and the title then ends after the colon.
    std::string name;
    if (number != nullptr && number->name)
        TrimTrailingEquals(&name, *number->name);
    setWindowTitle(DialogText(20550) + " : " + Win1252ToQString(name));

    m_valueEdit = new QLineEdit(this);
    m_valueEdit->setObjectName("id1077");
    m_valueEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_minEdit = new QLineEdit(this);
    m_minEdit->setObjectName("id1079");
    m_maxEdit = new QLineEdit(this);
    m_maxEdit->setObjectName("id1078");
    m_valueSlider = new QSlider(Qt::Horizontal, this);
    m_valueSlider->setObjectName("id1080");
    m_valueSlider->setRange(0, kSliderMax);
    m_valueSlider->setMinimumWidth(260);
    for (QLineEdit* e : {m_valueEdit, m_minEdit, m_maxEdit})
        e->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(m_valueEdit, 0, 0, 1, 3);
    grid->addWidget(m_minEdit, 1, 0);
    grid->addWidget(m_valueSlider, 1, 1);
    grid->addWidget(m_maxEdit, 1, 2);
    m_minEdit->setMaximumWidth(90);
    m_maxEdit->setMaximumWidth(90);
    auto* buttons = MakeOkCancelBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // The cast also gives null for a null pointer or another kind of element, and the three texts
    // then stay empty.
    auto* source = dynamic_cast<CFreeNumber*>(number);
    if (source != nullptr) {
        // The texts are kept so that accept can tell an edited field from one that still shows
        // what it was opened with.
        m_valueText = NumberText(source->value, 2, false);
        m_minText = NumberText(source->minimum, 2, false);
        m_maxText = NumberText(source->maximum, 2, false);
    }
    m_valueEdit->setText(m_valueText);
    m_minEdit->setText(m_minText);
    m_maxEdit->setText(m_maxText);

    copy_ = std::make_unique<WorkingCopy>(doc_);
    // The number passed in belongs to the source list, so edits must go to its counterpart. If
    // there is none, the slider and OK change no number.
    m_number = dynamic_cast<CFreeNumber*>(copy_->Counterpart(number));
    PlaceSlider();
    connect(m_valueSlider, &QSlider::valueChanged, this, &CFreeNumberDlg::OnSlider);
    // The edits count as touched only once the user goes into them.
    m_valueSlider->setFocus();

    // The size must be settled first, because the placement below uses height().
    adjustSize();
    const QWidget* view = ViewWidget(doc_);
    PlaceOverView(this, doc_, view != nullptr ? view->height() / 2 - height() : 0);
}

CFreeNumberDlg::~CFreeNumberDlg() = default;

// Turns the value into a slider position by its distance from the minimum. With a range of 0 to
// 10, the value 2.5 gives 500 * 2.5 / 10 = 125.
void CFreeNumberDlg::PlaceSlider()
{
    int position = 0;
    if (m_number != nullptr) {
        const double span = std::fabs(m_number->maximum - m_number->minimum);
        if (span > 0.0) {
            const double p = kSliderMax * std::fabs(m_number->value - m_number->minimum) / span;
            // A value of 12 in the range 0 to 10 would give 600 and is held at 500. A result that
            // is not finite gives 0, since converting it to int is undefined.
            position = std::isfinite(p) ? static_cast<int>(std::clamp(p, 0.0, double(kSliderMax))) : 0;
        }
    }
    // Without the block, a call after the connection would run OnSlider and replace the exact
    // value by one that falls on a slider step.
    const QSignalBlocker block(m_valueSlider);
    m_valueSlider->setValue(position);
}

// Reads m_number without a test, so the caller must have checked it, as OnSlider does.
double CFreeNumberDlg::RangeEnd(bool maximum) const
{
    double v = maximum ? m_number->maximum : m_number->minimum;
    if (maximum ? m_maxTouched : m_minTouched)
        EvaluateText((maximum ? m_maxEdit : m_minEdit)->text(), doc_.angleMode, &v);
    return v;
}

void CFreeNumberDlg::OnSlider(int position)
{
    if (m_number == nullptr || copy_ == nullptr || !copy_->Open())
        return;
    const double lo = RangeEnd(false), hi = RangeEnd(true);
    // Counts up from the smaller end, so the two ends may stand in either order. Position 125
    // between 0 and 10 gives 0 + 125 * 10 / 500 = 2.5.
    const double value = std::min(lo, hi) + position * std::fabs(hi - lo) / kSliderMax;
    if (!std::isfinite(value))
        return;
    {
        const QSignalBlocker block(m_valueEdit);
        m_valueEdit->setText(NumberText(value, 2, false));
    }
    // The number gets the full value, not the formatted text. It must be set before Recompute, and
    // the redraw comes last so that the view shows the recomputed construction.
    m_number->value = value;
    copy_->Recompute();
    if (doc_.view != nullptr)
        doc_.view->Redraw();
}

bool CFreeNumberDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_valueEdit)
            m_valueTouched = true;
        else if (watched == m_minEdit)
            m_minTouched = true;
        else if (watched == m_maxEdit)
            m_maxTouched = true;
    }
    // The event is only observed and goes on to the edit, which still needs it to take the focus.
    return QDialog::eventFilter(watched, event);
}

void CFreeNumberDlg::accept()
{
    if (copy_ == nullptr || !copy_->Open()) {
        QDialog::accept();
        return;
    }
    if (m_number != nullptr) {
        double v = 0.0;
        // A text is used only if its edit had the focus, differs from the opening text and can be
        // evaluated. Otherwise the number keeps what it has, which for the value may be the
        // slider's last setting. A failed expression does not keep the dialog open.
        if (m_valueTouched && m_valueEdit->text() != m_valueText && EvaluateText(m_valueEdit->text(), doc_.angleMode, &v))
            m_number->value = v;
        if (m_minTouched && m_minEdit->text() != m_minText && EvaluateText(m_minEdit->text(), doc_.angleMode, &v))
            m_number->minimum = v;
        if (m_maxTouched && m_maxEdit->text() != m_maxText && EvaluateText(m_maxEdit->text(), doc_.angleMode, &v))
            m_number->maximum = v;
    }
    copy_->Commit();
    QDialog::accept();
}

void CFreeNumberDlg::reject()
{
    // Slider moves have already changed the installed copy, so closing alone would not undo them.
    // Esc and the close box come through here too.
    if (copy_ != nullptr)
        copy_->Restore();
    QDialog::reject();
}
