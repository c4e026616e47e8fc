// The menu bar built from one table of command ids and language text
// numbers, the texts the language file puts into it, the tool and kind names,
// and the tooltips of the toolbar buttons.
#pragma once

#include "view/commands.h"

#include <QKeySequence>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

enum class MenuEntryType { Popup, End, Item, Separator };
// How a text is written: the text alone, text + tab + suffix (the shortcut
// shown at the right edge), or text directly followed by the suffix.
enum class MenuTextForm { Plain, Tab, Suffix };

struct MenuEntry {
    MenuEntryType type;
    int command;     // 0 for pop-ups and separators
    int textId;      // language text; 0: keep the fall-back
    MenuTextForm form;
    const char* suffix;
    const char* fallback;  // shown until a language text is set
};

// The menu tree in resource order (top-level pop-ups File, View, Edit,
// Construct, Measure and calculate, Transform, Macros, Window, Help).
const std::vector<MenuEntry>& MenuTable();

// Top-level positions of the pop-ups.
enum MenuPopup : int {
    kMenuFile = 0,
    kMenuView = 1,
    kMenuEdit = 2,
    kMenuConstruct = 3,
    kMenuMeasure = 4,
    kMenuTransform = 5,
    kMenuMacros = 6,
    kMenuWindow = 7,
    kMenuHelp = 8,
    kMenuPopupCount = 9,
};

// The accelerator of a command (the key of its tab suffix); empty for none.
QKeySequence CommandShortcut(int command);
// True for a key that belongs to the window it is pressed in: editing and the
// clipboard, Delete, Esc, typed letters, and the F4 keys that close windows.
bool IsWindowOwnKey(const QKeySequence& keys);

// A language text as a Qt string.
QString LangText(int id);

// The built menus: one QAction per command, every action also added to the
// owner window so shortcuts work while the menu bar is hidden.
class MenuSet {
public:
    using Dispatch = std::function<void(std::uint32_t wParam)>;

    // Builds the menu bar from the table.
    void Build(QMenuBar* bar, QWidget* actionOwner, Dispatch dispatch);

    QAction* Action(int command) const;
    QMenu* Popup(int position) const;
    // The pop-up at (top-level position, item position), or null.
    QMenu* SubPopup(int position, int item) const;
    QMenu* RecentMenu() const { return SubPopup(kMenuFile, 2); }
    QMenu* MacrosMenu() const { return Popup(kMenuMacros); }
    QMenu* WindowMenu() const { return Popup(kMenuWindow); }
    // Every pop-up of the menu bar, nested ones included.
    std::vector<QMenu*> AllMenus() const;
    // Every command action, in table order.
    const std::vector<QAction*>& Actions() const { return actions_; }
    QMenuBar* Bar() const { return bar_; }
    // Lets the shortcuts work in another window of the frame (the modeless
    // dialogs) too, all but the keys that window's own controls need.
    void ReachFrom(QWidget* window) const;

    // The text operations of the language.
    void SetMenuItemText(int command, int textId);
    void SetMenuItemTextTab(int command, int textId, const char* suffix);
    void SetMenuItemTextSuffix(int command, int textId, const char* suffix);
    void SetMenuItemTextAt(int position, int textId);
    void SetOwnerDrawnItemText(int position, int item, int textId);

    // Writes every text of the table (steps File to Help).
    void ApplyLanguage();

    // A new action for the dynamic items (recent files, macros) that goes
    // through the same dispatch; owned by the menu.
    QAction* MakeDynamicAction(QMenu* menu, std::uint32_t wParam, const QString& text);

private:
    QMenuBar* bar_ = nullptr;
    QWidget* owner_ = nullptr;
    Dispatch dispatch_;
    std::vector<QMenu*> popups_;
    std::vector<QAction*> actions_;
    std::map<int, QAction*> byCommand_;
};

// The tool names (index ToolMode, 55) from the language texts.
void FillToolNames(QString* names);
// The ToolNames of the nine tool groups of the construction toolbar.
std::vector<std::vector<QString>> MakeGroupTexts(const QString* toolNames);

// The tooltip of a toolbar command: true with the text for the 71 commands
// that have one.
bool GetToolTipText(int command, QString* text);
