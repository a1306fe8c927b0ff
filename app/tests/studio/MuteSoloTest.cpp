// Mute and solo from the port strip, the score page and a lane row's M and
// S; every change is told to the session's listeners, which the buttons of
// every surface follow.
#include "StudioTestSupport.h"
#include "song/SongFile.h"
#include "studio/MuteSolo.h"
#include "studio/Selection.h"

using namespace mivodaw;
using namespace mivodaw::studio;
using test::ScopedEnv;

namespace
{
struct MuteSoloFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };
    MuteSolo ms { studio.songSession, studio.engine };
    juce::String status;
    int notices = 0; // the session's mute-and-solo notices
    studio::Connection listening = studio.songSession.listen ([this] (const SongChange& c)
    {
        if (c.kind == SongChange::Kind::muteSolo)
            ++notices;
    });
    int portRedraws = 0;

    MuteSoloFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        ms.setStatus = [this] (const juce::String& s) { status = s; };
        ms.markPortStrip = [this] { ++portRedraws; };
    }

    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        ASSERT_NE (studio.engine.getEdit(), nullptr);
    }

    std::vector<std::pair<bool, bool>> engineFlags()
    {
        std::vector<std::pair<bool, bool>> flags;
        for (auto* t : audio::getAudioTracks (*studio.engine.getEdit()))
            flags.emplace_back (t->isMuted(), t->isSolo());
        return flags;
    }
};
} // namespace

TEST_F (MuteSoloFixture, PortMuteSetsTheFlagShowsAndSavesLater)
{
    openSong (test::smallSong (4));
    ms.toggleMuteAction (2);
    EXPECT_TRUE (studio.song().tracks[2].muted);
    EXPECT_EQ (status, "T2 muted");
    EXPECT_EQ (studio.engine.mutedTracks, std::set<int> { 2 });
    EXPECT_TRUE (engineFlags()[2].first);
    EXPECT_EQ (notices, 1);
    EXPECT_EQ (portRedraws, 1);

    // Saved about a second later by the countdown.
    int ticks = 0;
    while (! studio.songSession.tickSaveCountdown() && ticks < 100)
        ++ticks;
    EXPECT_EQ (ticks, 29);
    Song saved;
    ASSERT_TRUE (loadSong (root.getChildFile ("songs/demo.json"), saved));
    EXPECT_TRUE (saved.tracks[2].muted);

    ms.toggleMuteAction (2);
    EXPECT_EQ (status, "T2 unmuted");
    EXPECT_TRUE (studio.engine.mutedTracks.empty());
}

TEST_F (MuteSoloFixture, SolosAddUpAndLiveOnlyInTheWindow)
{
    openSong (test::smallSong (4));
    ms.toggleSoloAction (2);
    ms.toggleSoloAction (3);
    EXPECT_EQ (studio.engine.soloedTracks, (std::set<int> { 2, 3 }));
    EXPECT_EQ (status, "T3 solo");
    const auto flags = engineFlags();
    EXPECT_EQ (flags[0].second, false);
    EXPECT_EQ (flags[2].second, true);
    EXPECT_EQ (flags[3].second, true);
    ms.toggleSoloAction (3);
    EXPECT_EQ (status, "T3 solo off");

    // The score page: one call per staff track, no status line.
    status.clear();
    for (int t : { 0, 1, 2 })
        ms.setStripSoloAction (t, true);
    EXPECT_EQ (studio.engine.soloedTracks, (std::set<int> { 0, 1, 2 }));
    EXPECT_TRUE (status.isEmpty());
    ms.setStripMuteAction (1, true);
    EXPECT_TRUE (studio.song().tracks[1].muted);
    EXPECT_EQ (studio.songSession.saveCountdown, 30);

    // A lane's S button: the set and the engine, status kept.
    ms.laneSoloAction (5, true); // a bus row index
    EXPECT_TRUE (studio.engine.soloedTracks.count (5));
    EXPECT_TRUE (status.isEmpty());

    // Index 99 (and -1): nothing at all.
    const auto before = studio.engine.mutedTracks;
    const auto song = studio.song().tracks.size();
    for (int bad : { 99, -1 })
    {
        ms.toggleMuteAction (bad);
        ms.toggleSoloAction (bad);
        ms.setStripMuteAction (bad, true);
        ms.setStripSoloAction (bad, true);
        ms.laneSoloAction (-1, true);
    }
    EXPECT_EQ (studio.engine.mutedTracks, before);
    EXPECT_EQ (studio.song().tracks.size(), song);
    EXPECT_TRUE (status.isEmpty());

    // A reload refills the mutes from the flags and drops the solos.
    studio.songSession.saveSongAndJournal();
    openSong (studio.song());
    EXPECT_EQ (studio.engine.mutedTracks, std::set<int> { 1 });
    EXPECT_TRUE (studio.engine.soloedTracks.empty());
}

TEST_F (MuteSoloFixture, NoEditStillChangesTheSets)
{
    studio.songSession.song = test::smallSong (2);
    ms.toggleMuteAction (1);
    ms.toggleSoloAction (0);
    EXPECT_EQ (studio.engine.mutedTracks, std::set<int> { 1 });
    EXPECT_EQ (studio.engine.soloedTracks, std::set<int> { 0 });
}

// A lane row's M (the lane header's and its mixer strip's): one undo step,
// the track's flag; a bus row (track count + bus) the set alone. S: the set
// alone, no undo step. Each tells the listeners; a row below 0 does nothing.
TEST_F (MuteSoloFixture, ARowMuteTakesOneUndoStepAndABusRowKeepsNoFlag)
{
    openSong (test::smallSong (2));
    auto& session = studio.songSession;
    const auto steps = session.history.undoTexts.size();
    setRowMute (session, 1, true);
    EXPECT_TRUE (studio.song().tracks[1].muted);
    EXPECT_EQ (studio.engine.mutedTracks, std::set<int> { 1 });
    EXPECT_EQ (session.history.undoTexts.size(), steps + 1);
    EXPECT_EQ (session.saveCountdown, 30);
    EXPECT_TRUE (engineFlags()[1].first);

    setRowMute (session, 2, true); // the first bus row
    EXPECT_EQ (studio.engine.mutedTracks, (std::set<int> { 1, 2 }));
    EXPECT_EQ (studio.song().tracks.size(), 2u);
    setRowSolo (session, 0, true);
    EXPECT_EQ (studio.engine.soloedTracks, std::set<int> { 0 });
    EXPECT_EQ (session.history.undoTexts.size(), steps + 2);
    EXPECT_EQ (notices, 3);

    setRowMute (session, -1, true);
    setRowSolo (session, -1, true);
    EXPECT_EQ (notices, 3);
    EXPECT_EQ (session.history.undoTexts.size(), steps + 2);

    session.undo();
    session.undo();
    EXPECT_FALSE (studio.song().tracks[1].muted);
}
