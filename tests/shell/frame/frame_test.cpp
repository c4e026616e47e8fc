// The command funnel, command states, the Macros menu, the interface texts
// and the status pane, driven through the real main window.
#include "frame_fixture.h"

#include "model/files/macro_record.h"
#include "shell/tool_modes.h"

#include <QLabel>

namespace {

// A recording double for the calculator and the animation dialog. The frame reaches it only
// through the ModelessDialog interface, and the tests set or read the plain fields: shown is state
// that the frame may change, while focused, mode and steps are a log of its calls.
struct FakeDialog : ModelessDialog {
    bool shown = false;
    bool paused = false;
    int focused = 0;
    // Starts at -1 so that a 0 or 1 found here later can only come from ShowForMode.
    int mode = -1;
    std::vector<std::uint32_t> steps;
    bool IsShown() const override { return shown; }
    void HideDialog() override { shown = false; }
    void FocusDialog() override { ++focused; }
    bool IsPaused() const override { return paused; }
    void StepAnimation(std::uint32_t elapsed) override { steps.push_back(elapsed); }
    void ShowForMode(int m) override
    {
        mode = m;
        shown = true;
    }
};

// A macro of the given input kinds with an empty body.
void AddTestMacro(CConstructionDoc* doc, const char* name, std::vector<std::int32_t> kinds)
{
    MacroSlot slot;
    // The list goes along with the slot into AddMacro; nothing in this helper deletes it.
    slot.body = new CElementList();
    // The count is taken before the vector is moved on the next line; in the other order it would
    // be read from a moved-from vector.
    slot.inputCount = static_cast<std::int32_t>(kinds.size());
    slot.inputKinds = std::move(kinds);
    slot.macroName = name;
    AddMacro(doc, std::move(slot));
}

// Rebuilds the text an item should carry from its table row. With prefix A, number 40005 and
// suffix Ctrl+M, the Tab form gives A40005, a tab and Ctrl+M; the Suffix form appends the suffix
// directly, and a row of another form keeps the number alone.
QString Expected(const MenuEntry& e, const QString& prefix)
{
    QString text = prefix + QString::number(e.textId);
    if (e.form == MenuTextForm::Tab)
        text += QLatin1Char('\t') + QLatin1String(e.suffix);
    else if (e.form == MenuTextForm::Suffix)
        text += QLatin1String(e.suffix);
    return text;
}

// Every menu text of the table: items by command, pop-ups by title.
void ExpectMenuTexts(CMainFrame& frame, const QString& prefix)
{
    // The table is flat, with nesting expressed by Popup and End rows. The stack holds the pop-ups
    // still open at the current row, so an empty stack means that the next Popup row is a
    // top-level one, and top counts those from the left.
    std::vector<QMenu*> stack;
    int top = 0;
    for (const MenuEntry& e : MenuTable()) {
        switch (e.type) {
        case MenuEntryType::Popup: {
            QMenu* menu = nullptr;
            if (stack.empty()) {
                menu = frame.Menus().Popup(top++);
            } else {
                // A nested pop-up is looked up by its object name, "menu" and the text number,
                // because its title is the thing under test and could not tell a wrong text from a
                // missing menu.
                for (QAction* a : stack.back()->actions())
                    if (a->menu() != nullptr && a->menu()->objectName() == QStringLiteral("menu%1").arg(e.textId))
                        menu = a->menu();
            }
            // A failed ASSERT leaves only this helper, not the calling test. It is needed here,
            // since the null pointer would otherwise be used on the next line and pushed for the
            // rows below.
            ASSERT_NE(menu, nullptr) << e.textId;
            EXPECT_EQ(menu->title(), prefix + QString::number(e.textId));
            stack.push_back(menu);
            break;
        }
        // Relies on the table pairing each End with an earlier Popup; popping an empty vector is
        // undefined.
        case MenuEntryType::End: stack.pop_back(); break;
        case MenuEntryType::Separator: break;
        case MenuEntryType::Item:
            // Rows without a text number have nothing to compare, and the kCmdRecentNone row is
            // left out. The recent submenu is checked separately in the language test.
            if (e.textId != 0 && e.command != kCmdRecentNone) {
                EXPECT_EQ(frame.Menus().Action(e.command)->text(), Expected(e, prefix)) << e.command;
            }
            break;
        }
    }
}

}  // namespace

TEST_F(FrameTest, StartsWithOneNewConstructionAndTheMenusInTheLoadedLanguage)
{
    ASSERT_EQ(OpenCount(), 1);
    // The language file maps each number to prefix and number, so this title reads as text 20005
    // followed by the construction's own number, 1.
    EXPECT_EQ(QString::fromStdString(Active()->title), "A20005 1");
    EXPECT_TRUE(frame->isVisible());
    ExpectMenuTexts(*frame, "A");
    EXPECT_EQ(app->ToolNames[0], "A10500");
    // Modes 2 and 3 have names joined from two texts, the common 40000 and one of their own.
    EXPECT_EQ(app->ToolNames[2], "A40000 - A40040");
    EXPECT_EQ(app->ToolNames[3], "A40000 - A40045");
    EXPECT_EQ(app->ToolNames[4], "A40200");
    EXPECT_EQ(app->ToolNames[11], "A10560");
    EXPECT_EQ(app->ToolNames[49], "A10040");
}

TEST_F(FrameTest, SwitchingTheLanguageChangesEveryTextAtOnce)
{
    WriteLanguageFile(dir.filePath("Languages/Other.lng"), "Other", "B");
    // Takes the bare file name, so the file has to be in the Languages directory under the program
    // directory before this call.
    ASSERT_EQ(app->LoadLanguageFile("Other.lng"), 1);
    ExpectMenuTexts(*frame, "B");
    // Indexed by tool mode, for example entry 11 is 10560. A zero marks a mode the loop skips:
    // modes 2 and 3 have joined names. Missing entries at the end would be zero too and so be
    // skipped silently, so a new mode needs its number added here.
    const int toolIds[kToolModeCount] = {
        10500, 40000, 0,     0,     40200, 10550, 10551, 10510, 10555, 10556, 10565, 10560, 10570, 10575,
        10580, 10581, 10582, 10585, 10590, 10595, 10600, 10605, 10606, 10607, 10610, 10770, 10700, 10701,
        10705, 10710, 10715, 10716, 10720, 10725, 10730, 10735, 10740, 10745, 10820, 10825, 10830, 10835,
        10870, 10850, 10855, 10950, 10045, 10046, 10047, 10040, 10900, 10910, 10915, 10920, 10930,
    };
    for (int mode = 0; mode < kToolModeCount; ++mode)
        if (toolIds[mode] != 0) {
            EXPECT_EQ(app->ToolNames[mode], "B" + QString::number(toolIds[mode])) << mode;
        }
    EXPECT_EQ(app->ToolNames[2], "B40000 - B40040");
    EXPECT_EQ(app->KindNames[1], "B50100");
    EXPECT_EQ(app->KindNames[22], "B50300");
    // The group texts and the recent submenu follow too.
    ASSERT_EQ(frame->GroupTexts().size(), 9u);
    // Comparing with ToolNames is enough, since the loop above has already shown those names to be
    // in the new language: mode 11 is B10560 here and mode 52 is B10915.
    EXPECT_EQ(frame->GroupTexts()[2][0], app->ToolNames[11]);
    EXPECT_EQ(frame->GroupTexts()[8][1], app->ToolNames[52]);
    EXPECT_EQ(frame->Menus().RecentMenu()->actions().at(0)->text(), "B10004");
    EXPECT_EQ(frame->StatusPaneText(), "B10500");
}

TEST_F(FrameTest, ShortcutsWorkWithTheMenuBarHidden)
{
    // The keys are sent to the frame itself, so they must reach the commands without depending on
    // a visible menu bar.
    frame->menuBar()->hide();
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(OpenCount(), 2);
    QTest::keyClick(frame.get(), Qt::Key_L, Qt::ControlModifier);  // locus
    EXPECT_EQ(app->ToolMode, 25);
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_EQ(app->ToolMode, 0);
}

TEST_F(FrameTest, EscapeIsSwallowedWhileTheMacroToolWaitsOrAnEditorIsOpen)
{
    // Mode 1 with no RunningMacro is the waiting state, in which Escape has to leave the mode
    // alone.
    frame->SetToolMode(1, 1, 1, 0);  // macro tool without a macro
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_EQ(app->ToolMode, 1);

    AddTestMacro(Active(), "m", {1});
    // The upper 16 bits carry the macro number, counted from 1, and the lower ones the command.
    // The shift binds tighter than the bitwise or, so no brackets are needed.
    frame->OnCommand(kCmdRunMacro | 1u << 16);
    ASSERT_NE(app->pick.RunningMacro, nullptr);
    QTest::keyClick(frame.get(), Qt::Key_Escape);  // a running macro leaves by Esc
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_EQ(app->pick.RunningMacro, nullptr);

    frame->OnCommand(5015);
    CElement* p = AddPoint(Active());
    // Set by hand to imitate an open editor. The first Escape must then leave mode 11 in place,
    // and only after the pointer is cleared does the same key return to mode 0.
    Active()->editedElement = p;
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_EQ(app->ToolMode, 11);
    Active()->editedElement = nullptr;
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_EQ(app->ToolMode, 0);
}

TEST_F(FrameTest, EscapeStopsTheAutomaticRotation)
{
    frame->WindowOf(Active())->ToggleAutoRotation();
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_EQ(Active()->autoRotation, 0);
    // Clearing the rotation flag is not enough: the clock that drives the frames has to stop as
    // well.
    EXPECT_TRUE(frame->Clock().Paused());
}

TEST_F(FrameTest, ModelessDialogsHideBeforeMostCommands)
{
    FakeDialog calculator, animation;
    // The frame is given the addresses of two local objects, so they must be detached at the end
    // of the test, before TearDown closes the frame.
    frame->SetModelessDialogs(&calculator, &animation);
    calculator.shown = animation.shown = true;
    frame->OnCommand(kCmdShowHidden);  // show hidden keeps both
    EXPECT_TRUE(calculator.shown);
    EXPECT_TRUE(animation.shown);
    frame->OnCommand(kCmdAutoRotation);  // hides the calculator, keeps the animation
    EXPECT_FALSE(calculator.shown);
    EXPECT_TRUE(animation.shown);
    // Two commands have run so far, and both left the animation dialog open; the count of 2 shows
    // that it was given the focus back.
    EXPECT_EQ(animation.focused, 2);
    calculator.shown = true;
    frame->OnCommand(kCmdHelp);  // help keeps both
    EXPECT_TRUE(calculator.shown);
    EXPECT_TRUE(animation.shown);
    // Chosen by mouse in the real menu rather than by OnCommand, so the hiding is also proved for
    // the way a user takes.
    ChooseMenuItem(kMenuConstruct, 5010);  // any other command hides both
    EXPECT_FALSE(calculator.shown);
    EXPECT_FALSE(animation.shown);
    EXPECT_EQ(app->ToolMode, 5);
    // The calculator commands show it in their mode; the animation tool shows its dialog.
    ChooseMenuItem(kMenuMeasure, 5205);
    EXPECT_TRUE(calculator.shown);
    EXPECT_EQ(calculator.mode, 1);
    EXPECT_EQ(app->ToolMode, 44);
    frame->SetModelessDialogs(nullptr, nullptr);
}

TEST_F(FrameTest, RunMacroIgnoresUnknownNumbersAndMacrosWithoutInputs)
{
    AddTestMacro(Active(), "none", {});
    // The number is valid, as this macro is the first one, so the refusal can only come from its
    // empty input list.
    frame->OnCommand(kCmdRunMacro | 1u << 16);  // no inputs
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_EQ(app->pick.RunningMacro, nullptr);
    // With one macro present, 9 lies past the end and 0 below the first number; neither may change
    // the tool or start a macro.
    frame->OnCommand(kCmdRunMacro | 9u << 16);  // no such macro
    frame->OnCommand(kCmdRunMacro);            // number 0
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_EQ(app->pick.RunningMacro, nullptr);
}

TEST_F(FrameTest, MacrosMenuListsTheActiveConstructionsAndOneSubmenuPerOther)
{
    CConstructionDoc* first = Active();
    AddTestMacro(first, "f1", {1});
    // The macros take different input kinds, so the pickable kinds later reveal which one is
    // running.
    AddTestMacro(first, "f2", {9});
    frame->OnCommand(kCmdNew);
    CConstructionDoc* second = Active();
    ASSERT_NE(first, second);
    AddTestMacro(second, "s1", {2});
    AddTestMacro(second, "s2", {4, 1});

    QMenu* menu = OpenPopup(kMenuMacros);
    const QList<QAction*> items = menu->actions();
    // 5300, separator, header, s1, s2, separator, header, submenu of the first.
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[0]->data().toInt(), 5300);
    EXPECT_FALSE(items[0]->isEnabled());  // no macro dialog yet
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "A40080");
    EXPECT_FALSE(items[2]->isEnabled());
    EXPECT_EQ(items[3]->text(), "s1");
    // Numbers run through all open constructions in order of opening: f1 and f2 are 1 and 2, s1
    // and s2 are 3 and 4. The menu lists the active construction first but does not renumber.
    EXPECT_EQ(items[3]->data().toULongLong(), kCmdRunMacro | 3u << 16);
    EXPECT_EQ(items[4]->data().toULongLong(), kCmdRunMacro | 4u << 16);
    EXPECT_EQ(items[6]->text(), "A40085");
    QMenu* sub = items[7]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(items[7]->text(), QString::fromStdString(first->title));
    ASSERT_EQ(sub->actions().size(), 2);
    EXPECT_EQ(sub->actions()[1]->data().toULongLong(), kCmdRunMacro | 2u << 16);

    ClickItem(menu, items[4]);  // s2 of the active construction
    EXPECT_EQ(app->ToolMode, 1);
    ASSERT_NE(app->pick.RunningMacro, nullptr);
    EXPECT_EQ(app->pick.RunningMacro->macroName, "s2");
    // The inputs of s2 are asked for in order, 4 and then 1. At the start only kind 4 may be
    // picked, and the status pane asks for that kind by name.
    EXPECT_EQ(app->pick.pickableKinds[4], 1);
    EXPECT_EQ(app->pick.pickableKinds[1], 0);
    EXPECT_EQ(frame->StatusPaneText(), "s2 -> " + app->KindNames[4] + "?");

    // A macro of the other construction runs in the active one.
    frame->OnCommand(kCmdRunMacro | 2u << 16);
    EXPECT_EQ(app->pick.RunningMacro->macroName, "f2");
    EXPECT_EQ(app->pick.pickableKinds[9], 1);
    EXPECT_EQ(Active(), second);
}

TEST_F(FrameTest, MacrosMenuWithoutAConstructionHoldsOnlyAGreyItem)
{
    QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);  // close
    ASSERT_EQ(OpenCount(), 0);
    QMenu* menu = OpenPopup(kMenuMacros);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_EQ(menu->actions()[0]->text(), "A40005\tCtrl+M");
    // An open pop-up takes mouse and key events, so it is closed before the fixture shuts the
    // program down.
    CloseMenus();
}

TEST_F(FrameTest, CommandStatesFollowTheChainAndTheActiveConstruction)
{
    // With a construction: tool commands enabled, the current one checked.
    PlaceholderToolSteps steps{50};
    QMenu* edit = OpenPopup(kMenuEdit);
    // The local steps object installs an empty click step for mode 50, which lets this command be
    // enabled; its destructor takes the step out again.
    EXPECT_TRUE(frame->Menus().Action(5960)->isEnabled());
    EXPECT_FALSE(frame->Menus().Action(5960)->isChecked());
    CloseMenus();
    frame->OnCommand(5960);
    // The pop-up is opened afresh so that the check mark is read from the menu as it is shown
    // after the command.
    OpenPopup(kMenuEdit);
    EXPECT_TRUE(frame->Menus().Action(5960)->isChecked());
    CloseMenus();
    (void)edit;
    // Commands whose handlers do not exist yet are disabled.
    for (int id : {32778, 5300, 5400})
        EXPECT_FALSE(frame->CommandStateOf(id).enabled) << id;
    EXPECT_TRUE(frame->CommandStateOf(kCmdSave).enabled);
    // Help contents, About, the calculator and the animation dialog have theirs.
    for (int id : {57664, 32784, 5200, 5095})
        EXPECT_TRUE(frame->CommandStateOf(id).enabled) << id;

    QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(OpenCount(), 0);
    QMenu* file = OpenPopup(kMenuFile);
    EXPECT_FALSE(frame->Menus().Action(kCmdSave)->isEnabled());
    EXPECT_FALSE(frame->Menus().Action(kCmdSaveAs)->isEnabled());
    EXPECT_TRUE(frame->Menus().Action(kCmdNew)->isEnabled());
    // The File pop-up opened without a construction is still up; New is clicked in it, and the
    // next opening must show Save enabled again.
    ClickItem(file, frame->Menus().Action(kCmdNew));
    EXPECT_EQ(OpenCount(), 1);
    OpenPopup(kMenuFile);
    EXPECT_TRUE(frame->Menus().Action(kCmdSave)->isEnabled());
    CloseMenus();
    for (int id : {5000, 5010, 5960, kCmdShowHidden})
        EXPECT_TRUE(frame->CommandStateOf(id).enabled) << id;
}

TEST_F(FrameTest, ToolAndShowHiddenCommandsAreDisabledWithoutAConstruction)
{
    frame->OnCommand(kCmdShowHidden);
    // Switched on before closing, so that the unchecked state further down shows the effect of
    // having no construction and not merely a flag that was off all along.
    EXPECT_EQ(app->ShowHidden, 1);
    EXPECT_EQ(frame->CommandStateOf(kCmdShowHidden).checked, 1);
    frame->OnCommand(kCmdClose);
    ASSERT_EQ(OpenCount(), 0);
    // Walks the tool command table itself, so commands added to it are covered without a change
    // here.
    for (int i = 0; i < ToolCommandCount(); ++i)
        EXPECT_FALSE(frame->CommandStateOf(ToolCommandAt(i)).enabled);
    const CommandState hidden = frame->CommandStateOf(kCmdShowHidden);
    EXPECT_FALSE(hidden.enabled);
    EXPECT_EQ(hidden.checked, 0);
    EXPECT_FALSE(frame->OnCommand(5015));  // a disabled command does nothing
    EXPECT_EQ(app->ToolMode, 0);
    // With no construction open the pane shows text 20000 instead of a tool name.
    EXPECT_EQ(frame->StatusPaneText(), "A20000");
}

TEST_F(FrameTest, ActivatingAWindowShowsHiddenOffAndThePointer)
{
    CConstructionDoc* first = Active();
    frame->OnCommand(kCmdNew);
    frame->OnCommand(5015);
    frame->OnCommand(kCmdShowHidden);
    // Tool mode and the hidden flag are held by the application, not by a construction. Both were
    // set while the second window was active, and switching to the first has to reset them.
    frame->ActivateWindow(frame->WindowOf(first));
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(app->ShowHidden, 0);
    EXPECT_EQ(app->ToolMode, 0);
}

TEST_F(FrameTest, StatusPaneShowsToolHoverAndDescription)
{
    QLabel* pane = frame->StatusPane();
    EXPECT_EQ(frame->StatusPaneText(), "A10500");
    frame->OnCommand(5050);
    // The label catches up with the tool change after a delay, hence the wait; StatusPaneText
    // gives the current text at once and needs none.
    EXPECT_TRUE(WaitFor([&] { return pane->text() == "A10700"; }));
    CElement* p = AddPoint(Active());
    // Hovering takes both the flag and the pointer. The pane then adds the description of the
    // element's code, here 10000, in brackets after the tool name.
    Active()->hoverValid = 1;
    Active()->hovered = p;
    EXPECT_EQ(frame->StatusPaneText(), "A10700 : [" + app->ConstructionDescription(10000) + "]");
    Active()->hoverValid = 0;
    Active()->hovered = nullptr;
    frame->OnCommand(5210);  // length with an assignment pending
    // A pending assignment replaces the tool name in the pane with text 30496.
    app->AssignLengthPending = 1;
    EXPECT_EQ(frame->StatusPaneText(), "A30496");
}

TEST_F(FrameTest, ClosingTheFrameSavesTheSettings)
{
    // SetUp cleared the stored settings, so the value read below must have been written by this
    // close.
    app->RecentFiles = QStringList{"/x/one.z3d"};
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "ZEFT", "ZEFT 3D 7");
    EXPECT_EQ(s.value("Recent Files/File0").toString(), "/x/one.z3d");
    EXPECT_TRUE(s.childGroups().contains("Settings"));
    EXPECT_EQ(OpenCount(), 0);
}

TEST_F(FrameTest, ClosingTheFrameIsRefusedWhileTheUserKeepsAConstruction)
{
    Active()->SetModified(1);
    // A queued answer goes before the fixture's default, which is No for a question with yes, no
    // and cancel. Cancel is what keeps the frame open here; TearDown later marks the construction
    // unmodified so that it can close without asking.
    answers.push_back(MessageResult::Cancel);
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(OpenCount(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "A20025 A20005 1 ?");
}

TEST_F(FrameTest, TooltipsAreToolNamesOrMenuTextsWithoutShortcut)
{
    QString text;
    ASSERT_TRUE(GetToolTipText(5000, &text));
    EXPECT_EQ(text, "A10500");
    // Command 5300 shows the name of tool mode 1, text 40000, as its tooltip.
    ASSERT_TRUE(GetToolTipText(5300, &text));
    EXPECT_EQ(text, "A40000");
    ASSERT_TRUE(GetToolTipText(57600, &text));
    EXPECT_EQ(text, "A10001");
    EXPECT_FALSE(GetToolTipText(32861, &text));  // left to the toolbar itself
    int count = 0;
    // Tries every 16-bit command number; a null text pointer only asks whether there is a tooltip.
    // The total pins the whole set, so adding or removing a command with a tooltip means changing
    // it.
    for (int id = 0; id < 65536; ++id)
        count += GetToolTipText(id, nullptr) ? 1 : 0;
    EXPECT_EQ(count, 71);
}

namespace {

// A construction window that counts its target selections.
class CountingWindow : public ConstructionWindow {
public:
    using ConstructionWindow::ConstructionWindow;
    // Only records the number and does not call the base class, so no real target is selected in
    // these windows.
    void SelectRenderTarget(int target) override { targets.push_back(target); }
    std::vector<int> targets;
};

class CountingWindowTest : public FrameTest {
protected:
    void SetUp() override
    {
        // Must come before FrameTest::SetUp, because that starts the application and with it makes
        // the first window. EndProgram takes the maker out again.
        InstallConstructionWindowMaker([](ViewFrame* f, CConstructionDoc* d) { return new CountingWindow(f, d); });
        FrameTest::SetUp();
    }
};

}  // namespace

TEST_F(CountingWindowTest, OffscreenBitmapFollowsTheScreenAndTheViewGetsANewTarget)
{
    // The 600-pixel screen of the tests gives the factor 1.
    EXPECT_FLOAT_EQ(app->ScreenFactor, 1.0f);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(frame->OffscreenBitmap().size(), screen);
    EXPECT_EQ(frame->ScreenWidth(), screen.width());
    EXPECT_EQ(frame->ScreenHeight(), screen.height());
    int released = 0;
    frame->releaseContext = [&released] { ++released; };
    // The cast gives null if the window was not made by the installed maker, and the test stops
    // there.
    auto* window = dynamic_cast<CountingWindow*>(frame->WindowOf(Active()));
    ASSERT_NE(window, nullptr);
    // Drops the selections made during the start, so that the comparison below sees only those of
    // the rebuild: exactly one, of target 0.
    window->targets.clear();
    frame->RebuildOffscreenBitmap();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(window->targets, std::vector<int>{0});
    // The callback holds a reference to the local counter, so it is emptied before the counter
    // goes out of scope and the frame is closed.
    frame->releaseContext = {};
}

TEST_F(FrameTest, FrameTitleNamesTheMaximisedConstruction)
{
    EXPECT_EQ(frame->windowTitle(), "ZEFT 3D - [A20005 1]");
    frame->OnCommand(kCmdNew);
    EXPECT_EQ(frame->windowTitle(), "ZEFT 3D - [A20005 2]");
    frame->OnCommand(kCmdClose);
    frame->OnCommand(kCmdClose);
    // With the last construction closed the bracketed part has to go; the change may need the
    // event loop, so the test waits for it.
    EXPECT_TRUE(WaitFor([&] { return frame->windowTitle() == "ZEFT 3D"; }));
}
