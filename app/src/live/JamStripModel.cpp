/*
 * Turns phrases measured in bars into beats, pixel rectangles and lines of text, without keeping
 * any state between calls. The total and the inner area come first, since a block is placed by its
 * beats' share of that total across that area, and the fill is then a share of the block. The
 * playhead goes the other way, from a slot and a sample position to beats.
 */
#include "JamStripModel.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::live
{
// Adds up lengths and ignores startBeat: phrases of 4, 0 and 2 bars give 24 beats.
double jamStripTotal (const std::vector<JamPhrase>& phrases)
{
    double total = 0.0;
    for (const auto& p : phrases)
        if (p.bars > 0.0)
            total += 4.0 * p.bars;
    return total;
}

// The first inset, one pixel a side, matches the frame that JamStrip::paint draws; the second
// keeps blocks off its border. Bounds of 400 by 30 at the origin give x 6, y 5, 388 by 20, and
// sizes stop at 0 when the strip is too small.
juce::Rectangle<float> jamStripInner (juce::Rectangle<int> bounds)
{
    const auto r = juce::Rectangle<int> (bounds.getX() + 1, bounds.getY() + 1, std::max (bounds.getWidth() - 2, 0),
                                         std::max (bounds.getHeight() - 2, 0));
    return { (float) r.getX() + 5.0f, (float) r.getY() + 4.0f, (float) std::max (r.getWidth() - 10, 0),
             (float) std::max (r.getHeight() - 8, 0) };
}

// The total must be above 0, as it divides here. Two bars from beat 8 of 32, in an inner area at x
// 6 and 388 wide, span 103 to 200; the block is 95.5 wide from 103.5, which leaves a gap before
// its neighbour. Very short phrases still get 2 pixels.
juce::Rectangle<float> jamStripBlock (const JamPhrase& p, juce::Rectangle<float> inner, double total)
{
    const auto xOf = [&] (double beat) { return inner.getX() + (float) (inner.getWidth() * beat / total); };
    const float x0 = xOf (p.startBeat), x1 = xOf (p.startBeat + 4.0 * p.bars);
    return { x0 + 0.5f, inner.getY(), std::max (x1 - x0 - 1.5f, 2.0f), inner.getHeight() };
}

// Two beats into a two-bar phrase is a quarter of its 8 beats, so a 95.5 pixel block fills by
// about 23.9. Exactly on the start beat the width is still 0; the 2 pixel minimum applies from
// just after it.
float jamStripFill (const JamPhrase& p, juce::Rectangle<float> block, double playheadBeats)
{
    const double d = playheadBeats - p.startBeat;
    if (d < 0.0 || p.bars <= 0.0)
        return 0.0f;
    const double played = std::min (d, 4.0 * p.bars);
    if (played <= 0.0)
        return 0.0f;
    const float w = (float) (played / (4.0 * p.bars)) * block.getWidth();
    return w <= 2.0f ? 2.0f : w;
}

juce::Path jamStripSpark (float px, float iy)
{
    // The control points lie close to the centre, so the four sides curve inwards between tips 4
    // pixels away.
    const float cy = iy + 3.0f, c = 0.512f;
    juce::Path s;
    s.startNewSubPath (px, iy - 1.0f);
    s.quadraticTo (px + c, cy - c, px + 4.0f, cy);
    s.quadraticTo (px + c, cy + c, px, iy + 7.0f);
    s.quadraticTo (px - c, cy + c, px - 4.0f, cy);
    s.quadraticTo (px - c, cy - c, px, iy - 1.0f);
    s.closeSubPath();
    return s;
}

double jamStripPlayhead (const std::vector<JamPhrase>& phrases, int current, int position,
                         const std::vector<int>& lengths)
{
    const int n = (int) lengths.size();
    if (n == 0)
        return 0.0;
    // Clamping keeps the lookup inside the list, and the minimum of 1 prevents a division by zero
    // for an empty slot.
    const int L = std::max (1, lengths[(size_t) std::clamp (current, 0, n - 1)]);
    // With lengths 1000 and 2000, slot 1 at position 500 is progress 1.25: all of phrase 0 plus a
    // quarter of phrase 1. For phrases of 4 and 2 bars that is 16 + 2 = 18 beats.
    const double progress = current + (double) position / L;
    const double whole = std::floor (progress);
    const auto k = (size_t) std::max (0.0, whole);
    double beats = 0.0;
    for (size_t i = 0; i < std::min (k, phrases.size()); ++i)
        beats += 4.0 * phrases[i].bars;
    // When the slot has no phrase yet, the beats stop at the end of those known.
    if (phrases.size() > k)
        beats += 4.0 * phrases[k].bars * (progress - whole);
    return beats;
}

namespace
{
// Both state lines use this, so their shared fields keep one spelling and order. Placeholders
// count as blocks here.
juce::String jamPlanFields (const std::vector<JamPhrase>& phrases, const std::vector<double>& punchBeats, double playedBeats)
{
    const auto follow = std::count_if (phrases.begin(), phrases.end(), [] (const JamPhrase& p) { return p.human; });
    const auto repeats = std::count_if (phrases.begin(), phrases.end(), [] (const JamPhrase& p) { return p.repeat; });
    return "blocks=" + juce::String ((int) phrases.size()) + " follow=" + juce::String ((int) follow) + " repeats="
           + juce::String ((int) repeats) + " punches=" + juce::String ((int) punchBeats.size()) + " playedBeats="
           + juce::String (playedBeats, 1);
}
} // namespace

juce::String jamStripState (const std::vector<JamPhrase>& phrases, const std::vector<double>& punchBeats, double playedBeats,
                            const JamStripView& view)
{
    const auto flag = [] (bool b) { return juce::String (b ? 1 : 0); };
    return jamPlanFields (phrases, punchBeats, playedBeats) + " liveVis=" + flag (view.liveGridVisible) + " padVis="
           + flag (view.padGridVisible) + " stripVis=" + flag (view.stripVisible) + " lanesVisible="
           + juce::String (view.lanesVisible) + " liveBtn=" + flag (view.liveButtonOn) + " vibeIdx=" + juce::String (view.vibeIndex);
}

juce::String jamLiveState (const juce::String& buttonText, bool running, bool ending, int phrasesReceived, const juce::String& kept,
                           const std::vector<JamPhrase>& phrases, const std::vector<double>& punchBeats, double playedBeats)
{
    // An empty kept text becomes a dash, so the field always has a value.
    return "btn=" + buttonText + " running=" + juce::String (running ? 1 : 0) + " ending=" + juce::String (ending ? 1 : 0)
           + " phrases=" + juce::String (phrasesReceived) + " kept=" + (kept.isEmpty() ? juce::String ("-") : kept) + " "
           + jamPlanFields (phrases, punchBeats, playedBeats);
}
} // namespace mivodaw::live
