// Live play's tasks over the null device: notes into the played-note history
// and the jam's human-notes file, the pads, the controller actions, and MIDI
// learn (arm, complete, drive, forget by place, forget all, undo).
#include "LiveTestSupport.h"
#include "live/ControllerActions.h"
#include "song/SongFile.h"

using namespace mivodaw;
using namespace mivodaw::test;

// Drives recordLiveNote and liveNoteOff directly and reads the ring after each stage: stopped,
// overfilled, then playing. The stopped stage comes first because it expects events that are not
// rolling and sit at beat 0.
TEST_F (LiveFixture, NotesLandInTheHistoryWhichKeepsTheNewest4096)
{
    openSong (bandSong());
    auto& ring = studio.playedRing;
    live.recordLiveNote (60, 0.01f);
    live.liveNoteOff (60);
    ASSERT_EQ (ring.events.size(), 2u);
    EXPECT_TRUE (ring.events[0].isNoteOn);
    EXPECT_FLOAT_EQ (ring.events[0].velocity, 0.05f) << "kept within 0.05..1";
    EXPECT_FALSE (ring.events[0].rolling);
    EXPECT_EQ (ring.events[0].songBeat, 0.0);
    EXPECT_FALSE (ring.events[1].isNoteOn);
    EXPECT_FLOAT_EQ (ring.events[1].velocity, 0.8f);
    // Equal times are allowed, since both calls can fall within the same millisecond.
    EXPECT_GE (ring.events[1].timeMs, ring.events[0].timeMs);

    // Two events are already in the ring, so these pushes make 4099 in all. The two older events
    // and the push for i = 0 fall out, which leaves i = 1 at the front and i = 4096, note 0, at
    // the back.
    for (int i = 0; i < 4097; ++i)
        live.recordLiveNote (i % 128, 0.5f);
    EXPECT_EQ (ring.events.size(), 4096u);
    EXPECT_EQ (ring.events.front().note, 1 % 128) << "the 4097th push dropped the oldest";
    EXPECT_EQ (ring.events.back().note, 4096 % 128);

    // While playing, each event carries the song beat.
    studio.engine.startPlayback();
    // Waiting for the playhead to pass 0.1 is what makes the lower bound on songBeat below hold; a
    // note recorded right after startPlayback could still carry a beat near 0.
    ASSERT_TRUE (pumpUntil ([&] { return studio.engine.playheadBeat() > 0.1; }));
    // Velocity 1.5 is above the range and is stored as 1.0, the upper counterpart of 0.01 becoming
    // 0.05.
    live.recordLiveNote (64, 1.5f);
    studio.engine.stopPlayback();
    EXPECT_TRUE (ring.events.back().rolling);
    EXPECT_GT (ring.events.back().songBeat, 0.1);
    EXPECT_FLOAT_EQ (ring.events.back().velocity, 1.0f);
}

// Checks the text of a line first, then the path from recordLiveNote to the file. The start beat
// comes from the time since firstPhraseMs and the jam's bpm, so both are set before any note is
// played.
TEST_F (LiveFixture, WhileAJamRunsEachNoteOnWritesOneHumanNoteLine)
{
    EXPECT_EQ (live::humanNoteLine (12.5, 60, 0.79f), "{\"start\": 12.500, \"len\": 0.25, \"pitch\": 60, \"vel\": 0.79}\n");
    // The start keeps three decimals even at zero, and a velocity of 0.004 rounds to 0.00 at two
    // decimals.
    EXPECT_EQ (live::humanNoteLine (0.0, 0, 0.004f), "{\"start\": 0.000, \"len\": 0.25, \"pitch\": 0, \"vel\": 0.00}\n");

    openSong (bandSong());
    const auto file = root.getChildFile ("songs/.jamlive_ipc/human.jsonl");
    file.getParentDirectory().createDirectory();
    live.jam.humanFile = file;
    live.jam.bpm = 120.0;
    live.jam.firstPhraseMs = juce::Time::getMillisecondCounter() - 2000; // two seconds in: four beats

    // The file path is already set here, so it is the running flag alone that holds the line back.
    live.recordLiveNote (60, 0.787f); // no jam running: nothing
    EXPECT_FALSE (file.existsAsFile());
    live.jam.running = true;
    live.recordLiveNote (62, 0.787f);
    live.liveNoteOff (62); // note-offs are not the band's business
    juce::StringArray lines;
    file.readLines (lines);
    // Each line ends in a newline, so reading can yield an empty last string; without this the
    // count could be one too high.
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 1);
    const auto v = juce::JSON::parse (lines[0]);
    // At 120 bpm a beat lasts 500 ms, so the tolerance of 0.2 beats allows about 100 ms between
    // setting firstPhraseMs and the note.
    EXPECT_NEAR ((double) v["start"], 4.0, 0.2);
    EXPECT_EQ ((double) v["len"], 0.25);
    EXPECT_EQ ((int) v["pitch"], 62);
    // Checked on the raw text, because the number of decimals is lost once the JSON is parsed.
    // 0.787 must come out as 0.79.
    EXPECT_TRUE (lines[0].endsWith ("\"vel\": 0.79}")) << lines[0];
    // Cuts out the text between the start key and the next comma, then what follows the decimal
    // point: "4.003" leaves "003", three digits.
    EXPECT_TRUE (lines[0].fromFirstOccurrenceOf ("\"start\": ", false, false).upToFirstOccurrenceOf (",", false, false)
                     .fromFirstOccurrenceOf (".", false, false).length() == 3) << lines[0];

    // A file that cannot be opened is passed over: the history and the pads still get the note.
    live.jam.humanFile = root.getChildFile ("missing/folder/human.jsonl");
    const auto before = studio.playedRing.events.size();
    live.recordLiveNote (64, 0.5f);
    EXPECT_EQ (studio.playedRing.events.size(), before + 1);
}

// The scene is the note minus 36 and launches only when it lies from 0 to count - 1. Note 51 is
// taken as stop before that sum is used, so it never launches scene 15 even when there are 20
// scenes.
TEST (PadScenes, NotesLaunchScenesWithinTheCountAndFiftyOneStopsAll)
{
    Song song;
    song.scenes = { "Verse", "Drop" };
    struct Case
    {
        // The count is what the grid reports and may exceed the number of scene names. Note 38
        // with count 4 launches scene 2, but with two names the status falls back to the last,
        // "Drop".
        int note, count;
        const char* did; // what the grid saw
        const char* status;
    } cases[] = {
        { 38, 4, "launch 2", "midi pad -> scene Drop" }, // past the names: the last name
        { 36, 4, "launch 0", "midi pad -> scene Verse" },
        { 39, 4, "launch 3", "midi pad -> scene Drop" },
        { 40, 4, "", "" },                                 // scene 4 of 4
        { 35, 4, "", "" },
        { 36 + 12, 12, "", "" },                           // 36 + m
        { 47, 12, "launch 11", "midi pad -> scene Drop" },
        { 50, 20, "launch 14", "midi pad -> scene Drop" },
        { 51, 20, "stop lights", "" },                     // a pad cannot reach scene 15
        { 52, 16, "", "" },
        { 52, 20, "launch 16", "midi pad -> scene Drop" }, // an unclaimed keyboard note can
    };
    for (const auto& c : cases)
    {
        juce::StringArray did, said;
        live::PadSceneTargets t;
        t.sceneCount = [&] { return c.count; };
        t.launchScene = [&] (int s) { did.add ("launch " + juce::String (s)); };
        t.stopAll = [&] { did.add ("stop"); };
        t.refreshPadLights = [&] { did.add ("lights"); };
        t.status = [&] (const juce::String& s) { said.add (s); };
        live::padToScene (c.note, song, t);
        // Joining the calls checks their order too: "stop lights" passes only if the scenes stop
        // before the pad lights are refreshed.
        EXPECT_EQ (did.joinIntoString (" "), c.did) << c.note;
        EXPECT_EQ (said.joinIntoString (" "), c.status) << c.note;
    }

    // A song without scene names: no note does anything.
    Song unnamed;
    // Here even 51 does nothing, so the check for scene names comes before the stop note as well
    // as before the launches.
    juce::StringArray did;
    live::PadSceneTargets t;
    t.launchScene = [&] (int s) { did.add (juce::String (s)); };
    t.stopAll = [&] { did.add ("stop"); };
    for (int note : { 36, 38, 51 })
        live::padToScene (note, unnamed, t);
    EXPECT_TRUE (did.isEmpty());
}

// Buttons act from a value of 0.5 upwards: 0.49 is ignored and 0.5 counts as a press. Faders and
// the knob pass on any value, limited to 0..1, so 7.0 arrives as 1.00 and -1.0 as 0.00.
TEST (ControllerActions, ButtonsActOnPressAndFadersSetTheirValue)
{
    juce::StringArray did;
    bool playing = false;
    live::ControllerTargets t;
    t.isPlaying = [&] { return playing; };
    t.play = [&] { did.add ("play"); };
    t.stop = [&] { did.add ("stop"); };
    t.toggleRecord = [&] { did.add ("rec"); };
    t.toggleLoop = [&] { did.add ("loop"); };
    t.toggleJam = [&] { did.add ("jam"); };
    t.nextJamVibe = [&] { did.add ("vibe"); };
    // Track numbers in action names start at 1, so with three tracks 1 to 3 are valid while 0 and
    // 4 are ignored. Text that is no number, or one too large for a 32-bit int, must not reach a
    // track either.
    t.trackCount = [] { return 3; };
    t.trackName = [] (int i) { return juce::String ("T") + juce::String (i + 1); };
    t.setParameter = [&] (const juce::String& track, const juce::String& p, float v)
    {
        did.add (track + "." + p + "=" + juce::String (v, 2));
        return true;
    };
    t.stepScene = [&] (int step) { did.add ("scene " + juce::String (step)); };

    struct Case
    {
        const char* action;
        float value;
        bool playing;
        // Empty when none of the targets may be called.
        const char* did;
    } cases[] = {
        { "transport.play", 0.3f, false, "" },
        { "transport.play", 0.5f, false, "play" },
        { "transport.play", 1.0f, true, "" },
        { "transport.stop", 1.0f, true, "stop" },
        { "transport.stop", 0.49f, true, "" },
        { "transport.record", 1.0f, false, "rec" },
        { "transport.loop", 1.0f, false, "loop" },
        { "jam.toggle", 1.0f, false, "jam" },
        { "jam.vibe.next", 0.2f, false, "" },
        { "jam.vibe.next", 0.8f, false, "vibe" },
        { "scene.next", 1.0f, false, "scene 1" },
        { "scene.prev", 1.0f, false, "scene -1" },
        { "scene.prev", 0.0f, false, "" },
        { "select.next", 1.0f, false, "" },
        { "fader.master", 0.3f, false, "master.volume=0.30" },
        { "fader.master", 7.0f, false, "master.volume=1.00" },
        { "fader.master", -1.0f, false, "master.volume=0.00" },
        { "knob.djfilter", 0.0f, false, "master.knob=0.00" },
        { "fader.track.1", 0.25f, false, "T1.volume=0.25" },
        { "fader.track.3", 0.25f, false, "T3.volume=0.25" },
        { "fader.track.0", 0.25f, false, "" },
        { "fader.track.4", 0.25f, false, "" },
        { "fader.track.x", 0.25f, false, "" },
        { "fader.track.99999999999", 0.25f, false, "" },
        { "fader.track.", 0.25f, false, "" },
        { "pad.grid", 1.0f, false, "" },
        { "consumed", 1.0f, false, "" },
        { "", 1.0f, false, "" },
    };
    for (const auto& c : cases)
    {
        did.clear();
        // isPlaying reads this variable by reference, so it has to be set before the dispatch;
        // play is skipped when it is true.
        playing = c.playing;
        live::dispatchControllerAction (c.action, c.value, t);
        EXPECT_EQ (did.joinIntoString (" "), c.did) << c.action << " " << c.value;
    }

    // An index of -1, nothing selected, moves to the first item, and an empty list gives -1
    // because there is no item to move to.
    EXPECT_EQ (live::nextItemIndex (4, 5), 0) << "the fifth of five wraps to the first";
    EXPECT_EQ (live::nextItemIndex (-1, 5), 0);
    EXPECT_EQ (live::nextItemIndex (1, 5), 2);
    EXPECT_EQ (live::nextItemIndex (0, 0), -1);
}

TEST_F (LiveFixture, ControllerFadersMoveTheEngineParameterOnly)
{
    openSong (bandSong());
    const auto songBefore = studio.songSession.song;
    live.dispatchControllerAction ("fader.master", 0.3f);
    auto master = studio.engine.getEdit()->getMasterVolumePlugin();
    ASSERT_NE (master, nullptr);
    EXPECT_NEAR (master->volParam->getCurrentNormalisedValue(), 0.3f, 1e-4);

    // Track 2 counted from 1 is tracks[1], Keys.
    live.dispatchControllerAction ("fader.track.2", 0.6f);
    auto* keysVolume = studio.engine.findTrackParameter ("Keys", "volume");
    ASSERT_NE (keysVolume, nullptr);
    EXPECT_NEAR (keysVolume->getCurrentNormalisedValue(), 0.6f, 1e-4);
    EXPECT_EQ (studio.songSession.song.masterGainDb, songBefore.masterGainDb) << "the song does not change";
    EXPECT_EQ (studio.songSession.song.tracks[1].gainDb, songBefore.tracks[1].gainDb);
    // No undo step may appear, since fader moves bypass the song's commit.
    EXPECT_FALSE (studio.songSession.history.canUndo());

    live.dispatchControllerAction ("transport.play", 1.0f);
    EXPECT_TRUE (studio.engine.isPlaying());
    live.dispatchControllerAction ("transport.play", 1.0f);
    EXPECT_TRUE (studio.engine.isPlaying()) << "play while playing does not stop";
    live.dispatchControllerAction ("transport.stop", 1.0f);
    EXPECT_FALSE (studio.engine.isPlaying());
}

TEST_F (LiveFixture, LearningAPanBindsTheNextUnclaimedControllerSavesAndDrivesIt)
{
    openSong (bandSong());
    juce::StringArray highlights;
    live.learn.highlight = [&] (int strip, bool pan) { highlights.add (juce::String (strip) + (pan ? " pan" : " volume")); };

    // Strips count from 0 here, unlike the fader actions, so 2 is Lead.
    live.armMidiLearn (2, true);
    EXPECT_EQ (lastStatus(), "MIDI learn: move a knob/fader on your controller -> Lead pan  (esc cancels)");
    EXPECT_EQ (highlights, juce::StringArray ({ "2 pan" }));
    live.armMidiLearn (7, false); // no such strip: nothing changes
    EXPECT_EQ (live.learn.learnTrack, 2);

    live.midiLearned (10, 0.9f);
    // A reference to the song's own map, so it shows the current entries rather than a snapshot.
    const auto& map = studio.songSession.song.midiMap;
    ASSERT_EQ (map.size(), 1u);
    EXPECT_EQ (map[0], (SongMidiMapping { 10, "Lead", "pan" }));
    EXPECT_EQ (lastStatus(), "learned: CC10 -> Lead.pan");
    // -1 means no learn is pending; the highlight is cleared with the same value.
    EXPECT_EQ (live.learn.learnTrack, -1);
    EXPECT_EQ (highlights[highlights.size() - 1], "-1 volume");
    Song saved;
    ASSERT_TRUE (loadSong (studio.songSession.songFile, saved));
    EXPECT_EQ (saved.midiMap, map) << "written at once";

    auto* pan = studio.engine.findTrackParameter ("Lead", "pan");
    ASSERT_NE (pan, nullptr);
    EXPECT_NE (pan->getCurrentNormalisedValue(), 0.9f) << "the learning move is not applied";
    live.midiLearned (10, 0.25f);
    EXPECT_NEAR (pan->getCurrentNormalisedValue(), 0.25f, 1e-4);
    EXPECT_EQ (studio.songSession.song.tracks[2].pan, bandSong().tracks[2].pan) << "the stored pan stays";

    // The same controller learned for a second track drives both.
    live.armMidiLearn (0, false);
    // Any value completes a learn, 0 included. The map now holds CC10 twice, once per target, and
    // the next move must reach both.
    live.midiLearned (10, 0.0f);
    ASSERT_EQ (studio.songSession.song.midiMap.size(), 2u);
    live.midiLearned (10, 0.75f);
    EXPECT_NEAR (pan->getCurrentNormalisedValue(), 0.75f, 1e-4);
    EXPECT_NEAR (studio.engine.findTrackParameter ("Bass", "volume")->getCurrentNormalisedValue(), 0.75f, 1e-4);

    // A learn whose track went away drives the bindings instead and stays pending.
    live.armMidiLearn (2, false);
    auto fewer = studio.songSession.song;
    // Leaves Bass and Keys, so the pending strip 2 now points past the last track.
    fewer.tracks.resize (2);
    studio.songSession.commit (fewer, "drop a track");
    live.midiLearned (11, 0.5f);
    EXPECT_EQ (studio.songSession.song.midiMap.size(), 2u);
    EXPECT_EQ (live.learn.learnTrack, 2);
    EXPECT_TRUE (live.cancelLearn());
    EXPECT_EQ (lastStatus(), "MIDI learn cancelled");
    // The return value tells whether a learn was pending, so a second call gives false.
    EXPECT_FALSE (live.cancelLearn()) << "nothing pending: Escape goes on";
}

TEST_F (LiveFixture, ForgettingByPlaceAndForgettingAllAreUndoableSavedEdits)
{
    auto song = bandSong();
    // The first and third entries are equal on purpose: removing by value instead of by place
    // would take both.
    song.midiMap = { { 21, "Bass", "volume" }, { 22, "Keys", "pan" }, { 21, "Bass", "volume" } };
    openSong (song);
    const int undoBefore = (int) studio.songSession.history.undoTexts.size();

    live.forgetBinding (0);
    const auto& map = studio.songSession.song.midiMap;
    ASSERT_EQ (map.size(), 2u);
    EXPECT_EQ (map[0].cc, 22) << "entries 1 and 2 move up";
    EXPECT_EQ (map[1].cc, 21) << "the equal third entry stays";
    EXPECT_EQ (lastStatus(), "binding forgotten");
    Song saved;
    ASSERT_TRUE (loadSong (studio.songSession.songFile, saved));
    EXPECT_EQ (saved.midiMap.size(), 2u);
    live.forgetBinding (2); // past the end: nothing
    // Only the first forget added an undo step; the index past the end added none.
    EXPECT_EQ ((int) studio.songSession.history.undoTexts.size(), undoBefore + 1);

    studio.songSession.undo();
    ASSERT_EQ (studio.songSession.song.midiMap.size(), 3u);
    EXPECT_EQ (studio.songSession.song.midiMap[0].cc, 21);
    // Builds the engine's bindings from the restored map before they are counted.
    studio.engine.rebuildMidiBindings();
    EXPECT_EQ (studio.engine.controllerBindings.size(), 3u);

    live.forgetAllBindings();
    EXPECT_TRUE (studio.songSession.song.midiMap.empty());
    EXPECT_EQ (lastStatus(), "all MIDI bindings forgotten");
    EXPECT_TRUE (studio.engine.controllerBindings.empty());
    const int undoAfterAll = (int) studio.songSession.history.undoTexts.size();
    const auto stamp = studio.songSession.songFile.getLastModificationTime();
    // Moves the file's time back a minute, so that a save shows as a newer time even if it falls
    // within the same clock tick as the previous one.
    studio.songSession.songFile.setLastModificationTime (stamp - juce::RelativeTime::seconds (60));
    live.forgetAllBindings(); // an empty map: still an undo step, still saved
    EXPECT_EQ ((int) studio.songSession.history.undoTexts.size(), undoAfterAll + 1);
    EXPECT_GT (studio.songSession.songFile.getLastModificationTime(), stamp - juce::RelativeTime::seconds (60));

    // The menu: one line per binding, forgetting by place.
    auto three = studio.songSession.song;
    three.midiMap = { { 1, "Bass", "volume" }, { 2, "Bass", "volume" }, { 3, "Keys", "pan" } };
    studio.songSession.commit (three, "map");
    const auto lines = live.bindingsMenu();
    // Three bindings, the separator and the item that forgets all.
    ASSERT_EQ (lines.size(), 5u);
    EXPECT_EQ (lines[2].caption, "CC 3  ->  Keys.pan   (click to forget)");
    EXPECT_TRUE (lines[3].separator);
    EXPECT_EQ (lines[4].caption, "Forget ALL bindings");
    // The second line forgets the entry at place 1, CC 2, leaving CC 1 and CC 3.
    lines[1].action();
    ASSERT_EQ (studio.songSession.song.midiMap.size(), 2u);
    EXPECT_EQ (studio.songSession.song.midiMap[1].cc, 3);
    live.forgetAllBindings();
    const auto none = live.bindingsMenu();
    ASSERT_EQ (none.size(), 1u);
    EXPECT_EQ (none[0].caption, "(none learned - shift+click a mixer strip)");
    EXPECT_FALSE (none[0].enabled);
}
