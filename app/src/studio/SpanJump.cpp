/*
 * Drives one span jump through the rig's hooks in a fixed order (give, jump, read, clear, read
 * again) and folds the checks into one result line.
 */
#include "studio/SpanJump.h"
#include <cmath>

namespace mivodaw::studio
{
juce::String spanText (const DeckSpan& s)
{
    return s.label + "|" + juce::String (s.start, 2) + "|" + juce::String (s.end, 2);
}

juce::String spanJumpSelfTest (const SpanJumpRig& rig)
{
    // A missing hook reads as 0.0, since calling an empty std::function would throw; without
    // playBeat the position is 16 beats off and ok is 0.
    auto number = [] (const std::function<double()>& f) { return f ? f() : 0.0; };
    const DeckSpan given { 16.0, 32.0, "b5-9" };
    if (rig.giveSpan)
        rig.giveSpan (given);
    const auto t1 = rig.span ? spanText (rig.span()) : juce::String();
    const double vs0 = number (rig.viewStart);
    if (rig.jump)
        rig.jump();
    const double vs = number (rig.viewStart), pos = number (rig.playBeat);
    if (rig.clearTake)
        rig.clearTake();
    // Without a span hook this is false, so ok cannot come out as 1.
    const bool cleared = rig.span && spanText (rig.span()) == spanText ({});

    const bool ok = t1 == spanText (given) && std::abs (pos - given.start) <= 0.05
                    && std::abs (vs - (given.start - 1.0)) <= 0.05 && cleared;
    return juce::String::formatted ("[spanjump] t1=%s vs0=%.1f vs=%.1f pos=%.2f cleared=%d ok=%d", t1.toRawUTF8(), vs0,
                                    vs, pos, cleared ? 1 : 0, ok ? 1 : 0);
}
} // namespace mivodaw::studio
