/*
 * Turns idle calls into timed steps: Tick measures the time since the last accepted tick and hands
 * it to whichever movements are running, then redraws once for both.
 */
#include "shell/animation_clock.h"

#include <QElapsedTimer>

namespace {

std::uint32_t SteadyMilliseconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return static_cast<std::uint32_t>(timer.elapsed());
}

}  // namespace

AnimationClock::AnimationClock() : clock_(SteadyMilliseconds) {}

void AnimationClock::SetClock(MillisecondClock clock)
{
    clock_ = clock ? std::move(clock) : MillisecondClock(SteadyMilliseconds);
}

void AnimationClock::Start()
{
    // The time spent paused must not become one big jump, so each movement's first step afterwards
    // takes 0 ms.
    rotationRestart = true;
    animationRestart = true;
    paused_ = false;
}

void AnimationClock::Stop() { paused_ = true; }

std::uint32_t AnimationClock::TakeElapsed(bool& restart, std::uint32_t elapsed)
{
    if (restart) {
        restart = false;
        return 0;
    }
    return elapsed;
}

bool AnimationClock::Tick(AnimationTargets& targets)
{
    if (paused_ || !targets.HasActiveConstruction())
        return false;
    // Unsigned subtraction survives the wrap: from 4294967290 to 10 gives 16.
    const std::uint32_t elapsed = clock_() - lastTickTime;
    if (elapsed <= 10)
        return false;
    // Set even if nothing moves below, so idle time does not pile up for a later movement.
    lastTickTime = clock_();
    bool moved = false;
    if (targets.RotatesAutomatically()) {
        moved = true;
        targets.StepAutoRotation(TakeElapsed(rotationRestart, elapsed));
    }
    if (targets.AnimationRuns()) {
        moved = true;
        targets.StepAnimation(TakeElapsed(animationRestart, elapsed));
    }
    if (moved)
        targets.Redraw();
    return moved;
}
