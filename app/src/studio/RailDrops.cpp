/*
 * Parses a rail item's drag text into a RailDrop, whose kind then decides which door the drop goes
 * through. Parsing changes nothing in the song, so a drop can be examined before it is landed. A
 * text that fits no landing keeps the kind nothing and ends silently.
 */
#include "studio/RailDrops.h"

namespace mivodaw::studio
{
RailDrop railDropFor (const juce::String& description, const juce::File& projectRoot)
{
    RailDrop drop;
    const auto lines = juce::StringArray::fromLines (description);
    // Both lines are needed, the rail and the item; lines after the second are ignored.
    if (lines.size() < 2)
        return drop;
    drop.rail = lines[0];
    drop.item = lines[1];
    if (drop.rail == "PRESETS")
    {
        drop.kind = RailDrop::presetTrack;
        // The first bar splits the item: "Synth|Warm|Wide" gives plugin "Synth" and preset
        // "Warm|Wide". Without a bar the whole item is the plugin and the preset is empty.
        drop.plugin = drop.item.upToFirstOccurrenceOf ("|", false, false);
        drop.preset = drop.item.fromFirstOccurrenceOf ("|", false, false);
    }
    else if (drop.rail == "CRATE")
    {
        drop.kind = RailDrop::crateLoop;
        // The loop is a file of the crate: a name that climbs out of it offers none.
        const auto crate = projectRoot.getChildFile ("songs/crate");
        // A name such as "../x" resolves to songs/x.json, whose parent is not the crate, so it is
        // turned away and file stays unset.
        const auto file = crate.getChildFile (drop.item + ".json");
        if (file.getParentDirectory() == crate && ! drop.item.containsAnyOf ("/\\"))
            drop.file = file;
        else
            drop.kind = RailDrop::nothing;
    }
    else if (drop.rail == "GROOVES")
    {
        drop.kind = RailDrop::groove;
        drop.status = "a groove needs a target - drop it ON a lane to apply the feel";
    }
    else
        drop.kind = RailDrop::railTrack;
    return drop;
}

void landRailDrop (const RailDrop& drop, double beat, const RailDropDoors& doors, StatusLine& status)
{
    // The beat reaches only the railTrack door, and laneItem is not called from here.
    switch (drop.kind)
    {
        case RailDrop::presetTrack:
            if (doors.presetTrack)
                doors.presetTrack (drop.plugin, drop.preset);
            break;
        case RailDrop::railTrack:
            if (doors.railTrack)
                doors.railTrack (drop.rail, drop.item, beat);
            break;
        case RailDrop::groove:
            status.set (drop.status);
            break;
        case RailDrop::crateLoop:
            if (doors.crateLoop)
                doors.crateLoop (drop.file);
            break;
        case RailDrop::nothing:
            break;
    }
}
} // namespace mivodaw::studio
