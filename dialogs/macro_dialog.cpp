/*
 * Lists a construction's macros and lets the user start, rename, move, delete, save, load, copy
 * and create them. The picks for a new macro live in the shared AppState, not in the dialog: a
 * pick button sets a tool mode, loads the tool's inputs and closes the dialog, and the next
 * opening filters the stored picks in showEvent. CreateMacro then hands them to ExtractMacro,
 * which clones the elements between the initial and final objects into a macro body. ExtractMacro
 * and showEvent borrow the mark fields of the live element list and clear them when done. However
 * the dialog closes, Finish decides whether the tool mode stays.
 */
#include "dialogs/macro_dialog.h"

#include "dialogs/animation_dialog.h"
#include "dialogs/controls/styled_button.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/input_text_dialog.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/files/macro_file.h"
#include "model/files/macro_record.h"
#include "platform/message_hook.h"
#include "platform/win1252.h"
#include "view/app_state.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <unordered_set>
#include <utility>

namespace {

constexpr int kModeInitial = 2;
constexpr int kModeFinal = 3;
// Command numbers must fit in 16 bits, because StartMacro puts the macro's number in the bits
// above them.
constexpr int kCmdLoadMacro = 32862;
constexpr int kCmdRunMacro = 32863;
const QString kProgramTitle = QStringLiteral("ZEFT 3D 7");

// Counts the entries before the terminating null, so the list itself must not be null.
int CountList(CElement* const* list)
{
    int n = 0;
    while (list[n] != nullptr)
        ++n;
    return n;
}

// Copies up to the null or until one place is left, then writes a null there: a target of size 4
// takes at most 3 elements and the rest are dropped. The target is never resized and must hold at
// least one entry, since even an empty source writes the null.
void CopyList(CElement* const* from, std::vector<CElement*>& to)
{
    int n = 0;
    for (; from[n] != nullptr && n + 1 < static_cast<int>(to.size()); ++n)
        to[static_cast<std::size_t>(n)] = from[n];
    to[static_cast<std::size_t>(n)] = nullptr;
}

// Arrows and signs of the dialog's bitmap buttons.
QImage MacroBitmap(int id)
{
    // A null image tells the bitmap loader to look elsewhere for this id.
    if (id != 201 && id != 202 && id != 217 && id != 218)
        return {};
    QImage image(16, 16, QImage::Format_RGB32);
    // The same colour that MakeStyled passes to SetBitmap as 0xFF00FF. With antialiasing off, the
    // shapes get no blended edge pixels that would differ from both this colour and the brush.
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    if (id == 217)
        p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(14, 11), QPoint(2, 11)}));
    else if (id == 218)
        p.drawPolygon(QPolygon({QPoint(2, 4), QPoint(14, 4), QPoint(8, 12)}));
    else if (id == 202)
        p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
    else {
        p.setBrush(QColor(0, 128, 0));
        // The plus sign is two bars that cross at x 7 to 9 and y 7 to 9.
        p.drawRect(7, 2, 3, 12);
        p.drawRect(2, 7, 13, 3);
    }
    return image;
}

CStyledButton* MakeStyled(QWidget* parent, int id, int bitmap, bool caption)
{
    auto* b = new CStyledButton(parent);
    b->setObjectName(ControlName(id));
    b->SetStyle(CStyledButton::kPush);
    b->SetFocusMark(1);
    b->SetBitmap(bitmap, 0xFF00FF);
    if (!caption) {
        b->SetTextLayout(CStyledButton::kNoCaption);
        b->setFixedSize(30, 26);
    } else {
        b->setMinimumHeight(26);
    }
    return b;
}

QPushButton* MakeButton(QWidget* parent, int id, int text)
{
    auto* b = new QPushButton(DialogText(text), parent);
    b->setObjectName(ControlName(id));
    // In a dialog Qt makes push buttons auto-default, and a focused one would then take Enter as a
    // click. With this off, Enter reaches keyPressEvent, which starts the selected macro.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---- The macro body

CElementList* ExtractMacro(CElementList* list, CElement* const* initial, CElement* const* final)
{
    // The caller owns the returned list. A null argument gives an empty body, not a null pointer.
    auto* body = new CElementList();
    if (list == nullptr || initial == nullptr || final == nullptr)
        return body;
    const int k = CountList(initial);
    // Room for the k initial objects, as many entries as the list has elements, and a null. As the
    // vector starts out filled with nulls, entry k ends the input.
    std::vector<CElement*> known(static_cast<std::size_t>(list->Count() + k + 1), nullptr);
    for (int i = 0; i < k; ++i)
        known[static_cast<std::size_t>(i)] = initial[i];
    list->MarkConstructibleFrom(known.data());

    list->ClearVisitMarks();
    for (int i = 0; final[i] != nullptr; ++i)
        list->MarkAncestorsUntil(final[i], initial);
    // The final objects as a set, because the loops below ask for membership once or more per
    // element.
    const std::unordered_set<const CElement*> finals(final, final + CountList(final));
    for (CElement* e = list->head; e != nullptr; e = list->NextTopLevel(e, 0, 0)) {
        // Drops a marked element of index 0 unless it is a final object. This reads the index the
        // element has before the renumbering below, so the loop must stay ahead of it.
        if (e->mark && !finals.count(e) && e->index == 0)
            e->mark = 0;
        // Sub-elements follow their owner directly in the list. They take over its mark, so that
        // an owner and its parts enter the macro together or not at all.
        CElement* sub = e->next;
        for (int s = list->SubElementCount(e); s > 0 && sub != nullptr; --s, sub = sub->next)
            sub->mark = e->mark;
    }

    // Gives the live elements temporary numbers for the macro: -1 for outsiders, 0 to k-1 for the
    // initial objects, then k upwards for the marked ones in list order. With two initial objects
    // and three marked elements, these get 2, 3 and 4.
    for (CElement* e = list->head; e != nullptr; e = e->next)
        e->index = -1;
    for (int i = 0; i < k; ++i)
        initial[i]->index = i;
    int next = k;
    for (CElement* e = list->head; e != nullptr; e = e->next)
        if (e->mark)
            e->index = next++;

    for (CElement* e = list->head; e != nullptr; e = e->next) {
        if (!e->mark)
            continue;
        CElement* clone = CloneElement(e);
        if (clone == nullptr)
            continue;
        for (int i = 0; i < clone->parentCount; ++i) {
            // Stores the parent's temporary number. With k = 2, a parent that is the second
            // initial object becomes 1 and the first body element becomes 2; a missing parent or
            // one outside the macro becomes -1.
            clone->parentIndices[i] = e->parents[i] != nullptr ? e->parents[i]->index : -1;
            clone->parents[i] = nullptr;  // bound to the inputs when applied
        }
        // Intermediate steps are flagged auxiliary, which sets them apart from the final objects.
        if (!finals.count(e))
            clone->auxiliary = 1;
        body->Append(clone);
    }
    // The parts of a final object need not be in the set of finals themselves, so the loop above
    // may have flagged them auxiliary. Copying the owner's flag corrects that, and it needs the
    // body complete.
    for (CElement* e = body->head; e != nullptr; e = body->NextTopLevel(e, 0, 0)) {
        CElement* sub = e->next;
        for (int s = body->SubElementCount(e); s > 0 && sub != nullptr; --s, sub = sub->next)
            sub->auxiliary = e->auxiliary;
    }
    // The marks and indices belong to the document's own elements, so both are put back before
    // returning.
    list->ClearMarks();
    list->WriteParentIndices();  // the list's own numbering again
    return body;
}

// Compacts the null-terminated picks in place and keeps their order: {A, X, B} becomes {A, B} when
// X is not in the list. Picks are compared by address and not dereferenced, so one whose element
// no longer exists can be tested too. A null list empties the picks.
void KeepElementsOf(const CElementList* list, CElement** picks)
{
    std::unordered_set<const CElement*> members;
    if (list != nullptr)
        for (CElement* e = list->head; e != nullptr; e = e->next)
            members.insert(e);
    int w = 0;
    for (int r = 0; picks[r] != nullptr; ++r)
        if (members.count(picks[r]))
            picks[w++] = picks[r];
    picks[w] = nullptr;
}

// Returns 1 when the macro was added, and 0 when there is no construction, the macro limit is
// reached or the file cannot be read.
int LoadMacroFileInto(CConstructionDoc* construction, const QString& path)
{
    if (construction == nullptr || CountMacros(construction) >= kMaxMacros)
        return 0;
    MacroSlot slot;
    if (ReadMacroFile(QDir::toNativeSeparators(path).toStdString(), &slot) != 1) {
        // Releases whatever the failed read left in the slot; on success the slot is moved into
        // the construction instead.
        FreeMacroSlot(&slot);
        return 0;
    }
    AddMacro(construction, std::move(slot));
    return 1;
}

// ---- The dialog

CMacroDlg::CMacroDlg(CConstructionDoc* construction, MacroDialogHost host, QWidget* parent)
    : QDialog(parent), doc_(construction), host_(std::move(host))
{
    setObjectName(QStringLiteral("id200"));
    // Looks for a bitmap in three places: the shapes drawn here, those of the animation dialog,
    // then the resource file named after the id. The loader is set for the button class as a
    // whole, and it captures nothing of this dialog, so it can outlive it.
    CStyledButton::SetBitmapLoader([](int id) {
        QImage own = MacroBitmap(id);
        if (own.isNull())
            own = AnimationBitmap(id);
        return own.isNull() ? QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(id)) : own;
    });
    setWindowTitle(DialogText(40000) + QStringLiteral(" - ") +
                   (construction != nullptr ? Win1252ToQString(construction->title) : QString()));

    const QFont small(QStringLiteral("MS Sans Serif"), 8);
    const QFont system(QStringLiteral("System"), 10);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPixelSize(11);
    bold.setBold(true);

    list_ = new QListWidget(this);
    list_->setObjectName(ControlName(1144));
    list_->setFont(system);
    list_->setMinimumSize(220, 150);
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(ControlName(1143));
    description_->setFont(system);
    description_->setTabChangesFocus(true);
    description_->setMinimumHeight(70);
    label_ = new QLabel(DialogText(40035), this);
    label_->setObjectName(ControlName(1152));
    label_->setFont(bold);

    start_ = MakeStyled(this, 1141, 202, true);
    start_->setText(DialogText(40070));
    start_->setFont(small);
    // Start carries the default mark because Enter starts a macro; OK has its default role
    // switched off below.
    start_->m_isDefault = true;
    add_ = MakeStyled(this, 1145, 201, true);
    add_->setText(DialogText(40010));
    up_ = MakeStyled(this, 1227, 217, false);
    down_ = MakeStyled(this, 1228, 218, false);
    help_ = MakeButton(this, 1142, 20001);
    help_->setFont(small);
    ok_ = MakeOkButton(this);
    ok_->setFont(small);
    ok_->setAutoDefault(false);
    ok_->setDefault(false);
    delete_ = MakeButton(this, 1146, 40020);
    rename_ = MakeButton(this, 1147, 40025);
    save_ = MakeButton(this, 1148, 40030);
    initial_ = MakeButton(this, 1149, 40040);
    final_ = MakeButton(this, 1150, 40045);
    create_ = MakeButton(this, 1151, 40050);

    auto* grid = new QGridLayout(this);
    grid->addWidget(list_, 0, 0, 6, 1);
    auto* arrows = new QVBoxLayout();
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    arrows->addStretch();
    grid->addLayout(arrows, 0, 1, 6, 1);
    grid->addWidget(start_, 0, 2);
    grid->addWidget(add_, 1, 2);
    grid->addWidget(delete_, 2, 2);
    grid->addWidget(rename_, 3, 2);
    grid->addWidget(save_, 4, 2);
    grid->addWidget(label_, 6, 0);
    grid->addWidget(description_, 7, 0, 3, 2);
    grid->addWidget(initial_, 7, 2);
    grid->addWidget(final_, 8, 2);
    grid->addWidget(create_, 9, 2);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    bottom->addWidget(help_);
    bottom->addWidget(ok_);
    grid->addLayout(bottom, 10, 0, 1, 3);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { UpdateMacroButtons(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { StartMacro(); });
    // Each edit goes straight into the selected macro, so there is no separate step to apply it.
    // UpdateMacroButtons blocks this signal while it shows another macro's text.
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const int s = Selected();
        if (s < 0 || doc_ == nullptr)
            return;
        doc_->macros[s].description = QStringToWin1252(description_->toPlainText());
        doc_->SetModified(1);
    });
    connect(start_, &QAbstractButton::clicked, this, [this] { StartMacro(); });
    connect(add_, &QAbstractButton::clicked, this, [this] { ShowAddMenu(); });
    connect(up_, &QAbstractButton::clicked, this, [this] { MoveMacro(-1); });
    connect(down_, &QAbstractButton::clicked, this, [this] { MoveMacro(1); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteMacro(); });
    connect(rename_, &QPushButton::clicked, this, [this] { RenameMacro(); });
    connect(save_, &QPushButton::clicked, this, [this] { SaveMacroFile(); });
    connect(initial_, &QPushButton::clicked, this, [this] { PickInitialObjects(); });
    connect(final_, &QPushButton::clicked, this, [this] { PickFinalObjects(); });
    connect(create_, &QPushButton::clicked, this, [this] { CreateMacro(); });
    connect(help_, &QPushButton::clicked, this, [this] {
        if (host_.help)
            host_.help();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // Qt emits finished for accept and reject alike, so Finish also runs after Escape, after a
    // start and after a pick button.
    connect(this, &QDialog::finished, this, [this] { Finish(); });

    RefreshMacroList(-1);
}

CMacroDlg::~CMacroDlg() = default;

// Gives -1 when no row is current, when the row lies beyond the macros, or when there is no
// construction. A result of 0 or more is therefore a valid index into doc_->macros, and callers
// that test it need no null check on doc_.
int CMacroDlg::Selected() const
{
    const int s = list_->currentRow();
    const int n = doc_ != nullptr ? CountMacros(doc_) : 0;
    return s >= 0 && s < n ? s : -1;
}

// Rebuilds the rows and picks the selection by mode: 0 takes the first row, 1 keeps the current
// row if the number of macros is unchanged, 2 takes the last, and other values such as -1 select
// nothing.
void CMacroDlg::RefreshMacroList(int selectionMode)
{
    // Both values must be read before clear() wipes the rows.
    const int before = Selected();
    const int oldCount = list_->count();
    {
        // Without the block, clearing and filling the list could run UpdateMacroButtons on a
        // half-built list; it runs once at the end instead.
        const QSignalBlocker block(list_);
        list_->clear();
        const int n = doc_ != nullptr ? CountMacros(doc_) : 0;
        for (int i = 0; i < n; ++i)
            list_->addItem(Win1252ToQString(doc_->macros[i].macroName));
        int select = -1;
        if (n > 0) {
            if (selectionMode == 0)
                select = 0;
            else if (selectionMode == 1)
                select = n == oldCount ? before : -1;
            else if (selectionMode == 2)
                select = n - 1;
        }
        list_->setCurrentRow(select);
        if (select < 0)
            list_->clearSelection();
    }
    UpdateMacroButtons();
}

void CMacroDlg::UpdateMacroButtons()
{
    const int s = Selected();
    const int n = doc_ != nullptr ? CountMacros(doc_) : 0;
    const bool any = s >= 0;
    start_->setEnabled(any);
    delete_->setEnabled(any);
    rename_->setEnabled(any);
    save_->setEnabled(any);
    description_->setEnabled(any);
    {
        // Showing the stored text must not count as an edit, or selecting a macro would mark the
        // construction as modified.
        const QSignalBlocker block(description_);
        description_->setPlainText(any ? Win1252ToQString(doc_->macros[s].description) : QString());
    }
    (any ? static_cast<QWidget*>(list_) : ok_)->setFocus();
    add_->setEnabled(doc_ != nullptr && n < kMaxMacros);
    // With three macros, row 0 can only go down, row 2 only up and row 1 both ways.
    up_->setEnabled(any && s > 0);
    down_->setEnabled(any && s < n - 1);
}

void CMacroDlg::UpdateObjectButtons()
{
    AppState* app = TheAppState();
    const bool haveList = doc_ != nullptr && doc_->elements != nullptr && app != nullptr;
    // The three buttons open up in order: picking initial objects needs two listable elements,
    // picking final objects needs an initial pick, and creating needs a final pick. A null first
    // entry means an empty pick list.
    initial_->setEnabled(haveList && doc_->elements->CountListable(app->ShowHidden) >= 2);
    final_->setEnabled(haveList && app->pick.MacroInitialObjects[0] != nullptr);
    create_->setEnabled(haveList && app->pick.MacroFinalObjects[0] != nullptr);
}

void CMacroDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    AppState* app = TheAppState();
    if (app != nullptr && doc_ != nullptr && doc_->elements != nullptr) {
        ToolPickState& pick = app->pick;
        // Picks of another construction, or of a list Undo took back, go.
        KeepElementsOf(doc_->elements, pick.MacroInitialObjects.data());
        // This filter must come before the marks are read below, as that loop dereferences the
        // final picks.
        KeepElementsOf(doc_->elements, pick.MacroFinalObjects.data());
        std::vector<CElement*> known(static_cast<std::size_t>(doc_->elements->Count()) + kPickListSize, nullptr);
        CopyList(pick.MacroInitialObjects.data(), known);
        // The initial picks may have changed since the final ones were made. Final picks that are
        // not marked as constructible from the present initial objects are squeezed out, the
        // others keep their order.
        doc_->elements->MarkConstructibleFrom(known.data());
        int w = 0;
        for (int r = 0; pick.MacroFinalObjects[static_cast<std::size_t>(r)] != nullptr; ++r)
            if (pick.MacroFinalObjects[static_cast<std::size_t>(r)]->mark)
                pick.MacroFinalObjects[static_cast<std::size_t>(w++)] = pick.MacroFinalObjects[static_cast<std::size_t>(r)];
        pick.MacroFinalObjects[static_cast<std::size_t>(w)] = nullptr;
        doc_->elements->ClearMarks();
    }
    UpdateObjectButtons();
}

void CMacroDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (host_.help)
            host_.help();
        return;
    }
    // In the description Enter stays a normal key for the text. Elsewhere it is used up here even
    // when nothing is selected, and the dialog then stays open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !description_->hasFocus()) {
        StartMacro();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMacroDlg::StartMacro()
{
    const int s = Selected();
    if (s < 0 || !host_.sendCommand || !host_.globalNumber || !host_.constructions)
        return;
    const std::vector<CConstructionDoc*> all = host_.constructions();
    int ci = -1;
    // Global macro numbers are formed from the construction's position among the open ones and the
    // macro's index in it, so the position is looked up first. A construction not in that list
    // starts nothing.
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        if (all[static_cast<std::size_t>(i)] == doc_)
            ci = i;
    if (ci < 0)
        return;
    // Must be set before accept(), which leads to Finish; there it keeps the tool mode from being
    // reset under the started macro.
    started_ = true;
    const int n = host_.globalNumber(ci, s);
    // The command sits in the low 16 bits and the macro's number above it: number 3 gives 3 *
    // 65536 + 32863 = 229471.
    host_.sendCommand(static_cast<std::uint32_t>(kCmdRunMacro) | (static_cast<std::uint32_t>(n) << 16));
    accept();
}

void CMacroDlg::DeleteMacro()
{
    const int s = Selected();
    if (s < 0)
        return;
    RemoveMacro(doc_, s);
    // Selects the last remaining macro, or nothing when the list is now empty.
    RefreshMacroList(2);
}

void CMacroDlg::RenameMacro()
{
    const int s = Selected();
    if (s < 0)
        return;
    const QString name = AskText(kProgramTitle, DialogText(40055), Win1252ToQString(doc_->macros[s].macroName));
    // An empty answer brings a warning and leaves the old name in place.
    if (name.isEmpty()) {
        ShowMessage(DialogText(40060), MessageIcon::Warning);
        return;
    }
    doc_->macros[s].macroName = QStringToWin1252(name);
    RefreshMacroList(1);
    doc_->SetModified(1);
}

void CMacroDlg::MoveMacro(int step)
{
    const int s = Selected();
    const int n = doc_ != nullptr ? CountMacros(doc_) : 0;
    const int t = s + step;
    // The test on s is needed besides those on t: with no selection, s = -1 and a step of 1 give t
    // = 0, which looks like a valid row.
    if (s < 0 || t < 0 || t >= n)
        return;
    std::swap(doc_->macros[s], doc_->macros[t]);
    {
        // Moves the current row first, because RefreshMacroList(1) keeps whatever row is current.
        // The selection thus follows the moved macro.
        const QSignalBlocker block(list_);
        list_->setCurrentRow(t);
    }
    RefreshMacroList(1);
    doc_->SetModified(1);
}

void CMacroDlg::SaveMacroFile()
{
    const int s = Selected();
    if (s < 0 || !host_.chooseSavePath)
        return;
    // The current directory is shared by the whole process and the file chooser may change it, so
    // it is put back at the end.
    const QString before = QDir::currentPath();
    const QString path = host_.chooseSavePath(Win1252ToQString(doc_->macros[s].macroName));
    // An empty path skips the writing without any message.
    if (!path.isEmpty() && !WriteMacroFile(QDir::toNativeSeparators(path).toStdString(), doc_->macros[s]))
        ShowMessage(QStringLiteral("Cannot create the requested file. Please ensure that the path name is valid "
                                   "and that you have write access to the destination drive and try again"),
                    MessageIcon::None);
    QDir::setCurrent(before);
}

void CMacroDlg::LoadMacroFile()
{
    if (!host_.chooseOpenPath || doc_ == nullptr || CountMacros(doc_) >= kMaxMacros)
        return;
    const QString before = QDir::currentPath();
    const QString path = host_.chooseOpenPath();
    if (!path.isEmpty()) {
        if (LoadMacroFileInto(doc_, path) == 1)
            RefreshMacroList(2);
        else
            ShowMessage(DialogText(20007), MessageIcon::None);
    }
    QDir::setCurrent(before);
}

void CMacroDlg::CopyMacro(int globalNumber)
{
    if (!host_.macroByNumber || doc_ == nullptr || CountMacros(doc_) >= kMaxMacros)
        return;
    MacroSlot* slot = host_.macroByNumber(globalNumber);
    if (slot == nullptr || slot->body == nullptr)
        return;
    // The slot belongs to another construction, so this one gets a copy of its own.
    AddMacro(doc_, CopyMacroSlot(*slot));
    RefreshMacroList(2);
}

void CMacroDlg::ShowAddMenu()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MacroAddMenu"));
    menu.addAction(DialogText(40015), this, [this] { LoadMacroFile(); })->setData(kCmdLoadMacro);
    menu.addSeparator();
    // A disabled entry that serves as a heading for the submenus below.
    menu.addAction(DialogText(40085))->setEnabled(false);
    if (host_.constructions && host_.globalNumber) {
        const std::vector<CConstructionDoc*> all = host_.constructions();
        int submenus = 0;
        // Counts the submenus actually added, so this construction and those without macros do not
        // use up the limit of 99.
        for (int ci = 0; ci < static_cast<int>(all.size()) && submenus < 99; ++ci) {
            CConstructionDoc* c = all[static_cast<std::size_t>(ci)];
            if (c == doc_ || CountMacros(c) == 0)
                continue;
            ++submenus;
            QMenu* sub = menu.addMenu(Win1252ToQString(c->title));
            for (int k = 0; k < CountMacros(c); ++k) {
                // Captured by value, since the action runs after the loop has moved on. CopyMacro
                // turns the number back into a slot.
                const int number = host_.globalNumber(ci, k);
                QAction* a = sub->addAction(Win1252ToQString(c->macros[k].macroName), this,
                                            [this, number] { CopyMacro(number); });
                a->setData(static_cast<qulonglong>(kCmdRunMacro | (static_cast<std::uint32_t>(number) << 16)));
            }
        }
    }
    // Centred under the button.
    const QRect r = add_->geometry();
    // With the button at x 300, 100 wide, and a menu 160 wide, the menu starts at 300 + 50 - 80 =
    // 270.
    const int width = menu.sizeHint().width();
    menu.exec(mapToGlobal(QPoint(r.left() + r.width() / 2 - width / 2, r.top() + r.height())));
}

void CMacroDlg::PickInitialObjects()
{
    AppState* app = TheAppState();
    if (app == nullptr)
        return;
    ::SetToolMode(kModeInitial, 1, 1, 0);
    // Loads the earlier picks so that the tool continues from them. Doing this after the mode
    // switch means the switch cannot disturb them.
    CopyList(app->pick.MacroInitialObjects.data(), app->pick.toolInputs);
    accept();
}

void CMacroDlg::PickFinalObjects()
{
    AppState* app = TheAppState();
    if (app == nullptr || doc_ == nullptr || doc_->elements == nullptr)
        return;
    ::SetToolMode(kModeFinal, 1, 1, 0);
    std::vector<CElement*> known(static_cast<std::size_t>(doc_->elements->Count()) + kPickListSize, nullptr);
    CopyList(app->pick.MacroInitialObjects.data(), known);
    doc_->elements->MarkConstructibleFrom(known.data());  // the marks the tool reads
    // Unlike showEvent, this leaves the marks set when the dialog closes, because the tool still
    // needs them.
    CopyList(app->pick.MacroFinalObjects.data(), app->pick.toolInputs);
    accept();
}

void CMacroDlg::CreateMacro()
{
    AppState* app = TheAppState();
    if (app == nullptr || doc_ == nullptr || doc_->elements == nullptr)
        return;
    ToolPickState& pick = app->pick;
    // Repeats the conditions of the button and adds the macro limit, which UpdateObjectButtons
    // does not check.
    if (pick.MacroInitialObjects[0] == nullptr || pick.MacroFinalObjects[0] == nullptr ||
        CountMacros(doc_) >= kMaxMacros)
        return;
    const QString name = AskText(kProgramTitle, DialogText(40055), QString());
    if (name.isEmpty()) {
        ShowMessage(DialogText(40060), MessageIcon::Warning);
        return;
    }
    MacroSlot slot;
    slot.body = ExtractMacro(doc_->elements, pick.MacroInitialObjects.data(), pick.MacroFinalObjects.data());
    // The kinds are stored in pick order, the same order in which ExtractMacro numbers the initial
    // objects. Input kind i therefore belongs to parent index i in the body.
    for (int i = 0; pick.MacroInitialObjects[static_cast<std::size_t>(i)] != nullptr; ++i)
        slot.inputKinds.push_back(pick.MacroInitialObjects[static_cast<std::size_t>(i)]->kind);
    slot.inputCount = static_cast<std::int32_t>(slot.inputKinds.size());
    slot.macroName = QStringToWin1252(name);
    AddMacro(doc_, std::move(slot));
    // A null in the first place empties a pick list. The next macro starts from fresh picks, and
    // UpdateObjectButtons disables the final and create buttons.
    pick.MacroInitialObjects[0] = nullptr;
    pick.MacroFinalObjects[0] = nullptr;
    UpdateObjectButtons();
    RefreshMacroList(2);
}

void CMacroDlg::Finish()
{
    AppState* app = TheAppState();
    if (app == nullptr)
        return;
    // Goes back to mode 0 unless a pick mode is set or a macro was started, since in those cases
    // the tool has to go on after the dialog is gone.
    if (app->ToolMode != kModeInitial && app->ToolMode != kModeFinal && !started_)
        ::SetToolMode(0, 0, 1, 0);
    if (app->ActiveConstruction != nullptr)
        app->ActiveConstruction->UpdateViews();
}

void RunMacroDialog(MacroDialogHost host, QWidget* parent)
{
    AppState* app = TheAppState();
    if (app == nullptr || app->ActiveConstruction == nullptr)
        return;
    // The dialog is built anew for each run and exec() blocks until it closes, so picks last
    // between openings only through AppState.
    CMacroDlg dialog(app->ActiveConstruction, std::move(host), parent);
    dialog.exec();
}
