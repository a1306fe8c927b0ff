// The flip panel's content signature: it moves with everything the panel
// shows and stays put for what it does not, so the panel draws again only
// when its picture would change.
#include "factory/FactoryPort.h"
#include <gtest/gtest.h>
#include <functional>

namespace
{
// Both tracks carry the same two notes, at beats 0 and 4, so a case can change a first note apart
// from a last one. The rows below rely on that: a new velocity on the first note must not move the
// signature, a longer last note must.
mivodaw::Song songWithTwoTracks()
{
    mivodaw::Song s;
    s.bpm = 120.0;
    s.lengthBars = 8.0;
    s.sections = { { "Intro", 0.0 }, { "Verse", 4.0 } };
    for (const char* name : { "Bass", "Keys" })
    {
        mivodaw::SongTrack t;
        t.name = name;
        mivodaw::SongNote a, b;
        a.start = 0.0;
        a.len = 1.0;
        b.start = 4.0;
        b.len = 2.0;
        t.notes = { a, b };
        s.tracks.push_back (t);
    }
    return s;
}
} // namespace

TEST (FactoryPort, ContentSignatureMovesWithWhatThePanelShows)
{
    const auto base = songWithTwoTracks();
    const struct
    {
        const char* what;
        std::function<void (FactoryPort&, mivodaw::Song&)> change;
        // The false rows guard against needless redraws: 120.01 against 120.0 is a step of 0.01,
        // under a sixteenth (0.0625), and must not count, while 121.0 must.
        bool moves;
    } cases[] {
        { "nothing", [] (FactoryPort&, mivodaw::Song&) {}, false },
        { "mode", [] (FactoryPort& p, mivodaw::Song&) { p.state = 1; }, true },
        { "song name", [] (FactoryPort& p, mivodaw::Song&) { p.songName = "other"; }, true },
        { "bpm", [] (FactoryPort& p, mivodaw::Song&) { p.bpm = 121.0; }, true },
        { "bpm under a 16th", [] (FactoryPort& p, mivodaw::Song&) { p.bpm = 120.01; }, false },
        { "roll track", [] (FactoryPort& p, mivodaw::Song&) { p.selectedTrack = 1; }, true },
        { "selection", [] (FactoryPort& p, mivodaw::Song&) { p.selectedTracks = { 1 }; }, true },
        { "solo", [] (FactoryPort& p, mivodaw::Song&) { p.soloTracks = { 0 }; }, true },
        { "flip past half", [] (FactoryPort& p, mivodaw::Song&) { p.flipProgress = 0.6f; }, true },
        { "flip under half", [] (FactoryPort& p, mivodaw::Song&) { p.flipProgress = 0.4f; }, false },
        { "playhead", [] (FactoryPort& p, mivodaw::Song&) { p.playheadBeat = 3.0; }, false },
        { "level", [] (FactoryPort& p, mivodaw::Song&) { p.levelDb = -3.0f; }, false },
        { "section moved", [] (FactoryPort&, mivodaw::Song& s) { s.sections[1].startBar = 5.0; }, true },
        { "section renamed", [] (FactoryPort&, mivodaw::Song& s) { s.sections[1].name = "Chorus"; }, true },
        { "length", [] (FactoryPort&, mivodaw::Song& s) { s.lengthBars = 9.0; }, true },
        { "gain", [] (FactoryPort&, mivodaw::Song& s) { s.tracks[1].gainDb = -6.0; }, true },
        { "colour", [] (FactoryPort&, mivodaw::Song& s) { s.tracks[0].color = "#ff0000"; }, true },
        { "note added", [] (FactoryPort&, mivodaw::Song& s) { s.tracks[0].notes.push_back (s.tracks[0].notes.back()); }, true },
        { "last note longer", [] (FactoryPort&, mivodaw::Song& s) { s.tracks[0].notes.back().len = 3.0; }, true },
        { "middle velocity", [] (FactoryPort&, mivodaw::Song& s) { s.tracks[0].notes.front().vel = 0.2f; }, false },
        { "effect", [] (FactoryPort&, mivodaw::Song& s) { s.tracks[1].fx.emplace_back(); }, true },
    };
    FactoryPort reference;
    reference.song = &base;
    reference.songName = "demo";
    const auto before = reference.contentSignature();
    for (const auto& c : cases)
    {
        // The copy sits at another address than base, yet the row that changes nothing expects an
        // equal signature, so the signature has to come from the song's content and not from the
        // pointer. A fresh copy also keeps one row's change out of the next.
        auto song = base;
        FactoryPort p;
        p.song = &song;
        p.songName = "demo";
        c.change (p, song);
        EXPECT_EQ (p.contentSignature() != before, c.moves) << c.what;
    }

    // No song, and the take's changes, each finish it differently.
    FactoryPort none;
    none.songName = "demo";
    EXPECT_NE (none.contentSignature(), before);
    mivodaw::SongChanges changes;
    // One entry for each of the song's two tracks. Even with no note added yet, the signature has
    // to differ from the one without a take.
    changes.tracks.resize (2);
    FactoryPort withTake;
    withTake.song = &base;
    withTake.songName = "demo";
    withTake.takeNotes = &changes;
    const auto taken = withTake.contentSignature();
    EXPECT_NE (taken, before);
    // The port holds a pointer to the changes, so this note reaches it without setting takeNotes
    // again.
    changes.tracks[1].added.push_back (base.tracks[1].notes.back());
    EXPECT_NE (withTake.contentSignature(), taken);
}

// Asked every tick of one panel, the signature keeps the hashes of the texts
// it saw: a text changed in place, or changed back, must still move it, and
// a text that came back must give the signature it gave before.
TEST (FactoryPort, ContentSignatureFollowsTextsChangedInPlace)
{
    auto song = songWithTwoTracks();
    mivodaw::SongBus bus;
    bus.id = "verb";
    song.buses.push_back (bus);
    mivodaw::SongSend send;
    send.bus = "verb";
    song.tracks[0].sends.push_back (send);
    mivodaw::SongAuto lane;
    lane.target = "tracks.Bass.gain";
    lane.points.push_back ({});
    song.tracks[1].automation.push_back (lane);

    // One port answers every call below, so whatever it keeps from one call is still there at the
    // next. A new port for each row would not exercise that.
    FactoryPort p;
    p.song = &song;
    p.songName = "demo";
    p.songKey = "C";
    const auto first = p.contentSignature();
    EXPECT_EQ (p.contentSignature(), first) << "asked again with nothing changed";

    const struct
    {
        const char* what;
        // The lambdas spell out the reference return type because a deduced one would be a copy,
        // which can't bind to juce::String&. Writing through the result edits the port's or the
        // song's own text in place.
        std::function<juce::String&()> text;
        const char* other;
    } cases[] {
        { "song name", [&]() -> juce::String& { return p.songName; }, "other" },
        { "key", [&]() -> juce::String& { return p.songKey; }, "D" },
        { "section name", [&]() -> juce::String& { return song.sections[0].name; }, "Outro" },
        { "bus", [&]() -> juce::String& { return song.buses[0].id; }, "delay" },
        { "colour", [&]() -> juce::String& { return song.tracks[1].color; }, "#00ff00" },
        { "send's bus", [&]() -> juce::String& { return song.tracks[0].sends[0].bus; }, "delay" },
        { "automation target", [&]() -> juce::String& { return song.tracks[1].automation[0].target; }, "tracks.Bass.pan" },
    };
    for (const auto& c : cases)
    {
        auto& text = c.text();
        // Copying a juce::String shares its character buffer, so kept holds the original buffer
        // alive for the whole row and its address can't be reused for the new words.
        const auto kept = text;
        text = c.other;
        const auto moved = p.contentSignature();
        EXPECT_NE (moved, first) << c.what;
        // Building from the raw UTF-8 makes a new buffer with equal characters: the address
        // changes, the words don't, and the signature must follow the words. Assigning kept later
        // brings the original buffer back as well.
        text = juce::String (kept.toRawUTF8()); // the same words, another copy
        EXPECT_EQ (p.contentSignature(), first) << c.what << " back";
        text = c.other;
        EXPECT_EQ (p.contentSignature(), moved) << c.what << " again";
        text = kept;
        EXPECT_EQ (p.contentSignature(), first) << c.what;
    }
}
