// The agent link's hooks over the studio: previews and takes on the stand,
// the merge reloading the song, the run's end withdrawing a preview, and the
// studio handing the open song's name to the agent link.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "song/SongChanges.h"
#include "song/SongFile.h"
#include <functional>
#include <unistd.h>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
// Drives the agent hooks of a real Studio and reads the results from the state they share with the
// takes, the song session and the activity sink. A test writes a song file, hands it over as a
// preview or a take, and looks at takeSong: a preview raises takeStreaming, a landed take raises
// hasPendingTake. Large previews are read on a worker, so their results show only after the
// message loop has run. The later tests cover the forwarding seams, the context text built for an
// ask, the merge and the track colours.
struct AgentHooksFixture : ::testing::Test
{
    // Members are built in order, so the variable is set before studio exists and before the
    // constructor body creates the engine.
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };
    int changes = 0;

    AgentHooksFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        studio.agentHooks.onTakeChanged = [this] { ++changes; };
    }

    // The tempo doubles as a marker: tests tell which file reached takeSong by its bpm, such as
    // 131 for a preview and 124 for a take.
    juce::File write (const juce::String& name, double bpm)
    {
        auto s = test::smallSong (2);
        s.bpm = bpm;
        const auto f = root.getChildFile ("songs/" + name + ".json");
        saveSong (s, f);
        return f;
    }
};
} // namespace

TEST_F (AgentHooksFixture, PreviewThenRunEndWithdrawsIt)
{
    // This file is small enough to be read within the call, so the result can be checked at once.
    studio.agentHooks.showTakePreview (write ("_prop_demo.ghost", 131));
    EXPECT_TRUE (studio.takes.takeStreaming);
    EXPECT_EQ (studio.takes.takeSong.bpm, 131);
    studio.agentHooks.showTakePreview (root.getChildFile ("songs/missing.json")); // skipped quietly
    EXPECT_EQ (studio.takes.takeSong.bpm, 131);
    studio.agentHooks.runEnded();
    EXPECT_FALSE (studio.takes.takeStreaming);
    // One change for the preview shown and one for its withdrawal; the missing file adds none.
    EXPECT_EQ (changes, 2);
}

TEST_F (AgentHooksFixture, ALargePreviewIsReadOffTheMessageThreadAndGoesStaleOnceTheTakeLands)
{
    // Runs the message loop in steps of 10 ms, at most 500 times or about 5 seconds, and returns
    // early once done() holds. It gives up without a word, so the same condition is checked again
    // after the call.
    const auto pump = [] (const std::function<bool()>& done) {
        for (int i = 0; i < 500 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };
    auto big = test::smallSong (2);
    big.bpm = 133;
    for (int i = 0; i < 20000; ++i)
    {
        SongNote n;
        n.start = i * 0.25;
        n.len = 0.25;
        big.tracks[0].notes.push_back (n);
    }
    const auto ghost = root.getChildFile ("songs/_prop_demo.ghost.json");
    saveSong (big, ghost);
    // Guards the premise: at or below this size the test would no longer be sure to take the
    // worker's path.
    ASSERT_GT (ghost.getSize(), inlineParseBytes);

    studio.agentHooks.showTakePreview (ghost);
    EXPECT_FALSE (studio.takes.takeStreaming); // not yet: it is being read
    pump ([&] { return studio.takes.takeStreaming; });
    EXPECT_TRUE (studio.takes.takeStreaming);
    EXPECT_EQ (studio.takes.takeSong.bpm, 133);

    // A preview still on the worker when the take lands is dropped.
    big.bpm = 77;
    // The new tempo tells the outcomes apart: 77 would mean the late preview had overwritten the
    // take, 124 that the take stood.
    saveSong (big, ghost);
    studio.agentHooks.showTakePreview (ghost);
    studio.agentHooks.loadTake (write ("_prop_demo", 124), {});
    EXPECT_TRUE (studio.takes.hasPendingTake);
    // Counted after the take has landed, so that a further change could only come from the dropped
    // preview.
    const auto changesNow = changes;
    // Waits for the read to finish; checking sooner would pass merely because the worker had not
    // answered yet.
    pump ([&] { return ! studio.agentHooks.readingPreview(); });
    EXPECT_FALSE (studio.agentHooks.readingPreview());
    EXPECT_EQ (studio.takes.takeSong.bpm, 124);
    EXPECT_EQ (changes, changesNow);

    // Over the preview's limit: refused, said once however often it comes.
    activitySink().clearRecorded();
    // Here truncate lengthens the file to one byte over the limit, which spares building and
    // saving a song that large.
    ASSERT_EQ (::truncate (ghost.getFullPathName().toRawUTF8(), (off_t) maxPreviewBytes + 1), 0);
    studio.agentHooks.showTakePreview (ghost);
    studio.agentHooks.showTakePreview (ghost);
    int refused = 0;
    for (const auto& line : activitySink().recordedTexts())
        refused += line.startsWith ("[ui] refused a take preview: songs/_prop_demo.ghost.json is ") ? 1 : 0;
    EXPECT_EQ (refused, 1) << activitySink().recordedTexts().joinIntoString ("\n");
}

TEST_F (AgentHooksFixture, TakeLandsOrIsReportedBad)
{
    activitySink().clearRecorded();
    // Nothing has been written under this name yet, so the load fails: it is reported and no take
    // becomes pending.
    studio.agentHooks.loadTake (root.getChildFile ("songs/_prop_demo.json"), {});
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] bad take file"));
    EXPECT_FALSE (studio.takes.hasPendingTake);

    studio.agentHooks.loadTake (write ("_prop_demo", 124), {});
    EXPECT_TRUE (studio.takes.hasPendingTake);
    EXPECT_EQ (studio.takes.takeSong.bpm, 124);
    studio.agentHooks.runEnded(); // a landed take stays
    EXPECT_TRUE (studio.takes.hasPendingTake);

    juce::String handedOver;
    // Once this hook is filled, loadTake passes on the bare name, without folder or extension:
    // songs/_prop_demo.json becomes "_prop_demo".
    studio.songSession.hooks.loadTake = [&] (const juce::String& name) { handedOver = name; };
    studio.agentHooks.loadTake (root.getChildFile ("songs/_prop_demo.json"), {});
    EXPECT_EQ (handedOver, "_prop_demo");
}

TEST_F (AgentHooksFixture, TheAgentLinkAsksTheSessionForTheSongName)
{
    // Set after the Studio was built, so the agent's hook has to read the name when called rather
    // than keep an earlier one.
    studio.songSession.songName = "demo";
    ASSERT_TRUE (studio.agent.currentSong);
    EXPECT_EQ (studio.agent.currentSong(), "demo");
    studio.agent.pollAgentEvents(); // not started: nothing to read
}

TEST_F (AgentHooksFixture, HooksWhosePanelsComeLaterReachTheirSeams)
{
    juce::StringArray heard;
    studio.agentHooks.onAgentWorking = [&] { heard.add ("working"); };
    studio.agentHooks.onVariantPicked = [&] (const juce::String& l) { heard.add ("picked " + l); };
    studio.agentHooks.onKeptJamCleared = [&] { heard.add ("jam"); };
    studio.agentHooks.onStemsImport = [&] { heard.add ("stems"); };
    studio.agentHooks.onReceipt = [&] (const juce::var& r) { heard.add ("receipt " + r["tool"].toString()); };

    AgentHooks& hooks = studio.agentHooks;
    hooks.setAgentWorking();
    hooks.markVariantPicked ("B");
    hooks.keptJamCleared();
    hooks.openStemsImport();
    // The receipt arrives as a parsed value, and the seam picks the tool's name out of it.
    hooks.cardsFromReceipt (juce::JSON::parse ("{\"tool\": \"add_notes\"}"));
    EXPECT_EQ (heard, (juce::StringArray { "working", "picked B", "jam", "stems", "receipt add_notes" }));

    // The check is that these calls return: an unguarded call of an empty std::function would
    // throw.
    Studio bare { base::ProjectPaths { root } }; // no seams filled: nothing happens
    AgentHooks& quiet = bare.agentHooks;
    quiet.setAgentWorking();
    quiet.markVariantPicked ("B");
    quiet.keptJamCleared();
    quiet.openStemsImport();
    quiet.cardsFromReceipt ({});
}

TEST_F (AgentHooksFixture, AskContextWithoutAnEditOrSelection)
{
    studio.songSession.song = test::smallSong (2); // 4 bars: 16 beats
    // With zero pixels per beat the view falls back to the whole song: 16 beats from beat 2 end at
    // 18.00.
    studio.askContext.laneView = [] { return AskContextSource::LaneView { 1000, false, false, 2.0, 0.0 }; };
    EXPECT_EQ (studio.askContext.build(),
               "\"context\": {\"transport\": {\"playheadBeats\": 0.000, \"isPlaying\": false, \"viewStartBeat\": 2.00, "
               "\"viewEndBeat\": 18.00}, \"selections\": []}, ");

    // Zoomed in past the fit: the canvas (1000 - 238 px) over 100 px per beat.
    studio.askContext.laneView = [] { return AskContextSource::LaneView { 1000, false, false, 0.0, 100.0 }; };
    // Contributors are called while the context is built and may add to the selection; this one
    // yields the "master" entry.
    studio.askContext.contributors.push_back ([] (UiSelection& ui) { ui.masterPinned = true; });
    EXPECT_EQ (studio.askContext.build(),
               "\"context\": {\"transport\": {\"playheadBeats\": 0.000, \"isPlaying\": false, \"viewStartBeat\": 0.00, "
               "\"viewEndBeat\": 7.62}, \"selections\": [{\"type\": \"master\"}]}, ");
    ASSERT_TRUE (studio.agent.askContext);
    EXPECT_EQ (studio.agent.askContext(), studio.askContext.build());

    // Without the contributor, the master entry can come only from the agent's own pin.
    studio.askContext.contributors.clear();
    studio.agent.masterPinned = true; // an ask about the master pinned it
    EXPECT_TRUE (studio.askContext.build().endsWith ("\"selections\": [{\"type\": \"master\"}]}, "));
}

TEST_F (AgentHooksFixture, AskContextReadsThePlayheadAndTheLoopFromTheEngine)
{
    const auto f = root.getChildFile ("songs/demo.json");
    saveSong (test::smallSong (2, 120.0), f);
    ASSERT_TRUE (studio.songSession.loadSong (f));
    studio.songSession.afterSongOpened();
    ASSERT_NE (studio.engine.getEdit(), nullptr);

    // 2 s at a constant 120 BPM are 4 song beats, and back.
    EXPECT_NEAR (studio.engine.secondsToBeats (2.0), 4.0, 1e-9);
    EXPECT_NEAR (studio.engine.beatsToSeconds (4.0), 2.0, 1e-9);
    // Beats before the start are treated as beat 0.
    EXPECT_DOUBLE_EQ (studio.engine.beatsToSeconds (-3.0), studio.engine.beatsToSeconds (0.0));

    // In seconds, while the loop bounds below are in beats: 1.25 s at 120 BPM is the 2.5 beats
    // expected further down.
    studio.engine.getEdit()->getTransport().setPosition (1.25);
    studio.engine.loopOn = true;
    studio.engine.loopStart = 4.0;
    studio.engine.loopEnd = 8.0;
    const auto ui = studio.askContext.snapshot();
    EXPECT_TRUE (ui.hasEdit);
    EXPECT_NEAR (ui.playheadBeats, 2.5, 1e-9);
    // Only the beginning is compared, as the view's fields follow the loop's.
    EXPECT_TRUE (askTransportObject (ui).startsWith ("{\"playheadBeats\": 2.500, \"isPlaying\": false, \"loopStartBeat\": 4.00, \"loopEndBeat\": 8.00"));
    // The loop shows up twice, in the transport object and as a selected time range.
    EXPECT_TRUE (askSelectionEntries (studio.song(), ui).contains ("{\"type\": \"timeRange\", \"startBeat\": 4.00, \"endBeat\": 8.00}"));
}

TEST_F (AgentHooksFixture, TheMergeIsSummarisedFromTheTakeBeforeTheReload)
{
    // Song and take start out identical, so the note added below is the only difference the merge
    // can report.
    const auto songFile = write ("demo", 120);
    ASSERT_TRUE (studio.songSession.loadSong (songFile));
    studio.agentHooks.loadTake (write ("_prop_demo", 120), {});
    auto& take = studio.takes.takeSong;
    SongNote extra;
    extra.start = 3.0;
    extra.pitch = 67;
    extra.len = 0.5;
    take.tracks[1].notes.push_back (extra);
    // takeMerged reads the merged song from disk, so the file must hold the extra note before the
    // call.
    saveSong (take, songFile); // the producer merged it

    int merged = 0;
    studio.agentHooks.onMerged = [&] { ++merged; };
    activitySink().clearRecorded();
    studio.agentHooks.takeMerged();
    EXPECT_EQ (merged, 1);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] MERGED: +1 notes"))
        << activitySink().recordedTexts().joinIntoString ("|");
    EXPECT_EQ (studio.takes.mergedNotes.at ("T1"), std::set<juce::String> { noteKey (extra) });
    // Exact equality works because the time comes from the fake clock, which stands still between
    // the two readings.
    EXPECT_EQ (studio.takes.mergedAtMs, clock.now);
    EXPECT_FALSE (studio.takes.hasPendingTake);
    // The second note proves the reload: it was added to the take and the file, never to the open
    // song directly.
    EXPECT_EQ (studio.song().tracks[1].notes.size(), 2u);
}

TEST_F (AgentHooksFixture, ActionColoursComeFromTheSongOnShow)
{
    auto song = test::smallSong (2);
    song.tracks[1].color = "#102030";
    studio.songSession.song = song;
    // "#102030" comes back as eight digits with full opacity in front: "ff102030".
    EXPECT_EQ (studio.agentHooks.trackColourText ("T1"), "ff102030");
    EXPECT_EQ (studio.agentHooks.trackColourText ("Nobody"), "");

    studio.takes.takeSong = song;
    studio.takes.takeSong.tracks[1].color = "#405060";
    // This flag makes the take the song on show, so its colour wins although the open song still
    // has "#102030".
    studio.takes.hasPendingTake = true;
    EXPECT_EQ (studio.agentHooks.trackColourText ("T1"), "ff405060");
}
