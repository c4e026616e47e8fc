/*
 * Edits the table of the global iteration record and builds an iteration element from it. Row 0
 * holds the list indices of the initial objects, and each later row the objects that take their
 * places. The dialog picks nothing itself: OnOK sets which kinds can be picked and closes with
 * Accepted. On the next opening RefreshRows rebuilds the list from the record, so the table
 * outlives the dialog. Create checks the table, gathers the inputs, adds the element and closes.
 */
#include "dialogs/iteration_dialog.h"

#include "dialogs/dialog_texts.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/iteration.h"
#include "model/iteration_record.h"
#include "model/services.h"
#include "view/app_state.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace {

// The last entry allowed goes to position 98 and its end mark to 99, so a row must have at least
// 100 columns.
constexpr int kMaxRowEntries = 99;
const QString kProgramTitle = QStringLiteral("ZEFT 3D 7");

// Placement shared by every opening: centred until the user first moves it.
bool g_centre = true;
// Written by Remember when the dialog closes. Until then it is a null rectangle, which showEvent
// does not use.
QRect g_rect;

bool InInputs(const IterationRecord& record, int n, const CElement* e)
{
    for (int i = 0; i < n; ++i)
        if (record.inputs[i] == e)
            return true;
    return false;
}

CConstructionDoc* ActiveDoc()
{
    AppState* app = TheAppState();
    return app != nullptr ? app->ActiveConstruction : nullptr;
}

}  // namespace

// ---- The table

int IterationRowsInUse(const IterationRecord& record)
{
    // A row is in use when its first entry is not -1. The first empty row ends the table, so used
    // rows must follow each other without a gap.
    int n = 0;
    while (n < kIterationRows && record.table.rows[n][0] != -1)
        ++n;
    return n;
}

int IterationRowLength(const IterationRecord& record, int row)
{
    // A row out of range has length 0, so callers may pass a current row of -1.
    if (row < 0 || row >= kIterationRows)
        return 0;
    int m = 0;
    while (m < kIterationColumns && record.table.rows[row][m] != -1)
        ++m;
    return m;
}

// Shows positions, not the stored indices: row 2 with three entries reads "I2: 1',2',3'", and row
// 0 has the initial text in front and no primes.
QString IterationRowText(const IterationRecord& record, int row, const QString& initialText)
{
    QString text = row == 0 ? initialText : QStringLiteral("I%1").arg(row);
    text += QStringLiteral(": ");
    const int m = IterationRowLength(record, row);
    for (int k = 0; k < m; ++k) {
        if (k > 0)
            text += QLatin1Char(',');
        text += QString::number(k + 1);
        if (row > 0)
            text += QLatin1Char('\'');
    }
    return text;
}

// An index already in the row is taken out and a new one goes to the end, so a row holds no index
// twice.
void ToggleIterationRowEntry(IterationRecord& record, int row, int index)
{
    if (row < 0 || row >= kIterationRows || index < 0)
        return;
    std::int32_t* r = record.table.rows[row];
    const int m = IterationRowLength(record, row);
    for (int k = 0; k < m; ++k)
        if (r[k] == index) {
            // The end mark moves along: taking 8 out of 5, 8, 9, -1 leaves 5, 9, -1. A forward
            // copy works here because the target lies before the source.
            std::copy(r + k + 1, r + m + 1, r + k);
            return;
        }
    // A full row ignores further entries.
    if (m < kMaxRowEntries) {
        r[m] = index;
        r[m + 1] = -1;
    }
}

void DeleteIterationRow(IterationRecord& record, int depthSetting)
{
    const int c = record.currentRow;
    if (c < 0)
        return;
    // The other rows only have a meaning against the initial objects, so deleting row 0 resets the
    // whole record. Only the index of the count number is carried over.
    if (c == 0) {
        const std::int32_t keep = record.depthNumberIndex;
        record.Reset(depthSetting);
        record.depthNumberIndex = keep;
        return;
    }
    const int n = IterationRowsInUse(record);
    record.currentRow = c - 1;
    // The rows below move up and the old last row is emptied. Deleting row 1 of three copies row 2
    // to row 1 and then ends row 2.
    for (int j = c; j + 1 < n; ++j)
        std::copy(record.table.rows[j + 1], record.table.rows[j + 1] + kIterationColumns, record.table.rows[j]);
    // NewRow can leave the current row at n, a row still empty. Then only the selection moves
    // back, and without this test the last used row would be lost.
    if (c < n)
        record.table.rows[n - 1][0] = -1;
}

// Allows creation when there are at least two rows, all as long as row 0, with the same kinds in
// each column, and at least one object of a later row depends on an initial object.
bool IterationCreationAllowed(const IterationRecord& record, CElementList* list)
{
    if (list == nullptr)
        return false;
    const int n = IterationRowsInUse(record);
    if (n < 2)
        return false;
    const int m = IterationRowLength(record, 0);
    list->ClearMarks();
    list->NumberElements();
    std::vector<CElement*> byIndex;
    // A table index is taken as the position in the list, counted from 0.
    for (CElement* e = list->head; e != nullptr; e = e->next)
        byIndex.push_back(e);
    // Gives null for an index outside the list.
    auto at = [&](int index) -> CElement* {
        return index >= 0 && index < static_cast<int>(byIndex.size()) ? byIndex[static_cast<std::size_t>(index)]
                                                                      : nullptr;
    };
    // Starts at row 0, which checks the initial objects for null as well. The code below uses the
    // pointers without testing them again.
    for (int j = 0; j < n; ++j) {
        if (IterationRowLength(record, j) != m)
            return false;
        for (int k = 0; k < m; ++k) {
            CElement* e = at(record.table.rows[j][k]);
            CElement* first = at(record.table.rows[0][k]);
            if (e == nullptr || first == nullptr || e->kind != first->kind)
                return false;
        }
    }
    // Marks of the initial objects' descendants, in one pass over the list.
    for (int k = 0; k < m; ++k)
        at(record.table.rows[0][k])->mark = 1;
    // A mark passes from parent to child, so one pass finds all descendants only if parents stand
    // before their children in the list.
    for (CElement* e = list->head; e != nullptr; e = e->next) {
        if (e->mark)
            continue;
        for (int i = 0; i < e->parentCount; ++i)
            if (e->parents[i] != nullptr && e->parents[i]->mark) {
                e->mark = 1;
                break;
            }
    }
    // The initial objects needed their marks only for the pass. Left marked, a later row that
    // merely repeats them would count as dependent.
    for (int k = 0; k < m; ++k)
        at(record.table.rows[0][k])->mark = 0;
    bool depends = false;
    for (int j = 1; j < n && !depends; ++j)
        for (int k = 0; k < m && !depends; ++k)
            depends = at(record.table.rows[j][k])->mark != 0;
    // The marks are stored in the elements themselves and must not be left behind. The earlier
    // returns come before any mark is set.
    list->ClearMarks();
    return depends;
}

int IterationCountOf(const QString& text, const IterationRecord& record)
{
    bool ok = false;
    // An empty text, one that is not a whole number or one too large for 64 bits fails here and
    // counts as 1.
    const qlonglong typed = text.trimmed().toLongLong(&ok);
    if (!ok || typed < 1)
        return 1;
    const int rows = IterationRowsInUse(record);
    const long long limit =
        std::max(1, IterationDepthLimit(IterationRowLength(record, 0), std::max(0, rows - 1)));
    // Compared in 64 bits before narrowing, so 5000000000 becomes the limit instead of wrapping
    // round.
    return static_cast<int>(std::min<long long>(typed, limit));
}

// Returns null, with the record unchanged, when the table does not pass the check. Otherwise the
// indices become pointers, the inputs are gathered in a fixed order and the new element goes to
// the document.
CElement* CreateIterationElement(CConstructionDoc& doc, IterationRecord& record)
{
    CElementList* list = doc.elements;
    if (!IterationCreationAllowed(record, list))
        return nullptr;
    list->NumberElements();
    const int n = IterationRowsInUse(record);
    const int m = IterationRowLength(record, 0);
    // Each row of pointers ends with a null, as the index rows end with -1.
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < m; ++k)
            record.elementRows[j][k] = list->FindByIndex(record.table.rows[j][k], 0);
        record.elementRows[j][m] = nullptr;
    }
    // A null in first place marks the unused rows as empty, so pointers from an earlier creation
    // are not taken for rows.
    for (int j = n; j < kIterationRows; ++j)
        record.elementRows[j][0] = nullptr;
    // Room for the count number at the end.
    const int room = kIterationMaxElements - 2;
    int count = 0;
    // The initial objects come first, in the order of their columns, so input k is the initial
    // object of column k.
    for (int k = 0; k < m; ++k)
        record.inputs[count++] = record.elementRows[0][k];
    // Objects of the later rows follow, each only once even if it stands in several rows.
    for (int j = 1; j < n; ++j)
        for (int k = 0; k < m; ++k)
            if (count < room && !InInputs(record, count, record.elementRows[j][k]))
                record.inputs[count++] = record.elementRows[j][k];
    list->ClearMarks();
    for (int k = 0; k < m; ++k)
        list->MarkDescendants(record.elementRows[0][k], 0);
    // Then the descendants of the initial objects that are defined, shown and not auxiliary. Those
    // that no longer fit are left out.
    for (CElement* e = list->head; e != nullptr && count < room; e = e->next)
        if (e->mark && e->defined && e->shown == 1 && !e->auxiliary && !InInputs(record, count, e))
            record.inputs[count++] = e;
    list->ClearMarks();
    // An index of -1 means that no number was picked, and the count then comes from the record.
    CElement* number = record.depthNumberIndex != -1 ? list->FindByIndex(record.depthNumberIndex, 1) : nullptr;
    if (number != nullptr) {
        // The number must be added last, after the other inputs.
        record.inputs[count++] = number;
        record.countByElement = 1;
    } else {
        record.countByElement = 0;
    }
    record.inputs[count] = nullptr;
    // The inner max keeps the upper bound from falling below 1, as std::clamp needs bounds in
    // order.
    record.count = std::clamp(record.count, 1, std::max(1, IterationDepthLimit(m, n - 1)));
    auto* iteration = new CIteration(doc.kindDefaults[kKindIteration], count, &record);
    return doc.AddNewElements(iteration, nullptr);
}

// ---- The number-of-iterations dialog

CIterationCountDlg::CIterationCountDlg(int count, QWidget* parent) : QDialog(parent), count_(count)
{
    setObjectName(QStringLiteral("id207"));
    setWindowTitle(kProgramTitle);
    auto* label = new QLabel(DialogText(40230), this);
    label->setObjectName(ControlName(1166));
    label->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(ControlName(1167));
    edit_->setFont(QFont(QStringLiteral("MS Sans Serif"), 14));
    // Nine digits at most, so the largest entry, 999999999, fits a 32-bit int. An empty text is
    // allowed too, and IterationCountOf reads it as 1.
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit_));
    QPushButton* ok = MakeOkButton(this);
    QPushButton* cancel = MakeCancelButton(this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(edit_, 1, 0, 1, 2);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CIterationCountDlg::Text() const { return edit_->text(); }

void CIterationCountDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filled at each showing, so text typed in an earlier showing is replaced by the count.
    edit_->setText(QString::number(count_));
    edit_->selectAll();
    edit_->setFocus();
}

// After Cancel it returns false and leaves *text as it was.
bool AskIterationCountText(int count, QString* text)
{
    CIterationCountDlg dialog(count, DialogOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.Text();
    return true;
}

// ---- The iteration dialog

CIterationDlg::CIterationDlg(CConstructionDoc* construction, QWidget* view, std::function<void()> help,
                             QWidget* parent)
    : QDialog(parent), doc_(construction), view_(view), help_(std::move(help))
{
    setObjectName(QStringLiteral("id206"));
    setWindowTitle(DialogText(40200));
    list_ = new QListWidget(this);
    list_->setObjectName(ControlName(1160));
    list_->setFont(QFont(QStringLiteral("MS Sans Serif"), 14));
    list_->setMinimumSize(200, 110);
    auto make = [this](int id, int text) {
        auto* b = new QPushButton(DialogText(text), this);
        b->setObjectName(ControlName(id));
        // A button that is not auto-default ignores Enter, so the key reaches keyPressEvent and
        // runs OnOK whichever button has the focus.
        b->setAutoDefault(false);
        return b;
    };
    edit_ = make(1161, 40215);
    newRow_ = make(1162, 40220);
    deleteRow_ = make(1163, 40225);
    count_ = make(1164, 40230);
    create_ = make(1165, 40235);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPixelSize(11);
    bold.setBold(true);
    create_->setFont(bold);
    cancel_ = MakeCancelButton(this);
    cancel_->setAutoDefault(false);
    // They stay off until RefreshRows, called from showEvent, has looked at the record.
    for (QPushButton* b : {edit_, newRow_, deleteRow_, count_, create_})
        b->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(list_, 0, 0, 6, 1);
    grid->addWidget(edit_, 0, 1);
    grid->addWidget(newRow_, 1, 1);
    grid->addWidget(deleteRow_, 2, 1);
    grid->addWidget(count_, 3, 1);
    grid->addWidget(create_, 4, 1);
    grid->addWidget(cancel_, 5, 1);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(edit_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(newRow_, &QPushButton::clicked, this, [this] { NewRow(); });
    connect(deleteRow_, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(count_, &QPushButton::clicked, this, [this] { PickCount(); });
    connect(create_, &QPushButton::clicked, this, [this] { CreateIteration(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CIterationDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placed only at the first showing, so a dialog hidden and shown again stays where it is.
    if (!placed_) {
        placed_ = true;
        if (!g_centre && g_rect.isValid()) {
            setGeometry(g_rect);
        } else if (view_ != nullptr) {
            const QRect v(view_->mapToGlobal(QPoint(0, 0)), view_->size());
            QRect r = frameGeometry();
            r.moveCenter(v.center());
            // Moves the centred dialog down to the lower edge of the view: with a view 800 high
            // and a dialog 300 high, the shift is 400 - 150 = 250.
            r.translate(0, v.height() / 2 - height() / 2);
            move(r.topLeft());
        }
        // Read after the placement, since Remember compares the closing position with it to notice
        // a move.
        placedAt_ = pos();
    }
    RefreshRows();
    Redraw();
}

void CIterationDlg::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // A move after the placement is the user's.
    if (placed_ && isVisible() && QGuiApplication::mouseButtons() != Qt::NoButton)
        g_centre = false;
}

void CIterationDlg::Remember()
{
    // A title-bar drag goes through the window manager, out of Qt's sight:
    // the dialog standing elsewhere than the program put it was moved.
    if (placed_ && pos() != placedAt_)
        g_centre = false;
    // Kept even if the dialog was not moved; showEvent uses it only once g_centre is off.
    g_rect = geometry();
}

// Cancel, Esc and the close box all end here, so the geometry is saved on these ways out as well
// as in OnOK.
void CIterationDlg::reject()
{
    Remember();
    QDialog::reject();
}

void CIterationDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (help_)
            help_();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CIterationDlg::RefreshRows()
{
    IterationRecord& record = GlobalIterationRecord();
    // Clearing the list and setting the row would otherwise run OnSelChange, which would overwrite
    // the record's current row while it is still needed below.
    const QSignalBlocker block(list_);
    list_->clear();
    // Ends the mode set by PickCount, so that the next OnOK picks objects for the table again.
    record.countByElement = 0;
    const int n = IterationRowsInUse(record);
    const int elements = doc_ != nullptr && doc_->elements != nullptr ? doc_->elements->Count() : 0;
    const QString initialText = DialogText(40210);
    int select = -1;
    // An empty table shows one selected line for the initial objects, so that Edit can start the
    // first row.
    if (n == 0 && elements > 1) {
        list_->addItem(initialText);
        select = 0;
        record.currentRow = 0;
    } else if (n > 0) {
        for (int j = 0; j < n; ++j)
            list_->addItem(IterationRowText(record, j, initialText));
        // A new row for which nothing was picked has length 0, and the selection then goes back to
        // the initial objects.
        if (record.currentRow >= 0 && IterationRowLength(record, record.currentRow) == 0) {
            select = 0;
            record.currentRow = 0;
        } else {
            select = record.currentRow < n ? record.currentRow : -1;
        }
    }
    list_->setCurrentRow(select);
    if (select < 0)
        list_->clearSelection();
    edit_->setEnabled(select >= 0);
    newRow_->setEnabled(n >= 1 && n <= 99);
    deleteRow_->setEnabled(n > 0);
    count_->setEnabled(elements > 1);
    create_->setEnabled(doc_ != nullptr && IterationCreationAllowed(record, doc_->elements));
}

void CIterationDlg::Redraw()
{
    if (doc_ != nullptr)
        doc_->UpdateViews();
}

void CIterationDlg::OnSelChange()
{
    GlobalIterationRecord().currentRow = list_->currentRow();
    edit_->setEnabled(list_->currentRow() >= 0);
    Redraw();
}

void CIterationDlg::NewRow()
{
    // The row after the last one used, counted from 0. It has no line in the list yet, so only the
    // record knows of it.
    GlobalIterationRecord().currentRow = IterationRowsInUse(GlobalIterationRecord());
    OnOK();
}

void CIterationDlg::DeleteRow()
{
    // The depth setting matters only when row 0 is deleted and the record is reset.
    DeleteIterationRow(GlobalIterationRecord(), ModelApp().iterationDepth);
    RefreshRows();
    Redraw();
}

void CIterationDlg::PickCount()
{
    IterationRecord& record = GlobalIterationRecord();
    // Drops the number picked before. The flag below must be set before OnOK, which reads it to
    // decide what can be picked.
    record.depthNumberIndex = -1;
    record.countByElement = 1;
    if (doc_ != nullptr && doc_->elements != nullptr)
        doc_->elements->SelectAll(0, 1);
    Redraw();
    OnOK();
}

void CIterationDlg::OnOK()
{
    Remember();
    IterationRecord& record = GlobalIterationRecord();
    // With no line selected there is no row to pick for, so the dialog closes as if cancelled and
    // the pick state stays as it was.
    if (list_->currentRow() < 0) {
        reject();
        return;
    }
    if (AppState* app = TheAppState()) {
        ToolPickState& pick = app->pick;
        // Kinds left over from another tool must not remain pickable.
        for (int& k : pick.pickableKinds)
            k = 0;
        // Numbers can be picked in both modes: alone for the count, together with points for the
        // table.
        pick.pickableKinds[kKindNumber] = 1;
        if (record.countByElement) {
            pick.walkNumbers = 1;
        } else {
            pick.pickableKinds[kKindPoint] = 1;
            pick.walkParts = 1;
            pick.walkNumbers = 0;
        }
    }
    accept();
}

void CIterationDlg::OnCancel() { reject(); }

void CIterationDlg::CreateIteration()
{
    if (doc_ == nullptr)
        return;
    if (CreateIterationElement(*doc_, GlobalIterationRecord()) == nullptr) {
        // Nothing was created, so the dialog stays open and its buttons are set again from the
        // record.
        RefreshRows();
        return;
    }
    // Closes with Rejected although the element was created, because Accepted is kept for OnOK,
    // where picking goes on.
    OnCancel();
}

// True only when the dialog was closed by OnOK. It is false without an active construction, after
// Cancel and also after an iteration was created.
bool RunIterationDialog(QWidget* view, std::function<void()> help)
{
    CConstructionDoc* doc = ActiveDoc();
    if (doc == nullptr)
        return false;
    CIterationDlg dialog(doc, view, std::move(help), DialogOwner());
    return dialog.exec() == QDialog::Accepted;
}
