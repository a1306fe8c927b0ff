/*
 * Turns a snapshot of the interface's selection state and the edited song into JSON text, built by
 * joining strings. buildAskContext asks for the transport object and the selection entries and
 * wraps both. The add... helpers share one output array and append complete objects or nothing, so
 * the order of their calls is the order of the entries. Track, bus and slot indices come from the
 * interface and may not fit the song, so they are checked against its lists before use. Names and
 * labels go through jsonString; fixed words are written with their quotes in place.
 */
#include "agentlink/AskContext.h"
#include "agentlink/RequestChannel.h"

namespace mivodaw
{
namespace
{
// Two formats exist: decimals of 3 gives three places, any other value gives two, so 4.5 becomes
// "4.500" or "4.50". snprintf cuts a longer number at the buffer's end instead of writing past it.
juce::String askFixed (double v, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), decimals == 3 ? "%.3f" : "%.2f", v);
    return buffer;
}

// The sign is tested before the cast: -1, the "none" value of the selection fields, would
// otherwise become a huge unsigned index.
bool validIndex (int i, size_t size) { return i >= 0 && (size_t) i < size; }

juce::String trackName (const Song& song, int i)
{
    return validIndex (i, song.tracks.size()) ? song.tracks[(size_t) i].name : juce::String();
}

// The set yields its indices ascending and without duplicates, so notes picked as 7, 3, 7 are
// written as [3,7].
juce::String notesEntry (const Song& song, int track, const std::set<int>& notes)
{
    juce::StringArray indices;
    for (auto n : notes)
        indices.add (juce::String (n));
    return "{\"type\": \"notes\", \"track\": " + jsonString (trackName (song, track))
           + ", \"indices\": [" + indices.joinIntoString (",") + "]}";
}

// The names must already be JSON strings; they are joined here without further escaping.
juce::String tracksEntry (const juce::StringArray& quotedNames)
{
    return "{\"type\": \"tracks\", \"names\": [" + quotedNames.joinIntoString (", ") + "]}";
}

juce::String libraryEntry (const juce::String& section, const juce::String& id)
{
    return "{\"type\": \"library\", \"section\": " + jsonString (section) + ", \"id\": " + jsonString (id) + "}";
}

// The piano roll first, then the lanes' notes, then the live track selection.
void addFocusEntries (const Song& song, const UiSelection& ui, juce::StringArray& out)
{
    const auto tracks = song.tracks.size();
    if (ui.rollShowing && validIndex (ui.rollTrack, tracks))
    {
        // An open roll with no selected notes still names its track, so the ask has a focus. The
        // return below keeps the lanes' selection out while the roll shows a valid track.
        if (! ui.rollNotes.empty())
            out.add (notesEntry (song, ui.rollTrack, ui.rollNotes));
        else
            out.add (tracksEntry ({ jsonString (trackName (song, ui.rollTrack)) }));
        return;
    }
    if (! ui.blockNotes.empty())
    {
        // Tracks that no longer fit the song are skipped. The return follows even when all were
        // skipped, so a lane note selection hides the track selection either way.
        for (const auto& [track, notes] : ui.blockNotes)
            if (validIndex (track, tracks))
                out.add (notesEntry (song, track, notes));
        return;
    }
    if (ui.trackSelectionLive && ! ui.selectedTracks.empty())
    {
        juce::StringArray names;
        for (auto t : ui.selectedTracks)
            if (validIndex (t, tracks))
                names.add (jsonString (trackName (song, t)));
        // Selected indices may all be out of range; an entry with an empty name list is not
        // written.
        if (! names.isEmpty())
            out.add (tracksEntry (names));
    }
}

void addPinEntries (const UiSelection& ui, juce::StringArray& out)
{
    // Track pins are collected into a single entry, which therefore comes after the groove and
    // library pins whatever the order they were made in.
    juce::StringArray pinnedTracks;
    for (const auto& pin : ui.pins)
    {
        // Split at the first bar only, so "track|Bass|2" gives the key "track" and the label
        // "Bass|2". A pin without a bar is all key with an empty label, and a key not listed below
        // adds nothing.
        const auto bar = pin.indexOfChar ('|');
        const auto key = bar < 0 ? pin : pin.substring (0, bar);
        const auto label = bar < 0 ? juce::String() : pin.substring (bar + 1);
        if (key == "track")
            pinnedTracks.add (jsonString (label));
        else if (key == "groove")
            out.add (libraryEntry ("GROOVES", label));
        else if (key == "lib")
            out.add (libraryEntry ("LIBRARY", label));
    }
    if (! pinnedTracks.isEmpty())
        out.add (tracksEntry (pinnedTracks));
}

void addRackEntry (const Song& song, const UiSelection& ui, juce::StringArray& out)
{
    // The page must be showing, with a slot selected and a song behind it; a slot remembered from
    // a hidden page is not reported.
    if (! ui.rackShowing || ui.rackSlot == -1 || ! ui.rackHasSong)
        return;
    juce::String scope, owner;
    switch (ui.rackTarget)
    {
        case UiSelection::RackTarget::master: scope = "master"; owner = "master"; break;
        case UiSelection::RackTarget::bus:
            scope = "bus";
            // A bus index that does not fit leaves the owner empty, but the entry is still written
            // with its scope and slot.
            owner = validIndex (ui.rackOwner, song.buses.size()) ? song.buses[(size_t) ui.rackOwner].id : juce::String();
            break;
        case UiSelection::RackTarget::track: scope = "track"; owner = trackName (song, ui.rackOwner); break;
    }
    out.add ("{\"type\": \"fx\", \"scope\": \"" + scope + "\", \"owner\": " + jsonString (owner)
             + ", \"index\": " + juce::String (ui.rackSlot) + "}");
}

void addGridEntry (const Song& song, const UiSelection& ui, juce::StringArray& out)
{
    if (! validIndex (ui.gridTrack, song.tracks.size()) || ui.gridScene < 0)
        return;
    const auto& track = song.tracks[(size_t) ui.gridTrack];
    // A scene past the end of the track's slots is reported with an empty name rather than
    // dropped, so an unfilled grid cell can still be referred to.
    const auto slotName = validIndex (ui.gridScene, track.slots.size()) ? track.slots[(size_t) ui.gridScene].name
                                                                        : juce::String();
    out.add ("{\"type\": \"slot\", \"track\": " + jsonString (track.name) + ", \"scene\": "
             + juce::String (ui.gridScene) + ", \"name\": " + jsonString (slotName) + "}");
}
} // namespace

juce::StringArray askSelectionEntries (const Song& song, const UiSelection& ui)
{
    juce::StringArray out;
    addFocusEntries (song, ui, out);
    // The range counts here whether or not the loop button is on; the transport object lists it
    // only with the button on.
    if (ui.loopRangeValid())
        out.add ("{\"type\": \"timeRange\", \"startBeat\": " + askFixed (ui.loopStart, 2)
                 + ", \"endBeat\": " + askFixed (ui.loopEnd, 2) + "}");
    addPinEntries (ui, out);
    if (ui.railId.isNotEmpty())
        out.add (libraryEntry (ui.railSection, ui.railId));
    if (ui.masterPinned)
        out.add ("{\"type\": \"master\"}");
    addRackEntry (song, ui, out);
    addGridEntry (song, ui, out);
    return out;
}

juce::String askTransportObject (const UiSelection& ui)
{
    juce::String t;
    t << "{\"playheadBeats\": " << askFixed (ui.hasEdit ? ui.playheadBeats : 0.0, 3)
      << ", \"isPlaying\": " << ((ui.hasEdit && ui.playing) ? "true" : "false");
    if (ui.loopButtonOn && ui.loopRangeValid())
        t << ", \"loopStartBeat\": " << askFixed (ui.loopStart, 2) << ", \"loopEndBeat\": " << askFixed (ui.loopEnd, 2);
    // The right edge is derived: a view from beat 16 across 32 visible beats ends at 48.00.
    t << ", \"viewStartBeat\": " << askFixed (ui.viewStartBeat, 2)
      << ", \"viewEndBeat\": " << askFixed (ui.viewStartBeat + ui.visibleBeats, 2) << "}";
    return t;
}

juce::String buildAskContext (const Song& song, const UiSelection& ui)
{
    return "\"context\": {\"transport\": " + askTransportObject (ui) + ", \"selections\": ["
           + askSelectionEntries (song, ui).joinIntoString (", ") + "]}, ";
}

juce::String selectionSummaryText (const std::map<int, std::set<int>>& blockNotes,
                                   const std::map<int, std::set<int>>& blockClips)
{
    size_t notes = 0, clips = 0;
    // Both loops insert into one set, so a track with notes and clips counts once: note 0 and
    // clips 1 and 4 on track 2 read "1 note + 2 clips selected on 1 track".
    std::set<int> tracks;
    for (const auto& [track, set] : blockNotes)
    {
        notes += set.size();
        tracks.insert (track);
    }
    for (const auto& [track, set] : blockClips)
    {
        clips += set.size();
        tracks.insert (track);
    }
    if (blockNotes.empty() && blockClips.empty())
        return {};

    juce::String text;
    if (notes > 0)
        text << (int) notes << (notes == 1 ? " note" : " notes");
    if (clips > 0)
        text << (text.isEmpty() ? "" : " + ") << (int) clips << (clips == 1 ? " clip" : " clips");
    return text + " selected on " + juce::String ((int) tracks.size()) + (tracks.size() == 1 ? " track" : " tracks")
           + " - the agent sees them (esc clears)";
}
} // namespace mivodaw
