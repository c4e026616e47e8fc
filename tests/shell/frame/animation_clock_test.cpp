// The animation tick against a fake clock, and the idle timer that drives it.
#include "frame_fixture.h"

#include "shell/animation_clock.h"

#include <QDialog>

namespace {

// Time is a variable the tests move by hand, and the fake targets record the step lengths and
// redraws that a tick passes on, so the arithmetic can be checked exactly. Start and Stop control
// whether Tick does anything, and the time of the last step that ran is the base for the next. The
// later tests use a real frame, where an idle timer calls the tick, and therefore wait on the
// event loop instead of calling it.
struct FakeTargets : AnimationTargets {
    bool active = true;
    bool rotates = false;
    bool animates = false;
    std::vector<std::uint32_t> rotationSteps;
    std::vector<std::uint32_t> animationSteps;
    int redraws = 0;
    bool HasActiveConstruction() override { return active; }
    bool RotatesAutomatically() override { return rotates; }
    void StepAutoRotation(std::uint32_t e) override { rotationSteps.push_back(e); }
    bool AnimationRuns() override { return animates; }
    void StepAnimation(std::uint32_t e) override { animationSteps.push_back(e); }
    void Redraw() override { ++redraws; }
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock reads the variable at each call, so adding to it is all a test needs to let
        // time pass.
        clock.SetClock([this] { return now; });
    }
    // Not 0, so that a first step measured from a last tick time of 0 would show up as 5000.
    std::uint32_t now = 5000;
    AnimationClock clock;
    FakeTargets targets;
};

}  // namespace

TEST_F(ClockTest, PausedClockMovesNothing)
{
    targets.rotates = true;
    EXPECT_TRUE(clock.Paused());
    now += 1000;
    EXPECT_FALSE(clock.Tick(targets));
    EXPECT_TRUE(targets.rotationSteps.empty());
    EXPECT_EQ(targets.redraws, 0);
}

TEST_F(ClockTest, FirstStepAfterAStartMovesByZero)
{
    targets.rotates = targets.animates = true;
    clock.Start();
    EXPECT_TRUE(clock.Tick(targets));  // lastTickTime 0: a jump without the restart flags
    EXPECT_EQ(targets.rotationSteps, std::vector<std::uint32_t>{0});
    EXPECT_EQ(targets.animationSteps, std::vector<std::uint32_t>{0});
    now += 25;
    clock.Tick(targets);
    EXPECT_EQ(targets.rotationSteps.back(), 25u);
    // A pause and a new start: the time spent paused is not stepped.
    clock.Stop();
    now += 100000;
    clock.Start();
    clock.Tick(targets);
    EXPECT_EQ(targets.rotationSteps.back(), 0u);
    EXPECT_EQ(targets.animationSteps.back(), 0u);
}

TEST_F(ClockTest, TicksTenMillisecondsApartDoNothingAndTheTimeAccumulates)
{
    targets.rotates = true;
    clock.Start();
    clock.Tick(targets);
    const std::uint32_t last = clock.lastTickTime;
    // After 5 and 10 ms nothing runs and the last tick time stays put. If it moved, the next
    // millisecond would count as 1 instead of 11, and frequent calls would never step at all.
    for (int i = 0; i < 2; ++i) {
        now += 5;
        EXPECT_FALSE(clock.Tick(targets));
        EXPECT_EQ(clock.lastTickTime, last);
    }
    EXPECT_EQ(targets.rotationSteps.size(), 1u);
    now += 1;  // 11 ms since the last step that ran
    EXPECT_TRUE(clock.Tick(targets));
    EXPECT_EQ(targets.rotationSteps.back(), 11u);
    EXPECT_EQ(clock.lastTickTime, now);
}

TEST_F(ClockTest, BothMovementsStepWithTheSameTimeAndOneRedraw)
{
    targets.rotates = targets.animates = true;
    clock.Start();
    clock.Tick(targets);
    // Drops the redraw made by the starting step, so only the 40 ms tick is counted.
    targets.redraws = 0;
    now += 40;
    clock.Tick(targets);
    EXPECT_EQ(targets.rotationSteps.back(), 40u);
    EXPECT_EQ(targets.animationSteps.back(), 40u);
    EXPECT_EQ(targets.redraws, 1);
}

TEST_F(ClockTest, NothingMovingMeansNoRedraw)
{
    clock.Start();
    now += 50;
    EXPECT_FALSE(clock.Tick(targets));
    EXPECT_EQ(targets.redraws, 0);
    // Without an active construction, the rotation setting is not acted on.
    targets.active = false;
    targets.rotates = true;
    now += 50;
    EXPECT_FALSE(clock.Tick(targets));
    EXPECT_TRUE(targets.rotationSteps.empty());
}

TEST_F(ClockTest, SystemTimeWrapGivesASmallPositiveStep)
{
    targets.rotates = true;
    // The unsigned difference wraps as well: 0x10 minus 0xFFFFFFF0 is 0x20, or 32.
    now = 0xFFFFFFF0u;
    clock.Start();
    clock.Tick(targets);
    now = 0x00000010u;  // 32 ms later, across the wrap
    EXPECT_TRUE(clock.Tick(targets));
    EXPECT_EQ(targets.rotationSteps.back(), 32u);
}

TEST_F(FrameTest, IdleTimerRunsOnlyWhileTheClockRuns)
{
    EXPECT_TRUE(frame->Clock().Paused());
    EXPECT_FALSE(frame->IdleTimerActive());
    std::uint32_t now = 1000;
    frame->Clock().SetClock([&now] { return now; });
    ConstructionWindow* window = frame->WindowOf(Active());
    window->ToggleAutoRotation();  // on: the clock starts
    EXPECT_FALSE(frame->Clock().Paused());
    EXPECT_TRUE(frame->IdleTimerActive());
    // The idle loop ticks while it runs.
    now += 20;
    EXPECT_TRUE(WaitFor([&] { return frame->Clock().lastTickTime == now; }));
    window->ToggleAutoRotation();
    EXPECT_TRUE(frame->Clock().Paused());
    EXPECT_FALSE(frame->IdleTimerActive());
    // The frame outlives this function, so its clock must let go of the reference to the local
    // variable.
    frame->Clock().SetClock({});
}

TEST_F(FrameTest, ClosingTheLastConstructionStopsTheClock)
{
    // Started directly, with no rotation switched on, so it is closing the last construction that
    // has to stop it.
    frame->StartAnimationClock();
    frame->OnCommand(kCmdClose);
    EXPECT_EQ(OpenCount(), 0);
    EXPECT_TRUE(frame->Clock().Paused());
    EXPECT_FALSE(frame->IdleTimerActive());
    EXPECT_EQ(Active(), nullptr);
}

TEST_F(FrameTest, NoTickWhileAModalDialogIsOpen)
{
    std::uint32_t now = 1000;
    frame->Clock().SetClock([&now] { return now; });
    frame->WindowOf(Active())->ToggleAutoRotation();
    now += 50;
    // Lets the tick for this time finish first, so that a later change can only come from inside
    // the dialog.
    ASSERT_TRUE(WaitFor([&] { return frame->Clock().lastTickTime == now; }));
    QDialog modal(frame.get());
    bool ticked = false;
    // Runs inside the dialog's own event loop. 50 ms is well over the minimum step, and the 100 ms
    // wait gives the idle timer time to fire, so a tick that was allowed would be seen.
    QTimer::singleShot(0, &modal, [&] {
        now += 50;
        QTest::qWait(100);
        ticked = frame->Clock().lastTickTime == now;
        modal.reject();
    });
    modal.exec();
    EXPECT_FALSE(ticked);
    // The clock was only held back: once the dialog is gone, the tick catches up with the same
    // time.
    EXPECT_TRUE(WaitFor([&] { return frame->Clock().lastTickTime == now; }));
    frame->Clock().SetClock({});
}
