// The options sheet opened from the File menu in a real main window: the page
// order, each page's controls applied on OK only, to the construction or to
// the settings, the factory values, Cancel and Esc, and the assign-length pick.
#include "shell/frame/frame_fixture.h"

#include "dialogs/modal_driver.h"
#include "shell/frame/dialog_texts_fixture.h"
#include "shell/options_sheet.h"
#include "dialogs/colour_picker.h"
#include "dialogs/gradient_dialog.h"
#include "model/elements/point.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

// Each test drives the real modal sheet. Options opens it from the menu and runs a script on it,
// the small static helpers act inside that script by mouse and keys, and the expectations after
// Options look at what was left in the construction or in app. Controls are addressed by their
// numeric ids.
class OptionsTest : public FrameTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because dir and app are used right after it. The dialog
        // texts are added before the load, so the sheet shows texts such as A30000 that the tests
        // compare.
        FrameTest::SetUp();
        AddDialogTexts(dir.path());
        ASSERT_TRUE(app->LoadLanguageFile("English.lng"));
        // OptionsFontHook returns a reference to a shared hook. A test that assigns it would
        // change the tests after it, so the old value is kept here and put back in TearDown.
        savedFontHook = OptionsFontHook();
    }
    OptionsFontDialog savedFontHook;
    void TearDown() override
    {
        CXColourPicker::SetColourDialog({});
        OptionsFontHook() = savedFontHook;
        FrameTest::TearDown();
    }

    // Opens the sheet with File > Options and runs the script on it.
    void Options(std::function<void(QDialog*)> script)
    {
        // Without this flag a sheet that did not open would leave the script's expectations unrun
        // and the test would still pass.
        bool ran = false;
        // The script is registered before the menu item is chosen, because it has to run while the
        // sheet is up. It must also close the sheet itself, with OK, Cancel, Esc or the
        // assign-length button.
        WhenModal([&](QDialog* sheet) {
            ran = true;
            script(sheet);
        });
        frame->activateWindow();
        ChooseMenuItem(kMenuFile, 32778);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The index is the tab's position: 0 for the general page, 1 for the number page, 2 for the
    // appearance page. The assertion leaves this helper alone, so a script goes on after a failed
    // page change.
    static void Page(QDialog* sheet, int index)
    {
        QTabBar* bar = sheet->findChild<QTabWidget*>()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(sheet->findChild<QTabWidget*>()->currentIndex(), index);
    }
    // A combo moved to an entry with the keys.
    static void ComboTo(QDialog* sheet, int id, int index)
    {
        auto* c = Control<QComboBox>(sheet, id);
        c->setFocus();
        // Home gives a known start whatever was selected, and each Down moves one entry, so index
        // 3 takes three presses. If findText fails and passes -1, no Down is sent, the combo
        // stands at 0 and the assertion reports it.
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->currentIndex(), index) << id;
    }
    static void TypeInto(QDialog* sheet, int id, const QString& text)
    {
        auto* e = Control<QLineEdit>(sheet, id);
        QTest::mouseClick(e, Qt::LeftButton);
        // Select all makes the typed text replace the old one instead of being inserted into it.
        // Real key events are used so that the field reacts as it does to a user.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
    }
    // A check box clicked on its box.
    static void Tick(QDialog* sheet, int id)
    {
        auto* b = Control<QCheckBox>(sheet, id);
        const bool was = b->isChecked();
        // The click lands 8 pixels from the left edge at half height, on the box itself, since the
        // middle of a wide control may lie beyond its label. A disabled box does not flip and
        // fails the assertion below.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        ASSERT_NE(b->isChecked(), was) << id;
    }
    static void Ok(QDialog* sheet) { Click(Control<QPushButton>(sheet, 1)); }
    static void CancelSheet(QDialog* sheet) { Click(Control<QPushButton>(sheet, 2)); }
    // Needs an open construction, as Active() is dereferenced. Tests take this count before and
    // after a sheet to see whether OK added an undo record.
    int Records() const { return int(Active()->history->records.size()); }
    void CloseConstruction()
    {
        // Clearing the modified mark first lets the construction close without a question about
        // saving.
        Active()->SetModified(0);
        frame->OnCommand(kCmdCloseAll);
        ASSERT_EQ(Active(), nullptr);
    }
    void ColourAnswer(COLORREF c)
    {
        // The colour is captured by value because the handler runs later, when the sheet's picker
        // asks for a colour. Returning true counts as the user accepting the choice. The handler
        // stays set until TearDown clears it.
        CXColourPicker::SetColourDialog([c](COLORREF* out, QWidget*) {
            *out = c;
            return true;
        });
    }
    // A picker's menu opened with a click and its colour-dialog entry chosen.
    static void PickCustom(QDialog* sheet, int id)
    {
        auto* picker = Control<CXColourPicker>(sheet, id);
        // The timer is started before the click so that the entry can be chosen even if the click
        // does not return while the menu is open. It fires after 50 ms, by which time the menu is
        // laid out and actionGeometry gives a usable point.
        QTimer::singleShot(50, [picker] {
            QMenu* menu = picker->Menu();
            QAction* custom = menu->actions().back();
            EXPECT_EQ(custom->text(), "A30610");
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(custom).center());
        });
        QTest::mouseClick(picker, Qt::LeftButton);
        // If the click returned at once, this wait keeps the event loop turning until the timer
        // has fired, so the colour is set before the script goes on.
        QTest::qWait(50);
    }
};

TEST_F(OptionsTest, TabsReadPageOneThreeTwoWithFactoryButtonAndNoApply)
{
    Options([](QDialog* sheet) {
        QTabWidget* tabs = sheet->findChild<QTabWidget*>();
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "A30001");
        EXPECT_EQ(tabs->tabText(1), "A30400");
        EXPECT_EQ(tabs->tabText(2), "A30200");
        EXPECT_EQ(sheet->windowTitle(), "A30000");
        QStringList buttons;
        // The search stops at direct children to leave out the buttons that sit on the pages.
        // Comparing the whole list shows that there is no Apply button.
        for (QPushButton* b : sheet->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
            buttons << b->objectName() + "=" + b->text();
        // Sorting makes the comparison independent of creation order. The character 2 sorts before
        // the equals sign, which is why id125 precedes id1 in the expected list.
        buttons.sort();
        EXPECT_EQ(buttons, QStringList({"id125=A30051", "id1=OK", "id2=A30600"}));
        Key(sheet, Qt::Key_Escape);
    });
}

TEST_F(OptionsTest, GeneralColoursGoToTheConstructionOnlyOnOk)
{
    CConstructionDoc* doc = Active();
    const COLORREF background = doc->backgroundColour;
    const COLORREF settingBackground = app->ndBckCol.current;
    ColourAnswer(0x123456);
    // Cancel and Esc after a change leave everything.
    for (bool esc : {false, true}) {
        Options([esc](QDialog* sheet) {
            // With a construction open this box can be changed and starts clear, which sends the
            // page's values to the construction. The test without a construction finds it ticked
            // and disabled.
            auto* forNew = Control<QCheckBox>(sheet, 1018);
            EXPECT_TRUE(forNew->isEnabled());
            EXPECT_FALSE(forNew->isChecked());
            PickCustom(sheet, 1000);
            Tick(sheet, 1066);
            if (esc)
                Key(sheet, Qt::Key_Escape);
            else
                CancelSheet(sheet);
        });
        EXPECT_EQ(doc->backgroundColour, background);
        EXPECT_EQ(app->ndBckCol.current, settingBackground);
        // Tick has flipped box 1066 in the sheet, so a setting written too early would differ from
        // its factory value here.
        EXPECT_EQ(app->adapMC.current, app->adapMC.factory);
        EXPECT_FALSE(doc->IsModified());
    }
    // OK with nothing touched.
    const int records = Records();
    // An untouched OK must not count as a change, or merely looking at the options would make the
    // construction ask to be saved.
    Options([](QDialog* sheet) { Ok(sheet); });
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Records(), records);
    // OK after the change.
    Options([](QDialog* sheet) {
        PickCustom(sheet, 1000);
        Ok(sheet);
    });
    EXPECT_EQ(doc->backgroundColour, 0x123456u);
    EXPECT_EQ(app->ndBckCol.current, settingBackground);
    EXPECT_TRUE(doc->IsModified());
    // A background change marks the construction modified but adds no undo record, unlike the axis
    // length and unit scale on the number page.
    EXPECT_EQ(Records(), records);
}

TEST_F(OptionsTest, WithoutConstructionTheSettingsTakeTheColoursAndSurviveARestart)
{
    // With no construction left, the settings are the one place the page can write to.
    CloseConstruction();
    ColourAnswer(0x0A0B0C);
    // The hook answers in place of the font dialog: it changes the height and the colour and
    // returns true for accepted. Button 1020 calls it below, and the results must reach FontLC.
    OptionsFontHook() = [](QWidget*, CFont* font, COLORREF* colour) {
        font->height = -21;
        *colour = 0x00FF00;
        return true;
    };
    Options([](QDialog* sheet) {
        auto* forNew = Control<QCheckBox>(sheet, 1018);
        EXPECT_TRUE(forNew->isChecked());
        EXPECT_FALSE(forNew->isEnabled());
        PickCustom(sheet, 1062);
        Click(Control<QPushButton>(sheet, 1020));
        Ok(sheet);
    });
    EXPECT_EQ(app->ESCol.current, 0x0A0B0Cu);
    EXPECT_EQ(app->FontLC.current.height, -21);
    EXPECT_EQ(app->FontLC.colour, 0x00FF00u);
    app->SaveSettings();
    // Another run reads them back.
    app->ESCol.current = 0;
    // The values in memory are overwritten before loading, so the expectations below can be met
    // only by what SaveSettings stored.
    app->FontLC.current.height = 0;
    app->LoadSettings();
    EXPECT_EQ(app->ESCol.current, 0x0A0B0Cu);
    EXPECT_EQ(app->FontLC.current.height, -21);
    EXPECT_EQ(app->FontLC.colour, 0x00FF00u);
}

TEST_F(OptionsTest, FactoryValuesResetTheGeneralPageButKeepTheLanguage)
{
    // Both settings are moved away from their factory values before the sheet opens. Otherwise the
    // reset would have nothing to change and the test would prove nothing.
    app->EOCol.current = 0x111111;
    app->adapMC.current = 0;
    CloseConstruction();
    Options([](QDialog* sheet) {
        EXPECT_EQ(Control<QComboBox>(sheet, 1011)->currentText(), "English");
        // The button changes the controls of the page at once, as box 1066 shows by turning
        // ticked, while the settings are looked at after OK.
        Click(Control<QPushButton>(sheet, 125));
        EXPECT_TRUE(Control<QCheckBox>(sheet, 1066)->isChecked());
        EXPECT_EQ(Control<QComboBox>(sheet, 1011)->currentText(), "English");
        Ok(sheet);
    });
    EXPECT_EQ(app->EOCol.current, 0x00BEBEu);
    EXPECT_EQ(app->ndBckCol.current, 0x000000u);
    EXPECT_EQ(app->ESCol.current, 0xFFAAAAu);
    EXPECT_EQ(app->adapMC.current, 1);
}

TEST_F(OptionsTest, AnotherLanguageIsLoadedOnOkAndTheCurrentOneIsNotReloaded)
{
    WriteLanguageFile(dir.filePath("Languages/Zulu.lng"), "Zulu", "Z");
    // Choosing the current language again must not read its file again.
    WriteLanguageFile(dir.filePath("Languages/English.lng"), "English", "E");
    Options([](QDialog* s) {
        auto* combo = Control<QComboBox>(s, 1011);
        ASSERT_EQ(combo->count(), 2);
        // Going to Zulu and back makes the combo change twice and end where it began, so what
        // counts is the language chosen at OK, not whether the combo was touched.
        ComboTo(s, 1011, combo->findText("Zulu"));
        ComboTo(s, 1011, combo->findText("English"));
        Ok(s);
    });
    EXPECT_EQ(app->GetLangText(30000), "A30000");
    Options([](QDialog* s) {
        ComboTo(s, 1011, Control<QComboBox>(s, 1011)->findText("Zulu"));
        Key(s, Qt::Key_Escape);
    });
    EXPECT_EQ(app->GetLangText(1), "English");
    Options([](QDialog* s) {
        ComboTo(s, 1011, Control<QComboBox>(s, 1011)->findText("Zulu"));
        Ok(s);
    });
    EXPECT_EQ(app->GetLangText(1), "Zulu");
    // The menus must be rebuilt from the new language too. Item 32778 now shows text 10020 with
    // the prefix Z of the Zulu file.
    EXPECT_EQ(frame->Menus().Action(32778)->text(), "Z10020");
}

TEST_F(OptionsTest, NumberPageEditsTheConstructionWithItsUndoRecords)
{
    struct Case {
        const char* name;
        std::function<void(QDialog*)> edit;
        double axisLength, unitScale;
        int angleMode;
        int newRecords;  // 0 or the kind of the one new record
    };
    // Each case starts at 1.0 for both lengths. Unit scale 2 carries the axis length to 2 as well,
    // and -5 is raised to 0.01. With 3 and 1,5 typed together the axis length ends at 1.5, not 3,
    // and one record holds both kinds as combined bits.
    const Case cases[] = {
        {"unit scale 2", [](QDialog* s) { TypeInto(s, 1075, "2"); }, 2.0, 2.0, 1, kHistoryUnit},
        {"axis length -5", [](QDialog* s) { TypeInto(s, 1073, "-5"); }, 0.01, 1.0, 1, kHistoryAxisLength},
        {"both, decimal comma", [](QDialog* s) { TypeInto(s, 1073, "3"); TypeInto(s, 1075, "1,5"); }, 1.5, 1.5, 1,
         kHistoryUnit | kHistoryAxisLength},
        {"angle alone", [](QDialog* s) { ComboTo(s, 1070, 0); }, 1.0, 1.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConstructionDoc* doc = Active();
        // The cases share one construction, so its values and modified mark are reset each time.
        // The history keeps growing, which is why the record count is taken again in every round.
        doc->axisLength = doc->unitScale = 1.0;
        doc->angleMode = 1;
        doc->SetModified(0);
        const int records = Records();
        Options([&c](QDialog* sheet) {
            Page(sheet, 1);
            c.edit(sheet);
            Ok(sheet);
        });
        EXPECT_DOUBLE_EQ(doc->axisLength, c.axisLength);
        EXPECT_DOUBLE_EQ(doc->unitScale, c.unitScale);
        EXPECT_EQ(doc->angleMode, c.angleMode);
        EXPECT_TRUE(doc->IsModified());
        // This is an assertion because the last record is read next. The angle case expects no
        // record, although the construction still has to be marked modified.
        ASSERT_EQ(Records(), records + (c.newRecords != 0 ? 1 : 0));
        if (c.newRecords != 0) {
            EXPECT_EQ(doc->history->records.back().kind, c.newRecords);
        }
    }
}

TEST_F(OptionsTest, UndoTakesTheUnitScaleBack)
{
    Options([](QDialog* s) {
        Page(s, 1);
        TypeInto(s, 1075, "2");
        Ok(s);
    });
    ASSERT_DOUBLE_EQ(Active()->unitScale, 2.0);
    // This command undoes the last record. Unit scale 2 had also taken the axis length from 1 to
    // 2, so one undo must bring both back to 1.
    frame->OnCommand(57643);
    EXPECT_DOUBLE_EQ(Active()->unitScale, 1.0);
    EXPECT_DOUBLE_EQ(Active()->axisLength, 1.0);
}

TEST_F(OptionsTest, FactoryValuesOfTheOtherPagesApplyOnOkOnly)
{
    CConstructionDoc* doc = Active();
    // Every value checked later is first moved off its factory value, so a reset that missed one
    // of them would show.
    doc->unitScale = doc->axisLength = 3.0;
    doc->angleMode = 0;
    doc->kindDefaults[kKindCircle].colour = 0x010203;
    app->nit_nit.current = 1;
    const int records = Records();
    // Factory values, then Cancel: nothing.
    Options([](QDialog* s) {
        Page(s, 1);
        Click(Control<QPushButton>(s, 125));
        EXPECT_EQ(Control<QLineEdit>(s, 1075)->text(), "1");
        EXPECT_EQ(Control<QComboBox>(s, 1070)->currentText(), "DEG");
        CancelSheet(s);
    });
    EXPECT_DOUBLE_EQ(doc->unitScale, 3.0);
    EXPECT_EQ(Records(), records);
    Options([](QDialog* s) {
        Page(s, 1);
        Click(Control<QPushButton>(s, 125));
        Page(s, 2);
        ComboTo(s, 1133, 3);
        Click(Control<QPushButton>(s, 125));
        // Preset 3 was selected just before, so -1 shows that the factory button cleared the
        // choice. A preset left selected could be applied over the factory colours on OK.
        EXPECT_EQ(Control<QComboBox>(s, 1133)->currentIndex(), -1);
        Ok(s);
    });
    EXPECT_DOUBLE_EQ(doc->unitScale, 1.0);
    EXPECT_DOUBLE_EQ(doc->axisLength, 1.0);
    EXPECT_EQ(doc->angleMode, 1);
    EXPECT_EQ(app->nit_nit.current, 3);
    // Unit scale and axis length go back in a single record with both bits set. The angle mode
    // also changes from 0 to 1 but adds no record of its own.
    ASSERT_EQ(Records(), records + 1);
    EXPECT_EQ(doc->history->records.back().kind, kHistoryUnit | kHistoryAxisLength);
    EXPECT_EQ(doc->kindDefaults[kKindCircle].colour, app->factoryKindDefaults[kKindCircle].colour);
}

TEST_F(OptionsTest, NumberPageSettingsRoundTripAndOutOfRangeStepsAreMended)
{
    app->inc_pard.current = 0.05;
    const int records = Records();
    Options([](QDialog* s) {
        Page(s, 1);
        EXPECT_EQ(Control<QLineEdit>(s, 1201)->text(), "0,05");
        // Entries 4, 2 and 0 become the settings 4, 3 and 1: the first combo stores its index, the
        // other two their index plus one.
        ComboTo(s, 1068, 4);
        ComboTo(s, 1203, 2);
        ComboTo(s, 1229, 0);
        Tick(s, 1156);
        Ok(s);
    });
    EXPECT_DOUBLE_EQ(app->inc_pard.current, 0.05);
    EXPECT_EQ(app->ndec_nn.current, 4);
    EXPECT_EQ(app->esc_expdib.current, 3);
    EXPECT_EQ(app->nit_nit.current, 1);
    EXPECT_EQ(app->ife_stst.current, 1);
    // These controls write to the settings even with a construction open, so the construction
    // stays unmodified and gets no undo record.
    EXPECT_FALSE(Active()->IsModified());
    EXPECT_EQ(Records(), records);
    // Steps the settings reader would refuse.
    for (const char* typed : {"0", "-0,2", "abc", "1e999"}) {
        SCOPED_TRACE(typed);
        Options([typed](QDialog* s) {
            Page(s, 1);
            TypeInto(s, 1201, QString::fromLatin1(typed));
            Ok(s);
        });
        // A negative step loses its sign, so -0,2 gives 0.2. Zero, text that is no number and
        // 1e999, which is too large for a double, all fall back to 0.01.
        const double expected = std::string(typed) == "-0,2" ? 0.2 : 0.01;
        EXPECT_DOUBLE_EQ(app->inc_pard.current, expected);
        app->SaveSettings();
        // The 7 must be replaced by LoadSettings. This shows that the mended step was stored and
        // that the reader accepts it.
        app->inc_pard.current = 7;
        app->LoadSettings();
        EXPECT_DOUBLE_EQ(app->inc_pard.current, expected);
    }
}

TEST_F(OptionsTest, NumberPageWithoutConstructionOnlyOffersSettings)
{
    CloseConstruction();
    Options([](QDialog* s) {
        Page(s, 1);
        // These controls act on a construction, among them axis length, unit scale, angle mode and
        // the assign-length field with its button, so they are disabled when none is open.
        for (int id : {1027, 1045, 1029, 1041, 1042, 1043, 1073, 1075, 1070, 1231, 1232})
            EXPECT_FALSE(s->findChild<QWidget*>(Control<QWidget>(s, id)->objectName())->isEnabled()) << id;
        for (int id : {1068, 1155, 1156, 1201, 1203, 1229})
            EXPECT_TRUE(s->findChild<QWidget*>(Control<QWidget>(s, id)->objectName())->isEnabled()) << id;
        Key(s, Qt::Key_Escape);
    });
}

TEST_F(OptionsTest, AssignLengthAppliesOnlyItsPageAndStartsThePick)
{
    ColourAnswer(0x0000FF);
    Options([](QDialog* s) {
        PickCustom(s, 1000);  // general page: not applied
        Page(s, 1);
        // The field takes an expression: 2*3 is evaluated and assigned as 6. The button on the
        // next line closes the sheet, so no OK follows.
        TypeInto(s, 1231, "2*3");
        Click(Control<QPushButton>(s, 1232));
    });
    EXPECT_NE(Active()->backgroundColour, 0x0000FFu);
    EXPECT_DOUBLE_EQ(app->AssignedLength, 6.0);
    EXPECT_EQ(app->ToolMode, 38);
    EXPECT_EQ(app->AssignLengthPending, 1);
    // While the pick waits, points can be picked and segments cannot, since the length is assigned
    // between two points.
    EXPECT_EQ(app->pick.pickableKinds[kKindPoint], 1);
    EXPECT_EQ(app->pick.pickableKinds[kKindSegment], 0);
    // A text that does not evaluate keeps the length.
    Options([](QDialog* s) {
        Page(s, 1);
        TypeInto(s, 1231, "0");
        Ok(s);
    });
    EXPECT_DOUBLE_EQ(app->AssignedLength, 6.0);
    // The sheet was opened while the pick was pending. After a plain OK the tool mode is 0, so the
    // pick does not go on.
    EXPECT_EQ(app->ToolMode, 0);
}

TEST_F(OptionsTest, AppearancePageKindsPresetsAndFonts)
{
    CConstructionDoc* doc = Active();
    // The current settings are copied first, because the last checks show that the edits went to
    // the construction and left these values alone.
    const COLORREF settingSphere = app->currentKindDefaults[kKindSphere].colour;
    const CFont settingNumbers = app->currentFonts.numberFont;
    OptionsFontHook() = [](QWidget*, CFont* font, COLORREF* colour) {
        font->height = -30;
        *colour = 0x0000FF;
        return true;
    };
    Options([](QDialog* s) {
        Page(s, 2);
        // With a construction open the list has one entry more than without, 10 against 9. Preset
        // n is therefore at index n here, but at index n - 1 when none is open.
        EXPECT_EQ(Control<QComboBox>(s, 1133)->count(), 10);
        ComboTo(s, 1032, 11);  // sphere
        EXPECT_FALSE(Control<QComboBox>(s, 1033)->isEnabled());
        EXPECT_TRUE(Control<QComboBox>(s, 1034)->isEnabled());
        ComboTo(s, 1133, 4);
        ComboTo(s, 1038, 1);  // numbers
        // The button edits the font of the row selected in combo 1038, so the numbers row has to
        // be chosen first.
        Click(Control<QPushButton>(s, 1039));
        Ok(s);
    });
    // Preset 4: a dark background through the general page, factory colours.
    EXPECT_EQ(doc->backgroundColour, 0x000020u);
    EXPECT_EQ(doc->kindDefaults[kKindSphere].colour, app->factoryKindDefaults[kKindSphere].colour);
    EXPECT_EQ(doc->numberFont.height, -30);
    EXPECT_EQ(doc->numberColour, 0x0000FFu);
    EXPECT_TRUE(doc->IsModified());
    // The settings for new constructions are untouched.
    EXPECT_EQ(app->currentKindDefaults[kKindSphere].colour, settingSphere);
    EXPECT_EQ(app->currentFonts.numberFont.height, settingNumbers.height);
}

// OK on the appearance page gives its rows to the construction, changed or
// not: the construction is modified, and closing it asks to save.
TEST_F(OptionsTest, OkOnTheAppearancePageMakesTheCloseAskToSave)
{
    frame->activateWindow();
    // The new construction gives an unmodified one to start from, and a second window, so the
    // count can drop from 2 to 1 on closing.
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(OpenCount(), 2);
    ASSERT_FALSE(Active()->IsModified());
    Options([](QDialog* s) {
        Page(s, 2);
        EXPECT_FALSE(Control<QCheckBox>(s, 1131)->isChecked());
        Ok(s);
    });
    // Messages from earlier steps are dropped, so the single one expected below can come only from
    // the close.
    messages.clear();
    frame->activateWindow();
    // Shortcuts reach the active window, and activation may be delayed by the window system, so
    // the key is sent once the window has become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u) << "no save question";
    EXPECT_EQ(messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_TRUE(messages[0].text.startsWith(app->GetLangText(20025))) << messages[0].text.toStdString();
    EXPECT_EQ(OpenCount(), 1);  // answered No
}

TEST_F(OptionsTest, AppearancePageWithoutConstructionWritesTheSettings)
{
    CloseConstruction();
    Options([](QDialog* s) {
        Page(s, 2);
        auto* presets = Control<QComboBox>(s, 1133);
        EXPECT_EQ(presets->count(), 9);
        EXPECT_EQ(presets->itemText(0), "A30621");
        // These boxes are ticked and locked without a construction, so all the page's values go to
        // the settings for new constructions.
        for (int id : {1131, 1025, 1076}) {
            EXPECT_TRUE(Control<QCheckBox>(s, id)->isChecked()) << id;
            EXPECT_FALSE(Control<QCheckBox>(s, id)->isEnabled()) << id;
        }
        ComboTo(s, 1133, 8);  // preset 9
        Tick(s, 1023);
        Ok(s);
    });
    // The preset gives planes a colour of its own, while points return to their factory colour.
    EXPECT_EQ(app->currentKindDefaults[kKindPlane].colour, 0xFF8000u);
    EXPECT_EQ(app->currentKindDefaults[kKindPoint].colour, app->factoryKindDefaults[kKindPoint].colour);
    EXPECT_EQ(app->currentFonts.labelColour, 0u);
    EXPECT_EQ(app->AntiAliasing.current, 1);
    // The preset's background through the general page, for new constructions.
    EXPECT_EQ(app->ndBckCol.current, 0xED9564u);
    EXPECT_EQ(app->ESCol.current, 0xFFFF00u);
}

// Every number the view page shows has a decimal comma.
TEST_F(OptionsTest, ViewPageNumbersHaveADecimalComma)
{
    CConstructionDoc* doc = Active();
    // Eight decimals show that the field's text keeps enough digits: if it were rounded, OK on an
    // untouched page would change the axis length.
    doc->axisLength = 0.91305492;
    doc->unitScale = 2.5;
    app->AssignedLength = 12;
    doc->SetModified(0);
    const int records = Records();
    Options([](QDialog* s) {
        Page(s, 1);
        EXPECT_EQ(Control<QLineEdit>(s, 1073)->text(), "0,91305492");
        EXPECT_EQ(Control<QLineEdit>(s, 1075)->text(), "2,5");
        EXPECT_EQ(Control<QLineEdit>(s, 1231)->text(), "12");
        Ok(s);
    });
    // Read back untouched, the texts give the same numbers.
    EXPECT_DOUBLE_EQ(doc->axisLength, 0.91305492);
    EXPECT_DOUBLE_EQ(doc->unitScale, 2.5);
    EXPECT_DOUBLE_EQ(app->AssignedLength, 12.0);
    // Text read back as the same number adds no undo record.
    EXPECT_EQ(Records(), records);
    Options([](QDialog* s) {
        Page(s, 1);
        TypeInto(s, 1231, "0,75");
        Ok(s);
    });
    EXPECT_DOUBLE_EQ(app->AssignedLength, 0.75);
    Options([](QDialog* s) {
        Page(s, 1);
        EXPECT_EQ(Control<QLineEdit>(s, 1231)->text(), "0,75");
        CancelSheet(s);
    });
}

// The program's own language files: what their texts say is what the
// program does.
class ShippedTextsTest : public OptionsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The base of OptionsTest is called directly, so its generated dialog texts are not added
        // and the labels come from the shipped file alone.
        FrameTest::SetUp();
        savedFontHook = OptionsFontHook();
        QFile shipped(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/") + QString::fromLatin1(GetParam()));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QFile f(dir.filePath("Languages/English.lng"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The shipped file, Spanish included, is written over English.lng, so the same load call
        // serves both parameters. The file is closed before the load so that all its bytes are on
        // disk.
        f.write(shipped.readAll());
        f.close();
        ASSERT_TRUE(app->LoadLanguageFile("English.lng"));
    }
    bool Spanish() const { return QByteArray(GetParam()) == "Spanish.lng"; }
};

// Ticked, the replay starts at the last step: the check box's label names the
// step that the replay's caption marks then.
TEST_P(ShippedTextsTest, TheReplayStartLabelSaysWhereTheReplayStarts)
{
    for (int i = 0; i < 3; ++i)
        AddPoint(Active());
    QString label;
    Options([&label](QDialog* s) {
        Page(s, 1);
        auto* box = Control<QCheckBox>(s, 1156);
        label = box->text();
        // Tick flips the box, so it is used only when the box is clear. The replay must start with
        // the setting at 1.
        if (!box->isChecked())
            Tick(s, 1156);
        Ok(s);
    });
    ASSERT_EQ(app->ife_stst.current, 1);
    QString caption;
    // The script is registered before F2 opens the replay. It keeps the caption and closes the
    // dialog, and the caption is compared after that.
    WhenModal([&caption](QDialog* d) {
        caption = d->windowTitle();
        Click(Control<QPushButton>(d, 2));
    });
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_F2);
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    const QString last = app->GetLangText(60110);
    const QString first = app->GetLangText(60100);
    // An empty text is contained in every string, so the label check below would pass without
    // proving anything.
    ASSERT_FALSE(last.isEmpty());
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" (") + last + QStringLiteral(")"))) << caption.toStdString();
    EXPECT_TRUE(label.contains(last, Qt::CaseInsensitive)) << label.toStdString();
    EXPECT_FALSE(label.contains(first, Qt::CaseInsensitive)) << label.toStdString();
}

// Each background preset is named after the colour it gives the general page.
TEST_P(ShippedTextsTest, PresetNamesNameTheirColours)
{
    // Words for a colour by its strongest channel and its lightness.
    auto accepted = [this](COLORREF c) -> QStringList {
        // A COLORREF holds red in its low byte, then green, then blue. For 0xED9564 this gives r =
        // 0x64, g = 0x95 and b = 0xED: blue is strongest, neither dark nor pale, so the name must
        // contain the word for blue. 0x000020 has just a little red and counts as dark red.
        const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        const bool es = Spanish();
        if (lo >= 0xF0)
            return {es ? QString::fromUtf8("blanco") : "white"};
        const bool dark = hi < 0x80, pale = lo >= 0xC0;
        if (r == hi)
            return dark ? QStringList{es ? "rojo oscuro" : "dark red"}
                        : pale ? QStringList{es ? "rosa" : "pink"} : QStringList{es ? "rojo" : "red"};
        if (g == hi)
            return dark ? QStringList{es ? "verde oscuro" : "dark green"}
                        : pale ? QStringList{es ? QString::fromUtf8("verde pálido") : "pale green"}
                               : QStringList{es ? "verde" : "green"};
        // Red and green have been dealt with above, so blue is the strongest channel here. Two
        // names are accepted for a dark blue.
        if (dark)
            return es ? QStringList{"azul marino", "azul oscuro"} : QStringList{"navy", "dark blue"};
        return pale ? QStringList{es ? QString::fromUtf8("azul pálido") : "pale blue"}
                    : QStringList{es ? "azul" : "blue"};
    };
    Options([&](QDialog* s) {
        Page(s, 2);
        auto* presets = Control<QComboBox>(s, 1133);
        ASSERT_EQ(presets->count(), 10);
        for (int preset = 3; preset <= 9; ++preset) {
            ComboTo(s, 1133, preset);
            // Choosing a preset changes the background picker of the general page at once, so it
            // can be read from this page without pressing OK.
            const COLORREF background = Control<CXColourPicker>(s, 1000)->GetColour();
            const QString name = presets->itemText(preset);
            const QStringList words = accepted(background);
            const bool named = std::any_of(words.begin(), words.end(),
                                           [&](const QString& w) { return name.contains(w, Qt::CaseInsensitive); });
            EXPECT_TRUE(named) << "preset " << preset << " " << name.toStdString() << " gives "
                               << std::hex << background;
            // The text number follows the preset number: preset 3 is named by text 30623.
            EXPECT_EQ(name, app->GetLangText(30620 + preset));
        }
        CancelSheet(s);
    });
}

// The assign-length pick takes two points, as its prompt says.
TEST_P(ShippedTextsTest, TheAssignLengthPromptAsksForPoints)
{
    Options([](QDialog* s) {
        Page(s, 1);
        Click(Control<QPushButton>(s, 1232));
    });
    ASSERT_EQ(app->AssignLengthPending, 1);
    const QString prompt = frame->StatusPaneText();
    EXPECT_EQ(prompt, app->GetLangText(30496));
    EXPECT_EQ(app->pick.pickableKinds[kKindPoint], 1);
    EXPECT_EQ(app->pick.pickableKinds[kKindSegment], 0);
    // The prompt is compared with the language's own kind names, so the same check works for both
    // files.
    EXPECT_TRUE(prompt.contains(app->KindNames[kKindPoint], Qt::CaseInsensitive)) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(app->KindNames[kKindSegment], Qt::CaseInsensitive)) << prompt.toStdString();
}

// The gradient dialog's tooltips describe their styles: the mirrored blend
// goes to the second colour and back, the third style is the rainbow.
TEST_P(ShippedTextsTest, GradientTooltipsDescribeTheirStyles)
{
    const bool es = Spanish();
    const QString back = es ? "y vuelta" : "and back";
    const QString rainbow = es ? "arco iris" : "rainbow";
    // The dialog at the end is built on this element, so the element is declared first and
    // outlives it.
    CPointElement e(10000, KindDefaultStyle{}, 0);
    WhenDialog<CGradientDlg>([&](CGradientDlg* d) {
        for (int id : {1197, 1198}) {
            EXPECT_TRUE(Control<QWidget>(d, id)->toolTip().contains(back, Qt::CaseInsensitive)) << id;
            EXPECT_FALSE(Control<QWidget>(d, id)->toolTip().contains(rainbow, Qt::CaseInsensitive)) << id;
        }
        for (int id : {1190, 1192}) {
            EXPECT_TRUE(Control<QWidget>(d, id)->toolTip().contains(rainbow, Qt::CaseInsensitive)) << id;
            EXPECT_FALSE(Control<QWidget>(d, id)->toolTip().contains(back, Qt::CaseInsensitive)) << id;
        }
        // The styles the two controls choose.
        QTest::mouseClick(Control<QWidget>(d, 1198), Qt::LeftButton);
        // The tooltips are tied to behaviour: control 1198 must choose mode 2, the mirrored blend,
        // and control 1192 mode 3, the rainbow.
        EXPECT_EQ(CGradientDlg::ModeOf(d->m_style, d->m_reversed), 2);
        QTest::mouseClick(Control<QWidget>(d, 1192), Qt::LeftButton);
        EXPECT_EQ(CGradientDlg::ModeOf(d->m_style, d->m_reversed), 3);
        Click(Control<QPushButton>(d, 2));
    });
    CGradientDlg dialog(e, frame.get());
    dialog.exec();
}

// Each TEST_P above runs once for each file named here.
INSTANTIATE_TEST_SUITE_P(Files, ShippedTextsTest, ::testing::Values("English.lng", "Spanish.lng"));

}  // namespace

TEST_F(OptionsTest, SpanishAppearancePageListsTheSizesWithTheirAccents)
{
    const QString spanish = dir.filePath("Languages/Spanish.lng");
    // QFile::copy does not overwrite an existing file, so this also needs the test directory to
    // have no Spanish.lng yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/Spanish.lng"), spanish));
    ASSERT_EQ(app->LoadLanguageFile("Spanish.lng"), 1);
    Options([](QDialog* s) {
        Page(s, 2);
        // The size list depends on the kind: it is disabled for a sphere, so a point is chosen
        // before the entries are read.
        ComboTo(s, 1032, 0);  // point
        auto* sizes = Control<QComboBox>(s, 1033);
        QStringList texts;
        for (int i = 0; i < sizes->count(); ++i)
            texts << sizes->itemText(i);
        // The whole list is compared, so the order from smallest to largest counts as well as the
        // letters. A file decoded with the wrong character set would spoil the ñ in the first two
        // entries.
        EXPECT_EQ(texts, (QStringList{QStringLiteral(u"Muy pequeño"), QStringLiteral(u"Pequeño"),
                                      QStringLiteral("Mediano"), QStringLiteral("Grande"),
                                      QStringLiteral("Muy grande")}));
        CancelSheet(s);
    });
}
