/*
 * Replays a construction one element at a time by cutting a working copy of its list just after
 * the current step. The constructor installs the copy in the document and keeps the original; the
 * buttons, the slider and the timer all lead through GoTo to ShowStep, which rejoins the previous
 * cut before making a new one. Ending puts the original list back or, if the user agrees, replaces
 * it with the shortened copy. The ended_ flag makes sure this happens only once.
 */
#include "dialogs/step_by_step_dialog.h"

#include "dialogs/animation_dialog.h"
#include "dialogs/controls/styled_button.h"
#include "dialogs/dialog_texts.h"
#include "kernel/helpers.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/iteration.h"
#include "platform/message_hook.h"
#include "platform/win1252.h"
#include "view/app_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int kPlayBitmap = 205;
// Parallel to kIntervalTexts: the combo box index selects the caption there and the milliseconds
// here, so both need the same order and length.
constexpr std::array<int, 15> kIntervals = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000,
                                            2000, 3000, 4000, 5000, 10000};
// With a decimal comma, as every number in the dialogs.
constexpr const char* kIntervalTexts[15] = {"0,1 s.", "0,2 s.", "0,3 s.", "0,4 s.", "0,5 s.",
                                            "0,6 s.", "0,7 s.", "0,8 s.", "0,9 s.", "1,0 s.",
                                            "2,0 s.", "3,0 s.", "4,0 s.", "5,0 s.", "10 s."};

// Counting and looking up steps both use this value, so that step numbers mean the same elements
// in both. Without an application state it is 0.
int IncludeHidden()
{
    AppState* app = TheAppState();
    return app != nullptr ? app->ShowHidden : 0;
}

// The play glyph of the replay button: a triangle on the transparent colour.
QImage PlayBitmap()
{
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    // Smoothed edges would blend into the magenta, and the mixed pixels would no longer match the
    // transparent colour given to SetBitmap.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(12, 7), QPoint(4, 12)}));
    return image;
}

QPushButton* NavButton(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(ControlName(id));
    // Keeps Enter from pressing a navigation button merely because it has the focus.
    b->setAutoDefault(false);
    b->setFixedWidth(34);
    return b;
}

}  // namespace

CStepDlg::CStepDlg(CConstructionDoc* construction, bool startAtEnd, QWidget* parent)
    : QDialog(parent), doc_(construction)
{
    setObjectName(QStringLiteral("id154"));
    // The loader captures nothing, so it stays valid after this dialog is gone. It tries the play
    // glyph, then the animation dialog's bitmaps, and last the resource file of that number.
    CStyledButton::SetBitmapLoader([](int id) {
        if (id == kPlayBitmap)
            return PlayBitmap();
        QImage own = AnimationBitmap(id);
        return own.isNull() ? QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(id)) : own;
    });

    auto* first = NavButton(this, 1052, "|<");
    auto* back = NavButton(this, 1054, "<");
    auto* forward = NavButton(this, 1053, ">");
    auto* last = NavButton(this, 1051, ">|");
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(ControlName(1050));
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setMinimumWidth(260);
    play_ = new CStyledButton(this);
    play_->setObjectName(ControlName(1157));
    play_->SetBitmap(kPlayBitmap, 0xFF00FF);
    play_->SetStyle(CStyledButton::kToggle);
    play_->SetTextLayout(CStyledButton::kNoCaption);
    play_->setFixedSize(30, 26);
    interval_ = new QComboBox(this);
    interval_->setObjectName(ControlName(1158));
    for (const char* t : kIntervalTexts)
        interval_->addItem(QString::fromLatin1(t));
    {
        QSignalBlocker block(interval_);
        // Index 4 is 500 ms, also the fallback in IntervalMs.
        interval_->setCurrentIndex(4);
    }
    QPushButton* ok = MakeOkButton(this);
    QPushButton* cancel = MakeCancelButton(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* nav = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{first, back, slider_, forward, last})
        nav->addWidget(w);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(play_);
    bottom->addWidget(interval_);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nav);
    layout->addLayout(bottom);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    connect(first, &QPushButton::clicked, this, [this] { GoTo(1); });
    connect(last, &QPushButton::clicked, this, [this] { GoTo(count_); });
    connect(forward, &QPushButton::clicked, this, [this] {
        if (step_ < count_)
            GoTo(step_ + 1);
    });
    connect(back, &QPushButton::clicked, this, [this] {
        if (step_ >= 2)
            GoTo(step_ - 1);
    });
    connect(slider_, &QSlider::valueChanged, this, [this](int v) { GoTo(v); });
    connect(play_, &QAbstractButton::clicked, this, [this] { TogglePlay(); });
    connect(interval_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (playing_) {
            // A restart makes the new interval count from now instead of after the pending step.
            timer_->stop();
            timer_->start(IntervalMs());
        }
    });

    // The working copy becomes the construction's list while the dialog is open.
    saved_ = doc_->elements;
    // The original list stays unchanged in saved_, so cancelling only has to install it again.
    working_ = new CElementList(saved_, 0);
    doc_->InstallList(working_);
    working_->RecomputeAll(doc_->angleMode, doc_->unitScale, 0, nullptr, nullptr);
    // Counted before the first cut, while the copy is whole; count_ then stays the total for the
    // dialog's lifetime.
    count_ = working_->CountListable(IncludeHidden());
    {
        QSignalBlocker block(slider_);
        slider_->setRange(1, std::max(1, count_));
    }
    step_ = startAtEnd ? count_ : 1;
    ShowStep();

    if (parent != nullptr) {
        adjustSize();
        const QRect area(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        QRect r(QPoint(0, 0), sizeHint());
        // Centred over the parent, then moved down by a third of its height to leave the middle of
        // the view free.
        r.moveCenter(area.center());
        r.translate(0, parent->height() / 3);
        move(r.topLeft());
    }
}

CStepDlg::~CStepDlg()
{
    timer_->stop();
    // Covers a dialog destroyed without accept or reject, which would otherwise leave the working
    // copy installed.
    if (!ended_)
        RestoreSavedList();
}

int CStepDlg::IntervalMs() const
{
    const int i = interval_->currentIndex();
    return i >= 0 && i < int(kIntervals.size()) ? kIntervals[std::size_t(i)] : 500;
}

// Links the hidden part back on and restores the old tail. Without a cut it does nothing, so it
// may be called at any time. next_ keeps its value, which accept relies on.
void CStepDlg::UndoCut()
{
    if (!cut_)
        return;
    cutPoint_->next = next_;
    working_->tail = cutTail_;
    cut_ = false;
}

void CStepDlg::ShowStep()
{
    // The list must be whole first, or steps beyond the old cut could not be found.
    UndoCut();
    stepElement_ = working_->NthListable(step_, IncludeHidden());
    if (stepElement_ == nullptr)
        return;
    // The cut falls before the next top-level element, so whatever lies between it and this step's
    // element stays visible. If the list is A, B, C, D, all top-level, step 2 gives next_ = C and
    // cutPoint_ = B: B ends the list until UndoCut links C again and makes D the tail. At the last
    // step next_ is null and the cut point is the tail itself.
    next_ = working_->NextTopLevel(stepElement_, 0, 0);
    cutPoint_ = next_ != nullptr ? working_->FindPredecessor(next_) : working_->tail;
    if (cutPoint_ != nullptr) {
        cutTail_ = working_->tail;
        cutPoint_->next = nullptr;
        working_->tail = cutPoint_;
        cut_ = true;
    }
    // The hovered element may lie beyond the cut.
    doc_->ClearHover();
    working_->SelectAll(0, 1);
    stepElement_->selected = 1;
    doc_->UpdateViews();

    AppState* app = TheAppState();
    QString caption = app != nullptr ? app->ConstructionDescription(stepElement_->code) : QString();
    if (stepElement_->name && !stepElement_->name->empty()) {
        std::string trimmed;
        TrimTrailingEquals(&trimmed, *stepElement_->name);
        caption += QLatin1Char(' ') + Win1252ToQString(trimmed);
    }
    if (stepElement_->kind == kKindIteration)
        caption += QStringLiteral(" : n=") + QString::number(static_cast<CIteration*>(stepElement_)->iterationDepth);
    // With a single element, step_ is both 1 and count_, and the first of the two texts is used.
    if (step_ == 1)
        caption += QStringLiteral(" (") + DialogText(60100) + QLatin1Char(')');
    else if (step_ == count_)
        caption += QStringLiteral(" (") + DialogText(60110) + QLatin1Char(')');
    setWindowTitle(caption);
    // Without the blocker, setting the slider would call GoTo and enter ShowStep again.
    QSignalBlocker block(slider_);
    slider_->setValue(step_);
}

// A number outside 1 to count_ is ignored and leaves the current step and its cut alone.
void CStepDlg::GoTo(int n)
{
    if (n < 1 || n > count_)
        return;
    step_ = n;
    ShowStep();
}

void CStepDlg::TogglePlay()
{
    playing_ = !playing_;
    if (playing_)
        timer_->start(IntervalMs());
    else
        timer_->stop();
    // The flag decides and the button follows, also when play is stopped by closing or by OK
    // rather than by a click.
    play_->SetChecked(playing_ ? 1 : 0);
}

void CStepDlg::OnTimer()
{
    // No step while another modal window is open over the dialog.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this)
        return;
    // At the last step the timer keeps running without effect, so after moving back the replay
    // goes on by itself.
    if (step_ < count_)
        GoTo(step_ + 1);
}

bool CStepDlg::event(QEvent* e)
{
    // The play button shows pressed exactly while the timer steps.
    if (play_ != nullptr && play_->m_checked != playing_)
        play_->SetChecked(playing_ ? 1 : 0);
    return QDialog::event(e);
}

void CStepDlg::closeEvent(QCloseEvent* e)
{
    if (playing_)
        TogglePlay();
    QDialog::closeEvent(e);
}

// Rejoins the cut so that the working list is whole when deleted, and reinstalls the original
// before that, so the document never points to a deleted list. Callers check ended_ first, since a
// second run would use the null working_.
void CStepDlg::RestoreSavedList()
{
    // The saved list goes back first: the working list is still installed.
    UndoCut();
    doc_->InstallList(saved_);
    delete working_;
    working_ = nullptr;
    ended_ = true;
    doc_->UpdateViews();
}

void CStepDlg::accept()
{
    // The timer stops before the question below, whose message box runs its own event loop.
    if (playing_)
        TogglePlay();
    // This hides the dialog and sets its result, but the object lives on, so the question appears
    // with the dialog gone and the members are still usable.
    QDialog::accept();
    if (ended_)
        return;
    // Asked only when later steps remain. No and Cancel both fall through to restoring the
    // original list, as does OK at the last step.
    if (step_ < count_ &&
        ShowMessage(DialogText(60120), MessageIcon::Question, MessageButtons::YesNoCancel) == MessageResult::Yes) {
        // DeleteFrom needs next_ linked in the list again. With five top-level elements and Yes at
        // step 3, elements 4 and 5 are deleted.
        UndoCut();
        working_->DeleteFrom(next_);
        ended_ = true;
        CElementList* cut = working_;
        // Cleared before the list is handed to the document, so that nothing here can restore over
        // it or delete it afterwards.
        working_ = nullptr;
        doc_->ReplaceElementList(cut, 1);
        doc_->UpdateViews();
        return;
    }
    RestoreSavedList();
}

void CStepDlg::reject()
{
    if (playing_)
        TogglePlay();
    // The original list is back in place before exec returns to the caller.
    if (!ended_)
        RestoreSavedList();
    QDialog::reject();
}

// True means that the dialog was shown, however it ended. A list with nothing to step through is
// refused with a message, so the dialog starts with at least one step.
bool RunStepByStep(CConstructionDoc* construction, bool startAtEnd, QWidget* over)
{
    if (construction == nullptr || construction->elements == nullptr)
        return false;
    if (construction->elements->CountListable(IncludeHidden()) <= 0) {
        ShowMessage(DialogText(60015), MessageIcon::Error);
        return false;
    }
    CStepDlg dialog(construction, startAtEnd, over != nullptr ? over : DialogOwner());
    dialog.exec();
    return true;
}
