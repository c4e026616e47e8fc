// The members of the application object that the view, the dialogs and the
// tools read and write: the tool mode with its pick state, the active
// construction, the internal clipboard and the interface names. The
// application object of the shell derives from AppState and implements the
// operations declared here.
#pragma once

#include "kernel/types.h"
#include "model/element.h"
#include "model/font.h"

#include <QString>

#include <vector>

class CConstructionDoc;
class CElementList;
struct MacroSlot;

inline constexpr int kToolModeCount = 55;
inline constexpr int kPickListSize = 10000;  // at most 9999 used and the end mark

struct Cursor3D {
    int valid = 0;
    int vertical = 0;
    Point3 position;
    Point3 previous;
};

// Changed wholesale only by the tool-mode switch. The pending points of a
// tool are the model's temporary points (AppState::temporaryPoints).
struct ToolPickState {
    int pickCount = 0;
    int preselection = 0;
    int pickableKinds[kKindCount] = {};
    int walkNumbers = 0;    // N: enter the numbers of coordinates
    int walkParts = 0;      // P: enter the parts of regular polygons and polyhedra
    Cursor3D cursor;
    std::vector<CElement*> toolInputs = std::vector<CElement*>(kPickListSize, nullptr);
    std::vector<CElement*> MacroInitialObjects = std::vector<CElement*>(kPickListSize, nullptr);
    std::vector<CElement*> MacroFinalObjects = std::vector<CElement*>(kPickListSize, nullptr);
    MacroSlot* RunningMacro = nullptr;
};

class AppState {
public:
    // Becomes the live state (TheAppState) until it is destroyed.
    AppState();
    virtual ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // An interface text by number; empty when there is none.
    virtual QString GetLangText(int number) const = 0;
    // How an element of a construction code was made, in the current language.
    virtual QString ConstructionDescription(int code) const = 0;
    // Closes a construction for good (its window is already gone).
    virtual void DeleteConstruction(CConstructionDoc* construction) = 0;
    // Opens the editor a double click on the element asks for (a free point's
    // coordinates, a free number ...); the default opens nothing.
    virtual void EditElementOnDoubleClick(CConstructionDoc& construction, CElement* element);

    // ---- Settings the view reads.
    // Colour of the mark of the measure being edited (ESCol).
    virtual COLORREF MeasureMarkColour() const = 0;
    // Font and colour of the hover caption (FontMC); whether the caption takes
    // the hovered element's colour instead (adapMC).
    virtual const CFont& CaptionFont() const = 0;
    virtual COLORREF CaptionColour() const = 0;
    virtual bool CaptionTakesElementColour() const = 0;
    // The bitmap export scale (esc_expdib).
    virtual int ExportScale() const { return 1; }
    // Decimals of new numbers (ndec_nn) and the step of new free numbers (inc_pard).
    virtual int NumberDecimals() const { return 2; }
    virtual double ParameterStep() const { return 0.1; }

    QString ToolNames[kToolModeCount];
    QString KindNames[kKindCount];
    float ScreenFactor = 1.0f;    // screen height / 600: the scale of mouse-driven camera steps
    int AssignLengthPending = 0;
    double AssignedLength = 1.0;
    CElementList* InternalClipboard = nullptr;
    // The model's record holds these; they are its members under their
    // application names.
    CConstructionDoc*& ActiveConstruction;
    int& ToolMode;
    std::vector<CElement*>& temporaryPoints;
    int& ShowHidden;
    ToolPickState pick;
};

// The live application state (null before one exists).
AppState* TheAppState();
