#pragma once
// An item of the program's own rails dropped on the canvas ("<rail>\n<item>"):
// what it becomes, and the doors it lands through. Each door is filled by its
// owner when it binds (the track desk adds the tracks, the browser places a
// crate loop and whatever lands on a track lane); a door left empty takes
// nothing. Message thread.
#include "studio/StatusLine.h"
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::studio
{
struct RailDrop
{
    enum Kind
    {
        nothing,
        presetTrack, // a track with the preset's plug-in (plugin, preset)
        crateLoop,   // the crate's loop placed into the song (file)
        groove,      // refused: a groove needs a lane
        railTrack    // a track from the rail's item at the drop beat (rail, item)
    } kind = nothing;
    juce::String rail, item, plugin, preset;
    juce::File file;
    juce::String status; // the status line, when it says something
};
RailDrop railDropFor (const juce::String& description, const juce::File& projectRoot);

struct RailDropDoors
{
    std::function<void (const juce::String& plugin, const juce::String& preset)> presetTrack;
    std::function<void (const juce::String& rail, const juce::String& item, double beat)> railTrack;
    std::function<void (const juce::File& loop)> crateLoop;
    // An item dropped on a track's own lane (the lane parsed its kind and beat).
    std::function<void (int track, const juce::String& kind, const juce::String& name, double beat)> laneItem;
};

// The drop through its door, at `beat` on the canvas; a refusal says why on the status line.
void landRailDrop (const RailDrop&, double beat, const RailDropDoors&, StatusLine&);
} // namespace mivodaw::studio
