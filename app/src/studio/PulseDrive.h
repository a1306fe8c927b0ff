#pragma once
// What makes the pulse tick: the display's refresh while the window has one,
// so that its thirty ticks a second ride wake-ups the framework makes anyway
// (the refresh is the framework's own clock, and it paints on it), else a
// timer of its own. On the refreshes the pulse ticks on the first one at or
// after each thirtieth of a second: a 100 Hz refresh gives gaps of 30 and
// 40 ms, a 60 Hz one every second refresh, thirty ticks a second either way,
// and a refresh that comes late never brings a burst of ticks. The own timer
// runs at 30 Hz while no refresh has come for a while, and otherwise once a
// second, to notice when the refreshes stop.
// Plain logic over milliseconds of a steady clock; message thread.

namespace mivodaw::studio
{
class PulseDrive
{
public:
    static constexpr double periodMs = 1000.0 / 30.0;
    // A refresh this close before the tick's time is taken as on time.
    static constexpr double slackMs = 2.0;
    // No refresh for this long: the own timer drives again.
    static constexpr double refreshLapseMs = 250.0;
    static constexpr int ownHz = 30, watchHz = 1;

    // A display refresh at nowMs: whether the pulse ticks on it.
    bool refresh (double nowMs) noexcept;

    // The own timer fired at nowMs: whether the pulse ticks on it.
    bool timer (double nowMs) noexcept;

    // The rate the own timer is to run at now.
    int timerHz() const noexcept { return refreshing ? watchHz : ownHz; }

    bool drivenByRefresh() const noexcept { return refreshing; }

private:
    double nextMs = 0.0, lastRefreshMs = 0.0;
    bool started = false, refreshing = false;
};
} // namespace mivodaw::studio
