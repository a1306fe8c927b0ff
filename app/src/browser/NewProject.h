#pragma once
// The new project's starter song: four built-in voices at 120 bpm in A minor,
// 8 bars, a true-peak ceiling on the master, every other field the reader's
// default; and the first free name untitled_1 .. untitled_998.
#include "studio/NewProject.h"

namespace mivodaw::browser
{
// The starter song's text: one top-level key per line, CR LF line ends.
juce::String starterSongText();

// The smallest n in 1..998 with no songs/untitled_<n>.json; 0 when all are taken.
int freeUntitledNumber (const juce::File& songsFolder);

// The plan a new project writes: the free name and the starter text, or the
// refusal "[ui] no free untitled_<n> name (1-998 are taken)".
studio::NewProjectPlan newProjectPlan (const juce::File& songsFolder);
} // namespace mivodaw::browser
