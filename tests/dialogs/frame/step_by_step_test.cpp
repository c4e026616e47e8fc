// The step-by-step replay in a real main window: opened with F2, moved by its
// buttons, slider and timer, closed by OK, Cancel and Esc, and the cut at a
// step that one Undo takes back.
#include "view/picking/picking_fixture.h"

#include "dialogs/modal_driver.h"
#include "dialogs/step_by_step_dialog.h"
#include "dialogs/controls/styled_button.h"
#include "shell/frame/dialog_texts_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

// Runs the replay dialog over a construction of ten steps and checks both the dialog and the
// document behind it. A test builds the elements, then Replay arms a script, presses F2 and waits
// until the dialog has gone. While it is open the document holds a shortened working list, so the
// element counts follow the step; after closing, the tests check whether the saved list, the
// history records and the animations are as before or cut. Questions raised by OK are answered
// from a prepared list or a hook, which must be set before the dialog opens.
class StepByStepTest : public PickingTest {
protected:
    void SetUp() override
    {
        PickingTest::SetUp();
        // The dialog texts go into the test directory before the language file is loaded, so that
        // the load can pick them up.
        AddDialogTexts(dir.path());
        ASSERT_TRUE(app->LoadLanguageFile("English.lng"));
    }

    // Ten listable elements: points P1..P4, a hidden point before the third
    // step's segment, segments and lines; the last point is animated.
    void Build()
    {
        CElement* p1 = Point(-2, 0, 0);
        CElement* p2 = Point(2, 0, 0);
        hidden = Point(0, 3, 0);
        // An element with shown at 0 is not listable and makes no step. It stands third in the
        // list, between p2 and the segment, so step 3 is the fourth element.
        hidden->shown = 0;
        seg = Segment(p1, p2);
        seg->name = "s =";
        CElement* p3 = Point(0, 2, 0);
        CElement* p4 = Point(0, -2, 0);
        Segment(p1, p3);
        Segment(p2, p3);
        Line(p3, p4);
        Line(p1, p4);
        animated = Point(1, 1, 1);
        // The animations are a list apart from the elements. The animated point is the last step,
        // so a cut at an earlier one has to drop its animation too.
        CElementList::AddAnimation(animated, Doc()->elements->animations);
        Doc()->elements->NumberElements();
        // Eleven elements were added and one is hidden. The step numbers in the tests rest on this
        // count.
        ASSERT_EQ(Doc()->elements->CountListable(0), 10);
    }

    // Opens the dialog with F2 and runs the script in it.
    void Replay(std::function<void(CStepDlg*)> script)
    {
        bool ran = false;
        // Armed before the key press, because the dialog runs its own event loop and the script is
        // started by a timer inside it. Both locals are captured by reference, so Replay has to
        // wait for the end of the dialog before it returns.
        WhenModal([&](QDialog* d) {
            ran = true;
            auto* dialog = dynamic_cast<CStepDlg*>(d);
            ASSERT_NE(dialog, nullptr);
            script(dialog);
        });
        // The keys go to the main window again after an earlier dialog.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        QTest::keyClick(frame.get(), Qt::Key_F2);
        EXPECT_TRUE(WaitFor([&] { return ran && QApplication::activeModalWidget() == nullptr; }));
    }
    // Counts in whatever list the document holds at the moment, so inside a script this is the
    // working copy.
    int Listed() { return Doc()->elements->CountListable(0); }
    int Records() const { return int(Active()->history->records.size()); }

    CElement* hidden = nullptr;
    CElement* seg = nullptr;
    CElement* animated = nullptr;
};

TEST_F(StepByStepTest, ButtonsAndSliderShowTheCutListAndEscRestoresIt)
{
    Build();
    CElementList* saved = Doc()->elements;
    const int records = Records();
    Replay([this, saved](CStepDlg* d) {
        EXPECT_NE(Doc()->elements, saved);  // the working copy is shown
        EXPECT_EQ(d->Step(), 1);
        EXPECT_EQ(d->StepCount(), 10);
        EXPECT_EQ(Listed(), 1);
        EXPECT_TRUE(d->windowTitle().endsWith(" (A60100)")) << d->windowTitle().toStdString();
        Click(Control<QPushButton>(d, 1053));
        Click(Control<QPushButton>(d, 1053));
        EXPECT_EQ(d->Step(), 3);
        EXPECT_EQ(Listed(), 3);
        // Step 3 is the segment from p1 to p2. The newest step is the one selected element.
        CElement* step = Doc()->elements->NthListable(3, 0);
        EXPECT_EQ(step->selected, 1);
        EXPECT_EQ(Doc()->elements->CountSelected(), 1);
        // The segment is named "s =" but the title shows "s", without the equals sign.
        EXPECT_EQ(d->windowTitle(), app->ConstructionDescription(step->code) + " s");
        EXPECT_EQ(Control<QSlider>(d, 1050)->value(), 3);
        Click(Control<QPushButton>(d, 1051));
        EXPECT_EQ(Listed(), 10);
        EXPECT_TRUE(d->windowTitle().endsWith(" (A60110)"));
        Click(Control<QPushButton>(d, 1053));  // nothing after the last step
        EXPECT_EQ(d->Step(), 10);
        Click(Control<QPushButton>(d, 1052));
        Click(Control<QPushButton>(d, 1054));  // nothing before the first
        EXPECT_EQ(d->Step(), 1);
        QSlider* slider = Control<QSlider>(d, 1050);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_End);
        EXPECT_EQ(d->Step(), 10);
        // The arrow key goes to the slider because it was given the focus above; one key is one
        // step, from 10 to 9.
        QTest::keyClick(slider, Qt::Key_Left);
        EXPECT_EQ(d->Step(), 9);
        EXPECT_EQ(Listed(), 9);
        Key(d, Qt::Key_Escape);
    });
    // The same list object has to come back, not an equal copy, and with no selection left from
    // the replay.
    EXPECT_EQ(Doc()->elements, saved);
    EXPECT_EQ(Listed(), 10);
    EXPECT_EQ(Doc()->elements->CountSelected(), 0);
    EXPECT_EQ(Records(), records);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(messages.empty());
    ExpectOrdered();
}

TEST_F(StepByStepTest, OkAtStepThreeAnsweredYesCutsAndOneUndoRestores)
{
    Build();
    const int records = Records();
    answers = {MessageResult::Yes};
    Replay([](CStepDlg* d) {
        // The dialog opens at step 1, so two presses forward give step 3 before OK.
        Click(Control<QPushButton>(d, 1053));
        Click(Control<QPushButton>(d, 1053));
        Click(Control<QPushButton>(d, 1));
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "A60120");
    EXPECT_EQ(messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(Listed(), 3);
    // Step 3 leaves p1, p2, the hidden point and the segment: three listable elements out of four.
    EXPECT_EQ(Doc()->elements->Count(), 4);  // the hidden point before the step stays
    EXPECT_EQ(Doc()->elements->tail, Doc()->elements->FindByIndex(3, 1));
    EXPECT_EQ(CElementList::CountAnimations(Doc()->elements->animations), 0);
    // The whole cut is one history record, which is why the single command below brings back all
    // ten steps and the animation.
    EXPECT_EQ(Records(), records + 1);
    ExpectOrdered();
    frame->OnCommand(57643);
    EXPECT_EQ(Listed(), 10);
    EXPECT_EQ(CElementList::CountAnimations(Doc()->elements->animations), 1);
    ExpectOrdered();
}

TEST_F(StepByStepTest, OkAnsweredNoOrAtTheLastStepLeavesTheConstruction)
{
    Build();
    CElementList* saved = Doc()->elements;
    const int records = Records();
    answers = {MessageResult::No};
    Replay([](CStepDlg* d) {
        Click(Control<QPushButton>(d, 1053));
        Click(Control<QPushButton>(d, 1));
    });
    EXPECT_EQ(messages.size(), 1u);
    app->ife_stst.current = 1;  // opens at the last step
    Replay([](CStepDlg* d) {
        EXPECT_EQ(d->Step(), 10);
        EXPECT_EQ(Control<QSlider>(d, 1050)->value(), 10);
        Click(Control<QPushButton>(d, 1));
    });
    EXPECT_EQ(messages.size(), 1u);  // nothing asked at the last step
    // Cancel is tried after a step back, and the saved list must be the one in the document again.
    Replay([](CStepDlg* d) {
        Click(Control<QPushButton>(d, 1054));
        Click(Control<QPushButton>(d, 2));
    });
    EXPECT_EQ(Doc()->elements, saved);
    EXPECT_EQ(Listed(), 10);
    EXPECT_EQ(Records(), records);
}

TEST_F(StepByStepTest, TheTimerStepsForwardStopsForTheQuestionAndKeepsRunningAtTheEnd)
{
    Build();
    // These start at values that fail the checks at the end, so a question that is never asked is
    // noticed.
    int stepAtQuestion = 0;
    bool timerAtQuestion = true;
    // The hook is installed before there is a dialog; the script fills this in first thing, ahead
    // of the OK that raises the question.
    CStepDlg* open = nullptr;
    SetMessageHook([&](const MessageRequest&) {
        stepAtQuestion = open->Step();
        timerAtQuestion = open->Timer()->isActive();
        // Three intervals of 100 ms, enough for a running timer to move the step.
        QTest::qWait(300);  // no step while the question is open
        EXPECT_EQ(open->Step(), stepAtQuestion);
        return MessageResult::Cancel;
    });
    Replay([&](CStepDlg* d) {
        open = d;
        EXPECT_EQ(d->IntervalMs(), 500);
        auto* combo = Control<QComboBox>(d, 1158);
        EXPECT_EQ(combo->currentText(), "0,5 s.");
        combo->setFocus();
        // Home picks the first entry, and the interval changes at once, before play is pressed.
        QTest::keyClick(combo, Qt::Key_Home);
        EXPECT_EQ(combo->currentText(), "0,1 s.");
        EXPECT_EQ(d->IntervalMs(), 100);
        auto* play = Control<CStyledButton>(d, 1157);
        Click(play);
        EXPECT_TRUE(d->Playing());
        EXPECT_TRUE(d->Timer()->isActive());
        EXPECT_EQ(d->Timer()->interval(), 100);
        EXPECT_TRUE(WaitFor([d] { return d->Step() >= 3; }));
        EXPECT_TRUE(play->m_checked);
        Click(play);
        EXPECT_FALSE(d->Timer()->isActive());
        const int stopped = d->Step();
        QTest::qWait(300);
        EXPECT_EQ(d->Step(), stopped);
        // At the last step the timer keeps running and nothing changes.
        Click(Control<QPushButton>(d, 1051));
        Click(play);
        QTest::qWait(300);
        EXPECT_TRUE(d->Timer()->isActive());
        EXPECT_EQ(d->Step(), 10);
        // Play is still on, so the jump to the first step lets the timer move on again. OK then
        // comes at step 2 or a little later, short of the end, and the question is asked.
        Click(Control<QPushButton>(d, 1052));
        EXPECT_TRUE(WaitFor([d] { return d->Step() >= 2; }));
        Click(Control<QPushButton>(d, 1));
    });
    EXPECT_FALSE(timerAtQuestion);
    // Not an exact step, since another tick may fall between the wait and the click on OK.
    EXPECT_GE(stepAtQuestion, 2);
    EXPECT_EQ(Listed(), 10);  // Cancel to the question
}

TEST_F(StepByStepTest, AConstructionWithNothingListableIsRefused)
{
    hidden = Point(0, 0, 0);
    hidden->shown = 0;
    frame->activateWindow();
    // Pressed directly and not through Replay, which would wait for a dialog that must not open
    // here.
    QTest::keyClick(frame.get(), Qt::Key_F2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "A60015");
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
