// One open construction: its current element list, camera and display
// settings, fonts and per-kind defaults, macro table and undo history. Every
// change of the list is a copy with one undo record.
#pragma once

#include "kernel/types.h"
#include "model/camera.h"
#include "model/element.h"
#include "model/element_list.h"
#include "model/font.h"
#include "model/history.h"
#include "model/services.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentView;

// One entry of the macro table; a null body ends the table.
struct MacroSlot {
    CElementList* body = nullptr;  // owned by the slot
    std::int32_t inputCount = 0;
    std::vector<std::int32_t> inputKinds;  // inputCount kinds, in input order
    std::string macroName;
    std::string description;
};

inline constexpr int kMacroSlots = 101;  // 100 macros and the end marker

class CConstructionDoc;

// The file layer's reader and writer of construction files, installed once at
// start-up. Reader results: 0 not opened, 1 read, 2 newer major version,
// 3 not a construction file. Writer: 1 written, 0 not created.
using DocumentFileReader = int (*)(CConstructionDoc* document, const std::string& path);
using DocumentFileWriter = int (*)(CConstructionDoc* document, const std::string& path);
void InstallDocumentFileHandlers(DocumentFileReader reader, DocumentFileWriter writer);

// The four fonts and colours (textFont/textColour, numberFont/numberColour,
// buttonFont/buttonColour, labelFont/labelColour) are the members of the
// ApplicationFonts base, copied from the application's current ones.
class CConstructionDoc : public ApplicationFonts {
public:
    // isNew 1: an empty construction titled titleOrPath; 0: the file at
    // titleOrPath is read. *result is 1, or the reader's failure, in which case
    // the document has no list and the creator deletes it.
    CConstructionDoc(int isNew, const std::string& titleOrPath, COLORREF background,
                     COLORREF hidden, COLORREF selected, int* result);
    CConstructionDoc(const CConstructionDoc&) = delete;
    CConstructionDoc& operator=(const CConstructionDoc&) = delete;
    ~CConstructionDoc();

    void LoadAppDefaults();
    int IsModified() const { return modified; }
    void SetModified(int flag) { modified = flag; }
    void UpdateViews();
    void SetStandardView(int command);

    // ---- Copy-on-write edits.
    CElement* AddNewElements(CElement* element, CElement* second);
    CElement* AddElementChain(CElement* first, int extraCount);
    // Takes the pasted list over: its elements move into the construction and
    // the emptied container is deleted.
    void PasteElements(CElementList* pasted, int selectPasted);
    int ReplaceElementList(CElementList* list, int redraw);
    void ApplyMacro(MacroSlot* macro, CElement* const* inputs);
    void ToggleSelectedVisibility();
    void DeleteSelected();
    void PressButtonElement(CElement* button);
    // The editor of an element of the current list (from the view and the
    // construction-list bar).
    void EditElementProperties(CElement* element);
    void SetSelectedColour(COLORREF colour);
    void SetSelectedFont(CFont font);
    void SetSelectedShape(int shape);
    void SetSelectedSize(int size);
    void SetSelectedTransparency(int percent);
    CElement* BeginDragSnapshot(CElement* element);
    // The same copy and undo record without starting a gesture: the record
    // before it keeps the list as it is now. Returns element's copy.
    CElement* TakeSnapshot(CElement* element);
    int AppendPendingPoints(CElementList* list);

    // ---- Undo history.
    HistoryRecord CaptureHistoryRecord(int kind) const;
    // 1 when a record was pushed.
    int PushHistory(int kind, int redraw);
    void RestoreHistoryRecord(HistoryRecord record);
    int CanUndo() const;
    int CanRedo() const;
    void Undo();
    void Redo();

    // ---- Files (through the installed file layer).
    int ReadDocumentFile(const std::string& filePath);
    int WriteDocumentFile(const std::string& filePath);

    // Installs a list as the current one (the history keeps the old one) and
    // forgets the hover state and the proposed intersection that belong to it.
    void InstallList(CElementList* list);
    // Forgets the hover state and deletes the proposed intersection.
    void ClearHover();
    // Replaces the proposed intersection (the document owns it).
    void SetProposedIntersection(CElement* point);
    // Deletes every macro of the table (bodies included).
    void ClearMacros();
    // Empties the history, keeping no list.
    void ClearHistory();

    std::int32_t isNew = 1;
    // The file's path as Qt names files (UTF-8); the title, as every text of
    // the model, in Windows-1252.
    std::string path;
    std::string title;
    COLORREF backgroundColour = 0;
    COLORREF hiddenColour = 0;
    COLORREF selectedColour = 0;
    std::int32_t antialiasing = 0;
    std::int32_t viewerMode = 0;
    DocumentView* view = nullptr;
    std::int32_t hoverValid = 0;
    CElement* hovered = nullptr;
    Point3 hoverPoint;
    CElement* proposedIntersection = nullptr;  // owned
    CElement* editedElement = nullptr;
    std::int32_t cursorGuides = 0;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    KindDefaultStyle kindDefaults[kKindCount];
    // textFont ... labelColour: see ApplicationFonts.
    unsigned int labelListBase = 0;  // GLuint base of the label charset's display lists
    std::int32_t modified = 0;
    std::int32_t dragSnapshot = 0;
    std::int32_t axesShown = 1;
    std::int32_t solidAxes = 0;
    double axisLength = 1.0;
    double unitScale = 1.0;
    std::int32_t autoRotation = 0;
    std::int32_t rotationSpeed = 2;
    std::int32_t reverseRotation = 0;
    std::int32_t projection = 0;
    Camera camera;  // panX, panY, distance, rotationX, rotationY, rotationZ
    std::int32_t angleMode = 1;
    MacroSlot macros[kMacroSlots];
    UndoHistory* history = nullptr;  // owned
    CElementList* elements = nullptr;  // owned through the history

private:
    // Copy of the current list, relinked inside itself.
    CElementList* CopyCurrent();
    CElement* AddElementChainImpl(CElement* element, CElement* second, int extraCount);
    // Installs the list, recomputes it and pushes a list record.
    int Finish(CElementList* list, int redraw);
    template <class Change>
    void EditMarked(Change change);
};
