/*
 * Keeps the menu bar as one flat list of entries and walks that list wherever it is needed. Build
 * runs through it with a stack of open pop-ups to create the Qt menus and actions, CommandShortcut
 * looks keys up in it, and ApplyLanguage walks it again, counting positions, to rewrite the texts
 * in place. A triggered action ends in the dispatch function handed to Build, so Build has to run
 * before the other MenuSet methods are of use. The tool names and tooltips further down come from
 * separate number tables through the same LangText lookup.
 */
#include "shell/menus.h"

#include "shell/app.h"
#include "shell/tool_modes.h"
#include "shell/toolbars.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <utility>

namespace {

using T = MenuEntryType;
using F = MenuTextForm;

// A pop-up opens a level that a later End must close. The two have to balance, because Build and
// ApplyLanguage pop their stacks at End without testing for an empty one.
MenuEntry Pop(int textId) { return {T::Popup, 0, textId, F::Plain, nullptr, nullptr}; }
MenuEntry End() { return {T::End, 0, 0, F::Plain, nullptr, nullptr}; }
MenuEntry Sep() { return {T::Separator, 0, 0, F::Plain, nullptr, nullptr}; }
MenuEntry Item(int command, int textId) { return {T::Item, command, textId, F::Plain, nullptr, nullptr}; }
// The key text is used twice: it is shown after the tab, and QKeySequence parses it for the real
// shortcut, so it must be in a form Qt can parse, such as "Shift+Ctrl+C".
MenuEntry Tab(int command, int textId, const char* keys) { return {T::Item, command, textId, F::Tab, keys, nullptr}; }
// Text number 0 marks an item whose literal stays the same in every language: Compose returns the
// literal, and ApplyLanguage steps over the item.
MenuEntry Fixed(int command, const char* text) { return {T::Item, command, 0, F::Plain, nullptr, text}; }

std::vector<MenuEntry> BuildTable()
{
    // The last pop-up opened here, text 10050, is still open when this list ends. The loop below
    // adds seven more items to it and view2 starts with the End that closes it, so the three
    // pieces must be joined in this order.
    std::vector<MenuEntry> t = {
        // File
        Pop(10000),
        Tab(57600, 10001, "Ctrl+N"), Tab(57601, 10002, "Ctrl+O"),
        Pop(10003), Item(32786, 10004), End(),
        Sep(), Tab(57603, 10006, "Ctrl+S"), Item(32781, 10007),
        Sep(), Item(32782, 10008), Item(32881, 10009),
        Sep(), Tab(57602, 10015, "Ctrl+F4"),
        Sep(), Tab(57607, 10010, "Ctrl+P"), Item(32783, 10011),
        Sep(), Item(32778, 10020),
        Sep(), Tab(57665, 10025, "Alt+F4"),
        End(),
        // View
        Pop(10030),
        Tab(32774, 10031, "F11"), Sep(),
        Tab(32818, 10032, "F2"), Tab(32799, 10033, "F3"), Sep(),
        Tab(32800, 10035, "F8"), Tab(5103, 10036, "F5"), Tab(32801, 10037, "F9"), Sep(),
        Tab(5095, 10040, "Shift+A"), Sep(),
        Item(5100, 10045), Item(5101, 10046), Item(5102, 10047), Sep(),
        Pop(10050), Item(32809, 10051), Item(32810, 10052), Sep(),
    };
    // Command and text numbers run in parallel: i = 0 gives 32802 with text 10053, i = 6 gives
    // 32808 with text 10059.
    for (int i = 0; i < 7; ++i)
        t.push_back(Item(32802 + i, 10053 + i));
    const std::vector<MenuEntry> view2 = {
        End(), Sep(),
        Item(59392, 10060), Item(116, 10061), Item(59393, 10062), Item(32864, 10063), Item(32798, 10064),
        End(),
        // Edit
        Pop(10070),
        Tab(57643, 10071, "Ctrl+Z"), Tab(57644, 10072, "Ctrl+Y"),
        Tab(57635, 10073, "Ctrl+X"), Tab(57634, 10074, "Ctrl+C"), Tab(57637, 10075, "Ctrl+V"),
        Tab(57632, 10076, "Del"), Item(32780, 10077), Tab(57642, 10078, "Ctrl+A"),
        Pop(10079),
        Item(32839, 50100), Item(32840, 50111), Item(32841, 50110), Item(32842, 50115),
        Item(32843, 50120), Item(32844, 50125), Item(32845, 50130), Item(32856, 50135),
        Item(32852, 50150), Item(32846, 50155), Item(32853, 50160), Item(32854, 50170),
        Item(32847, 50165), Item(32857, 50166), Item(32858, 50167), Item(32848, 50200),
        Item(32849, 50210), Item(32850, 50250), Item(32851, 50105), Item(32855, 50255),
        Item(32859, 50260), Item(32860, 50300),
        End(),
        {T::Item, 32882, 10079, F::Suffix, "...", nullptr}, Item(32883, 10080), Item(32884, 10081),
        Sep(), Item(32828, 30110),
        Pop(30215), Item(32830, 30216), Item(32831, 30217), Item(32832, 30218), Item(32833, 30219),
        Item(32834, 30220), End(),
        Pop(30225), Item(32835, 30231), Item(32836, 30230), End(),
        Pop(30251),
        Fixed(32865, "0 %"), Fixed(32866, "1 %"), Fixed(32867, "2 %"), Fixed(32868, "3 %"),
        Fixed(32869, "4 %"), Fixed(32870, "5 %"), Fixed(32871, "10 %"), Fixed(32872, "20 %"),
        Fixed(32873, "30 %"), Fixed(32874, "40 %"), Fixed(32875, "50 %"), Fixed(32876, "60 %"),
        Fixed(32877, "70 %"), Fixed(32878, "80 %"), Fixed(32879, "90 %"), Fixed(32880, "100 %"),
        End(),
        Item(32829, 30101),
        Sep(), Tab(32819, 10500, "Esc"), Item(5005, 10510),
        Sep(), Item(5960, 10900), Item(5940, 10910), Item(5945, 10915), Item(5950, 10920), Item(5955, 10930),
        Sep(), Item(5900, 10950),
        End(),
        // Construct
        Pop(10100),
        Item(5010, 10550), Item(5070, 10551), Sep(),
        Item(5015, 10560), Item(5016, 10565), Item(5017, 10570), Item(5018, 10575),
        Item(5019, 10580), Item(5056, 10581), Item(5057, 10582), Item(5075, 10585), Sep(),
        Item(5020, 10590), Item(5021, 10595), Item(5023, 10600), Item(5022, 10605),
        Item(5058, 10606), Item(5059, 10607), Item(5024, 10610), Sep(),
        Item(5050, 10700), Item(5054, 10701), Item(5051, 10705), Item(5052, 10710),
        Item(5053, 10715), Item(5055, 10716), Sep(),
        Tab(5025, 10770, "Ctrl+L"),
        End(),
        // Measure and calculate
        Pop(10105),
        Item(5011, 10555), Item(5012, 10556), Item(5013, 10870), Sep(),
        Item(5210, 10820), Item(5215, 10825), Item(5220, 10830), Item(5225, 10835), Sep(),
        Tab(5200, 10850, "Shift+Ctrl+C"), Tab(5205, 10855, "Shift+Ctrl+P"),
        End(),
        // Transform
        Pop(10110),
        Item(5060, 10720), Item(5061, 10725), Item(5062, 10730), Item(5063, 10735), Item(5064, 10740),
        Item(5065, 10745), Sep(), Tab(5400, 40205, "Ctrl+I"),
        End(),
        // Macros (rebuilt each time it opens)
        Pop(10200), Tab(5300, 40005, "Ctrl+M"), End(),
        // Window
        Pop(10280), Item(57650, 10281), Item(57652, 10282), Item(32779, 10283), End(),
        // Help
        Pop(10300), Item(32784, 10301), Tab(32785, 10302, "F1"), Sep(), Item(32827, 10308), Sep(),
        Item(57664, 10310), End(),
    };
    t.insert(t.end(), view2.begin(), view2.end());
    return t;
}

QString Compose(const MenuEntry& e)
{
    if (e.textId == 0)
        return QString::fromLatin1(e.fallback != nullptr ? e.fallback : "");
    QString text = LangText(e.textId);
    if (e.form == MenuTextForm::Tab)
        text += QLatin1Char('\t') + QLatin1String(e.suffix);
    else if (e.form == MenuTextForm::Suffix)
        text += QLatin1String(e.suffix);
    return text;
}

}  // namespace

// Built at the first call and kept for the life of the program, so references to entries stay
// valid. It holds text numbers and literals, not translated texts, which is why a change of
// language needs no rebuild.
const std::vector<MenuEntry>& MenuTable()
{
    static const std::vector<MenuEntry> table = BuildTable();
    return table;
}

// Returns the key of the first matching item. The form is tested because the Suffix form fills the
// suffix field too, as command 32882 does with "...", and that is no key.
QKeySequence CommandShortcut(int command)
{
    for (const MenuEntry& e : MenuTable())
        if (e.type == MenuEntryType::Item && e.command == command && e.form == MenuTextForm::Tab)
            return QKeySequence(QString::fromLatin1(e.suffix));
    return {};
}

bool IsWindowOwnKey(const QKeySequence& keys)
{
    // An empty sequence counts as the window's own, which also keeps keys[0] below from being read
    // on a sequence without keys.
    if (keys.isEmpty())
        return true;
    const QKeyCombination k = keys[0];
    const Qt::Key key = k.key();
    const Qt::KeyboardModifiers mods = k.keyboardModifiers();
    // Tested before the F-key range, which includes F4 and would answer false. Modifiers are not
    // looked at, so Ctrl+F4 and Alt+F4 both stay with the window.
    if (key == Qt::Key_F4)
        return true;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return false;
    if (!(mods & Qt::ControlModifier))
        return true;
    switch (key) {
    case Qt::Key_Z:
    case Qt::Key_Y:
    case Qt::Key_X:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_A:
        // Exactly Ctrl and no other modifier: Ctrl+C belongs to the window, while Shift+Ctrl+C,
        // the key of command 5200, gives false and is passed on by ReachFrom.
        return mods == Qt::ControlModifier;
    default:
        return false;
    }
}

QString LangText(int id)
{
    CGeometryApp* app = GeometryApp();
    return app != nullptr ? app->GetLangText(id) : QString();
}

// Walks the table with the innermost open pop-up on top of the stack. The member lists are
// appended to and not cleared, and the connected lambdas keep this object's address, so call it
// once, on a MenuSet that stays in place for as long as its actions live.
void MenuSet::Build(QMenuBar* bar, QWidget* actionOwner, Dispatch dispatch)
{
    bar_ = bar;
    owner_ = actionOwner;
    dispatch_ = std::move(dispatch);
    std::vector<QMenu*> stack;
    for (const MenuEntry& e : MenuTable()) {
        switch (e.type) {
        case MenuEntryType::Popup: {
            QMenu* menu = stack.empty() ? bar->addMenu(Compose(e)) : stack.back()->addMenu(Compose(e));
            menu->setObjectName(QStringLiteral("menu%1").arg(e.textId));
            if (stack.empty())
                popups_.push_back(menu);
            stack.push_back(menu);
            break;
        }
        case MenuEntryType::End:
            stack.pop_back();
            break;
        case MenuEntryType::Separator:
            stack.back()->addSeparator();
            break;
        case MenuEntryType::Item: {
            QAction* a = stack.back()->addAction(Compose(e));
            a->setObjectName(QStringLiteral("id%1").arg(e.command));
            a->setData(e.command);
            if (e.form == MenuTextForm::Tab) {
                a->setShortcut(QKeySequence(QString::fromLatin1(e.suffix)));
                a->setShortcutContext(Qt::WindowShortcut);
            }
            const int command = e.command;
            QObject::connect(a, &QAction::triggered, a, [this, command] { dispatch_(static_cast<std::uint32_t>(command)); });
            owner_->addAction(a);
            actions_.push_back(a);
            // emplace keeps the first action of a command. If the table named a command twice,
            // Action would find the earlier one, and text changes would reach that one alone.
            byCommand_.emplace(command, a);
            break;
        }
        }
    }
    // The 16 x 16 images of toolbar 128 beside their items.
    for (const auto& [command, icon] : MenuImages())
        if (QAction* a = Action(command))
            a->setIcon(icon);
}

// Adding an action to a second widget shares it without changing its owner. With the window
// shortcut context set in Build, the key then also fires while that window is active: Ctrl+S is
// passed on, Ctrl+C is not.
void MenuSet::ReachFrom(QWidget* window) const
{
    for (QAction* a : actions_)
        if (!a->shortcut().isEmpty() && !IsWindowOwnKey(a->shortcut()))
            window->addAction(a);
}

// Null for a command that Build made no action for; the text setters below rely on this to ignore
// such commands.
QAction* MenuSet::Action(int command) const
{
    auto it = byCommand_.find(command);
    return it != byCommand_.end() ? it->second : nullptr;
}

QMenu* MenuSet::Popup(int position) const
{
    if (position < 0 || position >= static_cast<int>(popups_.size()))
        return nullptr;
    return popups_[position];
}

// Item positions count separators too, since they are actions of the menu. In the first pop-up,
// command 57600 is item 0, 57601 is 1 and the pop-up of text 10003 is 2, the place RecentMenu asks
// for. An ordinary item gives null.
QMenu* MenuSet::SubPopup(int position, int item) const
{
    QMenu* top = Popup(position);
    if (top == nullptr)
        return nullptr;
    const QList<QAction*> items = top->actions();
    if (item < 0 || item >= items.size())
        return nullptr;
    return items[item]->menu();
}

std::vector<QMenu*> MenuSet::AllMenus() const
{
    std::vector<QMenu*> all;
    for (QAction* a : bar_->actions())
        if (a->menu() != nullptr)
            all.push_back(a->menu());
    // The list grows while it is walked, so nested menus are reached level by level. The loop goes
    // by index because push_back may move the storage and leave iterators dangling.
    for (size_t i = 0; i < all.size(); ++i)
        for (QAction* a : all[i]->actions())
            if (a->menu() != nullptr)
                all.push_back(a->menu());
    return all;
}

void MenuSet::SetMenuItemText(int command, int textId)
{
    if (QAction* a = Action(command))
        a->setText(LangText(textId));
}

// Changes what the item shows, not the key that triggers it, which stays as Build set it from the
// table.
void MenuSet::SetMenuItemTextTab(int command, int textId, const char* suffix)
{
    if (QAction* a = Action(command))
        a->setText(LangText(textId) + QLatin1Char('\t') + QLatin1String(suffix));
}

void MenuSet::SetMenuItemTextSuffix(int command, int textId, const char* suffix)
{
    if (QAction* a = Action(command))
        a->setText(LangText(textId) + QLatin1String(suffix));
}

void MenuSet::SetMenuItemTextAt(int position, int textId)
{
    if (QMenu* m = Popup(position))
        m->setTitle(LangText(textId));
}

void MenuSet::SetOwnerDrawnItemText(int position, int item, int textId)
{
    if (QMenu* m = SubPopup(position, item))
        m->setTitle(LangText(textId));
}

// Counts positions the way Build created them, so the live menus must keep their fixed items and
// separators in table order. An extra item ahead of a nested pop-up would shift that pop-up and
// its title would not be updated.
void MenuSet::ApplyLanguage()
{
    // Pop-ups by their place, items by their command, in table order.
    std::vector<std::pair<QMenu*, int>> stack;  // menu and the next item position
    int top = 0;
    for (const MenuEntry& e : MenuTable()) {
        switch (e.type) {
        case MenuEntryType::Popup:
            if (stack.empty()) {
                SetMenuItemTextAt(top, e.textId);
                stack.emplace_back(Popup(top), 0);
                ++top;
            } else {
                // Takes the pop-up's own position in its parent and moves the count on. top has
                // already gone past the parent, hence top - 1: the pop-up of text 10050 is item 15
                // of View and is set as (1, 15).
                const int item = stack.back().second++;
                if (stack.size() == 1)
                    SetOwnerDrawnItemText(top - 1, item, e.textId);
                stack.emplace_back(nullptr, 0);
            }
            break;
        case MenuEntryType::End:
            stack.pop_back();
            break;
        case MenuEntryType::Separator:
            // Separators take up a position as well; without this, later nested pop-ups in the
            // same menu would be looked up too early.
            ++stack.back().second;
            break;
        case MenuEntryType::Item:
            ++stack.back().second;
            if (e.textId == 0)
                break;
            if (e.form == MenuTextForm::Tab)
                SetMenuItemTextTab(e.command, e.textId, e.suffix);
            else if (e.form == MenuTextForm::Suffix)
                SetMenuItemTextSuffix(e.command, e.textId, e.suffix);
            else
                SetMenuItemText(e.command, e.textId);
            break;
        }
    }
}

// The action is not entered in actions_ or byCommand_, so Action does not find it and
// ApplyLanguage leaves its text alone. The full wParam is dispatched, while the object name uses
// its low 16 bits: 0x00020005 becomes id5.
QAction* MenuSet::MakeDynamicAction(QMenu* menu, std::uint32_t wParam, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setData(static_cast<qulonglong>(wParam));
    a->setObjectName(QStringLiteral("id%1").arg(wParam & 0xFFFFu));
    QObject::connect(a, &QAction::triggered, a, [this, wParam] { dispatch_(wParam); });
    return a;
}

namespace {

// ToolNames by mode; 0 marks the two composed macro names.
constexpr int kToolNameIds[kToolModeCount] = {
    10500, 40000, 0,     0,     40200, 10550, 10551, 10510, 10555, 10556, 10565, 10560, 10570, 10575,
    10580, 10581, 10582, 10585, 10590, 10595, 10600, 10605, 10606, 10607, 10610, 10770, 10700, 10701,
    10705, 10710, 10715, 10716, 10720, 10725, 10730, 10735, 10740, 10745, 10820, 10825, 10830, 10835,
    10870, 10850, 10855, 10950, 10045, 10046, 10047, 10040, 10900, 10910, 10915, 10920, 10930,
};

}  // namespace

// names must have room for kToolModeCount strings. The loop leaves modes 2 and 3 empty because of
// their 0, and the two lines after it compose them. The strings are copies, so a change of
// language needs another call.
void FillToolNames(QString* names)
{
    for (int mode = 0; mode < kToolModeCount; ++mode)
        names[mode] = kToolNameIds[mode] != 0 ? LangText(kToolNameIds[mode]) : QString();
    names[2] = LangText(40000) + QStringLiteral(" - ") + LangText(40040);
    names[3] = LangText(40000) + QStringLiteral(" - ") + LangText(40045);
}

// Picks copies out of an array that FillToolNames must have filled first. The highest mode used is
// 54, the last of the 55 names. Order within a row counts: the third row starts 11, 10 and so
// gives texts 10560, 10565.
std::vector<std::vector<QString>> MakeGroupTexts(const QString* toolNames)
{
    static const std::vector<std::vector<int>> groups = {
        {5, 6, 7},
        {8, 9, 42},
        {11, 10, 12, 13, 14, 15, 16, 17},
        {18, 19, 20, 21, 22, 23, 24},
        {26, 27, 28, 29, 30, 31},
        {32, 33, 34, 35, 36, 37},
        {38, 39, 40, 41},
        {43, 44},
        {50, 52, 51, 53, 54},
    };
    std::vector<std::vector<QString>> texts;
    for (const std::vector<int>& modes : groups) {
        std::vector<QString> row;
        for (int mode : modes)
            row.push_back(toolNames[mode]);
        texts.push_back(std::move(row));
    }
    return texts;
}

bool GetToolTipText(int command, QString* text)
{
    // Kept apart from the menu table because the texts can differ: command 5300 has text 40005 in
    // the menu and 40000 here. The map holds numbers, so the text is looked up at each call, in
    // the language then loaded.
    static const std::map<int, int> tips = {
        {5000, 10500},  {5005, 10510},  {5010, 10550},  {5011, 10555},  {5012, 10556},  {5013, 10870},
        {5015, 10560},  {5016, 10565},  {5017, 10570},  {5018, 10575},  {5019, 10580},  {5020, 10590},
        {5021, 10595},  {5022, 10605},  {5023, 10600},  {5024, 10610},  {5025, 10770},  {5050, 10700},
        {5051, 10705},  {5052, 10710},  {5053, 10715},  {5054, 10701},  {5055, 10716},  {5056, 10581},
        {5057, 10582},  {5058, 10606},  {5059, 10607},  {5060, 10720},  {5061, 10725},  {5062, 10730},
        {5063, 10735},  {5064, 10740},  {5065, 10745},  {5070, 10551},  {5075, 10585},  {5095, 10040},
        {5100, 10045},  {5101, 10046},  {5102, 10047},  {5103, 10036},  {5200, 10850},  {5205, 10855},
        {5210, 10820},  {5215, 10825},  {5220, 10830},  {5225, 10835},  {5300, 40000},  {5400, 40200},
        {5900, 10950},  {5940, 10910},  {5945, 10915},  {5950, 10920},  {5955, 10930},  {5960, 10900},
        {32774, 10031}, {32778, 10020}, {32785, 10302}, {32799, 10033}, {32800, 10035}, {32801, 10037},
        {32818, 10032}, {57600, 10001}, {57601, 10002}, {57603, 10006}, {57607, 10010}, {57634, 10074},
        {57635, 10073}, {57637, 10075}, {57643, 10071}, {57644, 10072}, {57664, 10310},
    };
    auto it = tips.find(command);
    if (it == tips.end())
        return false;
    // A null text asks just whether there is a tooltip. For a command without one, the caller's
    // string is not touched.
    if (text != nullptr)
        *text = LangText(it->second);
    return true;
}
