// The hunk measures in the whole window: a take's hunks reach the deck's
// walker and the ruler's marks, the surgical badge's click asks for the null,
// and the producer's gap and court records land in the deck's checks.
// Pictures go to MIVODAW_SHOT_DIR when it is set.
#include "MainWindowTestSupport.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::WindowFixture;
using test::shoot;

TEST_F (WindowFixture, HunkReadoutsAndReviewRecordsReachTheDeck)
{
    Song song;
    song.bpm = 120;
    song.lengthBars = 8;
    for (const char* name : { "Keys", "Bass" })
    {
        SongTrack t;
        t.id = t.name = name;
        t.sourceRef = "test_sine";
        for (int i = 0; i < 8; ++i)
            t.notes.push_back ({ i * 4.0, 1.0, name[0] == 'K' ? 72 : 40, 0.8, 1.0, {} });
        song.tracks.push_back (t);
    }
    const auto file = root.getChildFile ("songs/hunks.json");
    ASSERT_TRUE (saveSong (song, file));
    auto w = openWindow();
    w->setSize (1600, 900);
    w->session.loadSong (file);
    w->session.afterSongOpened();
    ASSERT_TRUE (pumpUntil ([&] { return ! w->session.songOpenPhasePending && w->lanes.size() >= 2; }, 10000));
    ASSERT_NE (w->takeDesk.hunkMeasures, nullptr);

    // Bars 2 and 6 of the keys and bar 4 of the bass change: three hunks.
    auto take = song;
    take.tracks[0].notes[1].pitch = 74;
    take.tracks[0].notes[5].pitch = 74;
    take.tracks[1].notes[3].pitch = 43;
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_hunks.json")));
    w->takeDesk.ownReview->loadTake ("_prop_hunks");
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_EQ (w->proposalDeck.hunkCount, 3);
    EXPECT_EQ (w->proposalDeck.hunkIndex, 0);
    EXPECT_EQ (w->proposalDeck.loudHunks, -1); // nothing measured: no renders
    ASSERT_EQ (w->views.ruler.hunkSpans.size(), 3u);
    EXPECT_EQ (w->views.ruler.hunkSpans[1].start, 12.0);
    EXPECT_EQ (w->views.ruler.focusedHunk, -1);

    // The walk focuses the first hunk: the deck and the ruler follow.
    EXPECT_TRUE (w->studio.commandTable.run ("walk.next"));
    EXPECT_EQ (w->proposalDeck.hunkIndex, 1);
    EXPECT_EQ (w->views.ruler.focusedHunk, 0);

    // The badge's click: no renders yet.
    w->actions.hearTheNullAction();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "the null needs both renders - the song's last render and the take's EARS render");

    // The producer's records of this take.
    root.getChildFile ("eval").createDirectory();
    root.getChildFile ("eval/frontier_gap.jsonl").replaceWithText (
        "{\"file\": \"songs/_prop_hunks.json\", \"song\": \"hunks\", \"verdict\": {\"in_band\": 5, \"judged\": 7, "
        "\"blockers\": [\"clips\"]}, \"factors\": {\"punch\": {\"v\": 0.5, \"band\": \"lo\", \"st\": \"ok\"}}}\n");
    const int railCards = w->actionRailB.cardCount();
    w->studio.agentHooks.otherEvent ("frontier", juce::JSON::parse ("{\"text\": \"[frontier] 5/7 in band - blockers:  clips, width \"}"));
    EXPECT_EQ (w->takeDesk.recordBandBlockers, "clips, width");
    EXPECT_EQ (w->proposalDeck.bandIn, 5);
    EXPECT_EQ (w->proposalDeck.bandJudged, 7);
    EXPECT_EQ (w->proposalDeck.bandLines, juce::StringArray { "clips" });
    // The rail's RECORD BAND card, with the record's factor lines.
    ASSERT_EQ (w->actionRailB.cardCount(), railCards + 1);
    EXPECT_EQ (w->actionRailB.cards.getLast()->kind, rails::band);
    EXPECT_EQ (w->actionRailB.cards.getLast()->bandFactors, juce::StringArray { "punch|0.50|lo|ok" });

    root.getChildFile ("telemetry").createDirectory();
    root.getChildFile ("telemetry/court_rounds.jsonl").replaceWithText (
        "{\"prop\": \"_prop_hunks\", \"round\": 2, \"before\": 4, \"after\": 1, \"remaining\": [\"flow\"]}\n");
    auto event = juce::JSON::parse ("{\"which\": \"prop\"}");
    w->studio.agentHooks.otherEvent ("analysis", event);
    EXPECT_EQ (w->proposalDeck.roundCount, 2);
    EXPECT_EQ (w->proposalDeck.roundFirst, 4);
    EXPECT_EQ (w->proposalDeck.roundLast, 1);
    EXPECT_EQ (w->proposalDeck.roundLines, juce::StringArray { "flow" });
    pump (20);
    shoot (*w, "hunk_readouts_and_records.png");

    w->takeDesk.ownReview->clearTake();
    EXPECT_EQ (w->views.ruler.hunkSpans.size(), 0u);
}
