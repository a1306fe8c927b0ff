// The loop lab's cards in the window: the row the agent's names make, the
// hints of "-> Song" and "Keep" before any audition, the audition of one
// variation in place of the song, and "X" putting the edited song back.
#include "MainWindowTestSupport.h"
#include "base/ActivitySink.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
juce::StringArray captions (const MainComponent& w)
{
    juce::StringArray out;
    for (auto* card : w.browserDesk.loopCards)
        out.add (card->getButtonText());
    return out;
}

struct RebuildCounter : studio::EngineLink::Listener
{
    int rebuilt = 0;
    void editRebuilt() override { ++rebuilt; }
};

Song loopSong (const juce::String& trackName)
{
    Song s;
    s.lengthBars = 2;
    SongTrack t;
    t.id = t.name = trackName;
    t.sourceRef = "test_sine";
    SongNote n;
    n.len = 1.0;
    n.pitch = 48;
    t.notes.push_back (n);
    s.tracks.push_back (t);
    return s;
}
} // namespace

TEST_F (WindowFixture, LoopCardsFollowTheNamesAndHintBeforeAnAudition)
{
    auto w = openWindow();
    w->setSize (1600, 1000);
    w->studio.agentHooks.showLoopItems ({ "lab_a", "lab_b", "lab_c", "lab_d" });
    EXPECT_EQ (captions (*w), juce::StringArray ({ "Loop 1  >", "Loop 2  >", "Loop 3  >", "Loop 4  >", "-> Song", "Keep", "X" }));
    EXPECT_EQ (w->browserDesk.loopCards[5]->getTooltip(), "save the auditioned loop to the crate (with its prompt provenance)");
    for (auto* card : w->browserDesk.loopCards)
        EXPECT_TRUE (card->getParentComponent() == w.get());

    activitySink().clearRecorded();
    w->browserDesk.placeAuditionedLoop();
    w->browserDesk.keepAuditionedLoop();
    const auto said = activitySink().recordedTexts();
    EXPECT_TRUE (said.contains ("[ui] audition a loop first, then place it")) << said.joinIntoString ("\n");
    EXPECT_TRUE (said.contains ("[ui] audition a loop first, then Keep it"));
    EXPECT_EQ (w->browserDesk.loopCards.size(), 7) << "the hints leave the cards";

    // A new event rebuilds the row and forgets the audition; none removes every card.
    w->browserDesk.auditionedLoop = 2;
    w->studio.agentHooks.showLoopItems ({ "lab_a", "lab_b" });
    EXPECT_EQ (w->browserDesk.loopCards.size(), 5);
    EXPECT_EQ (w->browserDesk.auditionedLoop, -1);
    w->studio.agentHooks.showLoopItems ({});
    EXPECT_EQ (w->browserDesk.loopCards.size(), 0);
}

TEST_F (WindowFixture, AnAuditionedLoopPlaysInPlaceOfTheSongUntilTheCardsClose)
{
    saveSong (loopSong ("Lab Bass"), root.getChildFile ("songs/lab_a.json"));
    root.getChildFile ("songs/lab_b.json").replaceWithText ("[1, 2"); // broken
    auto w = openWindow();
    w->setSize (1600, 1000);
    ASSERT_NE (w->engineLink.getEdit(), nullptr);
    RebuildCounter counter;
    w->engineLink.addListener (&counter);
    w->studio.agentHooks.showLoopItems ({ "lab_a", "lab_b" });
    // The user's own loop: bars 2..3 of the song.
    w->engineLink.loopOn = true;
    w->engineLink.loopStart = 4.0;
    w->engineLink.loopEnd = 12.0;
    w->engineLink.applyLoopRange();

    activitySink().clearRecorded();
    w->browserDesk.auditionLoop (1);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] bad loop file"));
    EXPECT_EQ (w->browserDesk.auditionedLoop, -1);
    EXPECT_EQ (counter.rebuilt, 0);

    w->browserDesk.auditionLoop (0);
    EXPECT_EQ (w->browserDesk.auditionedLoop, 0);
    EXPECT_TRUE (w->browserDesk.loopCards[0]->getToggleState());
    EXPECT_FALSE (w->browserDesk.loopCards[1]->getToggleState());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "auditioning loop 1 (looping)");
    EXPECT_EQ (w->headerBar.playButton.getButtonText(), "Stop");
    ASSERT_EQ (w->engineLink.getEngineSong().tracks.size(), 1u);
    EXPECT_EQ (w->engineLink.getEngineSong().tracks[0].name, "Lab Bass");
    EXPECT_EQ (counter.rebuilt, 1);
    // It loops over the whole variation (two bars at 120), from its start, not over the user's loop.
    {
        const auto& transport = w->engineLink.getEdit()->getTransport();
        EXPECT_TRUE (transport.isLooping());
        EXPECT_DOUBLE_EQ (transport.getLoopRange().start, 0.0);
        EXPECT_NEAR (transport.getLoopRange().end, 4.0, 1e-9);
        EXPECT_LT (transport.getPosition(), 0.5);
        EXPECT_TRUE (w->engineLink.isPlaying());
    }

    // "X": cards gone, stopped, the edited song in the engine, no way-back message.
    const auto before = w->headerBar.statusLabel.getText();
    w->browserDesk.dismissLoopCards();
    EXPECT_EQ (w->browserDesk.loopCards.size(), 0);
    EXPECT_TRUE (w->browserDesk.loopNames.isEmpty());
    EXPECT_EQ (w->browserDesk.auditionedLoop, -1);
    EXPECT_FALSE (w->browserDesk.loopAuditionActive);
    EXPECT_FALSE (w->engineLink.isPlaying());
    EXPECT_EQ (w->headerBar.playButton.getButtonText(), "Play");
    EXPECT_EQ (counter.rebuilt, 2);
    EXPECT_EQ (w->engineLink.getEngineSong().tracks.size(), w->session.song.tracks.size());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), before);
    {
        // The user's loop is the transport's again.
        const auto& transport = w->engineLink.getEdit()->getTransport();
        EXPECT_TRUE (transport.isLooping());
        EXPECT_NEAR (transport.getLoopRange().start, w->engineLink.beatsToSeconds (4.0), 1e-9);
        EXPECT_NEAR (transport.getLoopRange().end, w->engineLink.beatsToSeconds (12.0), 1e-9);
        EXPECT_EQ (w->engineLink.loopStart, 4.0);
        EXPECT_EQ (w->engineLink.loopEnd, 12.0);
    }

    // Closing while nothing plays still puts the song back.
    w->studio.agentHooks.showLoopItems ({ "lab_a" });
    w->browserDesk.dismissLoopCards();
    EXPECT_EQ (counter.rebuilt, 3);
    EXPECT_EQ (w->headerBar.playButton.getButtonText(), "Play");
    w->engineLink.removeListener (&counter);
}

// "-> Song" after an audition: the variation's track follows the song's,
// tiled across it, as one undo step; the cards go and the song is back.
TEST_F (WindowFixture, PlacingAnAuditionedLoopTilesItsTracksIntoTheSong)
{
    saveSong (loopSong ("Lab Bass"), root.getChildFile ("songs/lab_a.json"));
    auto w = openWindow();
    w->setSize (1600, 1000);
    const auto tracksBefore = w->session.song.tracks.size();
    const auto songBeats = songLengthInBeats (w->session.song);
    const auto steps = w->session.history.undoTexts.size();
    // The demo's bus row "space", soloed and muted, stays so below the new track.
    ASSERT_EQ (w->session.song.buses.size(), 1u);
    const int busRow = (int) tracksBefore;
    w->engineLink.mutedTracks.insert (busRow);
    w->engineLink.soloedTracks = { 0, busRow };
    w->studio.agentHooks.showLoopItems ({ "lab_a" });
    w->browserDesk.auditionLoop (0);
    activitySink().clearRecorded();
    w->browserDesk.placeAuditionedLoop();
    ASSERT_EQ (w->session.song.tracks.size(), tracksBefore + 1);
    EXPECT_EQ (w->engineLink.soloedTracks, (std::set<int> { 0, busRow + 1 }));
    EXPECT_EQ (w->engineLink.mutedTracks.count (busRow + 1), 1u);
    EXPECT_EQ (w->engineLink.mutedTracks.count (busRow), 0u) << "the new track took the bus row's mute";
    const auto& placed = w->session.song.tracks.back();
    EXPECT_EQ (placed.name, "Lab Bass_loop");
    EXPECT_EQ ((int) placed.notes.size(), (int) std::ceil (songBeats / 8.0 - 0.001)); // one note per two-bar loop
    EXPECT_EQ (w->session.history.undoTexts.size(), steps + 1);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] loop placed as new tracks, tiled across the song - edit like anything else"));
    EXPECT_EQ (w->browserDesk.loopCards.size(), 0);
    EXPECT_EQ (w->browserDesk.auditionedLoop, -1);
    EXPECT_FALSE (w->engineLink.isPlaying());
    EXPECT_EQ (w->headerBar.playButton.getButtonText(), "Play");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "back to " + w->session.songName);
    EXPECT_EQ (w->engineLink.getEngineSong().tracks.size(), w->session.song.tracks.size());
}
