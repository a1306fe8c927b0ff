// Every view paints a song of far-off values within a budget of drawing calls
// bounded by what it shows: pitches of two billion, minus a billion and a
// hundred million (the score once drew one ledger line per staff step of
// them, for minutes, and the window ignored SIGTERM meanwhile), notes of
// 300,000 beats and of the song's whole reach, velocities, gains and pans of
// 1e308, and, in the song in memory, a note 1e308 beats long (a paste once
// took the lanes' background painter down with it) and values that are no
// number. The lanes (with the playhead's echo), the score, the piano roll,
// the mixer, the factory, a take's MIDI card and the rail's sound card each
// paint into an image.
#include "MainWindowTestSupport.h"
#include "Support/PaintBudget.h"
#include "chat/ActionCard.h"
#include "roll/MidiCard.h"
#include "score/ScorePage.h"
#include "theme/Palette.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
// More than any view of this window draws for an ordinary song, far less
// than a ledger line per staff step of the pitches below.
constexpr long drawingBudget = 200000;

// Notes the reader takes as they are.
const char* const farNotes = R"([
    { "start": 0, "len": 1, "pitch": 2147483648, "vel": 1e308 },
    { "start": 1, "len": 1, "pitch": -1e9, "vel": -1e308 },
    { "start": 2, "len": 1, "pitch": 100000000, "chance": 1e308 },
    { "start": 3, "len": 300000, "pitch": 300 },
    { "start": 0, "len": 400000, "pitch": -300 },
    { "start": 4, "len": 0, "pitch": 64 },
    { "start": 5, "len": 1, "pitch": 60, "vel": 0.8 } ])";

juce::String farSongText()
{
    const juce::String notes (farNotes);
    return R"({ "bpm": 120, "lengthBars": 8, "masterGainDb": 1e308,
        "tracks": [
          { "name": "Lead", "source": { "kind": "faust", "id": "test_sine" }, "gainDb": 1e308, "pan": 1e308,
            "sends": [ { "bus": "verb", "gainDb": -1e308 } ], "fx": [ { "type": "eq", "params": { "gain": 1e308 } } ],
            "notes": )" + notes + R"( },
          { "name": "Kick", "gainDb": -1e308, "pan": -1e308, "notes": )" + notes + R"( },
          { "name": "Pad", "source": { "kind": "faust", "id": "test_sine" },
            "automation": [ { "target": "volume", "points": [ [0, 1e308], [1e5, -1e308] ] } ], "notes": )" + notes + R"( } ],
        "buses": [ { "id": "verb", "gainDb": 1e308 } ] })";
}

// What only the song in memory can hold (a paste, an edit of the tree): no
// reader or writer lets these through.
void addValuesPastTheReader (Song& s)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (auto& t : s.tracks)
    {
        t.notes.push_back ({ 6.0, 1.0e308, 62, 0.8, 1.0, {} });
        t.notes.push_back ({ -1.0e308, 1.0e308, 63, 0.8, 1.0, {} });
        t.notes.push_back ({ 7.0, inf, 65, nan, nan, {} });
        t.notes.push_back ({ nan, 1.0, 67, 0.8, 1.0, {} });
        t.notes.push_back ({ 8.0, nan, 69, inf, 1.0, {} });
        t.notes.push_back ({ 9.0, -1.0e308, std::numeric_limits<int>::min(), 0.8, 1.0, {} });
    }
}

struct PaintReach : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    void openFarSong()
    {
        w = openWindow();
        w->setSize (1600, 900);
        const auto far = root.getChildFile ("songs/far_values.json");
        ASSERT_TRUE (far.replaceWithText (farSongText()));
        ASSERT_TRUE (w->session.loadSong (far));
        ASSERT_TRUE (pumpUntil ([&] { return ! w->session.songOpenPhasePending; }, 60000));
        ASSERT_EQ (w->session.song.tracks.size(), 3u);
        ASSERT_EQ (w->session.song.tracks[0].notes[0].pitch, std::numeric_limits<int>::max());
    }

    // Each view shown and painted once; the drawing calls of each.
    void paintEveryView (const juce::String& what)
    {
        w->laneStack.rebuild();
        ASSERT_FALSE (w->lanes.isEmpty());
        for (auto* lane : w->lanes)
        {
            // Playing, with the playhead past the first notes: the echo behind it is drawn too.
            lane->playheadBeat = 2.5;
            lane->repaint();
            paintView (*lane, what + ": lane " + lane->getName());
        }

        w->showScore (true);
        auto& page = w->views.scorePage;
        page.layoutDirty = true;
        paintView (page, what + ": score");
        page.printing = true;
        page.layoutDirty = true;
        paintView (page, what + ": score in print");
        page.printing = false;
        w->showScore (false);

        for (int t = 0; t < (int) w->session.song.tracks.size(); ++t)
        {
            w->pianoRoll.bindTrack (&w->session.song, t, false);
            w->showPianoRoll (true);
            paintView (w->pianoRoll, what + ": roll of track " + juce::String (t));
        }
        w->showPianoRoll (false);

        w->headerBar.viewSwitch.onPick (3);
        paintView (w->views.mixerPanel, what + ": mixer");
        w->headerBar.viewSwitch.onPick (1);

        w->showFactory (true);
        paintView (w->factoryPanel, what + ": factory");
        w->showFactory (false);

        // A take's MIDI card over the same track: the take adds and removes the same notes.
        MidiCard card;
        TrackChanges changes;
        changes.added = w->session.song.tracks[0].notes;
        changes.removed = w->session.song.tracks[0].notes;
        auto& s = card.state;
        s.trackName = "Lead";
        s.colour = theme::accent;
        s.addedCount = (int) changes.added.size();
        s.removedCount = (int) changes.removed.size();
        s.roll.song = &w->session.song;
        s.roll.track = 0;
        s.roll.changes = &changes;
        s.roll.colour = juce::Colour (0xff81c995);
        card.setSize (420, 160);
        card.stateChanged();
        paintView (card, what + ": MIDI card");

        // The rail's sound card of the same track, its notes drawn as points under bar lines.
        auto* sound = w->actionRail.addCard (rails::sound, "set_source", "Lead", "", w->session.song);
        sound->setSize (260, 120);
        ASSERT_FALSE (sound->notePoints.empty());
        paintView (*sound, what + ": sound card");
    }

    void paintView (juce::Component& view, const juce::String& what)
    {
        try
        {
            const long calls = test::paintWithinBudget (view, drawingBudget);
            EXPECT_GT (calls, 0) << what;
        }
        catch (const test::PaintBudgetSpent&)
        {
            ADD_FAILURE() << what << " drew more than " << drawingBudget << " times";
        }
    }
};
} // namespace

TEST_F (PaintReach, EveryViewPaintsASongOfFarValuesTheReaderTakes)
{
    openFarSong();
    paintEveryView ("far values");
    // Off-range pitches sit at the edge of MIDI's range on the score, as the lanes draw them.
    w->showScore (true);
    auto& page = w->views.scorePage;
    page.layoutDirty = true;
    test::paintWithinBudget (page, drawingBudget);
    for (const auto& staff : page.staves)
        for (const auto& bar : staff.bars)
            for (const auto& voice : bar.voices)
                for (const auto& e : voice)
                    for (const auto& h : e.heads)
                        EXPECT_LE (std::abs (h.position), 60) << staff.name;
}

TEST_F (PaintReach, EveryViewPaintsValuesOnlyTheSongInMemoryCanHold)
{
    openFarSong();
    addValuesPastTheReader (w->session.song);
    paintEveryView ("values past the reader");
}
