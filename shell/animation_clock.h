// The idle-time clock that turns the view and runs the animation: paused at
// start, stepped at least 11 ms apart, with the time source replaceable for
// tests.
#pragma once

#include <cstdint>
#include <functional>

// Milliseconds of a steady clock, wrapping at 2^32.
using MillisecondClock = std::function<std::uint32_t()>;

// What one tick moves. The frame gives the active construction's rotation
// and the animation dialog.
class AnimationTargets {
public:
    virtual ~AnimationTargets() = default;
    virtual bool HasActiveConstruction() = 0;
    virtual bool RotatesAutomatically() = 0;
    virtual void StepAutoRotation(std::uint32_t elapsed) = 0;
    // The animation dialog is visible, playing, and the table is not empty.
    virtual bool AnimationRuns() = 0;
    virtual void StepAnimation(std::uint32_t elapsed) = 0;
    virtual void Redraw() = 0;
};

class AnimationClock {
public:
    AnimationClock();

    // Replaces the time source (an empty one gives the steady clock back).
    void SetClock(MillisecondClock clock);
    std::uint32_t Now() const { return clock_(); }

    void Start();
    void Stop();
    bool Paused() const { return paused_; }

    // One tick; true when something moved (and was redrawn).
    bool Tick(AnimationTargets& targets);

    // The restart flags: the next step of each movement takes 0 ms and
    // clears its flag.
    bool rotationRestart = true;
    bool animationRestart = true;
    std::uint32_t lastTickTime = 0;

    // The elapsed time a movement takes for this step.
    static std::uint32_t TakeElapsed(bool& restart, std::uint32_t elapsed);

private:
    MillisecondClock clock_;
    bool paused_ = true;
};
