#pragma once
// THE CHART's content as plain rules: the form (the song's sections as bar
// ranges, or one WHOLE SONG entry), each form entry's harmony line, and the
// lyric lines (the words grouped by bar) or the summary of sung syllables.
#include "score/ScoreRecords.h"

namespace mivodaw::score
{
struct FormEntry
{
    juce::String label; // the section's name upper-cased
    int first = 1, last = 1; // bars counted from 1, the last inclusive
};
std::vector<FormEntry> formEntries (const Song& song);
// The chip's text: "VERSE  1-8".
inline juce::String formChipLabel (const FormEntry& e) { return e.label + "  " + juce::String (e.first) + "-" + juce::String (e.last); }
// Whether a current bar (counted from 1, fractional) falls into the entry.
inline bool formEntryHolds (const FormEntry& e, double bar) { return bar >= 0.0 && e.first <= bar && bar < e.last + 1; }

// "VERSE  (bars 1-8)   Am  -  F" (repeats of one symbol listed once), or
// "(no chords declared)"; `listed` counts the symbols.
juce::String harmonyLine (const Song& song, const FormEntry& entry, int& listed);

struct LyricLine
{
    int bar = 0; // counted from 0
    juce::String text;
};
// The words (items not beginning with "@") grouped into runs of one bar, in order.
std::vector<LyricLine> lyricLines (const Song& song, const std::vector<LyricItem>& items);
// The bar the "+ write the next line" offer names (counted from 0).
int nextLyricBar (const Song& song, const std::vector<LyricLine>& lines);
int sungSyllables (const std::vector<LyricItem>& items);

// What the lyric editor of a bar (counted from 0) starts with: the words
// of the bar in list order (sung syllables left out), joined by blanks.
juce::String lyricEditText (const Song& song, const std::vector<LyricItem>& items, int bar);
// What the chord editor of a form entry starts with: the chord symbols of
// its bars in stored order (blanks and repeats left out), joined by " - ".
juce::String harmonyEditText (const Song& song, const FormEntry& entry);

// Printed pages of a chart of this height: max(1, ceil(height / 1504)).
int chartPageCount (double chartHeight);

int roundedBars (double lengthBars);
} // namespace mivodaw::score
