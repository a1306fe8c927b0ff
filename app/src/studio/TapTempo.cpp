#include "studio/TapTempo.h"
#include "studio/WindowActions.h"

namespace mivodaw::studio
{
TapTempo::Result TapTempo::tap (double now)
{
    if (! tapTimes.empty() && now - tapTimes.back() > restartMs)
        tapTimes.clear();
    tapTimes.push_back (now);
    if ((int) tapTimes.size() > maxTaps)
        tapTimes.erase (tapTimes.begin());

    const int n = (int) tapTimes.size();
    if (n < 3)
        return { std::nullopt, "tap: keep going (" + juce::String (n) + "/3)" };
    const double interval = (tapTimes.back() - tapTimes.front()) / (n - 1);
    const double bpm = juce::jlimit (40.0, 220.0, interval > 0.0 ? 60000.0 / interval : 220.0);
    return { bpm, "tap -> " + juce::String (bpm, 1) + " bpm" };
}
} // namespace mivodaw::studio

namespace mivodaw::studio
{
void WindowActions::tapTempoAction()
{
    traced ("tapTempoAction");
    const auto result = taps.tap ((double) studio.nowMs());
    if (result.bpm)
        commitBpmTextAction (juce::String (*result.bpm, 1));
    status (result.status);
}
} // namespace mivodaw::studio
