#pragma once
// Values that come from outside the program (the producer's events and
// files, a tool's answer). A text is shown or logged only cut to a stated
// length and with its control characters escaped, so a name can neither
// flood a line nor break it in two; a number is cast only after its range
// is checked (a double beyond an int's range cast to int is undefined).
// Any thread; no state.
#include <juce_core/juce_core.h>
#include <optional>

namespace mivodaw::base
{
// How much of an outside text a line shows, in characters.
constexpr int outsideNameChars = 120;    // a name inside a notice (song, loop, kind, file)
constexpr int outsideLineChars = 2000;   // a whole transcript or status line
constexpr int outsideEntryChars = 16000; // the body of a chat entry (streamed text, an error)

// The text on one line: every control character escaped ("\n", "\r", "\t"
// as those two characters, any other as "\x1b" or "\u{85}"), then cut to at
// most maxChars characters, the cut marked "... (+<n> more)".
juce::String oneLine (const juce::String& text, int maxChars);

// The same for a body of several lines: line breaks and tabs stay.
juce::String outsideBody (const juce::String& text, int maxChars);

// A number from outside: a JSON number, a flag (1 or 0), or a string read
// as a number (text that is no number reads 0); nothing for anything else
// and for a number that is not finite.
std::optional<double> outsideNumber (const juce::var& value);

// A double truncated toward zero and held to the type's range (NaN gives
// the fallback).
int saturatedInt (double value, int fallback = 0) noexcept;
juce::int64 saturatedInt64 (double value, juce::int64 fallback = 0) noexcept;

// outsideNumber, then saturatedInt; the fallback when there is no number.
int outsideInt (const juce::var& value, int fallback);
} // namespace mivodaw::base
