// The song's reach in the window: a pasted text a trillion beats out is
// refused on the status line with the song as it was and nothing written; a
// song file a billion bars long is refused with one error card and the open
// song stays; a song at the limit opens, and the window draws it.
#include "MainWindowTestSupport.h"
#include "studio/Clipboard.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
struct ReachWindow : WindowFixture
{
    ReachWindow() { studio::clipboard().useStringForTesting(); }
    ~ReachWindow() override { studio::clipboard().restoreSystem(); }
};

const juce::KeyPress ctrlV ('V', juce::ModifierKeys::ctrlModifier, 0);
} // namespace

TEST_F (ReachWindow, APasteATrillionBeatsOutIsRefusedAndTheSongStays)
{
    auto w = openWindow();
    w->setSize (1400, 900);
    const auto before = songToText (w->session.song);
    const auto file = w->session.songFile.loadFileAsString();
    const auto steps = w->session.history.undoTexts.size();

    studio::clipboard().copy (R"({"mivodaw_notes":[],"mivodaw_clips":[{"file":"songs/media/a.wav","s":1e12,"len":4,"off":0,"g":0,"bpm":0}]})");
    EXPECT_TRUE (w->keyPressed (ctrlV));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "paste refused: a pasted clip start 1e+12 beats is past the limit of 100000 bars");
    EXPECT_EQ (songToText (w->session.song), before);
    EXPECT_EQ (w->session.history.undoTexts.size(), steps);
    EXPECT_EQ (w->session.saveCountdown, -1);
    EXPECT_EQ (w->session.songFile.loadFileAsString(), file);
    // The window goes on: it draws.
    EXPECT_TRUE (test::shoot (*w, "reach_paste_refused.png").isValid());
}

TEST_F (ReachWindow, ASongFileABillionBarsLongIsRefusedAndTheOpenSongStays)
{
    auto w = openWindow();
    const auto name = w->session.songName;
    const auto far = root.getChildFile ("songs/far.json");
    ASSERT_TRUE (far.replaceWithText (R"({ "lengthBars": 1e9, "tracks": [ { "name": "Sine", "notes": [ { "start": 0 } ] } ] })"));
    const auto text = far.loadFileAsString();

    EXPECT_FALSE (w->session.loadSong (far));
    ASSERT_EQ (w->errorStack.items.size(), 1u);
    EXPECT_EQ (w->errorStack.items[0].text, "can't open far.json: lengthBars 1000000000 is past the limit of 100000 bars");
    EXPECT_EQ (w->session.songName, name);
    EXPECT_EQ (far.loadFileAsString(), text);
}

TEST_F (ReachWindow, ASongAtTheLimitOpensAndTheWindowDrawsIt)
{
    Song s;
    s.lengthBars = maxSongBars;
    for (const char* n : { "Kick", "Bass", "Pad", "Lead" })
    {
        SongTrack t;
        t.id = t.name = n;
        t.sourceRef = "test_sine";
        for (double beat = 0; beat < 4.0 * maxSongBars; beat += 64.0)
            t.notes.push_back ({ beat, 1.0, 60, 0.8, 1.0, {} });
        s.tracks.push_back (t);
    }
    ASSERT_TRUE (saveSong (s, root.getChildFile ("songs/longest.json")));

    auto w = openWindow();
    w->setSize (1400, 900);
    ASSERT_TRUE (w->session.loadSong (root.getChildFile ("songs/longest.json")));
    ASSERT_TRUE (pumpUntil ([&] { return ! w->session.songOpenPhasePending; }, 60000));
    EXPECT_EQ (w->session.song.lengthBars, maxSongBars);
    EXPECT_TRUE (w->errorStack.items.empty());
    w->laneStack.refreshNavigator();
    EXPECT_EQ (w->views.navigator.barStarts.size(), (size_t) maxSongBars + 1);
    EXPECT_TRUE (test::shoot (*w, "reach_longest_song.png").isValid());
}
