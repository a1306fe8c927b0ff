#pragma once
// The lyric of one bar and the chords of a span of bars, as the score's
// chart writes them. Both live in the song's pass-through keys ("lyrics",
// "chords"); the chords also in the typed list the rest of the program reads.
// Each edit works on a fresh copy of the pass-through object, so an undo
// snapshot taken before it keeps the song as it was.
#include "song/Song.h"
#include <optional>

namespace mivodaw
{
// The bar's lyric becomes the trimmed text (at the bar's first beat), or is
// cleared when the text is blank: every entry whose beat lies in the bar is
// replaced. The "lyrics" list stays in ascending beat order (stable). The
// notice: "lyrics, bar 3: la la" or "lyrics, bar 3: (cleared)". Nothing for
// a negative bar index.
std::optional<juce::String> applyLyricEdit (Song&, int barIndex, const juce::String& text);

// The chords a typed text names: "Am | F", "C, G" or "C-G-Am-F" spread over
// the span; with a "." token ("Dm . G C") one token a bar, "." for none.
struct ChordPieces
{
    juce::StringArray pieces;
    bool barWise = false;
};
ChordPieces parseChordPieces (const juce::String& text);

// One chord at a bar (first bar 1) in both places: the typed list and the
// working "chords" list ({"bar", "chord", "conf": 0.9}). A name the song
// reader would not read stays in the file only, as a reload would leave it.
void appendChordEntry (Song&, juce::Array<juce::var>& chordEntries, const juce::String& chord, double bar);

// Replaces the chords of bars firstBar..lastBar (first bar 1, both included)
// by the typed ones, in both places; both lists stay in ascending bar order.
// The notice: "harmony, bars 5-8 (bar-wise): Dm . G C" or "...: (cleared)".
// Nothing for a span that starts before bar 1 or ends before it starts.
std::optional<juce::String> applyHarmonyEdit (Song&, int firstBar, int lastBar, const juce::String& text);

// A notice as one status line: control characters as blanks, and a text too
// long for the line cut short with "...".
juce::String noticeLine (const juce::String& text);
} // namespace mivodaw
