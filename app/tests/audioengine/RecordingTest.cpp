// Recording from a stand-in MIDI input and fed audio input, count-in and
// click, MIDI devices and clock out, and the Ableton Link wrapper (never with
// the real session enabled: it would send multicast discovery).
#include "EngineTestSupport.h"
#include "TestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
// At 120 bpm, which these tests count on, a beat is 22050 samples and one block lasts 512 / 44100
// = 11.6 ms, or about 0.0232 beats. Expected times and beats below are block counts converted with
// these two constants.
constexpr double recSr = 44100.0;
constexpr int recBlock = 512;

// Drives recording by hand: time advances only when a test pumps blocks, so a message sent between
// two pumps has an exact expected position. makeEdit() has to run first, because the helpers use
// the fixture's edit and its current playback context.
struct RecordingFixture : public EngineFixture
{
    // A track with a synth and a virtual MIDI input armed to record into it.
    struct Armed
    {
        // Plain pointers to objects owned elsewhere, so they must not be used once the edit or
        // engine is gone. Only the synth is reference-counted.
        AudioTrack* track = nullptr;
        juce::ReferenceCountedObjectPtr<TestSynth> synth;
        MidiInputDevice* keys = nullptr;
        InputDeviceInstance* input = nullptr;
    };

    // Builds the whole MIDI input path in order: track, synth, device, playback context, target,
    // arm. The graph is compiled last, when the routing is complete. With merge false the device
    // does not combine loop passes, which the take test depends on.
    Armed armMidi (bool merge = true)
    {
        auto& e = *edit;
        e.ensureNumberOfAudioTracks (1);
        Armed a;
        a.track = getAudioTracks (e)[0];
        a.synth = insert<TestSynth> (a.track->pluginList, 0);
        a.keys = engine->getDeviceManager().createVirtualMidiDevice ("test keys");
        a.keys->setEnabled (true);
        a.keys->setMonitorMode (InputDevice::MonitorMode::on);
        a.keys->setMergeRecordings (merge);
        e.getTransport().ensureContextAllocated();

        // The device belongs to the engine, while the target and the armed state belong to the
        // edit's instance of it. The match is by address, so other inputs on the machine are
        // passed over.
        for (auto* in : e.getAllInputDevices())
            if (&in->getInputDevice() == a.keys)
                a.input = in;

        EXPECT_NE (a.input, nullptr);
        EXPECT_TRUE (a.input->setTarget (a.track->itemID, true, &e.getUndoManager(), 0).wasOk());
        a.input->setRecordingEnabled (a.track->itemID, true);
        e.compileGraphNow();
        return a;
    }

    // Feeds the message in on the calling thread, with no source device. Sent between pumps, it
    // lands on the first sample of the next block: after 10 blocks that is sample 5120.
    void play (MidiInputDevice& d, const juce::MidiMessage& m) { d.handleIncomingMidiMessage (nullptr, m); }

    // Renders n blocks synchronously on the current context, which must already be allocated.
    // Output is appended to capture if given, so several calls can build one continuous recording.
    // Input, if given, needs at least one block of samples.
    void pumpBlocks (int n, juce::AudioBuffer<float>* capture = nullptr, const juce::AudioBuffer<float>* input = nullptr)
    {
        auto* c = edit->getCurrentPlaybackContext();
        juce::AudioBuffer<float> out (2, recBlock);

        for (int i = 0; i < n; ++i)
        {
            juce::AudioBuffer<float> in;

            if (input != nullptr)
            {
                in.setSize (input->getNumChannels(), recBlock);

                // The input is read at the running total of pumped samples, and from sample 0 once
                // a whole block no longer fits. With a 51200-sample signal the hundredth block
                // reads from 50688; after that the total stays past the end, so each block repeats
                // the first 512 samples.
                for (int ch = 0; ch < input->getNumChannels(); ++ch)
                    in.copyFrom (ch, 0, *input, ch, (int) ((rendered + recBlock <= input->getNumSamples() ? rendered : 0)), recBlock);
            }

            c->renderManually (out, 0, recBlock, input != nullptr ? &in : nullptr);
            rendered += recBlock;

            if (capture != nullptr)
            {
                const int start = capture->getNumSamples();
                // Growing must keep what was captured before. The new tail is left uncleared
                // because both channels of it are overwritten straight after.
                capture->setSize (2, start + recBlock, true, false, true);

                for (int ch = 0; ch < 2; ++ch)
                    capture->copyFrom (ch, start, out, ch, 0, recBlock);
            }
        }
    }

    // Samples pumped since the fixture was made, whether or not the transport was playing. It does
    // not follow loops, stops or position changes, so it is an input cursor and not a play
    // position.
    std::int64_t rendered = 0;
};

// Collects what is sent to a MIDI output. The lock lets messages arrive on one thread while the
// test polls on another, and get() returns a copy so that the caller can inspect it without
// holding the lock.
struct FakeOutput : public MidiOutputDevice
{
    FakeOutput() : MidiOutputDevice ("fake out", {}) {}

    void deliver (const juce::MidiMessage& m) override
    {
        const std::lock_guard<std::mutex> sl (lock);
        // Only the status byte is kept. That is enough to tell the clock, start, stop and song
        // position messages apart, but data bytes cannot be checked from this list.
        received.push_back (m.getRawData()[0]);
    }

    std::vector<juce::uint8> get()
    {
        const std::lock_guard<std::mutex> sl (lock);
        return received;
    }

    std::mutex lock;
    std::vector<juce::uint8> received;
};
} // namespace

//==============================================================================
TEST_F (RecordingFixture, CountInLengthsPerModeIn4By4And6By8)
{
    auto& e = makeEdit();
    // Indexed by the mode's integer value. Modes 1 and 2 are one and two bars, so they follow the
    // time signature (4 and 8 beats, then 6 and 12), while modes 3 and 4 stay at 2 beats and 1
    // beat in both.
    const int expected44[] = { 0, 4, 8, 2, 1 };
    const int expected68[] = { 0, 6, 12, 2, 1 };

    for (int mode = 0; mode <= 4; ++mode)
    {
        e.setCountInMode ((CountIn) mode);
        EXPECT_EQ (e.getCountInMode(), (CountIn) mode);
        // The mode is also written to the engine's property storage as a plain integer, so the
        // numeric values of CountIn are part of the stored settings and renumbering them would
        // change what a saved value means.
        EXPECT_EQ ((int) engine->getPropertyStorage().getProperty ("countInMode"), mode);
        EXPECT_EQ (e.getNumCountInBeats(), expected44[mode]) << mode;
    }

    e.tempoSequence.getTimeSig (0)->setTimeSignature (6, 8);

    for (int mode = 0; mode <= 4; ++mode)
    {
        e.setCountInMode ((CountIn) mode);
        EXPECT_EQ (e.getNumCountInBeats(), expected68[mode]) << mode;
    }
}

TEST_F (RecordingFixture, ClickSoundsOnEveryBeatAndEmphasisesBars)
{
    auto& e = makeEdit();
    e.clickTrackEnabled = true;
    e.clickTrackGain = 0.5f;
    e.getTransport().ensureContextAllocated();
    e.getTransport().play (false);
    juce::AudioBuffer<float> out;
    pumpBlocks (220, &out); // 0 .. 2.55 s: beats 0..5

    for (int beat = 0; beat < 5; ++beat)
    {
        // Beat 1 falls on sample 22050. The 200 samples before each later beat must be exactly
        // zero, so the previous click has to have ended by then, and the sound has to begin within
        // 100 samples of the beat. Beat 0 has nothing before it to check.
        const int at = (int) timeToSample (beat * 0.5, recSr);
        if (beat > 0)
        {
            EXPECT_EQ (peakOf (out, 0, at - 200, 200), 0.0f) << beat;
        }

        EXPECT_GT (peakOf (out, 0, at, 100), 0.01f) << beat;
    }

    // Bar lines are higher and louder.
    const float bar = peakOf (out, 0, 0, 2000), beat = peakOf (out, 0, 22050, 2000), nextBar = peakOf (out, 0, 88200, 2000);
    // Beats 0 and 4 start bars, at samples 0 and 88200, and beat 1 at 22050 does not. The bar
    // click peaks near the gain of 0.5, so the ordinary beat has to stay below roughly 0.36.
    EXPECT_GT (bar, beat * 1.4f);
    EXPECT_NEAR (bar, nextBar, 1.0e-4f);
    EXPECT_NEAR (bar, 0.5f, 0.05f);

    // Offline renders leave the click out unless asked.
    Renderer::Parameters p (e);
    p.time = { 0.0, 1.0 };
    juce::AudioBuffer<float> rendered;
    ASSERT_TRUE (Renderer::renderToBuffer (p, rendered).wasOk());
    EXPECT_EQ (peakOf (rendered, 0, 0, rendered.getNumSamples()), 0.0f);
    p.includeClick = true;
    ASSERT_TRUE (Renderer::renderToBuffer (p, rendered).wasOk());
    EXPECT_GT (peakOf (rendered, 0, 0, 2000), 0.1f);

    // Recording only: silent while merely playing.
    e.clickTrackRecordingOnly = true;
    // The graph is compiled again so that the blocks that follow are rendered with the new
    // setting. The transport is still playing from about 2.55 s, and the next 100 blocks run to
    // about 3.72 s, across the beats at 3.0 and 3.5 s, so silence here is not just a gap between
    // clicks.
    e.compileGraphNow();
    juce::AudioBuffer<float> quiet;
    pumpBlocks (100, &quiet);
    EXPECT_EQ (peakOf (quiet, 0, 0, quiet.getNumSamples()), 0.0f);
}

// With a plug-in reporting latency, the click comes out as late as the music.
TEST_F (RecordingFixture, ClickIsLatencyCompensated)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    insert<LatencyDelay> (getAudioTracks (e)[0]->pluginList, 0, [] (juce::ValueTree& s) { s.setProperty ("latency", 300, nullptr); });
    e.clickTrackEnabled = true;
    e.getTransport().ensureContextAllocated();
    // The plug-in's 300 samples have to be part of the compiled graph before the context can
    // report them as its latency.
    e.compileGraphNow();
    EXPECT_EQ (e.getCurrentPlaybackContext()->getLatencySamples(), 300);
    e.getTransport().play (false);
    juce::AudioBuffer<float> out;
    pumpBlocks (60, &out);

    // An uncompensated click for beat 1 would sound inside this window, samples 22050 to 22349.
    // The compensated one starts at 22350, well within the 60 blocks (30720 samples) captured.
    EXPECT_EQ (peakOf (out, 0, 22050, 300), 0.0f);
    EXPECT_GT (peakOf (out, 0, 22050 + 300, 100), 0.01f);
}

// MIDI played into an armed input while recording lands in a new clip at the
// beats it was played, and sounds live through the track meanwhile.
TEST_F (RecordingFixture, RecordedMidiNotesLandAtTheRightBeats)
{
    auto& e = makeEdit();
    auto a = armMidi();
    ASSERT_TRUE (e.getTransport().record (false));
    EXPECT_TRUE (e.getTransport().isRecording());
    EXPECT_FALSE (a.input->setTarget (a.track->itemID + 1000, false, nullptr).wasOk()); // refused while recording

    // The calls below set the timeline: first note on at block 10, off at block 20 together with
    // the controller, second note on at block 50, stop at block 55. In beats the first note starts
    // at 10 * 512 * 2 / 44100 = 0.232 and the second at 1.161.
    pumpBlocks (10);
    play (*a.keys, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));
    pumpBlocks (10);
    play (*a.keys, juce::MidiMessage::noteOff (1, 64));
    play (*a.keys, juce::MidiMessage::controllerEvent (1, 74, 100));
    pumpBlocks (30);
    play (*a.keys, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100));
    pumpBlocks (5);
    e.getTransport().stop (false, false);

    EXPECT_FALSE (e.getTransport().isRecording());
    ASSERT_EQ (a.track->getNumClips(), 1);
    auto* clip = dynamic_cast<MidiClip*> (a.track->getClips()[0]);
    ASSERT_NE (clip, nullptr);
    EXPECT_NEAR (clip->getPosition().getStart(), 0.0, 1.0e-9);
    // The clip runs from the punch-in to the stop, not to the last event: 55 blocks, or about
    // 0.639 s.
    EXPECT_NEAR (clip->getPosition().getEnd(), 55.0 * recBlock / recSr, 1.0e-9);

    auto notes = clip->getSequence().getNotes();
    ASSERT_EQ (notes.size(), 2);
    const double beatsPerSample = 2.0 / recSr; // 120 bpm
    EXPECT_EQ (notes[0].getNoteNumber(), 64);
    EXPECT_NEAR (notes[0].getStartBeat(), 10 * recBlock * beatsPerSample, 1.0e-9);
    EXPECT_NEAR (notes[0].getLengthBeats(), 10 * recBlock * beatsPerSample, 1.0e-9);
    EXPECT_EQ (notes[0].getVelocity(), 90);
    EXPECT_EQ (notes[1].getNoteNumber(), 67);
    EXPECT_NEAR (notes[1].getStartBeat(), 50 * recBlock * beatsPerSample, 1.0e-9);
    // No note-off was sent for the second note, so stopping has to close it at the clip's end,
    // which gives it a length of 5 blocks.
    EXPECT_NEAR (notes[1].getEndBeat(), 55 * recBlock * beatsPerSample, 1.0e-9); // held to the end
    ASSERT_EQ (clip->getSequence().getControllerEvents().size(), 1);
    // Controller values are stored with seven extra low bits, so the 7-bit value sent has to be
    // shifted back down: 100 is held as 100 * 128 = 12800.
    EXPECT_EQ (clip->getSequence().getControllerEvents()[0].getControllerValue() >> 7, 100);

    // Monitoring: the synth heard the first note at its sample.
    auto events = a.synth->getEvents();
    ASSERT_FALSE (events.empty());
    // The live synth gets the note at sample 5120, the same place the recorded note has, so
    // monitoring and recording agree on when it was played.
    EXPECT_EQ (events[0].sample, 10 * recBlock);
    EXPECT_EQ (events[0].data1, 64);

    // Nothing armed: no recording unless allowed.
    a.input->setRecordingEnabled (a.track->itemID, false);
    EXPECT_FALSE (e.getTransport().record (false));
    // The second argument lets recording start with no input armed. Without it the call above is
    // refused.
    EXPECT_TRUE (e.getTransport().record (false, true));
    e.getTransport().stop (false, false);
}

// A loop recording keeps each pass as a take when the input does not merge them.
TEST_F (RecordingFixture, ALoopOfThreePassesGivesThreeTakes)
{
    auto& e = makeEdit();
    // Merging is off, so each pass stays separate instead of being added to the notes of the pass
    // before.
    auto a = armMidi (false);
    auto& transport = e.getTransport();
    transport.setLoopRange ({ 0.0, 2.0 }); // one bar
    transport.setLooping (true);
    ASSERT_TRUE (transport.record (false));

    const int pitches[] = { 60, 62, 64 };
    const int passBlocks = 173; // 2 s = 172.27 blocks: the loop wraps inside a block

    for (int pass = 0; pass < 3; ++pass)
    {
        // The first pass takes 173 blocks and the other two 172, 517 in all, which is 264704
        // samples. Three loops are 264600 samples, so the pump ends 104 samples into a fourth
        // pass. Each note falls about 20 blocks into its own pass, far from the wrap.
        pumpBlocks (pass == 0 ? 20 : 19);
        play (*a.keys, juce::MidiMessage::noteOn (1, pitches[pass], (juce::uint8) 100));
        pumpBlocks (10);
        play (*a.keys, juce::MidiMessage::noteOff (1, pitches[pass]));
        pumpBlocks (passBlocks - 30);
    }

    EXPECT_EQ (e.getCurrentPlaybackContext()->getNumRecordedLoopPasses(), 4); // the fourth has begun
    transport.stop (false, false);

    ASSERT_EQ (a.track->getNumClips(), 1);
    auto* clip = dynamic_cast<MidiClip*> (a.track->getClips()[0]);
    ASSERT_NE (clip, nullptr);
    EXPECT_NEAR (clip->getPosition().getLength(), 2.0, 1.0e-9);
    // The fourth pass had only just begun when the transport stopped, and it leaves no take
    // behind.
    ASSERT_EQ (clip->getNumTakes (false), 3);

    for (int take = 0; take < 3; ++take)
    {
        auto notes = clip->getTakeSequence (take).getNotes();
        ASSERT_EQ (notes.size(), 1) << take;
        EXPECT_EQ (notes[0].getNoteNumber(), pitches[take]);
        EXPECT_GT (notes[0].getStartBeat(), 0.0);
        EXPECT_LT (notes[0].getEndBeat(), 4.0);
    }

    // After the stop the last complete pass is the current take, and the clip's own sequence is
    // that take's, hence the third pitch.
    EXPECT_EQ (clip->getCurrentTake(), 2);
    EXPECT_EQ (clip->getSequence().getNotes()[0].getNoteNumber(), 64);
}

// With a count-in, playback starts that many beats early with the click
// sounding, and only what is played after the punch-in is recorded.
TEST_F (RecordingFixture, CountInPlaysTheClickAndRecordsFromThePosition)
{
    auto& e = makeEdit();
    e.setCountInMode (CountIn::oneBar);
    auto a = armMidi();
    // A bar of 4/4 at 120 bpm lasts 2 s, so with one bar of count-in playback begins at 0 and the
    // punch-in comes at 2 s.
    e.getTransport().setPosition (2.0); // bar 2
    ASSERT_TRUE (e.getTransport().record (false));

    juce::AudioBuffer<float> out;
    pumpBlocks (20, &out);
    EXPECT_NEAR (e.getTransport().getPosition(), 20 * recBlock / recSr, 1.0e-6); // from 0: one bar early
    play (*a.keys, juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100)); // during the count-in
    // These blocks carry playback from 0.23 s to 220 * 512 / 44100 = 2.55 s, past the punch-in, so
    // the next note is the first that can be recorded.
    pumpBlocks (200, &out);
    play (*a.keys, juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100));
    pumpBlocks (10, &out);
    e.getTransport().stop (false, false);

    EXPECT_GT (peakOf (out, 0, 0, 2000), 0.05f); // the count-in's click, though the click is off
    ASSERT_EQ (a.track->getNumClips(), 1);
    auto* clip = dynamic_cast<MidiClip*> (a.track->getClips()[0]);
    EXPECT_NEAR (clip->getPosition().getStart(), 2.0, 1.0e-9);
    auto notes = clip->getSequence().getNotes();
    // The count-in note is never released, so it is still held at the punch-in. Even so it must
    // not appear in the clip.
    ASSERT_EQ (notes.size(), 1);
    EXPECT_EQ (notes[0].getNoteNumber(), 52);
}

// Recording started while the transport plays punches in where it is, with
// no count-in and no jump.
TEST_F (RecordingFixture, RecordingWhilePlayingPunchesIn)
{
    auto& e = makeEdit();
    // A two-bar count-in is set on purpose: it would show as a jump of the position if it were
    // applied while the transport already plays.
    e.setCountInMode (CountIn::twoBar);
    auto a = armMidi();
    e.getTransport().play (false);
    pumpBlocks (40);
    const double punchIn = e.getTransport().getPosition();
    EXPECT_NEAR (punchIn, 40 * recBlock / recSr, 1.0e-9);
    ASSERT_TRUE (e.getTransport().record (false));
    pumpBlocks (5);
    EXPECT_NEAR (e.getTransport().getPosition(), 45 * recBlock / recSr, 1.0e-9); // no jump back
    play (*a.keys, juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100));
    pumpBlocks (5);
    e.getTransport().stop (false, false);

    ASSERT_EQ (a.track->getNumClips(), 1);
    auto* clip = dynamic_cast<MidiClip*> (a.track->getClips()[0]);
    EXPECT_NEAR (clip->getPosition().getStart(), punchIn, 1.0e-9);
    ASSERT_EQ (clip->getSequence().getNotes().size(), 1);
    // Note beats count from the start of the clip, so the punch-in time is added back. Converting
    // the beat as if it began at 0 works because the tempo is constant. The result is block 45, 5
    // blocks after the punch-in at block 40.
    EXPECT_NEAR (e.tempoSequence.toTime (clip->getSequence().getNotes()[0].getStartBeat()) + punchIn, 45 * recBlock / recSr, 1.0e-6);
}

// Audio from an input becomes a WAV file in the recordings folder (with the
// broadcast-wave origination time from the provider) and a clip on the track.
TEST_F (RecordingFixture, RecordedAudioBecomesAFileAndAClip)
{
    // The null device supplies wave inputs without any hardware. It is opened before the inputs
    // are looked up, at the same rate and block size that pumpBlocks() uses.
    ASSERT_TRUE (engine->getDeviceManager().initialiseWithNullDevice (44100.0, 512));
    auto& devices = engine->getDeviceManager();
    ASSERT_GE (devices.getNumWaveInDevices(), 1);
    auto* wave = devices.getWaveInDevice (0);
    EXPECT_EQ (wave->getDeviceType(), InputDevice::waveDevice);
    EXPECT_EQ (wave->getNumChannels(), 2);
    wave->setEnabled (true);

    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* track = getAudioTracks (e)[0];
    // The colon is there to show that characters unfit for a file name are replaced: the
    // recording's name has to start with "room_ left".
    track->setName ("room: left");
    e.getTransport().ensureContextAllocated();
    InputDeviceInstance* input = nullptr;

    for (auto* in : e.getAllInputDevices())
        if (&in->getInputDevice() == wave)
            input = in;

    ASSERT_NE (input, nullptr);
    ASSERT_TRUE (input->setTarget (track->itemID, true, nullptr, 0).wasOk());
    input->setRecordingEnabled (track->itemID, true);

    const auto epoch = juce::Time (2022, 5, 6, 7, 8, 9);
    // The provider is set through a free function and not on this edit or engine, so it would
    // outlast the test if it were not cleared. A fixed time makes the date in the file
    // predictable.
    setBWAVOriginationTimeProvider ([epoch] { return epoch; });
    e.getTransport().setPosition (1.0);
    ASSERT_TRUE (e.getTransport().record (false));

    juce::AudioBuffer<float> signal (2, 100 * recBlock);

    // The channels differ in phase by one radian, so swapped or duplicated channels would show
    // when channel 1 is compared below.
    for (int i = 0; i < signal.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            signal.setSample (ch, i, 0.5f * (float) std::sin (0.03 * i + ch));

    // Nothing has been pumped before, so the input is read exactly once from its first sample, and
    // the recorded file can be compared with it index by index.
    pumpBlocks (100, nullptr, &signal);
    e.getTransport().stop (false, false);
    setBWAVOriginationTimeProvider (nullptr);

    ASSERT_EQ (track->getNumClips(), 1);
    auto* clip = dynamic_cast<WaveAudioClip*> (track->getClips()[0]);
    ASSERT_NE (clip, nullptr);
    const auto file = clip->getOriginalFile();
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), engine->getEngineBehaviour().getDefaultFolderForAudioRecordings());
    EXPECT_TRUE (file.getFileName().startsWith ("room_ left_take")) << file.getFileName();
    // A finished recording must leave no partial file with this suffix beside it.
    EXPECT_FALSE (file.getSiblingFile (file.getFileName() + ".part").exists());
    EXPECT_NEAR (clip->getPosition().getStart(), 1.0, 1.0e-9);
    EXPECT_NEAR (clip->getPosition().getLength(), 100.0 * recBlock / recSr, 1.0e-9);

    juce::WavAudioFormat fmt;
    std::unique_ptr<juce::AudioFormatReader> reader (fmt.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 100 * recBlock);
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginationDate], epoch.formatted ("%Y-%m-%d"));
    // The time reference is the recording's start on the timeline in samples: 1.0 s * 44100.
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavTimeReference], "44100");
    juce::AudioBuffer<float> back (2, 100 * recBlock);
    reader->read (&back, 0, 100 * recBlock, 0, true, true);

    // Every 97th sample is enough to find a shift or a dropped block. The tolerance is below the
    // rounding error of 16-bit samples, which can reach 1.5e-5.
    for (int i = 0; i < back.getNumSamples(); i += 97)
        ASSERT_NEAR (back.getSample (1, i), signal.getSample (1, i), 1.0e-5f) << i;

    // A second take of the same track gets a file of its own.
    e.getTransport().setPosition (0.0);
    ASSERT_TRUE (e.getTransport().record (false));
    pumpBlocks (10, nullptr, &signal);
    e.getTransport().stop (false, false);
    EXPECT_EQ (track->getNumClips(), 2);
    EXPECT_NE (dynamic_cast<WaveAudioClip*> (track->getClips()[0])->getOriginalFile(),
               dynamic_cast<WaveAudioClip*> (track->getClips()[1])->getOriginalFile());
}

//==============================================================================
TEST_F (RecordingFixture, MidiDevicesAreListedEnabledAndRescanned)
{
    auto& devices = engine->getDeviceManager();
    // The machine may have MIDI inputs of its own, so counts are taken relative to this one. The
    // virtual device is added at the end of the list, which makes this number its index as well.
    const int before = devices.getNumMidiInDevices();
    auto* v = devices.createVirtualMidiDevice ("pads");
    EXPECT_EQ (devices.getNumMidiInDevices(), before + 1);
    EXPECT_EQ (v->getDeviceType(), InputDevice::virtualMidiDevice);
    EXPECT_TRUE (devices.getMidiInDevices().contains (v));
    EXPECT_FALSE (v->isEnabled());

    // A disabled device drops what it is sent.
    v->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
    MidiInputEvent ev;
    EXPECT_FALSE (v->popEvent (ev));
    v->setEnabled (true);
    v->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
    EXPECT_TRUE (v->popEvent (ev));

    // Rescanning keeps what is there (the system may list no devices here).
    devices.rescanMidiDeviceList();
    EXPECT_EQ (devices.getMidiInDevice (before), v);
    devices.setMidiDevicePolling (20);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // let the poll run
    devices.setMidiDevicePolling (0);

    // The device manager takes ownership, and the returned pointer is only borrowed. A new output
    // starts disabled and sends no clock; the two are switched on separately.
    auto* out = devices.addMidiOutputDevice (std::make_unique<FakeOutput>());
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->getName(), "fake out");
    EXPECT_FALSE (out->isEnabled());
    EXPECT_FALSE (out->isSendingClock());
    out->setEnabled (true);
    out->setSendingClock (true);
    EXPECT_TRUE (out->isSendingClock());
}

// An output that sends clock follows the transport: song position and start,
// 24 clocks per quarter note, stop.
TEST_F (RecordingFixture, MidiClockFollowsTheTransport)
{
    auto& devices = engine->getDeviceManager();
    auto* fake = dynamic_cast<FakeOutput*> (devices.addMidiOutputDevice (std::make_unique<FakeOutput>()));
    auto* silentOut = dynamic_cast<FakeOutput*> (devices.addMidiOutputDevice (std::make_unique<FakeOutput>()));
    fake->setEnabled (true);
    fake->setSendingClock (true);
    silentOut->setEnabled (true); // no clock

    auto& e = makeEdit();
    e.getTransport().ensureContextAllocated();
    e.getTransport().play (false);
    // A clock is due every 22050 / 24 = 918.75 samples. The 86 blocks hold 44032 samples, so
    // clocks 0 to 47 fit, which makes the 48 expected below; the next one would fall on sample
    // 44100.
    pumpBlocks (86); // 0.998 s: two quarter notes at 120 bpm, less a little
    e.getTransport().stop (false, false);
    pumpBlocks (1);

    // Delivery may lag behind the pumping, so the test waits until the stop byte is the last one
    // received before it looks at the sequence.
    ASSERT_TRUE (waitUntil ([&] { auto r = fake->get(); return ! r.empty() && r.back() == 0xfc; }));
    auto r = fake->get();
    ASSERT_GE (r.size(), 3u);
    EXPECT_EQ (r[0], 0xf2); // song position 0
    EXPECT_EQ (r[1], 0xfa); // start
    EXPECT_EQ (std::count (r.begin(), r.end(), (juce::uint8) 0xf8), 48);
    EXPECT_EQ (r.back(), 0xfc);
    EXPECT_TRUE (silentOut->get().empty());
}

//==============================================================================
namespace
{
// A stand-in Link session: no network.
struct FakeSession : public AbletonLink::Backend
{
    void setEnabled (bool b) override { enabled = b; }
    bool isEnabled() const override { return enabled; }
    int getNumPeers() const override { return peers; }
    void enableStartStopSync (bool b) override { sync = b; }
    bool isStartStopSyncEnabled() const override { return sync; }
    double getTempo() const override { return tempo; }
    void setTempo (double b) override { tempo = b; ++tempoRequests; }
    bool isPlaying() const override { return playing; }
    // The counters rise only through the setters. A test that writes the fields directly plays the
    // part of a remote peer, and the counter then shows whether the wrapper sent anything back.
    void setIsPlaying (bool b) override { playing = b; ++startStopRequests; }
    double getBeatNow (double) const override { return beat; }

    bool enabled = false, sync = false, playing = false;
    int peers = 0, tempoRequests = 0, startStopRequests = 0;
    double tempo = 120.0, beat = 0.0;
};

// Records the callbacks and, when given a transport, also obeys start and stop. Obeying a remote
// stop is what could send the same stop back to the session.
struct LinkListener : public AbletonLink::Listener
{
    void linkRequestedTempoChange (double bpm) override { tempos.push_back (bpm); }
    void linkStartStopChanged (bool p) override
    {
        startStops.push_back (p);

        if (transport != nullptr)
        {
            if (p)
                transport->play (false);
            else
                transport->stop (false, false);
        }
    }
    void linkConnectionChanged() override { ++connections; }

    std::vector<double> tempos;
    std::vector<bool> startStops;
    int connections = 0;
    TransportControl* transport = nullptr;
};
} // namespace

TEST_F (RecordingFixture, LinkWrapperStaysOffUntilEnabled)
{
    // The real session: never enabled here, and not even made while nothing asks.
    auto& e = makeEdit();
    auto& link = e.getAbletonLink();
    EXPECT_FALSE (link.isEnabled());
    EXPECT_FALSE (link.isConnected());
    EXPECT_EQ (link.getNumPeers(), 0);
    EXPECT_FALSE (link.isStartStopSyncEnabled());
    // Requests made while the link is off, switching it off again and running the transport must
    // all leave it off.
    link.requestTempoChange (140.0);
    link.requestStartStopChange (true);
    link.setEnabled (false);
    e.getTransport().ensureContextAllocated();
    e.getTransport().play (false);
    e.getTransport().stop (false, false);
    EXPECT_FALSE (link.isEnabled());
}

TEST_F (RecordingFixture, LinkSessionIsSharedAndStartStopIsNotEchoed)
{
    auto session = std::make_shared<FakeSession>();
    int made = 0;
    // The factory holds references to locals of this test, so it has to be replaced before the
    // test returns. It hands out the same session each time, and the counter shows how often it
    // was asked.
    AbletonLink::setBackendFactory ([&] { ++made; return std::static_pointer_cast<AbletonLink::Backend> (session); });

    auto& e = makeEdit();
    auto& link = e.getAbletonLink();
    LinkListener listener;
    listener.transport = &e.getTransport();
    link.addListener (&listener);
    link.addListener (&listener); // a second add does nothing
    link.setEnabled (true);
    link.enableStartStopSync (true);
    EXPECT_TRUE (session->enabled);
    EXPECT_TRUE (link.isStartStopSyncEnabled());

    // A second edit (a rebuild makes the new one first) talks to the same session.
    auto second = std::make_unique<Edit> (*engine);
    second->getAbletonLink().setEnabled (true);
    // Both edits enabled their link, yet the factory ran only once. Destroying the second edit
    // must leave the first one connected, which the steps below rely on.
    EXPECT_EQ (made, 1);
    second.reset();

    // The session's tempo and peers reach the listener once, on the message thread.
    session->tempo = 128.5;
    session->peers = 2;
    ASSERT_TRUE (waitUntil ([&] { return ! listener.tempos.empty() && listener.connections > 0; }));
    // One entry proves two things: the change was reported a single time, and the listener that
    // was added twice is called once.
    EXPECT_EQ (listener.tempos, std::vector<double> { 128.5 });
    EXPECT_EQ (listener.connections, 1);
    EXPECT_TRUE (link.isConnected());

    // Our own tempo request does not come back as a change.
    link.requestTempoChange (100.0);
    // Runs the message loop long enough for an echo of our own tempo to arrive if there were one.
    // The count must stay at the single earlier change.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (listener.tempos.size(), 1u);

    // A local start goes to the session.
    e.getTransport().ensureContextAllocated();
    e.getTransport().play (false);
    EXPECT_TRUE (session->playing);
    EXPECT_EQ (session->startStopRequests, 1);

    // A stop from the session stops the transport and is not sent back.
    session->playing = false;
    ASSERT_TRUE (waitUntil ([&] { return ! listener.startStops.empty(); }));
    EXPECT_FALSE (listener.startStops.back());
    EXPECT_FALSE (e.getTransport().isPlaying());
    EXPECT_EQ (session->startStopRequests, 1);

    // The order matters: the listener is a local, so it is removed first, and the link belongs to
    // the edit, so it is not touched after the edit is destroyed. The factory goes last.
    link.removeListener (&listener);
    link.setEnabled (false);
    edit.reset();
    AbletonLink::setBackendFactory ({});
}
