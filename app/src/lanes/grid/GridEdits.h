#pragma once
// The live grid's song edits as plain functions on a song value: seeding a
// loop from the track, clearing a slot or a column, the follow action and its
// chance, scene names (only ever lengthened), and the performance capture
// that turns a log of launches into note copies and audio clips. Each returns
// whether the song changed, so the grid makes an undo step only then.
#include "song/Song.h"
#include <vector>

namespace mivodaw::lanes::grid
{
// One recorded launch: the bar line it takes effect at (song beats), the
// cell, and whether it starts (true) or stops the slot.
struct LaunchEvent
{
    double beat = 0.0;
    int track = 0, slot = 0;
    bool on = false;
    bool operator== (const LaunchEvent&) const = default;
};

// Appends "Scene " + (index + 1) names until entry `scene` exists.
bool lengthenSceneNames (Song&, int scene);

// A loop seeded from the track's first 16 beats into an empty cell, named
// after the track and the scene's letter; the slot list and the scene names
// are lengthened as needed. False for a bad index or a filled slot.
bool seedLoop (Song&, int track, int scene);

// Slot `scene` of the track becomes the slot record's default.
bool clearSlot (Song&, int track, int scene);
// Every filled slot of the column cleared; false when none was filled.
bool clearColumn (Song&, int scene);
bool setFollow (Song&, int track, int scene, const juce::String& action);
bool setFollowChance (Song&, int track, int scene, int percent);

// A scene renamed from the editor's text: trimmed, at most 18 characters;
// false for an empty or unchanged text or an entry that has gone.
bool renameScene (Song&, int scene, const juce::String& text);
inline constexpr int sceneNameLimit = 18;

// The play spans of one slot in a launch log: a start opens a span unless one
// is open, a stop closes the open one, a span still open ends at `end`.
std::vector<std::pair<double, double>> playSpans (const std::vector<LaunchEvent>&, int track, int slot, double end);

// Writes the log into the song: for every qualifying slot, its spans as
// repeated note copies or audio clips, the notes sorted, the length grown to
// cover the end. `endBeat` at or before the start counts as start + 4.
// False (song untouched) when nothing was written.
bool writeCapture (Song&, const std::vector<LaunchEvent>&, double recordStartBeat, double endBeat);
} // namespace mivodaw::lanes::grid
