#pragma once
// Plain helpers for values the user types and records the program keeps:
// numbers typed with units (tempo, gain, time) and the time filter of
// conversation records. Message thread; no state of their own.
#include <juce_core/juce_core.h>

namespace mivodaw
{
// A value typed into a field. The text is trimmed, lower-cased and stripped
// of every "bpm", "db", "hz", "ms" and "%" (the cleaned text is written back).
// Empty text keeps `current`; "+n" adds, "*n" multiplies, "/n" divides (by 0:
// `current`); anything else is the number itself, read in decimal form from
// the start of the text ("-3" is an absolute -3, text without a number is 0).
double parseUnitValue (juce::String& text, double current);

// The decimal number at the start of `text` (optional sign, digits, optional
// "." and digits); 0 when the text does not start with one.
double leadingDecimal (const juce::String& text);

// True when `stored` is more than 2 seconds after the record's "t" (a
// number; 0 when missing): the record is older than what was stored.
bool isAfterTime (const double& stored, const juce::var& record);
} // namespace mivodaw
