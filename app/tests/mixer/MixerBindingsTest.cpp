// The mixer page and the dock bound over the services alone (no window): a
// strip on a lane row sets its track's level, pan, mute and solo in the song
// through the operations, which the session's listeners hear; the take guard
// refuses the level with its own words; a row that names neither a track
// nor a bus (a take layer, a row past the lanes) changes nothing; a send
// level drafted while a cell is dragged reaches the song through the editing
// side's operation and the gesture is undone in one step.
#include "editing/EditDesk.h"
#include "mixer/MixerBindings.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct MixerBindingsFixture : BareStudioFixture
{
    MixerPanel page { studio, false }, dock { studio, true };
    int laneRows = 0; // the window's lanes: tracks, take layers, buses
    juce::StringArray heard; // the edits' labels and the mute-and-solo notices
    studio::Connection listening = studio.songSession.listen ([this] (const studio::SongChange& c)
    {
        if (c.kind == studio::SongChange::Kind::muteSolo)
            heard.add ("mute/solo");
        else if (c.kind == studio::SongChange::Kind::edited)
            heard.add (c.label);
    });

    MixerBindingsFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        // The lane rows, as the lane stack gives them to the studio's readers.
        studio.meterReaders.laneRowCount = [this] { return laneRows; };
        mixer::bindMixer (page, dock, studio, actions, studio.hookRegistry, {});
    }
    ~MixerBindingsFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    Song& song() { return studio.songSession.song; }
    void open()
    {
        auto s = smallSong (2);
        SongBus verb;
        verb.id = "verb";
        s.buses.push_back (verb);
        const auto file = root.getChildFile ("songs/demo.json");
        saveSong (s, file);
        ASSERT_TRUE (studio.songSession.loadSong (file));
        studio.songSession.afterSongOpened();
        laneRows = 3;
    }
};
} // namespace

TEST_F (MixerBindingsFixture, AStripSetsItsTracksValuesInTheSongAndTheListenersHearIt)
{
    open();
    ASSERT_EQ (page.laneCount(), 3);
    EXPECT_EQ (dock.laneCount(), 3);

    // Level and pan from the page and from the dock: the song, the live fader.
    page.onLaneGain (0, -6.0);
    EXPECT_DOUBLE_EQ (song().tracks[0].gainDb, -6.0);
    dock.onLanePan (1, -0.4);
    EXPECT_DOUBLE_EQ (song().tracks[1].pan, -0.4);
    auto* fader = studio.engine.trackVolumeAt (1);
    ASSERT_NE (fader, nullptr);
    EXPECT_NEAR (fader->getPan(), -0.4f, 1e-5);
    EXPECT_EQ (heard, (juce::StringArray { "gain", "pan" }));
    EXPECT_EQ (studio.songSession.saveCountdown, 30);

    // Mute: one undo step and the track's flag; the bus row (the last row)
    // mutes the bus's place after the tracks; solo the set alone.
    const auto steps = studio.songSession.history.undoTexts.size();
    page.onLaneMute (1, true);
    EXPECT_TRUE (song().tracks[1].muted);
    page.onLaneMute (2, true);
    EXPECT_EQ (studio.engine.mutedTracks, (std::set<int> { 1, 2 }));
    dock.onLaneSolo (0, true);
    EXPECT_EQ (studio.engine.soloedTracks, std::set<int> { 0 });
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), steps + 2);
    EXPECT_EQ (page.stripFlags (0), 2);
    EXPECT_EQ (dock.stripFlags (1), 1);
    EXPECT_EQ (heard.size(), 5);
    EXPECT_EQ (heard[4], "mute/solo");

    // The take heard, then waiting: the level and pan refused with the guard's words.
    const auto before = songToText (song());
    studio.takes.takeSong = song();
    studio.takes.hasPendingTake = studio.takes.auditioningTake = true;
    page.onLaneGain (0, 2.0);
    EXPECT_EQ (lastStatus(), studio::SongSession::standGuardText);
    studio.takes.auditioningTake = false;
    dock.onLanePan (0, 0.9);
    EXPECT_EQ (lastStatus(), "resolve the pending take first (KEEP/PASS)");
    EXPECT_EQ (songToText (song()), before);
    studio.takes.hasPendingTake = false;

    // A take layer's row (between the tracks and the bus) and rows outside: nothing.
    laneRows = 4;
    const auto sets = studio.engine.mutedTracks;
    for (const int row : { -1, 2, 4, 99 })
    {
        page.onLaneGain (row, 3.0);
        page.onLanePan (row, 1.0);
        page.onLaneMute (row, false);
        page.onLaneSolo (row, false);
    }
    EXPECT_EQ (songToText (song()), before);
    EXPECT_EQ (studio.engine.mutedTracks, sets);
}

TEST_F (MixerBindingsFixture, ADraftedSendLevelReachesTheSongAndTheGestureIsUndoneInOneStep)
{
    editing::EditDesk edits { studio, actions };
    edits.bind();
    open();
    const auto before = song().tracks[0].sends;
    const auto steps = studio.songSession.history.undoTexts.size();
    const auto sendTo = [this] (const juce::String& bus) -> const SongSend*
    {
        for (const auto& send : song().tracks[0].sends)
            if (send.bus == bus)
                return &send;
        return nullptr;
    };

    // One drag: its start takes the undo step, each step drafts the level.
    page.onSendGestureStart();
    for (const double dB : { -12.0, -9.0, -6.5 })
        page.onSendLevel (0, "verb", dB);
    const auto* drafted = sendTo ("verb");
    ASSERT_NE (drafted, nullptr);
    EXPECT_DOUBLE_EQ (drafted->gainDb, -6.5);
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), steps + 1);

    // A bus the song lacks and a track past the song: nothing drafted.
    page.onSendLevel (0, "nowhere", -3.0);
    page.onSendLevel (7, "verb", -3.0);
    EXPECT_EQ (sendTo ("nowhere"), nullptr);
    EXPECT_EQ (song().tracks.size(), 2u);

    ASSERT_TRUE (studio.commandTable.run ("edit.undo"));
    EXPECT_EQ (song().tracks[0].sends, before);
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), steps);
}

TEST_F (MixerBindingsFixture, DeskRowsAreTracksThenTheLastRowsBuses)
{
    auto s = smallSong (2);
    s.buses.resize (2);
    using K = mixer::DeskRow::Kind;
    const auto kindAt = [&] (int row, int lanes) { return mixer::deskRowOf (row, lanes, s); };
    EXPECT_EQ (kindAt (0, 4).kind, K::track);
    EXPECT_EQ (kindAt (1, 4).index, 1);
    EXPECT_EQ (kindAt (2, 4).kind, K::bus);
    EXPECT_EQ (kindAt (3, 4).index, 1);
    EXPECT_EQ (kindAt (2, 5).kind, K::none) << "a take layer";
    EXPECT_EQ (kindAt (4, 5).index, 1);
    EXPECT_EQ (kindAt (4, 4).kind, K::none);
    EXPECT_EQ (kindAt (-1, 4).kind, K::none);
    EXPECT_EQ (kindAt (1, 1).kind, K::none) << "a track without its lane";
}
} // namespace mivodaw::test
