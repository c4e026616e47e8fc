/*
 * Lists the animated elements of the active construction, lets the user change their speed and
 * direction, remove or pause them, and advances their values by the elapsed time. The table
 * belongs to the construction's element list and is fetched anew by each handler. Line i of the
 * combo box stands for slot i, so a change in the table's entries calls for RefreshAnimationList.
 * Showing the dialog begins a run and StepAnimation carries it on. The frame's clock also serves
 * auto-rotation, so it is stopped here only when the construction does not rotate.
 */
#include "dialogs/animation_dialog.h"

#include "dialogs/animation_step.h"
#include "dialogs/controls/styled_button.h"
#include "dialogs/dialog_texts.h"
#include "kernel/helpers.h"
#include "model/document.h"
#include "model/element_list.h"
#include "platform/win1252.h"
#include "view/app_state.h"
#include "view/construction_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <climits>

namespace {

// Set by the constructor and cleared by the destructor, so TheAnimationDialog returns null when no
// dialog exists.
CAnimationDlg* g_dialog = nullptr;

constexpr int kFreeNumber = 10550;

CConstructionDoc* ActiveDoc()
{
    AppState* app = TheAppState();
    return app != nullptr ? app->ActiveConstruction : nullptr;
}

// Null without an active construction or its element list. Don't keep the pointer: another
// construction may be active by the next event.
AnimationEntry* Table()
{
    CConstructionDoc* doc = ActiveDoc();
    return doc != nullptr && doc->elements != nullptr ? doc->elements->animations : nullptr;
}

bool Rotates()
{
    CConstructionDoc* doc = ActiveDoc();
    return doc != nullptr && doc->autoRotation != 0;
}

// A free number shows its construction description and its name without the trailing equals sign;
// other elements show their kind name and their name as stored. An unknown kind gives no kind
// text.
QString EntryText(const CElement* e)
{
    AppState* app = TheAppState();
    QString text;
    if (app != nullptr)
        text = e->code == kFreeNumber ? app->ConstructionDescription(kFreeNumber)
                                      : (e->kind >= 0 && e->kind < kKindCount ? app->KindNames[e->kind] : QString());
    if (e->name && !e->name->empty()) {
        std::string name = *e->name;
        if (e->code == kFreeNumber) {
            std::string trimmed;
            TrimTrailingEquals(&trimmed, name);
            name = trimmed;
        }
        text += QLatin1Char(' ') + Win1252ToQString(name);
    }
    return text;
}

CStyledButton* MakeBitmapButton(QWidget* parent, int id, int bitmap, int style)
{
    auto* b = new CStyledButton(parent);
    b->setObjectName(ControlName(id));
    // The same magenta that AnimationBitmap fills its background with. Its red and blue are equal,
    // so the byte order of the colour makes no difference.
    b->SetBitmap(bitmap, 0xFF00FF);
    b->SetStyle(style);
    b->SetTextLayout(CStyledButton::kNoCaption);
    b->setFixedSize(30, 26);
    // The buttons take focus by Tab but not by a mouse click.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

// An empty image for other numbers tells the bitmap loader to turn to the resources.
QImage AnimationBitmap(int id)
{
    if (id < 194 || id > 196)
        return {};
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    // Smoothed edges would mix the ink with magenta, and those pixels would no longer match the
    // mask colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(20, 60, 160);
    p.setPen(QPen(ink, 2));
    p.setBrush(ink);
    if (id == 194) {  // reverse: two arrows pointing apart
        p.drawLine(3, 7, 13, 7);
        p.drawPolygon(QPolygon({QPoint(1, 7), QPoint(5, 3), QPoint(5, 11)}));
        p.drawPolygon(QPolygon({QPoint(15, 7), QPoint(11, 3), QPoint(11, 11)}));
    } else if (id == 195) {  // remove: a cross
        p.setPen(QPen(QColor(190, 30, 30), 3));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
    } else {  // play/pause: a triangle and two bars
        p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(8, 7), QPoint(1, 12)}));
        p.setPen(Qt::NoPen);
        p.drawRect(10, 2, 2, 11);
        p.drawRect(13, 2, 2, 11);
    }
    return image;
}

CAnimationDlg* TheAnimationDialog() { return g_dialog; }

CAnimationDlg::CAnimationDlg(ViewFrame& frame, QWidget* parent) : QDialog(parent), frame_(frame)
{
    setObjectName(QStringLiteral("id193"));
    g_dialog = this;
    // The dialog's bitmaps are drawn here; other numbers come from the
    // resources as before.
    CStyledButton::SetBitmapLoader([](int id) {
        QImage own = AnimationBitmap(id);
        return own.isNull() ? QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(id)) : own;
    });

    // The loader has to be in place before this, because MakeBitmapButton sets the bitmap straight
    // away.
    m_playButton = MakeBitmapButton(this, 1140, 196, CStyledButton::kToggle);
    m_removeButton = MakeBitmapButton(this, 1138, 195, CStyledButton::kPush);
    m_reverseButton = MakeBitmapButton(this, 1139, 194, CStyledButton::kPush);
    m_entryCombo = new QComboBox(this);
    m_entryCombo->setObjectName(ControlName(1135));
    m_entryCombo->setMinimumWidth(200);
    QFont comboFont(QStringLiteral("MS Sans Serif"), 10);
    comboFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial")});
    m_entryCombo->setFont(comboFont);
    m_speedReadout = new QLineEdit(QStringLiteral("0"), this);
    m_speedReadout->setObjectName(ControlName(1137));
    m_speedReadout->setReadOnly(true);
    m_speedReadout->setValidator(new QIntValidator(m_speedReadout));
    m_speedReadout->setFixedWidth(44);
    m_speedReadout->setFocusPolicy(Qt::NoFocus);
    m_speedSlider = new QSlider(Qt::Horizontal, this);
    m_speedSlider->setObjectName(ControlName(1136));
    m_speedSlider->setRange(0, 100);  // the trackbar's default range
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(ControlName(2));
    // Keeps Enter in another control from pressing OK and hiding the dialog.
    ok->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->addWidget(m_playButton, 0, 0);
    grid->addWidget(m_entryCombo, 0, 1, 1, 2);
    grid->addWidget(m_removeButton, 0, 3);
    grid->addWidget(m_reverseButton, 0, 4);
    grid->addWidget(m_speedReadout, 1, 0);
    grid->addWidget(m_speedSlider, 1, 1, 1, 2);
    grid->addWidget(ok, 1, 3, 1, 2);
    grid->setColumnStretch(1, 1);
    setSizeGripEnabled(false);

    // Connected last, so setting up the widgets above does not run the handlers.
    connect(m_entryCombo, &QComboBox::currentIndexChanged, this, &CAnimationDlg::OnSelectionChange);
    connect(m_speedSlider, &QSlider::valueChanged, this, &CAnimationDlg::OnSpeed);
    connect(m_removeButton, &QAbstractButton::clicked, this, &CAnimationDlg::OnRemove);
    connect(m_reverseButton, &QAbstractButton::clicked, this, &CAnimationDlg::OnReverse);
    connect(m_playButton, &QAbstractButton::clicked, this, &CAnimationDlg::OnPlay);
    connect(ok, &QPushButton::clicked, this, &CAnimationDlg::reject);
}

CAnimationDlg::~CAnimationDlg()
{
    // Another dialog may have been created since and taken over the pointer; it is then left
    // alone.
    if (g_dialog == this)
        g_dialog = nullptr;
}

// ---- Showing and hiding

void CAnimationDlg::ShowForMode(int)
{
    setWindowTitle(DialogText(10040));
    show();
    raise();
    // Comes after show because the frame geometry can include the window frame only once the
    // window is shown.
    Place();
    m_paused = false;
    m_playButton->SetChecked(0);
    BeginRun();
    if (ActiveDoc() != nullptr) {
        // Makes the next step count as 0 ms, so time that passed before the dialog appeared does
        // not move the elements.
        m_restart = true;
        RefreshAnimationList();
    }
}

void CAnimationDlg::Place()
{
    ConstructionWindow* view = frame_.ActiveWindow();
    if (view == nullptr)
        return;
    QWidget* client = view->widget() != nullptr ? view->widget() : view;
    const QRect r(client->mapToGlobal(QPoint(0, 0)), client->size());
    QRect own = frameGeometry();
    own.moveCenter(r.center());
    // Moves the centred dialog down to the lower edge of the view. With a view 800 high and a
    // dialog 100 high, the shift is 400 - 50 = 350.
    own.translate(0, r.height() / 2 - height() / 2);
    move(own.topLeft());
}

void CAnimationDlg::HideDialog()
{
    // A second call does nothing, so OnHidden runs once for each time the dialog is hidden.
    if (!isVisible())
        return;
    hide();
    OnHidden();
}

void CAnimationDlg::reject()
{
    // The base class's reject is not called: OK and Escape only hide the dialog, and no finished
    // signal is sent.
    HideDialog();
}

void CAnimationDlg::closeEvent(QCloseEvent* event)
{
    // Refusing the event stops Qt from closing the window itself, so the title bar's close button
    // takes the same way out as OK.
    event->ignore();
    HideDialog();
}

void CAnimationDlg::OnHidden()
{
    frame_.SetToolMode(0, 0, 1, 0);
    if (ActiveDoc() != nullptr && !Rotates())
        frame_.StopAnimationClock();
}

void CAnimationDlg::FocusDialog()
{
    if (!isVisible())
        return;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

// ---- The list

void CAnimationDlg::RefreshAnimationList()
{
    // Clearing and filling would otherwise emit selection changes while the list is half built.
    const QSignalBlocker block(m_entryCombo);
    m_entryCombo->clear();
    AnimationEntry* table = Table();
    // The table ends at the first slot without an element or after kAnimationSlots entries. The
    // count is also the number of lines added.
    int count = 0;
    if (table != nullptr)
        for (; count < kAnimationSlots && table[count].element != nullptr; ++count)
            m_entryCombo->addItem(EntryText(table[count].element));
    // Selects the last entry. An empty table gives -1, which clears the selection and shows speed
    // 0.
    SelectEntry(count - 1);
    if (count > 0) {
        if (!m_paused)
            frame_.StartAnimationClock();
        ActiveDoc()->SetModified(1);
    } else if (ActiveDoc() != nullptr && !Rotates()) {
        frame_.StopAnimationClock();
    }
}

AnimationEntry* CAnimationDlg::SelectedEntry()
{
    const int line = m_entryCombo->currentIndex();
    AnimationEntry* table = Table();
    // The line can be out of date when the table has become shorter or another construction is
    // active, so it is checked against the present count.
    if (line < 0 || table == nullptr || line >= CElementList::CountAnimations(table))
        return nullptr;
    return &table[line];
}

void CAnimationDlg::SelectEntry(int index)
{
    {
        const QSignalBlocker block(m_entryCombo);
        m_entryCombo->setCurrentIndex(index);
    }
    AnimationEntry* entry = index >= 0 ? SelectedEntry() : nullptr;
    const int speed = entry != nullptr ? entry->speed : 0;
    // Without the block, setValue would call OnSpeed, which marks the construction as modified
    // although the user only chose another line.
    const QSignalBlocker block(m_speedSlider);
    m_speedSlider->setValue(speed);
    m_speedReadout->setText(QString::number(speed));
}

void CAnimationDlg::OnSelectionChange(int index)
{
    if (index >= 0)
        SelectEntry(index);
}

void CAnimationDlg::OnSpeed(int position)
{
    AnimationEntry* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    // The slider limits this to 0..100.
    entry->speed = position;
    ActiveDoc()->SetModified(1);
    m_speedReadout->setText(QString::number(position));
}

void CAnimationDlg::OnRemove()
{
    AnimationEntry* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    // The entry must not be used after this call. The refresh then rebuilds the lines, selects the
    // last one, and stops the clock if none is left and nothing rotates.
    CElementList::RemoveAnimation(entry->element, Table());
    ActiveDoc()->SetModified(1);
    RefreshAnimationList();
}

void CAnimationDlg::OnReverse()
{
    AnimationEntry* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    // Swaps 0 and 1, the two directions.
    entry->direction = 1 - entry->direction;
    ActiveDoc()->SetModified(1);
}

void CAnimationDlg::OnPlay()
{
    // The flag decides and the button follows: checked means paused. Going on starts the clock
    // only if the table has an entry.
    m_paused = !m_paused;
    SyncPlayButton();
    if (m_paused) {
        if (ActiveDoc() != nullptr && !Rotates())
            frame_.StopAnimationClock();
    } else if (AnimationEntry* table = Table(); table != nullptr && CElementList::CountAnimations(table) > 0) {
        BeginRun();
        frame_.StartAnimationClock();
    }
}

void CAnimationDlg::SyncPlayButton()
{
    if (m_playButton->m_checked != m_paused)
        m_playButton->SetChecked(m_paused ? 1 : 0);
}

// ---- Keys

void CAnimationDlg::keyPressEvent(QKeyEvent* event)
{
    // While the dialog has the focus the view does not get the key, so it is passed on to the
    // active window.
    if (event->key() == Qt::Key_F5) {
        if (ConstructionWindow* view = frame_.ActiveWindow())
            view->ToggleAutoRotation();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CAnimationDlg::event(QEvent* event)
{
    // The base class goes first, as its handling may change the button; afterwards the button is
    // set to match m_paused again.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonRelease)
        SyncPlayButton();
    return handled;
}

// ---- The step

void CAnimationDlg::StepAnimation(std::uint32_t elapsed)
{
    CConstructionDoc* doc = ActiveDoc();
    if (doc == nullptr)
        return;
    // A count past 2^31 ms between two ticks is the clock going backwards.
    double e = elapsed > std::uint32_t(INT_MAX) ? 0.0 : double(elapsed);
    if (m_restart) {
        // The flag is used up by one step; the following ones count their full time.
        m_restart = false;
        e = 0.0;
    }
    // The values before the run stay in the undo record before it.
    if (doc->elements != nullptr && doc->elements->serial != m_runList && AnimationMoves(*doc->elements, e)) {
        // The selection is saved before the snapshot and put back after it, so recording the undo
        // state leaves it as it was.
        doc->elements->SaveSelection();
        doc->TakeSnapshot(nullptr);
        doc->elements->RestoreSelection();
        // Read again after the snapshot and remembered, so later steps on the same list find equal
        // serials and take no further snapshot. A step that moves nothing does not get here, and
        // the snapshot waits for the first real movement.
        m_runList = doc->elements->serial;
    }
    AdvanceAnimations(*doc, e);
}
