// The pulse table and the engine link over the null audio device.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "bridge/BridgeRoutines.h"
#include <functional>
#include <set>

using namespace mivodaw;
using namespace mivodaw::studio;
using test::ScopedEnv;

TEST (Pulse, DutiesRunInTableOrderOnTheirCadence)
{
    test::FakeClock clock;
    Pulse pulse;
    juce::StringArray ran;
    // The name is captured by value because the duty runs long after record has returned; the list
    // is captured by reference so that all duties write to one.
    auto record = [&] (const char* name) { return [&ran, name] (juce::uint32) { ran.add (name); }; };
    pulse.add ("every", Pulse::everyTick(), record ("every"));
    pulse.add ("n%5", Pulse::every (5), record ("n%5"));
    // The second number is the phase: this duty is due where the count leaves 7 after division by
    // 30, so first at 7.
    pulse.add ("n%30==7", Pulse::every (30, 7), record ("n%30==7"));
    // The count goes up at this place in the table. Duties before it see the old count n and those
    // after it see n + 1.
    pulse.addAdvance();
    pulse.add ("m%4", Pulse::every (4), record ("m%4"));
    pulse.add ("last", Pulse::everyTick(), record ("last"));

    // dueAt takes the count before the advance and does not list the advance itself. At 3 the m%4
    // duty sees 4 and is due; at 0 it sees 1 and is not.
    EXPECT_EQ (pulse.dueAt (0), juce::StringArray ({ "every", "n%5", "last" }));
    EXPECT_EQ (pulse.dueAt (3), juce::StringArray ({ "every", "m%4", "last" }));
    EXPECT_EQ (pulse.dueAt (7), juce::StringArray ({ "every", "n%30==7", "m%4", "last" }));

    // Eight ticks cover counts 0 to 7: n%5 runs at 0 and 5, m%4 at 3 and 7, and n%30==7 once, at
    // 7.
    for (int i = 0; i < 8; ++i)
        pulse.tick();
    EXPECT_EQ (pulse.timerTicks, 8);
    EXPECT_EQ (ran.joinIntoString (","),
               "every,n%5,last,every,last,every,last,every,m%4,last,every,last,every,n%5,last,every,last,"
               "every,n%30==7,m%4,last");
}

// A rate the tick does not divide runs at that rate on average, its gaps
// never more than one tick apart from each other (12 Hz and 8 Hz of 30).
TEST (Pulse, ASpreadCadenceKeepsItsRateInEvenGaps)
{
    // The duty runs "times" times in "every" ticks. Four in 15 is one run per 3.75 ticks, so the
    // gaps are three of 4 and one of 3, which add up to 15.
    struct Case
    {
        int times, every, phase;
        std::vector<int> gaps; // ticks between runs over one period
    };
    for (const auto& c : std::vector<Case> { { 2, 5, 0, { 3, 2 } }, { 4, 15, 0, { 4, 4, 4, 3 } }, { 4, 15, 7, { 4, 4, 4, 3 } },
                                             { 1, 5, 2, { 5 } } })
    {
        SCOPED_TRACE (juce::String (c.times) + " in " + juce::String (c.every) + " from " + juce::String (c.phase));
        Pulse pulse;
        std::vector<int> at;
        pulse.add ("spread", Pulse::spread (c.times, c.every, c.phase), [&] (juce::uint32) { at.push_back (pulse.timerTicks); });
        pulse.addAdvance();
        for (int i = 0; i < 10 * c.every; ++i)
            pulse.tick();
        ASSERT_EQ ((int) at.size(), 10 * c.times);
        // A multiset compares the gaps without their order, since the phase decides which gap
        // comes first.
        std::multiset<int> gaps, expected (c.gaps.begin(), c.gaps.end());
        // The first "times" gaps make up one full period, counted from the first run wherever the
        // phase puts it.
        for (size_t i = 1; i <= (size_t) c.times; ++i)
            gaps.insert (at[i] - at[i - 1]);
        EXPECT_EQ (gaps, expected);
        // Two runs that are "times" runs apart must be exactly one period apart, so the rate does
        // not drift over the ten periods.
        for (size_t i = (size_t) c.times; i < at.size(); ++i)
            EXPECT_EQ (at[i] - at[i - (size_t) c.times], c.every) << "the pattern repeats every period";
    }
}

TEST (Pulse, ADutyCanEndTheTickEarly)
{
    Pulse pulse;
    int after = 0;
    // Ending the tick skips the duties still to come in it, so the second duty must not run at
    // all.
    pulse.add ("stop", Pulse::everyTick(), [&] (juce::uint32) { pulse.endTickEarly(); });
    pulse.add ("after", Pulse::everyTick(), [&] (juce::uint32) { ++after; });
    pulse.tick();
    EXPECT_EQ (after, 0);
}

// A duty several owners share keeps its one name and place: each owner's
// part runs there, in the order the parts were added.
TEST (Pulse, PartsOfASharedDutyRunAsOneEntryInTheOrderAdded)
{
    Pulse pulse;
    juce::StringArray ran;
    // The parts log their own labels and not the name of the entry, since both share the name "jam
    // strip".
    auto record = [&] (const char* what) { return [&ran, what] (juce::uint32) { ran.add (what); }; };
    pulse.add ("pads", Pulse::everyTick(), record ("pads"));
    pulse.addPart ("jam strip", Pulse::every (2), record ("strip: first part"));
    pulse.addAdvance();
    pulse.add ("window exposure", Pulse::everyTick(), record ("window exposure"));
    pulse.addPart ("jam strip", Pulse::every (2), record ("strip: second part"));

    juce::StringArray names;
    for (const auto& e : pulse.entries())
        names.add (e.name);
    // The shared duty shows up once, in the order's place for it, although its parts were added
    // with other duties between them.
    EXPECT_EQ (names, juce::StringArray ({ "window exposure", "advance", "jam strip", "pads" }));
    pulse.tick(); // the strip sees the count after the advance: 1, not its tick
    pulse.tick();
    // The strip runs on every second count and comes after the advance: the first tick shows it 1
    // and it waits, the second shows it 2 and both parts run.
    EXPECT_EQ (ran, juce::StringArray ({ "window exposure", "pads", "window exposure", "strip: first part", "strip: second part", "pads" }));
}

// Owners add their duties when they are bound, in whatever order the
// program binds them: the program's duties still run in the one order, the
// advance among them, and a name the order does not hold keeps its place.
TEST (Pulse, DutiesTakeTheirPlaceInTheOneOrderWhoeverAddsThemFirst)
{
    Pulse pulse;
    juce::StringArray ran;
    auto record = [&] (const char* name) { return [&ran, name] (juce::uint32) { ran.add (name); }; };
    pulse.add ("engine side", Pulse::everyTick(), record ("engine side"));
    pulse.add ("pads", Pulse::everyTick(), record ("pads"));
    pulse.add ("outside the order", Pulse::everyTick(), record ("outside the order"));
    // A cadence of 3 makes its place visible: at the first tick it is due only if it sees 0, which
    // means running before the advance.
    pulse.add ("jog wheel", Pulse::every (3), record ("jog wheel"));
    pulse.addAdvance();
    pulse.add ("window exposure", Pulse::everyTick(), record ("window exposure"));
    pulse.add ("jam strip", Pulse::everyTick(), record ("jam strip"));

    juce::StringArray names;
    for (const auto& e : pulse.entries())
        names.add (e.name);
    EXPECT_EQ (names, juce::StringArray ({ "window exposure", "jog wheel", "advance", "jam strip", "pads", "engine side",
                                           "outside the order" }));
    // The advance sits where the order puts it: the jog wheel sees the count
    // before it (0), the duties after it the count after (1).
    pulse.tick();
    EXPECT_EQ (ran, juce::StringArray ({ "window exposure", "jog wheel", "jam strip", "pads", "engine side", "outside the order" }));
    // With a count of 2 the jog wheel sees 2 and is not due. Behind the advance it would see 3 and
    // be listed.
    EXPECT_EQ (pulse.dueAt (2), juce::StringArray ({ "window exposure", "jam strip", "pads", "engine side", "outside the order" }));
    EXPECT_TRUE (Pulse::order().contains ("advance"));
}

//==============================================================================
struct EngineFixture : ::testing::Test
{
    // Members are built in the order written and destroyed in reverse, so the variable is set
    // before the studio exists and is put back only after it is gone. The root and the clock come
    // before the studio for the same reason.
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };

    EngineFixture() { studio.engine.createEngine (studio.paths, true); }

    // Goes through a real file, as opening does, and ends with an edit in the engine. A failed
    // ASSERT in here leaves only this helper, and the test body still goes on.
    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        ASSERT_NE (studio.engine.getEdit(), nullptr);
    }
};

TEST_F (EngineFixture, OpeningBuildsTheEditAndAttachesTheMasterMeter)
{
    auto s = test::smallSong (3);
    s.tracks[1].muted = true;
    openSong (s);
    EXPECT_TRUE (studio.engine.masterMeterOn);
    EXPECT_EQ (studio.engine.getEngineSong().tracks.size(), 3u);
    // Mutes are kept by track index, so track 1 must show up both here and on the edit's own track
    // below.
    EXPECT_EQ (studio.engine.mutedTracks, std::set<int> ({ 1 }));
    const auto tracks = audio::getAudioTracks (*studio.engine.getEdit());
    ASSERT_GE (tracks.size(), 3);
    EXPECT_TRUE (tracks[1]->isMuted());
    EXPECT_FALSE (tracks[0]->isMuted());
    EXPECT_NE (studio.engine.trackMeasurer (0), nullptr);
    // An index without a track gives null and not some other track's measurer, so callers have to
    // check.
    EXPECT_EQ (studio.engine.trackMeasurer (99), nullptr);
}

TEST_F (EngineFixture, ClickGainIsClampedForTheEdit)
{
    // The edit's click gain is held between 0.2 and 1.0: 0.1 is raised to 0.2 and 1.5 is lowered
    // to 1.0.
    EXPECT_FLOAT_EQ (EngineLink::clickGainForEdit (0.1f), 0.2f);
    EXPECT_FLOAT_EQ (EngineLink::clickGainForEdit (1.5f), 1.0f);
    // Set before the song is opened, because the edit picks the gain up when it is built. The link
    // keeps the user's value and only the edit gets the clamped one.
    studio.engine.click.gain = 0.1f;
    openSong (test::smallSong());
    EXPECT_FLOAT_EQ (studio.engine.getEdit()->clickTrackGain.get(), 0.2f);
}

TEST_F (EngineFixture, PlayStartsAtZeroPastTheEndAndTogglesStop)
{
    openSong (test::smallSong());
    std::vector<bool> states;
    studio.engine.onPlayStateChanged = [&] (bool p) { states.push_back (p); };
    auto& engine = studio.engine;
    // Four bars of four beats are 16 beats, at 120 bpm half a second each: 8 seconds.
    const double end = engine.heardSongSeconds();
    EXPECT_NEAR (end, 8.0, 1e-6); // 4 bars at 120

    // The end itself counts as past the end, so playing from exactly 8 s starts at zero just as it
    // does from 11 s.
    for (double at : { end, end + 3.0 })
    {
        engine.getEdit()->getTransport().setPosition (at);
        engine.startPlayback();
        EXPECT_TRUE (engine.isPlaying());
        EXPECT_NEAR (engine.positionSeconds(), 0.0, 0.05);
        engine.startPlayback(); // a toggle
        EXPECT_FALSE (engine.isPlaying());
    }
    // Each of the two rounds reports one start and one stop, and nothing is reported twice.
    EXPECT_EQ (states, (std::vector<bool> { true, false, true, false }));

    // seek takes beats and the position is in seconds: beat 2 at 120 bpm is 1 s. The tolerance
    // allows for a transport that is already moving.
    engine.seek (2.0);
    engine.startPlayback();
    EXPECT_NEAR (engine.positionSeconds(), 1.0, 0.05);
    engine.stopPlayback();

    // The loop start wins when the loop is on with a range.
    engine.loopOn = true;
    // The range is in beats, so 8 means 4 s. The playhead was left near 1 s, which shows that the
    // loop start overrides it.
    engine.loopStart = 8.0;
    engine.loopEnd = 12.0;
    engine.startPlayback();
    EXPECT_NEAR (engine.positionSeconds(), 4.0, 0.05);
    engine.stopPlayback();
}

TEST_F (EngineFixture, SeekJogAndPlayheadInSongBeats)
{
    auto s = test::smallSong();
    s.meterMap = { { 0.0, 6, 8 } };
    openSong (s);
    auto& engine = studio.engine;
    // A position before the start is held at zero, and the same goes for a jog further back than
    // the playhead.
    engine.seek (-3.0);
    EXPECT_DOUBLE_EQ (engine.positionSeconds(), 0.0);
    engine.seek (3.0); // one 6/8 bar: six eighths
    EXPECT_NEAR (engine.playheadBeat(), 3.0, 1e-6);
    EXPECT_NEAR (engine.positionSeconds(), 1.5, 1e-6);
    engine.jog (-10.0);
    EXPECT_NEAR (engine.playheadBeat(), 0.0, 1e-9);
    engine.jog (1.5);
    // A beat is a quarter here, so 1.5 beats are three eighths and the playhead stands on the
    // fourth eighth of bar 1. Only the text before the first space is compared.
    EXPECT_EQ (engine.positionText().upToFirstOccurrenceOf (" ", false, false), "1.4.1");
}

// The playhead's beat is kept between asks at one position; each thing it
// is made of still moves it there: the edit's tempo, the meter map of the
// song on show, a rebuilt edit with another tempo.
TEST_F (EngineFixture, ThePlayheadBeatAtOnePositionFollowsEachThingItIsMadeOf)
{
    openSong (test::smallSong()); // 120 bpm
    auto& engine = studio.engine;
    // At 120 bpm, 2 s are 4 beats. The position stays at 2 s in all that follows, so any change of
    // the beat comes from something else.
    engine.getEdit()->getTransport().setPosition (2.0);
    EXPECT_NEAR (engine.playheadBeat(), 4.0, 1e-6);
    EXPECT_NEAR (engine.playheadBeat(), 4.0, 1e-6); // asked again: the same

    struct Case
    {
        const char* what;
        std::function<void()> change;
        double beat; // at 2 s
    };
    // The cases run in order and build on each other: the meter map's answer of 1.0 needs the 60
    // bpm left by the first case, where 2 s are two engine beats, two eighths, one quarter.
    const Case cases[] {
        { "the edit's tempo", [&] { engine.getEdit()->tempoSequence.getTempo (0)->setBpm (60.0); }, 2.0 },
        { "the meter map", [&] { studio.songSession.song.meterMap = { { 0.0, 6, 8 } }; }, 1.0 }, // the song counts engine beats in eighths
        { "a rebuild at 240 bpm", [&]
          {
              auto song = studio.songSession.song;
              song.meterMap.clear();
              song.bpm = 240.0;
              // The song on show and the engine's song are changed together, since the beat
              // depends on the meter map of the one and the tempo of the other. At 240 bpm, 2 s
              // are 8 beats.
              studio.songSession.song = song;
              engine.rebuildEngine (song);
              engine.getEdit()->getTransport().setPosition (2.0);
          }, 8.0 },
    };
    for (const auto& c : cases)
    {
        c.change();
        ASSERT_NEAR (engine.getEdit()->getTransport().getPosition(), 2.0, 1e-9) << c.what;
        EXPECT_NEAR (engine.playheadBeat(), c.beat, 1e-6) << c.what;
        // The direct conversion must agree with the playhead, so a beat kept from before the
        // change would show up as a difference.
        EXPECT_NEAR (engine.secondsToBeats (2.0), c.beat, 1e-6) << c.what;
    }
}

TEST_F (EngineFixture, EditsWhileStoppedGoInAtOnceWhilePlayingAfter150ms)
{
    openSong (test::smallSong());
    auto& engine = studio.engine;

    auto s = studio.song();
    s.tracks[0].gainDb = -6.0;
    studio.commit (s, "gain");
    // With the transport stopped the commit reaches the engine at once and leaves nothing waiting.
    EXPECT_FALSE (engine.engineUpdatePending);
    EXPECT_EQ (engine.getEngineSong().tracks[0].gainDb, -6.0);

    engine.startPlayback();
    s.tracks[0].gainDb = -9.0;
    studio.commit (s, "gain");
    EXPECT_TRUE (engine.engineUpdatePending);
    // The clock stands still, so the edit was made at clock.now. The wait has to be exceeded: 150
    // ms is still too soon and 151 is enough.
    EXPECT_FALSE (engine.applyDeferredUpdate (clock.now + 150));
    EXPECT_EQ (engine.getEngineSong().tracks[0].gainDb, -6.0);
    EXPECT_TRUE (engine.applyDeferredUpdate (clock.now + 151));
    EXPECT_FALSE (engine.engineUpdatePending);
    EXPECT_EQ (engine.getEngineSong().tracks[0].gainDb, -9.0);
    engine.stopPlayback();
}

TEST_F (EngineFixture, ARefusedDeltaWaitsForTheNextEditAndAHalfDoneOneRebuildsKeepingPlay)
{
    openSong (test::smallSong());
    auto& engine = studio.engine;
    bool half = false;
    int calls = 0;
    // Every delta is refused. The flag tells the two kinds apart: false means the edit was left
    // untouched and can play on, true means it was changed in part and must be rebuilt.
    engine.deltaStep = [&] (audio::Edit&, const Song&, const Song&, bool, juce::String*, bool* rebuild)
    {
        ++calls;
        // The flag is an optional out parameter, so the pointer is checked before it is written.
        if (rebuild != nullptr)
            *rebuild = half;
        return false;
    };

    engine.startPlayback();
    engine.seek (6.0);
    auto s = studio.song();
    s.bpm = 100;
    studio.commit (s, "tempo");
    auto* before = engine.getEdit();
    // 200 ms is past the wait, so the delta is tried and refused. The old edit stays in place and
    // the change stays pending.
    EXPECT_FALSE (engine.applyDeferredUpdate (clock.now + 200)); // refused whole
    EXPECT_TRUE (engine.engineUpdatePending);
    EXPECT_EQ (engine.getEdit(), before);
    // The same song is not offered again tick after tick.
    for (int tick = 1; tick <= 10; ++tick)
        EXPECT_FALSE (engine.applyDeferredUpdate (clock.now + 200 + 33 * (juce::uint32) tick));
    // The ten later ticks did not reach the delta step again, because the refused song is
    // remembered.
    EXPECT_EQ (calls, 1);

    // The next edit is tried once more.
    half = true;
    // The tempo goes to 100.5 and back, so the song offered next equals the refused one. It is the
    // new edit that earns another try, not a different song.
    s.bpm = 100.5;
    studio.commit (s, "tempo");
    s.bpm = 100;
    studio.commit (s, "tempo");
    const double position = engine.positionSeconds();
    EXPECT_TRUE (engine.applyDeferredUpdate (clock.now + 300));
    EXPECT_NE (engine.getEdit(), before); // rebuilt at once
    EXPECT_FALSE (engine.engineUpdatePending);
    EXPECT_TRUE (engine.isPlaying());
    EXPECT_NEAR (engine.positionSeconds(), position, 0.1);
    EXPECT_EQ (engine.getEngineSong().bpm, 100);
    // The two commits made while playing were gathered into one try, so the step ran once before
    // them and once after.
    EXPECT_EQ (calls, 2);
    engine.stopPlayback();
}

TEST_F (EngineFixture, ListenersLetGoBeforeAndHearAfterEveryChange)
{
    openSong (test::smallSong());
    struct Rec : EngineLink::Listener
    {
        juce::StringArray calls;
        void engineObjectsReleasing() override { calls.add ("release"); }
        void deltaApplied (const juce::String& c) override { calls.add ("delta " + c); }
        void editRebuilt() override { calls.add ("rebuilt"); }
    } rec;
    // Added after the song is open, so the opening's own calls are not recorded. It is a local
    // object and the studio outlives it, so it must be removed before the test ends.
    studio.engine.addListener (&rec);
    auto s = studio.song();
    s.tracks[0].gainDb = -3;
    studio.engine.applySongOrRebuild (s, true);
    studio.engine.rebuildEngine (s);
    studio.engine.removeListener (&rec);
    // A release comes before each of the two changes, while the old engine objects are still there
    // to let go of. A gain change goes in as a "mix" delta, and the forced rebuild reports no
    // delta.
    EXPECT_EQ (rec.calls, juce::StringArray ({ "release", "delta mix", "release", "rebuilt" }));
}

TEST_F (EngineFixture, NoDeltaSwitchAlwaysRebuilds)
{
    openSong (test::smallSong());
    // The value is "0" and the switch still works: what counts is that the variable is set, not
    // what it says.
    ScopedEnv noDelta ("MIVODAW_NO_DELTA", "0");
    auto* before = studio.engine.getEdit();
    auto s = studio.song();
    s.tracks[0].gainDb = -3;
    // The same kind of gain change goes in as a delta in the test above. Here the delta is
    // refused, and applySongOrRebuild falls back to a new edit.
    EXPECT_FALSE (studio.engine.applySongDelta (s, true));
    studio.engine.applySongOrRebuild (s, true);
    EXPECT_NE (studio.engine.getEdit(), before);
}
