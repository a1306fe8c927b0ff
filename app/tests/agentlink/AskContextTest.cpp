// The ask's context fragment and the selection summary, piece by piece.
#include "agentlink/AskContext.h"
#include "base/Json.h"
#include <functional>
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Checks the JSON text an ask carries about the window's state, and the one-line summary of
// selected notes and clips. Most tests start from the same four-track song and a quiet
// UiSelection, change a few fields, and compare the returned text exactly, so spacing, decimals
// and entry order are part of what is held fixed. The whole fragment is tested first, then the
// transport object and the list of selection entries by themselves, each from a table of cases.
// The summary text takes plain maps of track index to item indices and needs no song.
Song fourTracks()
{
    Song s;
    // The order sets the indices the cases use: Kick 0, Bass 1, Pad 2, Lead 3, so 4 and above is
    // stale. The quotes in the third name make escaping visible wherever that track is written.
    for (const char* name : { "Kick", "Bass", "Pad \"wide\"", "Lead" })
    {
        SongTrack t;
        t.name = name;
        s.tracks.push_back (t);
    }
    SongSlot a, b;
    a.name = "intro";
    b.name = "drop";
    // Bass is the one track given slots, so scene 1 on it resolves to "drop", while a scene on
    // Kick has no slot to take a name from.
    s.tracks[1].slots = { a, b };
    SongBus bus;
    bus.id = "drums";
    s.buses.push_back (bus);
    return s;
}

UiSelection idle()
{
    UiSelection ui;
    // The view end is derived: 4 + 16 gives the 20.00 seen in the expected transports.
    ui.viewStartBeat = 4.0;
    ui.visibleBeats = 16.0;
    return ui;
}
} // namespace

TEST (AskContext, NothingSelectedWritesTheTransportAndAnEmptyList)
{
    // The fragment has no braces of its own and ends in a comma and a space, so the caller can put
    // the next field straight after it. The playhead has three decimals, the view two.
    EXPECT_EQ (buildAskContext (fourTracks(), idle()),
               "\"context\": {\"transport\": {\"playheadBeats\": 0.000, \"isPlaying\": false, \"viewStartBeat\": 4.00, "
               "\"viewEndBeat\": 20.00}, \"selections\": []}, ");
}

TEST (AskContext, TheFragmentIsJsonBetweenTheOtherFields)
{
    auto ui = idle();
    ui.rollShowing = true;
    ui.rollTrack = 2;
    // Four entries come from this state: the roll's track, the range 1 to 3, the groove and the
    // pinned track. The roll's track stays first, which is why names[0] of entry 0 is the Pad.
    ui.pins = { "groove|House \"Shuffle\"", "track|Lead" };
    ui.loopStart = 1.0;
    ui.loopEnd = 3.0;
    // Fields are placed on both sides so that a missing or doubled comma, or an unescaped quote in
    // a name or pin, makes the parse fail.
    const auto text = "{\"id\": 1, " + buildAskContext (fourTracks(), ui) + "\"text\": \"x\"}";
    const auto v = base::parseJson (text);
    ASSERT_TRUE (v.isObject()) << text;
    EXPECT_EQ (v["context"]["selections"].size(), 4);
    EXPECT_EQ (v["context"]["selections"][0]["names"][0].toString(), "Pad \"wide\"");
}

TEST (AskContext, TransportPieces)
{
    struct Case { bool edit, playing, loopOn; double head, ls, le; const char* expected; };
    // Without an edit the playhead and playing flag are written as 0.000 and false, even though
    // 2.5 and true were set. The loop fields appear when the button is on and the range is valid:
    // 4 to 8 is written, while a start of -1 or an empty range 8 to 8 leaves both fields out and
    // keeps the rest.
    const Case cases[] = {
        { true, true, false, 2.5, 0, 0, "{\"playheadBeats\": 2.500, \"isPlaying\": true, \"viewStartBeat\": 4.00, \"viewEndBeat\": 20.00}" },
        { false, true, false, 2.5, 0, 0, "{\"playheadBeats\": 0.000, \"isPlaying\": false, \"viewStartBeat\": 4.00, \"viewEndBeat\": 20.00}" },
        { true, false, true, 1.0, 4, 8, "{\"playheadBeats\": 1.000, \"isPlaying\": false, \"loopStartBeat\": 4.00, \"loopEndBeat\": 8.00, \"viewStartBeat\": 4.00, \"viewEndBeat\": 20.00}" },
        { true, false, true, 1.0, -1, 8, "{\"playheadBeats\": 1.000, \"isPlaying\": false, \"viewStartBeat\": 4.00, \"viewEndBeat\": 20.00}" },
        { true, false, true, 1.0, 8, 8, "{\"playheadBeats\": 1.000, \"isPlaying\": false, \"viewStartBeat\": 4.00, \"viewEndBeat\": 20.00}" },
    };
    for (const auto& c : cases)
    {
        auto ui = idle();
        ui.hasEdit = c.edit;
        ui.playing = c.playing;
        ui.loopButtonOn = c.loopOn;
        ui.playheadBeats = c.head;
        ui.loopStart = c.ls;
        ui.loopEnd = c.le;
        EXPECT_EQ (askTransportObject (ui), c.expected);
    }
}

TEST (AskContext, SelectionEntriesInTheirOrder)
{
    const auto song = fourTracks();
    // The setter changes a selection that is otherwise idle, so a case names just the fields that
    // matter to it. The expected array holds one string per entry, in order.
    struct Case { const char* what; std::function<void (UiSelection&)> set; juce::StringArray expected; };
    // The cases fix both precedence and order. Roll notes win over the roll's track, then come
    // lane notes, then a live track selection; the range, library entries, pinned tracks, master
    // and rack are added beside that. Pins split at the first bar, so "lib|a|b" keeps "a|b". A
    // pinned track is written by its label without being looked up: "Pad" is listed although the
    // song's track has a longer name.
    const std::vector<Case> cases = {
        { "roll with notes ignores the lanes and tracks",
          [] (UiSelection& u) { u.rollShowing = true; u.rollTrack = 2; u.rollNotes = { 5, 0 };
                                // The indices come out ascending, [0,5], whatever order they were
                                // given in. The lane note on track 1 and the live selection of
                                // track 0 are set to show that the roll hides both.
                                u.blockNotes[1] = { 1 }; u.selectedTracks = { 0 }; u.trackSelectionLive = true; },
          { "{\"type\": \"notes\", \"track\": \"Pad \\\"wide\\\"\", \"indices\": [0,5]}" } },
        { "roll without notes gives its one track",
          [] (UiSelection& u) { u.rollShowing = true; u.rollTrack = 0; u.selectedTracks = { 1, 3 }; u.trackSelectionLive = true; },
          { "{\"type\": \"tracks\", \"names\": [\"Kick\"]}" } },
        { "roll on a stale track falls to the lanes",
          [] (UiSelection& u) { u.rollShowing = true; u.rollTrack = 9; u.blockNotes[0] = { 2 }; },
          { "{\"type\": \"notes\", \"track\": \"Kick\", \"indices\": [2]}" } },
        { "lane notes over three tracks, a stale one skipped",
          [] (UiSelection& u) { u.blockNotes[3] = { 1, 2 }; u.blockNotes[0] = { 7 }; u.blockNotes[1] = { 0 }; u.blockNotes[8] = { 1 };
                                // Track 2 is selected and live, yet no tracks entry is expected,
                                // because lane notes take its place. The notes give one entry per
                                // track in index order, 0, 1, 3, and key 8 is dropped since the
                                // song has four tracks.
                                u.selectedTracks = { 2 }; u.trackSelectionLive = true; },
          { "{\"type\": \"notes\", \"track\": \"Kick\", \"indices\": [7]}",
            "{\"type\": \"notes\", \"track\": \"Bass\", \"indices\": [0]}",
            "{\"type\": \"notes\", \"track\": \"Lead\", \"indices\": [1,2]}" } },
        { "live track selection, stale skipped",
          [] (UiSelection& u) { u.selectedTracks = { 3, 1, 12 }; u.trackSelectionLive = true; },
          { "{\"type\": \"tracks\", \"names\": [\"Bass\", \"Lead\"]}" } },
        { "a track selection that is not live gives nothing",
          [] (UiSelection& u) { u.selectedTracks = { 1 }; },
          {} },
        { "only stale selected tracks give nothing",
          [] (UiSelection& u) { u.selectedTracks = { 7 }; u.trackSelectionLive = true; },
          {} },
        { "selected and pinned tracks stay two entries, the range between, the Loop button aside",
          [] (UiSelection& u) { u.selectedTracks = { 0 }; u.trackSelectionLive = true; u.pins = { "track|Lead" };
                                // The loop button stays off here and the range is still listed.
                                // That differs from the transport object, where the same range
                                // would need the button on. The range also separates the selected
                                // Kick from the pinned Lead, so the two are not merged into one
                                // list.
                                u.loopStart = 2.0; u.loopEnd = 6.5; },
          { "{\"type\": \"tracks\", \"names\": [\"Kick\"]}",
            "{\"type\": \"timeRange\", \"startBeat\": 2.00, \"endBeat\": 6.50}",
            "{\"type\": \"tracks\", \"names\": [\"Lead\"]}" } },
        { "an invalid range is written nowhere",
          [] (UiSelection& u) { u.loopStart = -1.0; u.loopEnd = 4.0; u.loopButtonOn = true; },
          {} },
        { "pins: groove and lib at once, tracks gathered after, other keys nothing",
          [] (UiSelection& u) { u.pins = { "track|Bass", "groove|House Shuffle", "bus|drums", "lib|kick_09", "track|Pad", "nobar" }; },
          { "{\"type\": \"library\", \"section\": \"GROOVES\", \"id\": \"House Shuffle\"}",
            "{\"type\": \"library\", \"section\": \"LIBRARY\", \"id\": \"kick_09\"}",
            "{\"type\": \"tracks\", \"names\": [\"Bass\", \"Pad\"]}" } },
        { "a label with a bar keeps the rest",
          [] (UiSelection& u) { u.pins = { "lib|a|b" }; },
          { "{\"type\": \"library\", \"section\": \"LIBRARY\", \"id\": \"a|b\"}" } },
        { "rail row, master, rack on the master",
          [] (UiSelection& u) { u.railSection = "SOUNDS"; u.railId = "pad_7"; u.masterPinned = true;
                                // The rack's owner is the fixed word "master" here, with no index
                                // looked up. For a bus it is the bus id and for a track the track
                                // name. A bus index out of range, such as 4 with one bus, still
                                // gives an entry, with an empty owner.
                                u.rackShowing = true; u.rackSlot = 2; u.rackTarget = UiSelection::RackTarget::master; u.rackHasSong = true; },
          { "{\"type\": \"library\", \"section\": \"SOUNDS\", \"id\": \"pad_7\"}",
            "{\"type\": \"master\"}",
            "{\"type\": \"fx\", \"scope\": \"master\", \"owner\": \"master\", \"index\": 2}" } },
        { "a rail row without an id gives nothing",
          [] (UiSelection& u) { u.railSection = "SOUNDS"; },
          {} },
        { "rack on a bus that no longer exists",
          [] (UiSelection& u) { u.rackShowing = true; u.rackSlot = 0; u.rackTarget = UiSelection::RackTarget::bus; u.rackOwner = 4; u.rackHasSong = true; },
          { "{\"type\": \"fx\", \"scope\": \"bus\", \"owner\": \"\", \"index\": 0}" } },
        { "rack on a bus and on a track",
          [] (UiSelection& u) { u.rackShowing = true; u.rackSlot = 1; u.rackTarget = UiSelection::RackTarget::bus; u.rackOwner = 0; u.rackHasSong = true; },
          { "{\"type\": \"fx\", \"scope\": \"bus\", \"owner\": \"drums\", \"index\": 1}" } },
        { "rack on a track",
          [] (UiSelection& u) { u.rackShowing = true; u.rackSlot = 3; u.rackTarget = UiSelection::RackTarget::track; u.rackOwner = 1; u.rackHasSong = true; },
          { "{\"type\": \"fx\", \"scope\": \"track\", \"owner\": \"Bass\", \"index\": 3}" } },
        { "rack without a song, hidden, or without a slot gives nothing",
          [] (UiSelection& u) { u.rackShowing = true; u.rackSlot = 3; u.rackOwner = 1; u.rackHasSong = false; },
          {} },
        { "rack hidden",
          [] (UiSelection& u) { u.rackShowing = false; u.rackSlot = 3; u.rackOwner = 1; u.rackHasSong = true; },
          {} },
        { "live slot with and without a slot at the scene",
          [] (UiSelection& u) { u.gridTrack = 1; u.gridScene = 1; },
          { "{\"type\": \"slot\", \"track\": \"Bass\", \"scene\": 1, \"name\": \"drop\"}" } },
        { "live slot past the track's slots",
          [] (UiSelection& u) { u.gridTrack = 0; u.gridScene = 5; },
          { "{\"type\": \"slot\", \"track\": \"Kick\", \"scene\": 5, \"name\": \"\"}" } },
        { "live slot on a stale track or no scene",
          [] (UiSelection& u) { u.gridTrack = 6; u.gridScene = 0; },
          {} },
    };
    for (const auto& c : cases)
    {
        // A fresh selection for each case keeps one setter's fields from leaking into the next.
        // The song is const and can be shared.
        auto ui = idle();
        c.set (ui);
        EXPECT_EQ (askSelectionEntries (song, ui), c.expected) << c.what;
    }
}

// Notes and clips are counted over all tracks, while the track count is the union of both maps'
// keys. Notes on track 0 with clips on track 0 make 1 track; a note on 1 and a clip on 2 make 2.
// Each count picks its own singular or plural, and two empty maps give an empty string.
TEST (SelectionSummary, CountsNotesClipsAndTracks)
{
    using Sel = std::map<int, std::set<int>>;
    struct Case { Sel notes, clips; const char* expected; };
    const Case cases[] = {
        { { { 0, { 3 } } }, { { 0, { 1, 2 } } }, "1 note + 2 clips selected on 1 track - the agent sees them (esc clears)" },
        { {}, { { 0, { 1 } }, { 2, { 1, 4 } } }, "3 clips selected on 2 tracks - the agent sees them (esc clears)" },
        { { { 1, { 0, 1 } } }, {}, "2 notes selected on 1 track - the agent sees them (esc clears)" },
        { { { 1, { 0 } } }, { { 2, { 0 } } }, "1 note + 1 clip selected on 2 tracks - the agent sees them (esc clears)" },
        { {}, {}, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (selectionSummaryText (c.notes, c.clips), c.expected);
}
