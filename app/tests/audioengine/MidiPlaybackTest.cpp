/*
 * Plays MIDI clips into a synth that logs its events with their sample positions, and checks that
 * log against times worked out from the tempo map. Each test makes an edit first, because the
 * track helper works on the fixture's current edit. Some tests then render a span of seconds in
 * one call; others start the transport and pump blocks, so that they can step in between two
 * blocks. At the starting tempo of 120 bpm and 44.1 kHz one beat is 22050 samples, the source of
 * the bare sample numbers in the checks. An index into the log counts notes alone where the log
 * went through the note filter, and controllers as well where it did not.
 */
#include "EngineTestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
using Event = TestSynth::Event;

// The mask drops the channel, so 0x92 and 0x90 both match. A note-on with velocity 0 is a note-off
// by MIDI convention and must not count here.
bool isNoteOn (const Event& e) { return (e.status & 0xf0) == 0x90 && e.data2 > 0; }
bool isNoteOff (const Event& e) { return (e.status & 0xf0) == 0x80 || ((e.status & 0xf0) == 0x90 && e.data2 == 0); }

// Drops controllers and keeps the log's order. The events are copied, so a later render does not
// change a result already taken.
std::vector<Event> noteEvents (const TestSynth& s)
{
    std::vector<Event> r;

    for (auto& e : s.getEvents())
        if (isNoteOn (e) || isNoteOff (e))
            r.push_back (e);

    return r;
}

// The synth and the clip are held by counted pointers, so a test can still ask the synth after the
// clip has left its track. The track is a plain pointer, of use only while its edit lives.
struct SynthTrack
{
    AudioTrack* track = nullptr;
    juce::ReferenceCountedObjectPtr<TestSynth> synth;
    MidiClip::Ptr clip;
};
} // namespace

struct MidiPlayback : public EngineFixture
{
    // Asks for one track more than the edit has, so two calls give two separate tracks, and takes
    // the last one as the new one. The range is in seconds; the default of 60 s spans 120 beats at
    // 120 bpm, well past what the tests play.
    SynthTrack addSynthTrack (TimeRange clipRange = { 0.0, 60.0 })
    {
        edit->ensureNumberOfAudioTracks (edit->getNumTracks() + 1);
        SynthTrack t;
        t.track = getAudioTracks (*edit).getLast();
        t.synth = insert<TestSynth> (t.track->pluginList, 0);
        t.clip = t.track->insertMIDIClip (clipRange);
        return t;
    }
};

TEST_F (MidiPlayback, NotesReachTheInstrumentAtTheirExactSampleWhateverTheBlockSize)
{
    const double beats[] = { 0.0, 0.123, 1.0, 1.3, 2.5, 7.77 };

    // The sizes put the notes at different places within a block. Beat 2.5 is sample 55125: with
    // blocks of 441 it is the first sample of a block (125 * 441), with 512 it lies 341 samples
    // into one.
    for (int blockSize : { 64, 441, 512, 1000 })
    {
        makeEdit();
        auto t = addSynthTrack();
        t.synth->clearEvents();

        for (auto b : beats)
            t.clip->getSequence().addNote (60, b, 0.25, 100, 0, nullptr);

        render (5.0, blockSize);
        auto events = noteEvents (*t.synth);
        std::vector<std::int64_t> ons;

        for (auto& e : events)
            if (isNoteOn (e))
                ons.push_back (e.sample);

        // Must end the test on a mismatch, since the loop below uses one index for both lists and
        // would run past the end of beats if there were extra note-ons.
        ASSERT_EQ (ons.size(), std::size (beats)) << "block size " << blockSize;

        for (size_t i = 0; i < ons.size(); ++i)
            EXPECT_EQ (ons[i], timeToSample (edit->tempoSequence.toTime (beats[i]), 44100.0)) << "block size " << blockSize << " beat " << beats[i];
    }
}

// The clip's beat 3 is counted from the clip start at engine beat 2, giving engine beat 5. From
// beat 4 (2 s) a beat is an eighth while the tempo still counts quarters, so it lasts 60 / 90 / 2
// = 0.333 s. The note-on is due at 2.333 s, sample 102900, and the note-off one beat later at
// sample 117600.
TEST_F (MidiPlayback, NotesFollowTheClipPositionAndTheTempoMap)
{
    makeEdit();
    edit->tempoSequence.insertTimeSig (4.0)->setTimeSignature (6, 8);
    edit->tempoSequence.insertTempo (4.0, 90.0);
    auto t = addSynthTrack ({ 1.0, 30.0 }); // the clip starts at 1 s = engine beat 2
    t.clip->getSequence().addNote (62, 3.0, 1.0, 90, 0, nullptr); // engine beat 5 = 2 s + 1 eighth at 90 bpm

    render (4.0);
    auto events = noteEvents (*t.synth);
    ASSERT_GE (events.size(), 2u);
    EXPECT_EQ (events[0].sample, timeToSample (2.0 + 60.0 / 90.0 / 2.0, 44100.0));
    EXPECT_EQ (events[1].sample, timeToSample (2.0 + 60.0 / 90.0, 44100.0)); // note-off one eighth later
}

// Controller values have 14 bits in the sequence and 7 in the MIDI message. 5 * 128 + 3 = 643 goes
// out as 643 >> 7 = 5, losing the low 3, and the top value 16383 goes out as 127.
TEST_F (MidiPlayback, ControllerGoesBeforeTheNoteAtTheSameBeatAsValueShiftedBySeven)
{
    makeEdit();
    auto t = addSynthTrack();
    auto& seq = t.clip->getSequence();
    seq.addNote (64, 1.0, 0.5, 64, 0, nullptr);      // added first on purpose
    seq.addControllerEvent (1.0, 88, 5 * 128 + 3, nullptr);
    seq.addControllerEvent (2.0, 7, 16383, nullptr);

    render (2.0);
    // The whole log is needed here because the note filter would drop the controllers. Index 2 is
    // the note-off at beat 1.5, so the controller at beat 2 is at index 3.
    auto events = t.synth->getEvents();
    ASSERT_GE (events.size(), 4u);
    EXPECT_EQ ((events[0].status & 0xf0), 0xb0);
    EXPECT_EQ (events[0].data1, 88);
    EXPECT_EQ (events[0].data2, 5);
    EXPECT_EQ (events[0].sample, 22050);
    EXPECT_TRUE (isNoteOn (events[1]));
    EXPECT_EQ (events[1].sample, 22050);
    EXPECT_EQ (events[3].data1, 7);
    EXPECT_EQ (events[3].data2, 127);
}

// Swaps the SEQUENCE child itself instead of editing its notes, so the clip has to pick up a tree
// it did not build. The channel property counts from 1, the status byte from 0: channel 3 gives
// 0x92.
TEST_F (MidiPlayback, SequenceTreeReplacedWholeIsPlayed)
{
    makeEdit();
    auto t = addSynthTrack();
    t.clip->getSequence().addNote (60, 0.0, 1.0, 100, 0, nullptr);

    juce::ValueTree fresh ("SEQUENCE");
    fresh.setProperty ("ver", 1, nullptr);
    fresh.setProperty ("channelNumber", 3, nullptr);
    juce::ValueTree note ("NOTE");
    note.setProperty ("p", 72, nullptr).setProperty ("b", 2.0, nullptr).setProperty ("l", 1.0, nullptr)
        .setProperty ("v", 99, nullptr).setProperty ("c", 0, nullptr);
    fresh.addChild (note, -1, nullptr);

    auto old = t.clip->state.getChildWithName ("SEQUENCE");
    // Read before the removal, as the old child has no index afterwards; the new tree then goes
    // into the same place.
    auto index = t.clip->state.indexOf (old);
    t.clip->state.removeChild (old, nullptr);
    t.clip->state.addChild (fresh, index, nullptr);

    render (2.0);
    auto events = noteEvents (*t.synth);
    // Exactly one on and one off: the old note at beat 0 must not sound any more.
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].status, 0x92); // channel 3
    EXPECT_EQ (events[0].data1, 72);
    EXPECT_EQ (events[0].data2, 99);
    EXPECT_EQ (events[0].sample, 44100);
}

namespace
{
// Counts the changes of a state tree's direct children.
struct ChildChangeCounter : public juce::ValueTree::Listener
{
    // JUCE also reports changes deeper in the tree to a listener on its root. Notes added one by
    // one to a sequence already attached would therefore raise the count too.
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++added; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++removed; }
    int added = 0, removed = 0;
};
} // namespace

// A MidiItem here reads: controller or note, controller number or pitch, beat, length, value or
// velocity. The reference seq is taken before the replacement and read after it, so the clip has
// to keep the same sequence object while its content changes.
TEST_F (MidiPlayback, ReplacingTheSequenceTakesOneStepAndKeepsPlayingOrder)
{
    makeEdit();
    auto t = addSynthTrack();
    auto& seq = t.clip->getSequence();
    seq.setMidiChannel (2, nullptr);
    seq.addNote (50, 0.0, 1.0, 100, 0, nullptr);

    // A chord at beat 1 with each note's controller, given in note order, and
    // a note at beat 0.5 given last.
    const std::vector<MidiItem> given {
        { true, 88, 1.0, 0.0, 3 * 128 }, { false, 60, 1.0, 0.5, 40 },
        { true, 88, 1.0, 0.0, 9 * 128 }, { false, 64, 1.0, -1.0, 90 },
        { false, 67, 0.5, 0.25, 70 },
    };

    ChildChangeCounter counter;
    t.clip->state.addListener (&counter);
    t.clip->replaceSequence (given);
    // Taken off at once, so the counts cover the one call and the clip's state keeps no pointer to
    // this local object.
    t.clip->state.removeListener (&counter);

    EXPECT_EQ (counter.removed, 1); // the whole sequence went out ...
    EXPECT_EQ (counter.added, 1);   // ... and the new one came in, in one step
    EXPECT_EQ (seq.getMidiChannel(), 2);

    // Kept in playing order: by beat, controllers first at one beat, ties in
    // the order given; lengths are never negative.
    const std::vector<MidiItem> expected {
        { false, 67, 0.5, 0.25, 70 },
        { true, 88, 1.0, 0.0, 3 * 128 }, { true, 88, 1.0, 0.0, 9 * 128 },
        { false, 60, 1.0, 0.5, 40 }, { false, 64, 1.0, 0.0, 90 },
    };
    // The note at beat 0.5 moves from last to first. At beat 1 both controllers pass the note 60
    // but keep their own order, and the length of -1 becomes 0.
    EXPECT_EQ (seq.getItems(), expected);
    EXPECT_EQ (seq.getNumItems(), 5);
    EXPECT_EQ (seq.getNumNotes(), 3);

    // Played in that order: at beat 1 both controllers, then both notes (and
    // the note-off of the note without length).
    render (1.5);
    // Nothing else falls on this sample: the note 67 ends at beat 0.75 and the note 60 at beat
    // 1.5.
    std::vector<Event> atBeatOne;

    for (const auto& e : t.synth->getEvents())
        if (e.sample == 22050)
            atBeatOne.push_back (e);

    ASSERT_EQ (atBeatOne.size(), 5u);
    // 0xb1 is a controller on channel 2. The values 3 * 128 and 9 * 128 arrive as 3 and 9, which
    // tells the two apart.
    EXPECT_EQ (atBeatOne[0].status, 0xb1);
    EXPECT_EQ (atBeatOne[0].data2, 3);
    EXPECT_EQ (atBeatOne[1].status, 0xb1);
    EXPECT_EQ (atBeatOne[1].data2, 9);
    EXPECT_TRUE (isNoteOn (atBeatOne[2]));
    EXPECT_EQ (atBeatOne[2].data1, 60);
    EXPECT_TRUE (isNoteOn (atBeatOne[3]));
    EXPECT_EQ (atBeatOne[3].data1, 64);
    EXPECT_TRUE (isNoteOff (atBeatOne[4]));
    EXPECT_EQ (atBeatOne[4].data1, 64);

    // An empty list leaves an empty sequence.
    t.clip->replaceSequence ({});
    EXPECT_EQ (seq.getNumItems(), 0);
    // The channel belongs to the sequence, not to its items, so it outlasts an empty list too.
    EXPECT_EQ (seq.getMidiChannel(), 2);
}

// Each entry pairs an index in playing order with the new item for that place. The call takes all
// entries or none: in the first list the entry for index 2 would fit, but index 1 holds a note and
// is offered a controller, so neither is written.
TEST_F (MidiPlayback, ItemsAreRewrittenInPlaceOnlyWhenEveryIndexHoldsTheSameKind)
{
    makeEdit();
    auto t = addSynthTrack();
    t.clip->replaceSequence ({ { true, 88, 0.0, 0.0, 128 }, { false, 60, 0.0, 1.0, 100 }, { false, 62, 1.0, 1.0, 100 } });
    const auto before = t.clip->getSequence().getItems();

    // A controller where a note is, or an index past the end: nothing changes.
    EXPECT_FALSE (t.clip->rewriteSequenceItems ({ { 2, { false, 65, 1.0, 1.0, 90 } }, { 1, { true, 7, 0.0, 0.0, 5 } } }));
    // Three items have the indices 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE (t.clip->rewriteSequenceItems ({ { 3, { false, 65, 1.0, 1.0, 90 } } }));
    EXPECT_EQ (t.clip->getSequence().getItems(), before);

    ChildChangeCounter counter;
    t.clip->state.addListener (&counter);
    // The entries need not be in index order. The new beats keep the items in playing order, with
    // the changed note still last.
    EXPECT_TRUE (t.clip->rewriteSequenceItems ({ { 2, { false, 65, 1.5, 0.5, 90 } }, { 0, { true, 88, 0.0, 0.0, 256 } } }));
    t.clip->state.removeListener (&counter);

    // No child came or went, so the items changed within their existing trees, unlike a
    // replacement, which swaps the whole sequence.
    EXPECT_EQ (counter.added + counter.removed, 0);
    const std::vector<MidiItem> expected { { true, 88, 0.0, 0.0, 256 }, { false, 60, 0.0, 1.0, 100 }, { false, 65, 1.5, 0.5, 90 } };
    EXPECT_EQ (t.clip->getSequence().getItems(), expected);

    render (2.5);
    auto events = noteEvents (*t.synth);
    ASSERT_EQ (events.size(), 4u);
    // Index 2 follows the on and off of the note 60; beat 1.5 is sample 33075.
    EXPECT_EQ (events[2].data1, 65);
    EXPECT_EQ (events[2].sample, timeToSample (edit->tempoSequence.toTime (1.5), 44100.0));
}

// Two limits cut a note: the clip's end and the loop's end. The first note would last 4 s but its
// clip ends at 1 s. The second clip repeats one beat (0.5 s) from 2 s to 4 s; in pass k the note
// starts 0.25 s in and is cut at the end of the pass, so pass 0 gives an on at 2.25 s and an off
// at 2.5 s.
TEST_F (MidiPlayback, ClipEndCutsTheNoteAndLoopedClipsRepeat)
{
    makeEdit();
    auto a = addSynthTrack ({ 0.0, 1.0 });
    a.clip->getSequence().addNote (60, 0.0, 8.0, 100, 0, nullptr); // longer than the clip

    auto b = addSynthTrack ({ 2.0, 4.0 });
    b.clip->setLoopRangeBeats ({ 0.0, 1.0 });                       // one beat, repeating
    b.clip->getSequence().addNote (67, 0.5, 2.0, 100, 0, nullptr);  // crosses the loop end

    render (5.0);

    auto ea = noteEvents (*a.synth);
    ASSERT_EQ (ea.size(), 2u);
    EXPECT_TRUE (isNoteOff (ea[1]));
    EXPECT_EQ (ea[1].sample, 44100);

    auto eb = noteEvents (*b.synth);
    ASSERT_EQ (eb.size(), 8u); // four loop passes of on + off in 2 s
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE (isNoteOn (eb[(size_t) (2 * k)]));
        EXPECT_EQ (eb[(size_t) (2 * k)].sample, timeToSample (2.0 + 0.5 * k + 0.25, 44100.0));
        EXPECT_TRUE (isNoteOff (eb[(size_t) (2 * k + 1)]));
        EXPECT_EQ (eb[(size_t) (2 * k + 1)].sample, timeToSample (2.0 + 0.5 * (k + 1), 44100.0));
    }
}

//==============================================================================
// No hanging notes: whatever interrupts a sounding note sends its note-off.
TEST_F (MidiPlayback, NoHangingNotesAfterStopSeekLoopWrapClipRemovalOrGraphSwap)
{
    struct Case
    {
        const char* name;
        std::function<void (Edit&, SynthTrack&)> interrupt;
        // True if the note must end. False asks for more than a note still sounding: the graph
        // swap may send neither a note-off nor a second note-on.
        bool expectCut;
    };

    // Cases that edit the clip or the plugins compile the graph themselves, so that the change is
    // in place for the next block; stop and seek act on the transport. The seek goes to 20 s, past
    // the note's end at 15 s, so the note does not start again there.
    const std::vector<Case> cases {
        { "stop", [] (Edit& e, SynthTrack&) { e.getTransport().stop (false, false); }, true },
        { "seek", [] (Edit& e, SynthTrack&) { e.getTransport().setPosition (20.0); }, true },
        { "clip removal", [] (Edit& e, SynthTrack& t) { t.clip->removeFromParent(); e.compileGraphNow(); }, true },
        { "note moved away", [] (Edit& e, SynthTrack& t)
          {
              // Beat 10 is at 5 s, far beyond the few blocks pumped, so the moved note gives no
              // second note-on.
              t.clip->getSequence().getNotes()[0].setStartAndLength (10.0, 1.0, nullptr);
              e.compileGraphNow();
          }, true },
        { "note shortened to before the play head", [] (Edit& e, SynthTrack& t)
          {
              // The new end is at 0.125 s, about sample 5512, while 20 blocks have already taken
              // the play head to sample 10240. The note's own end is never reached, so its
              // note-off has to come from the swap.
              t.clip->getSequence().getNotes()[0].setStartAndLength (0.0, 0.25, nullptr);
              e.compileGraphNow();
          }, true },
        { "unrelated change (graph swap keeps the note)", [] (Edit& e, SynthTrack& t)
          {
              t.track->pluginList.insertPlugin (e.getPluginCache().createNewPlugin ("testGain", {}), 1);
              e.compileGraphNow();
          }, false },
        { "note lengthened (graph swap keeps the note)", [] (Edit& e, SynthTrack& t)
          {
              t.clip->getSequence().getNotes()[0].setStartAndLength (0.0, 40.0, nullptr);
              e.compileGraphNow();
          }, false },
    };

    for (auto& c : cases)
    {
        // A new edit for each case, so no note or log entry carries over from the one before.
        auto& e = makeEdit();
        auto t = addSynthTrack();
        t.clip->getSequence().addNote (60, 0.0, 30.0, 100, 0, nullptr); // 15 s long

        e.getTransport().play (false);
        pump (e, 20);
        ASSERT_EQ (t.synth->getNumSounding(), 1) << c.name;

        c.interrupt (e, t);
        pump (e, 2);
        EXPECT_EQ (t.synth->getNumSounding(), c.expectCut ? 0 : 1) << c.name;

        // The count of sounding notes alone would miss a note cut and started again, which also
        // leaves one sounding. Counting ons and offs shows it.
        auto events = noteEvents (*t.synth);
        int ons = 0, offs = 0;

        for (auto& ev : events)
            (isNoteOn (ev) ? ons : offs)++;

        EXPECT_EQ (ons, 1) << c.name;
        EXPECT_EQ (offs, c.expectCut ? 1 : 0) << c.name;
    }
}

// The loop runs from 0 to 1 s and the note from 0.5 s to 4.5 s, so its own end is never reached
// and each note-off comes from a wrap. In 2.3 s that gives an on and an off for each of two
// passes; the third pass stops before its note at 0.5 s.
TEST_F (MidiPlayback, LoopWrapSendsTheNoteOffAtTheLoopEndSample)
{
    auto& e = makeEdit();
    auto t = addSynthTrack();
    t.clip->getSequence().addNote (60, 1.0, 8.0, 100, 0, nullptr); // starts at 0.5 s, runs past the loop end

    e.getTransport().setLoopRange ({ 0.0, 1.0 });
    e.getTransport().setLooping (true);
    e.getTransport().play (false);
    pump (e, 200); // about 2.3 s: two wraps

    auto events = noteEvents (*t.synth);
    ASSERT_GE (events.size(), 4u);
    EXPECT_TRUE (isNoteOn (events[0]));
    EXPECT_EQ (events[0].sample, 22050);
    EXPECT_TRUE (isNoteOff (events[1]));
    // The off arrives with the first sample after the wrap, which the synth
    // logs at edit time 0 (the loop start).
    EXPECT_EQ (events[1].sample, 0);
    EXPECT_TRUE (isNoteOn (events[2]));
    EXPECT_EQ (events[2].sample, 22050);
    EXPECT_TRUE (isNoteOff (events[3]));
}

// The transport stands still in the first part, yet each message needs a pumped block before the
// synth has it.
TEST_F (MidiPlayback, LiveMidiAndGuideNotesReachTheInstrumentWhileStopped)
{
    auto& e = makeEdit();
    auto t = addSynthTrack();

    t.track->injectLiveMidiMessage (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 80));
    pump (e, 1);
    EXPECT_EQ (t.synth->getNumSounding(), 1);

    t.track->injectLiveMidiMessage (juce::MidiMessage::noteOff (1, 50));
    t.track->playGuideNote (55, 1, 100, true, true, false);
    pump (e, 1);
    // The live note 50 ends and the guide note 55 starts in the same block, so the count stays at
    // one.
    EXPECT_EQ (t.synth->getNumSounding(), 1);
    EXPECT_EQ (t.track->getNumGuideNotes(), 1);

    t.track->playGuideNote (57, 1, 100, true, true, false); // stops the other first
    pump (e, 1);
    // Two would be sounding here if the guide note 55 had not been ended.
    EXPECT_EQ (t.synth->getNumSounding(), 1);

    t.track->turnOffGuideNotes();
    pump (e, 1);
    EXPECT_EQ (t.synth->getNumSounding(), 0);

    // Live notes are not cut by transport changes.
    t.track->injectLiveMidiMessage (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 80));
    e.getTransport().play (false);
    pump (e, 2);
    e.getTransport().stop (false, false);
    pump (e, 2);
    // A note from a clip is cut by a stop, but a live one lasts until its own note-off, which has
    // not been sent here.
    EXPECT_EQ (t.synth->getNumSounding(), 1);
}

TEST_F (MidiPlayback, SeekingNeverStartsOrStopsPlay)
{
    auto& e = makeEdit();
    addSynthTrack();
    auto& transport = e.getTransport();

    EXPECT_FALSE (transport.isPlaying());
    EXPECT_DOUBLE_EQ (transport.getPosition(), 0.0);

    transport.setPosition (3.0);
    pump (e, 4);
    EXPECT_FALSE (transport.isPlaying());
    // Four blocks were pumped while stopped; the position must not creep forward.
    EXPECT_DOUBLE_EQ (transport.getPosition(), 3.0);

    transport.play (false);
    pump (e, 10);
    transport.setPosition (1.0);
    // The new position can be read at once, before a block has run.
    EXPECT_DOUBLE_EQ (transport.getPosition(), 1.0);
    pump (e, 1);
    EXPECT_TRUE (transport.isPlaying());
    EXPECT_TRUE (e.getCurrentPlaybackContext()->getPlayHead().isPlaying());
    // One block after the seek the position is exactly 512 samples on. The narrow tolerance would
    // show even one sample lost or counted twice.
    EXPECT_NEAR (transport.getPosition(), 1.0 + 512.0 / 44100.0, 1.0e-9);

    transport.stop (false, false);
    pump (e, 1);
    EXPECT_FALSE (e.getCurrentPlaybackContext()->getPlayHead().isPlaying());
}

// A block of 1300 samples is two pieces of 512 and a rest of 276. The first note, at sample 22050,
// lies 1250 samples into its block and so in the rest; the second, at 50715, lies 15 samples into
// its block and so in the first piece. Both must land on their exact sample.
TEST_F (MidiPlayback, LongDeviceBlocksAreRenderedInPreparedChunks)
{
    auto& e = makeEdit();
    auto t = addSynthTrack();
    t.clip->getSequence().addNote (60, 1.0, 0.5, 100, 0, nullptr);
    t.clip->getSequence().addNote (62, 2.3, 0.5, 100, 0, nullptr);

    e.getTransport().play (false);
    pump (e, 60, nullptr, 1300); // longer than the 512-sample graph

    auto events = noteEvents (*t.synth);
    ASSERT_EQ (events.size(), 4u);
    EXPECT_EQ (events[0].sample, 22050);
    EXPECT_EQ (events[2].sample, timeToSample (1.15, 44100.0));
}

// The pitch names the beat, so a lost or repeated note shows as a wrong pitch at its index. The 60
// rounds last about 4.9 s, room for roughly 11 beats at the mean tempo, so the bound of 8 makes
// sure that enough notes were played to judge.
TEST_F (MidiPlayback, TempoChangesWhilePlayingNeitherLoseNorRepeatNotes)
{
    auto& e = makeEdit();
    auto t = addSynthTrack();

    for (int beat = 0; beat < 64; ++beat)
        t.clip->getSequence().addNote (60 + beat % 12, beat, 0.5, 100, 0, nullptr);

    e.getTransport().play (false);

    for (int i = 0; i < 60; ++i)
    {
        pump (e, 7);
        // Changing the first tempo moves the time of all later beats, also behind the play head:
        // beat 8 is at about 2.77 s at 173 bpm and 4.95 s at 97 bpm. A position kept in seconds
        // would jump over notes or back onto them.
        e.tempoSequence.getTempo (0)->setBpm (i % 2 == 0 ? 173.0 : 97.0); // live tempo moves
    }

    auto events = noteEvents (*t.synth);
    std::vector<int> onPitches;
    int offs = 0;

    for (auto& ev : events)
    {
        if (isNoteOn (ev))
            onPitches.push_back (ev.data1);
        else
            ++offs;
    }

    ASSERT_GT (onPitches.size(), 8u);

    for (size_t i = 0; i < onPitches.size(); ++i)
        EXPECT_EQ (onPitches[i], 60 + (int) (i % 12)) << "note " << i; // every beat once, in order

    // Notes of half a beat do not overlap, and play is not stopped before the log is read, so at
    // most the last note may still lack its note-off.
    EXPECT_GE (offs + 1, (int) onPitches.size());
}
