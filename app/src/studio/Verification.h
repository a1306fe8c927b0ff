#pragma once
// The verification badge's label rule: how a take's verification record (the
// "surgical" value of the agent's proposal) reads on the badge. One line of
// text, its tone and the tooltip that lists the agent's receipts, what went
// out of scope and what the audio court found. A plain function so the badge
// and anything that shows the same line (the take's summary) agree.
#include <juce_graphics/juce_graphics.h>
#include <optional>

namespace mivodaw::studio
{
struct VerificationLabel
{
    bool isRecord = false;            // the value was an object; anything else hides the badge
    juce::String text;                // empty: nothing to show
    std::optional<juce::Colour> tone; // unset: keep the badge's colour
    juce::String tooltip;
};

// The longest run of touched-track names after " · " on a surgical label.
inline constexpr int touchedTracksCut = 26;

// The label of a verification record. `clickable`: the badge has a click
// action, which adds the line saying what the click plays (only when there is
// a text). Members of the wrong type read through the usual conversions
// ("3" counts as 3, a non-array as an empty list).
VerificationLabel verificationLabel (const juce::var& verification, bool clickable);
} // namespace mivodaw::studio
