#pragma once
// What a controller's action does, by its name: the transport, the live jam,
// the live grid's scenes, a track's or the master's fader and the master's DJ
// filter knob. Buttons ("transport.", "scene.", "select." and "jam." actions)
// act on a press only: a value below 0.5 (a release, a controller at 0..63)
// does nothing; note controls always deliver 1.0. Faders and knobs move the
// engine parameter alone: the song does not change, nothing is saved.
// Message thread.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::live
{
// What the actions reach (each may be empty: that action does nothing).
struct ControllerTargets
{
    std::function<bool()> isPlaying;
    std::function<void()> play, stop;
    std::function<void()> toggleRecord, toggleLoop; // as a click on REC or Loop would
    std::function<void()> toggleJam, nextJamVibe;
    std::function<int()> trackCount;
    std::function<juce::String (int track)> trackName; // 0-based
    // The parameter of a track (by name, or "master") whose name holds the
    // text, set to the value 0..1 through its own range; false when none.
    std::function<bool (const juce::String& track, const juce::String& param, float value)> setParameter;
    std::function<void (int step)> stepScene; // +1 or -1 from the grid's current scene
};

void dispatchControllerAction (const juce::String& action, float value, const ControllerTargets&);

// The item after the selected one, wrapping (none selected, -1: the first);
// -1 without items.
int nextItemIndex (int selected, int count) noexcept;

// The N of "fader.track.N" (1-based), 0 when the text after the last "." is not a number.
int faderTrackNumber (const juce::String& action);
} // namespace mivodaw::live
