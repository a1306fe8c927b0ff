#pragma once
// Standing briefs: a short instruction the user attaches to a song section
// ("keep the hats sparse" on "chorus"). They live in the song file as the
// top-level key "briefs" (one of the song's extra keys, written back as
// they came): an array of {"section", "text"} objects, the text trimmed and
// never empty, at most one per section, the newest at the end. Every ask
// names the song, so the briefs ride every ask. Plain functions.
#include "song/Song.h"

namespace mivodaw
{
// Sets (or, for a blank text, clears) the brief of a section; answers the
// status line. The song keeps "briefs" (an empty array after the last clear).
juce::String setSectionBrief (Song& song, const juce::String& section, const juce::String& text);

// The brief of a section (empty when none).
juce::String sectionBrief (const Song& song, const juce::String& section);

// The sections that have a brief with a non-blank text.
juce::StringArray briefedSections (const Song& song);

// Sorts the sections by their start bar.
void sortSectionsByStart (std::vector<SongSection>& sections);
} // namespace mivodaw
