// Capture of the last phrase played: the phrase found in the ring, the
// notes' placement and lengths, refusals, and the command's record.
#include "EditingTestSupport.h"
#include "editing/NoteCapture.h"

using namespace mivodaw;
using namespace mivodaw::editing;
using studio::PlayedEvent;

namespace
{
// Holds what a capture reads: the ring of played events and the state with the clock and the
// switches. Opening another song here does not reset either of them, so tests that loop do it
// themselves.
struct CaptureFixture : test::EditingFixture
{
    studio::PlayedRing ring;
    CaptureState state;
    // The times passed to play are offsets from this value, and nowMs has to be set on the same
    // clock for the age of a phrase to come out right.
    static constexpr double t0 = 50000.0; // the clock when the first note was played

    // Track 0 is the instrument lane that captures land on; track 1 is made audio so that it can
    // be refused. At the default tempo 500 ms make one beat.
    void openSong (double bpm = 120)
    {
        auto s = test::namedTracks ({ "Keys", "Vox" }, 8);
        s.bpm = bpm;
        s.tracks[1].sourceKind = "audio";
        open (s);
        selection.selectedTrack = 0;
        activitySink().clearRecorded();
    }
    // A note held `heldMs` from `atMs`; rolling notes carry song beats at 120 bpm from beat `beat0`.
    void play (int note, double atMs, double heldMs, bool rolling = false, double beat0 = 0)
    {
        // Fixed at 120 bpm whatever tempo the song was opened with: 500 ms after the start gives
        // beat0 + 1.
        const auto beatAt = [=] (double ms) { return beat0 + ms * 120.0 / 60000.0; };
        // Events are stored in call order, not sorted by time: a long note's off is in the ring
        // before the on of a note played during it.
        ring.append ({ t0 + atMs, beatAt (atMs), rolling, note, 0.7f, true });
        // With heldMs 0 no off is stored, which stands for a key still down or struck again.
        if (heldMs > 0)
            ring.append ({ t0 + atMs + heldMs, beatAt (atMs + heldMs), rolling, note, 0.0f, false });
    }
    // The start and length in beats of each note on track 0, in stored order.
    std::vector<std::pair<double, double>> keys() const
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& n : session.song.tracks[0].notes)
            out.emplace_back (n.start, n.len);
        return out;
    }
};
} // namespace

TEST_F (CaptureFixture, APauseSplitsThePhraseAndTimingIsKeptFromTheFirstNote)
{
    openSong();
    play (60, 1000, 500);
    play (62, 6000, 500);  // 4.5 s after the first: a new phrase
    play (64, 6500, 250);
    ctx.transportBeat = 5.5; // the playhead's bar starts at 4
    state.nowMs = t0 + 9000;
    // The phrase begins at 6000 ms, so that note lands on beat 4 and the one 500 ms later on beat
    // 5. The lengths 500 and 250 ms become 1 and 0.5 beat. The age in the log counts from the
    // phrase's first note: 9000 - 6000 is 3 s.
    EXPECT_EQ (captureLastPlayed (ctx, ring, state), 2);
    EXPECT_EQ (keys(), (std::vector<std::pair<double, double>> { { 4, 1 }, { 5, 0.5 } }));
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_EQ (lastStatus(), "CAPTURED 2 notes -> Keys (one undo step takes it back)");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[rec] CAPTURED 2 notes -> 'Keys' (from 3s ago - landed on the playhead's bar)"));
    EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.capture");
    // Nothing new: the same notes are never taken twice.
    EXPECT_EQ (captureLastPlayed (ctx, ring, state), 0);
    EXPECT_EQ (lastStatus(), "nothing to capture - play some keys or MIDI first");
    EXPECT_EQ (undoDepth(), 1u);
}

TEST_F (CaptureFixture, LengthsHeldRestruckAndStaccato)
{
    openSong();
    play (60, 0, 0);          // held: no note-off yet
    play (62, 100, 0);        // struck again before its off
    play (62, 200, 400);
    play (64, 300, 30);       // 30 ms at 120 bpm = 0.06 beat
    state.nowMs = t0 + 1000;
    ASSERT_EQ (captureLastPlayed (ctx, ring, state), 4);
    const auto& n = song().tracks[0].notes;
    // A note without an off of its own gets half a beat. The same goes for the first 62, although
    // the next strike came after 100 ms, or 0.2 beat.
    EXPECT_EQ (n[0].len, 0.5);
    EXPECT_EQ (n[1].len, 0.5);  // the first strike of 62
    // 400 ms at 120 bpm are 0.8 beat, taken from the off that follows the second strike.
    EXPECT_EQ (n[2].len, 0.8);
    // The 0.06 beat is raised to the shortest length given, 0.1.
    EXPECT_EQ (n[3].len, 0.1);
    EXPECT_EQ (n[3].start, 0.6);
    EXPECT_EQ (n[0].vel, 0.7f);
}

TEST_F (CaptureFixture, PlacementBeatTrueLoopOrPlayheadBar)
{
    struct Case { const char* what; bool rollingFirst, rollingSecond, loopOn; double bpm; std::optional<double> playhead; double firstStart, secondStart; };
    // The second start shows the tempo used: 500 ms are one beat at 120 bpm, and 0.25 beat at 30,
    // where 20 bpm would give about 0.17. In the beat-true case the playhead at 2 is ignored; in
    // the loop case the playhead at 6 gives way to beat 16.
    const Case cases[] = {
        { "all rolling: beat-true", true, true, false, 120, 2.0, 8.0, 9.0 },
        { "one stopped note: the playhead's bar", true, false, false, 120, 6.0, 4.0, 5.0 },
        { "loop on: the loop start", false, false, true, 120, 6.0, 16.0, 17.0 },
        { "no live edit: bar 0", false, false, false, 120, std::nullopt, 0.0, 1.0 },
        { "20 bpm counts as 30", false, false, false, 20, 0.0, 0.0, 0.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openSong (c.bpm);
        // A new ring also clears capturedUpTo. The cases replay the same times, so without this
        // the second one would find its notes already taken.
        ring = {};
        play (60, 0, 100, c.rollingFirst, 8);
        play (62, 500, 100, c.rollingSecond, 8);
        ctx.transportBeat = c.playhead;
        // The range is there in each case, so loopOn alone decides whether the notes go to the
        // loop start.
        ctx.loopRange = { { 16.0, 32.0 } };
        state.loopOn = c.loopOn;
        state.nowMs = t0 + 1000;
        ASSERT_EQ (captureLastPlayed (ctx, ring, state), 2);
        EXPECT_EQ (keys()[0].first, c.firstStart);
        EXPECT_EQ (keys()[1].first, c.secondStart);
    }
}

TEST_F (CaptureFixture, RefusalsComeBeforeAnyChange)
{
    struct Case { const char* what; std::function<void (CaptureFixture&)> set; juce::String status; };
    // The last row selects nothing itself: rollTrack 1 wins over the selected track 0, so the lane
    // open in the roll is the target.
    const Case cases[] = {
        { "a pending take", [] (CaptureFixture& f) { f.studio.takeStand().hasPendingTake = true; }, "resolve the take first - capture writes the song" },
        { "a take heard", [] (CaptureFixture& f) { f.studio.takeStand().auditioningTake = true; }, "resolve the take first - capture writes the song" },
        { "record armed", [] (CaptureFixture& f) { f.state.recordArmed = true; }, "recording is armed - stop it and the take lands itself" },
        { "11 minutes ago", [] (CaptureFixture& f) { f.state.nowMs = t0 + 11 * 60000.0; }, "nothing recent to capture (the ring remembers ~10 minutes)" },
        { "an empty ring", [] (CaptureFixture& f) { f.ring = {}; }, "nothing to capture - play some keys or MIDI first" },
        { "an audio track", [] (CaptureFixture& f) { f.selection.selectedTrack = 1; }, "capture wants an instrument lane - 'Vox' is audio (click another header)" },
        { "the roll on the audio track", [] (CaptureFixture& f) { f.state.rollTrack = 1; }, "capture wants an instrument lane - 'Vox' is audio (click another header)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openSong();
        // Each case starts with no take, a new ring and default state, so its refusal comes from
        // its own set function.
        studio.takeStand().hasPendingTake = studio.takeStand().auditioningTake = false;
        ring = {};
        state = {};
        play (60, 0, 100);
        state.nowMs = t0 + 1000;
        // Runs after the clock is set, so that the case of 11 minutes can replace nowMs and the
        // empty ring can drop the note just played.
        c.set (*this);
        EXPECT_EQ (captureLastPlayed (ctx, ring, state), 0);
        EXPECT_EQ (lastStatus(), c.status);
        EXPECT_EQ (undoDepth(), 0u);
        EXPECT_TRUE (song().tracks[0].notes.empty());
        // A refusal leaves the mark alone, so the same notes can still be captured once the cause
        // is gone.
        EXPECT_EQ (ring.capturedUpTo, 0.0);
    }
}

TEST_F (CaptureFixture, NotesPastTheEndGrowTheSongToTheNextBar)
{
    openSong();
    play (60, 0, 1000, true, 30.5); // beats 30.5 .. 32.5 of an 8-bar song
    state.nowMs = t0 + 2000;
    ASSERT_EQ (captureLastPlayed (ctx, ring, state), 1);
    // Eight bars end at beat 32 and the note at 32.5, so one more bar is added, up to beat 36.
    EXPECT_EQ (song().lengthBars, 9);
    EXPECT_EQ (onDisk().lengthBars, 9); // written at once
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[rec] CAPTURED 1 notes -> 'Keys' (from 2s ago - beat-true against the rolling song)"));
}

TEST_F (CaptureFixture, TheRingKeepsItsNewest4096Events)
{
    // The time is the loop counter, so the front event tells how many were dropped: 5000 - 4096 =
    // 904 of the oldest.
    for (int k = 0; k < 5000; ++k)
        ring.append ({ (double) k, 0, false, 60, 0.5f, true });
    EXPECT_EQ (ring.events.size(), 4096u);
    EXPECT_EQ (ring.events.front().timeMs, 5000.0 - 4096.0);
}

TEST_F (CaptureFixture, TheCommandIsShiftR)
{
    studio::CommandTable table;
    studio::addDefaultCommands (table);
    int captured = 0;
    // Registered after the default commands, as an entry of its own whose action runs the function
    // given here.
    registerCaptureCommand (table, [&] { ++captured; });
    const auto* c = table.find ("record.capture");
    // Stops the test on a missing command, as the lines below dereference the pointer.
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->key, juce::KeyPress ('r', juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (c->keyText, "shift+R");
    c->action();
    EXPECT_EQ (captured, 1);
}
