#pragma once
// The take's span as the proposal deck shows it, and the span-jump self-test
// of the snapshot harness. The test drives the deck and the window through a
// rig of hooks, so it runs the same against the window and a stand-in deck.
// Message thread.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::studio
{
// First and last changed beat (-1 and -1 when the take places nothing in
// time) and the label: "b" + first bar, or "b" + first bar + "-" + last bar.
struct DeckSpan
{
    double start = -1.0, end = -1.0;
    juce::String label;
};

// The label, the start and the end with two decimals, joined by "|":
// "b5-9|16.00|32.00"; an empty span reads "|-1.00|-1.00".
juce::String spanText (const DeckSpan&);

struct SpanJumpRig
{
    std::function<void (const DeckSpan&)> giveSpan; // the deck shows this span
    std::function<DeckSpan()> span;                 // the span the deck shows now
    std::function<void()> jump;                     // a click on the deck's span chip
    std::function<void()> clearTake;                // the deck forgets the take
    std::function<double()> viewStart;              // the canvas's first visible beat
    std::function<double()> playBeat;               // the play position in song beats
};

// Gives the deck the span "b5-9" over beats 16 to 32 and jumps to it: the
// play position must land on beat 16 (within 0.05) and the view start at
// beat 15; then the deck clears its take and the span must read empty. The
// one result line: "[spanjump] t1=... vs0=... vs=... pos=... cleared=. ok=.".
juce::String spanJumpSelfTest (const SpanJumpRig&);
} // namespace mivodaw::studio
