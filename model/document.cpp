/*
 * Holds a construction and its undo history as a series of whole element lists. An edit copies the
 * current list, changes the copy, installs it in elements, recomputes it and pushes a record
 * pointing to it, while the earlier list stays behind for undo. Undo and redo install the list of
 * a neighbouring record again, with its camera, unit scale and axis length. Elements and the
 * records therefore share list pointers, and an element pointer taken before an edit refers to the
 * earlier list, not to the current one.
 */
#include "model/document.h"

#include "render/text.h"

#include "kernel/helpers.h"
#include "model/elements/button.h"
#include "model/services.h"
#include "platform/win1252.h"

#include <vector>

namespace {

// Null until InstallDocumentFileHandlers has run; reading and writing then return 0, so a document
// opened from a path before that ends with result 0.
DocumentFileReader g_reader = nullptr;
DocumentFileWriter g_writer = nullptr;

}  // namespace

void InstallDocumentFileHandlers(DocumentFileReader reader, DocumentFileWriter writer)
{
    g_reader = reader;
    g_writer = writer;
}

CConstructionDoc::CConstructionDoc(int isNew_, const std::string& titleOrPath,
                                   COLORREF background, COLORREF hidden, COLORREF selected,
                                   int* result)
{
    // Needed before the first PushHistory, which reads the records.
    history = new UndoHistory;
    ModelApplication& app = ModelApp();
    antialiasing = app.antiAliasing;
    if (isNew_) {
        isNew = 1;
        title = titleOrPath;
        LoadAppDefaults();
        backgroundColour = background;
        hiddenColour = hidden;
        selectedColour = selected;
        SetStandardView(kViewStandard);
        elements = new CElementList;
        // The first record is the state that undo can go back to but not beyond.
        PushHistory(kHistoryCamera | kHistoryList, 1);
    } else {
        isNew = 0;
        path = titleOrPath;
        FirstFileTitle(&title, path);
        title = QStringToWin1252(QString::fromStdString(title));
        backgroundColour = background;
        hiddenColour = hidden;
        selectedColour = selected;
        SetStandardView(kViewStandard);
        elements = new CElementList;
        const int r = ReadDocumentFile(path);
        // On failure the document stays without a list and without records, and the reader's
        // status goes to the caller. The pointer is cleared so that the destructor does not delete
        // the list again.
        if (r != 1) {
            delete elements;
            elements = nullptr;
            ClearMacros();
            if (result)
                *result = r;
            labelListBase = 0;
            modified = 0;
            return;
        }
        elements->RecomputeAll(angleMode, unitScale, 0, nullptr, nullptr);
        PushHistory(kHistoryCamera | kHistoryList, 1);
    }
    if (result)
        *result = 1;
    labelListBase = 0;
    // Pushing the first record has marked the document as modified, so this has to come last.
    modified = 0;
}

CConstructionDoc::~CConstructionDoc()
{
    if (ModelApp().activeConstruction == this)
        ModelApp().activeConstruction = nullptr;
    // A list no record owns (the document's own, before its first record).
    bool owned = elements == nullptr;
    // Only records with the list flag count as owners; a camera record carries the same pointer
    // without owning it.
    for (const HistoryRecord& r : history->records)
        if ((r.kind & kHistoryList) && r.list == elements)
            owned = true;
    if (!owned)
        delete elements;
    elements = nullptr;
    delete history;
    history = nullptr;
    delete proposedIntersection;
    proposedIntersection = nullptr;
    ClearMacros();
    // The context host must not keep a pointer into a deleted document.
    ReleaseCharset2D(&labelListBase);
}

void CConstructionDoc::LoadAppDefaults()
{
    const ModelApplication& app = ModelApp();
    // Assigns just the ApplicationFonts part of the document and leaves its other members alone.
    static_cast<ApplicationFonts&>(*this) = app.currentFonts;
    for (int k = 0; k < kKindCount; ++k)
        kindDefaults[k] = app.currentKindDefaults[k];
}

void CConstructionDoc::UpdateViews()
{
    if (view != nullptr)
        view->Redraw();
    // Services must be in place before a document is constructed, because the first PushHistory
    // already redraws and comes through here.
    ModelServices* s = ModelApp().services;
    if (s->IsListBarVisible())
        s->RebuildList();
}

void CConstructionDoc::EditElementProperties(CElement* element)
{
    if (element != nullptr)
        ModelApp().services->EditElementProperties(*this, element);
}

void CConstructionDoc::SetStandardView(int command) { ::SetStandardView(&camera, command); }

// ---- Installing lists

void CConstructionDoc::ClearHover()
{
    hoverValid = 0;
    hovered = nullptr;
    // The proposed point belongs to the document and is deleted, whereas hovered is merely
    // dropped.
    delete proposedIntersection;
    proposedIntersection = nullptr;
}

void CConstructionDoc::SetProposedIntersection(CElement* point)
{
    // Proposing the same point again must not delete it, as it is about to be kept.
    if (point != proposedIntersection)
        delete proposedIntersection;
    proposedIntersection = point;
}

void CConstructionDoc::InstallList(CElementList* list)
{
    // The hover state and the proposed intersection point into the old list.
    ClearHover();
    CElementList* const old = elements;
    elements = list;
    // The old list is not deleted here, since a history record may hold it. The services hear of
    // the change when elements already points to the new list; a first list or a null one is not
    // reported.
    if (old != nullptr && old != list && list != nullptr)
        ModelApp().services->ListReplaced(*this, old);
}

CElementList* CConstructionDoc::CopyCurrent() { return new CElementList(elements, 0); }

int CConstructionDoc::Finish(CElementList* list, int redraw)
{
    // The order matters: RecomputeAll works on the installed list, and PushHistory records
    // whatever elements points to.
    InstallList(list);
    elements->RecomputeAll(angleMode, unitScale, 0, nullptr, nullptr);
    return PushHistory(kHistoryList, redraw);
}

int CConstructionDoc::AppendPendingPoints(CElementList* list)
{
    ModelApplication& app = ModelApp();
    const int n = static_cast<int>(app.temporaryPoints.size());
    // The points themselves move into the list, not copies, so the pending store is emptied
    // afterwards and the list is their one holder.
    for (CElement* p : app.temporaryPoints)
        list->Append(p);
    app.temporaryPoints.clear();
    return n;
}

// ---- Edits

CElement* CConstructionDoc::AddNewElements(CElement* element, CElement* second)
{
    return AddElementChainImpl(element, second, 0);
}

CElement* CConstructionDoc::AddElementChain(CElement* first, int extraCount)
{
    return AddElementChainImpl(first, nullptr, extraCount);
}

CElement* CConstructionDoc::AddElementChainImpl(CElement* element, CElement* second,
                                                int extraCount)
{
    if (element == nullptr)
        return nullptr;
    // Taken before anything is appended, as it marks where the old list is cut back later.
    CElement* const oldTail = elements->tail;
    AppendPendingPoints(elements);
    // The elements chained after the first (its sub-elements) come with it.
    std::vector<CElement*> added{element};
    // The chain is gathered before the first Append so that the walk does not depend on links
    // while they are being changed. With extraCount 2 at most three elements are added, fewer if
    // the chain ends early.
    CElement* chain = element->next;
    for (int i = 0; i < extraCount && chain != nullptr; ++i, chain = chain->next)
        added.push_back(chain);
    for (CElement* e : added)
        elements->Append(e);
    if (second != nullptr)
        elements->Append(second);
    // The copy numbers the list and answers the new element's copy.
    auto* copy = new CElementList;
    // Copied while the new elements still stand in the old list, so that the copy includes them
    // and can report the clone of the first.
    CElement* const mine = copy->CopyFrom(elements, 0, element);

    // Take everything appended back out of the old list, so it is as before:
    // the pending points and the new elements stand at its tail, and nothing
    // else can depend on them. Their copies live on in the new list.
    elements->DeleteAfter(oldTail);

    InstallList(copy);
    elements->RecomputeAll(angleMode, unitScale, 0, nullptr, nullptr);
    // Every element of the copy is a clone, and clones are never selected.
    copy->AssumeNothingSelected(true);
    ::SetToolMode(ModelApp().ToolMode, 0, 0, 0);
    // The assumption covers the SetToolMode call alone; elements of this list may be selected
    // later.
    copy->AssumeNothingSelected(false);
    PushHistory(kHistoryList, 1);
    // Callers must go on with this clone, because the element they passed in was taken out with
    // the old list's tail.
    return mine;
}

void CConstructionDoc::PasteElements(CElementList* pasted, int selectPasted)
{
    CElementList* copy = CopyCurrent();
    if (pasted != nullptr) {
        // Selecting before the splice touches the pasted elements only.
        if (selectPasted)
            pasted->SelectAll(1, 1);
        // The elements pass to the copy and the emptied list is deleted, so pasted must not be
        // used after the call. A null pasted still installs a plain copy.
        copy->Splice(pasted);
        delete pasted;
    }
    Finish(copy, 1);
}

int CConstructionDoc::ReplaceElementList(CElementList* list, int redraw)
{
    return Finish(list, redraw);
}

void CConstructionDoc::ApplyMacro(MacroSlot* macro, CElement* const* inputs)
{
    if (macro == nullptr || macro->body == nullptr)
        return;
    CElementList* copy = CopyCurrent();
    // Saved first because AppendPendingPoints empties the store, and the loop below has to
    // recognise these points.
    std::vector<CElement*> pendingPoints(ModelApp().temporaryPoints);
    AppendPendingPoints(copy);

    std::vector<CElement*> chosen;
    if (inputs != nullptr) {
        // The inputs end with a null pointer. A pending point has itself moved into the copy and
        // is used as it is; any other input belongs to the old list and is exchanged for its
        // counterpart with the same index. The first input without a counterpart ends the
        // collection.
        for (int i = 0; inputs[i] != nullptr; ++i) {
            CElement* in = inputs[i];
            bool isPending = false;
            for (CElement* p : pendingPoints)
                isPending = isPending || p == in;
            if (!isPending)
                in = copy->FindByIndex(in->index, 0);
            if (in == nullptr)
                break;
            chosen.push_back(in);
        }
    }
    // Closes the array for LinkParentsByIndex in the same way as inputs is closed.
    chosen.push_back(nullptr);

    // Works on a clone, so the macro's own body stays ready for the next use.
    auto* body = new CElementList(macro->body, 1);
    if (!ModelApp().oceiMacro)
        body->ClearAuxiliaryFlags();
    // The body's references are tied to the chosen elements while it is still a separate list;
    // after the splice it is part of the construction.
    body->LinkParentsByIndex(chosen.data());
    copy->Splice(body);
    delete body;

    // The steps of Finish are written out because the tool mode changes between recomputing and
    // recording.
    InstallList(copy);
    elements->RecomputeAll(angleMode, unitScale, 0, nullptr, nullptr);
    ::SetToolMode(1, 1, 1, 1);
    PushHistory(kHistoryList, 1);
}

template <class Change>
void CConstructionDoc::EditMarked(Change change)
{
    // Clones are never selected, so the selection is first turned into marks, which the copy
    // carries over. The change then runs on the copy alone and undo finds the old values.
    elements->MarkSelected();
    CElementList* copy = CopyCurrent();
    for (CElement* e = copy->head; e != nullptr; e = e->next)
        if (e->mark)
            change(e);
    Finish(copy, 1);
}

void CConstructionDoc::ToggleSelectedVisibility()
{
    // Each element flips by itself, so a mixed selection exchanges its shown and hidden elements.
    EditMarked([](CElement* e) { e->shown = e->shown ? 0 : 1; });
}

void CConstructionDoc::DeleteSelected()
{
    elements->MarkSelected();
    CElementList* copy = CopyCurrent();
    // A selected sub-element takes its owner with it, and an owner all of its
    // sub-elements; then every dependant goes too.
    for (CElement* e = copy->head; e != nullptr; e = e->next) {
        // This pass only marks owners; the next one spreads the mark from an owner to its
        // sub-elements.
        const int subs = copy->SubElementCount(e);
        if (subs <= 0)
            continue;
        CElement* s = e->next;
        for (int i = 0; i < subs && s != nullptr; ++i, s = s->next)
            if (s->mark)
                e->mark = 1;
    }
    // One forward pass is enough when parents stand before their dependants: if B depends on A and
    // C on B, a marked A marks B, and B is already marked when C is reached.
    for (CElement* e = copy->head; e != nullptr; e = e->next) {
        for (int i = 0; i < e->parentCount && !e->mark; ++i)
            if (e->parents[i] != nullptr && e->parents[i]->mark)
                e->mark = 1;
        if (e->mark) {
            CElement* s = e->next;
            for (int i = copy->SubElementCount(e); i > 0 && s != nullptr; --i, s = s->next)
                s->mark = 1;
        }
    }
    copy->DeleteMarked();
    Finish(copy, 1);
}

void CConstructionDoc::PressButtonElement(CElement* button)
{
    if (button == nullptr)
        return;
    // Numbers the list first so that the index identifies the same element in the copy. The button
    // then acts on the copy, and undo returns to the state before the press.
    elements->NumberElements();
    const int remembered = button->index;
    CElementList* copy = CopyCurrent();
    CElement* mine = copy->FindByIndex(remembered, 0);
    PressButton(mine, copy, angleMode, unitScale);
    Finish(copy, 1);
}

void CConstructionDoc::SetSelectedColour(COLORREF colour)
{
    EditMarked([colour](CElement* e) {
        if (e->kind == kKindText)
            return;
        e->style.colour = colour;
        e->style.gradientMode = 0;
    });
}

void CConstructionDoc::SetSelectedFont(CFont font)
{
    // Capturing font by reference holds because EditMarked runs the change before it returns.
    EditMarked([&font](CElement* e) {
        if (e->kind != kKindNumber && e->kind != kKindCoordinates && e->kind != kKindButton)
            return;
        if (CFont* own = GetElementFont(e))
            *own = font;
    });
}

void CConstructionDoc::SetSelectedShape(int shape)
{
    // The kind is checked for each element, so a mixed selection changes only where a shape
    // applies; size and transparency work the same way.
    EditMarked([shape](CElement* e) {
        if (TakesShape(e->kind))
            e->style.shape = shape;
    });
}

void CConstructionDoc::SetSelectedSize(int size)
{
    EditMarked([size](CElement* e) {
        if (TakesSize(e->kind))
            e->style.size = size;
    });
}

void CConstructionDoc::SetSelectedTransparency(int percent)
{
    EditMarked([percent](CElement* e) {
        if (TakesTransparency(e->kind))
            e->style.transparency = percent;
    });
}

CElement* CConstructionDoc::BeginDragSnapshot(CElement* element)
{
    dragSnapshot = 1;
    return TakeSnapshot(element);
}

CElement* CConstructionDoc::TakeSnapshot(CElement* element)
{
    auto* copy = new CElementList;
    // The copy becomes the current list without a redraw, and the caller gets its counterpart of
    // element. Changes made through that pointer leave the previously recorded list as it was.
    CElement* const mine = copy->CopyFrom(elements, 0, element);
    ReplaceElementList(copy, 0);
    return mine;
}

// ---- Undo history

HistoryRecord CConstructionDoc::CaptureHistoryRecord(int kind) const
{
    HistoryRecord r;
    r.kind = kind;
    r.camera = camera;
    // Stores the pointer, not a copy, for camera records as well; the list flag in kind tells
    // whether the record owns it.
    r.list = elements;
    r.unitScale = unitScale;
    r.axisLength = axisLength;
    return r;
}

int CConstructionDoc::PushHistory(int kind, int redraw)
{
    // While the view turns by itself, camera changes alone make no records.
    if (autoRotation && kind == kHistoryCamera)
        return 0;
    HistoryRecord next = CaptureHistoryRecord(kind);
    std::vector<HistoryRecord>& records = history->records;
    // A state equal to the current record adds nothing and returns before the redo records are cut
    // off.
    if (!records.empty() && history->current >= 0 &&
        SameHistoryState(records[history->current], next))
        return 0;
    SetModified(1);
    if (redraw)
        UpdateViews();
    // Drops the records that redo could have reached. With five records and current 2, records 3
    // and 4 go and the new one takes index 3. Their lists are deleted with them, except the
    // installed one, which the new record is about to hold.
    while (static_cast<int>(records.size()) > history->current + 1) {
        HistoryRecord& last = records.back();
        if ((last.kind & kHistoryList) && last.list != elements)
            delete last.list;
        records.pop_back();
    }
    records.push_back(next);
    history->current = static_cast<int>(records.size()) - 1;
    return 1;
}

void CConstructionDoc::RestoreHistoryRecord(HistoryRecord record)
{
    camera = record.camera;
    InstallList(record.list);
    unitScale = record.unitScale;
    axisLength = record.axisLength;
    // Has to follow the restored unit scale, which the computation uses. Nothing is pushed here,
    // so the records ahead remain for redo.
    if (elements != nullptr)
        elements->RecomputeAll(angleMode, unitScale, 0, nullptr, nullptr);
    const int mode = ModelApp().ToolMode;
    ::SetToolMode(mode, 1, 1, mode == 1 ? 1 : 0);
    UpdateViews();
}

int CConstructionDoc::CanUndo() const
{
    // Record 0 has no predecessor: with three records and current 2, two steps back are possible.
    return history->count() >= 2 && history->current >= 1;
}

int CConstructionDoc::CanRedo() const
{
    return history->count() > 1 && history->current < history->count() - 1;
}

void CConstructionDoc::Undo()
{
    // Also covers a negative current, which means that there is no record.
    if (history->current <= 0)
        return;
    --history->current;
    RestoreHistoryRecord(history->records[history->current]);
}

void CConstructionDoc::Redo()
{
    if (history->current >= history->count() - 1)
        return;
    ++history->current;
    RestoreHistoryRecord(history->records[history->current]);
}

void CConstructionDoc::ClearHistory() { history->Clear(); }

// ---- Files and macros

int CConstructionDoc::ReadDocumentFile(const std::string& filePath)
{
    return g_reader != nullptr ? g_reader(this, filePath) : 0;
}

int CConstructionDoc::WriteDocumentFile(const std::string& filePath)
{
    return g_writer != nullptr ? g_writer(this, filePath) : 0;
}

void CConstructionDoc::ClearMacros()
{
    for (MacroSlot& m : macros) {
        delete m.body;
        // Resetting the slot lets this run twice, as it does when a document that failed to load
        // is destroyed.
        m = MacroSlot{};
    }
}
