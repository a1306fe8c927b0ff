// The audio, worker and render threads never allocate: a busy edit (notes,
// automation, sends, buses with latency, live MIDI, seeks, loop wraps and graph
// swaps while playing) is rendered through the null device and offline with an
// allocation counter switched on inside every real-time scope.
#include "EngineTestSupport.h"
#include "TestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
// Counts entries into real-time scopes on all threads. The tests read it to prove that the hooks
// ran, since a count of zero allocations means nothing if they didn't.
std::atomic<int> scopesEntered { 0 };

// Runs on the thread that enters the scope and switches counting on for that thread alone, so
// allocations of the test thread outside such a scope don't count.
void enterRealtime()
{
    mivodaw::test::setCountAllocationsOnThisThread (true);
    scopesEntered.fetch_add (1, std::memory_order_relaxed);
}

// Switches the thread's counting off again, so that what it does between scopes is not counted.
void exitRealtime()
{
    mivodaw::test::setCountAllocationsOnThisThread (false);
}

// Counts the chunks the context renders and the loop wraps among them.
struct ChunkCounter : public EditPlaybackContext::OutputTap
{
    // A wrap is any step backwards between two chunks while playing, so a seek to an earlier
    // position counts as well as a loop wrap.
    void chunkRendered (const juce::AudioBuffer<float>&, int, std::int64_t editSample, bool playing) noexcept override
    {
        if (playing && editSample < lastSample)
            wraps.fetch_add (1);

        // Updated while stopped too, so moving back with the transport stopped is not taken for a
        // wrap when play starts again.
        lastSample = editSample;
        chunks.fetch_add (1);
    }

    // The test thread reads these while chunks are being rendered, so they are atomic. The last
    // position is used by the callback alone and can be plain.
    std::atomic<int> chunks { 0 }, wraps { 0 };
    std::int64_t lastSample = 0;
};

// Audio clips on their own tracks: plain, looped, resampled and stretched by
// each stretcher, long enough to be read through the ring as well as the heads.
void addClipTracks (Edit& e, const juce::File& folder)
{
    // New tracks go behind the existing ones, so the indices of the busy edit's tracks stay valid.
    // Five are needed: three for the plain, looped and resampled clips and one for each of the two
    // stretchers.
    const int first = getAudioTracks (e).size();
    e.ensureNumberOfAudioTracks (first + 5);
    auto tracks = getAudioTracks (e);

    auto tone = writeTestWav (folder.getChildFile ("tone.wav"), 44100.0, 2, 4 * 44100,
                              [] (int ch, int i) { return 0.3f * (float) std::sin (0.05 * i + ch); });
    // Its rate differs from the 44.1 kHz the edit is rendered at, so the clip that uses it has to
    // be resampled.
    auto other = writeTestWav (folder.getChildFile ("tone48.wav"), 48000.0, 1, 3 * 48000,
                               [] (int, int i) { return 0.3f * (float) std::sin (0.03 * i); });

    auto plain = tracks[first]->insertWaveClip ("plain", tone, { { 0.05, 3.0 }, 0.1 });
    plain->setFadeIn (0.1);
    plain->setFadeOut (0.2);
    tracks[first + 1]->insertWaveClip ("looped", tone, { { 0.0, 3.0 }, 0.0 })->setLoopRangeBeats ({ 0.5, 1.5 });
    tracks[first + 2]->insertWaveClip ("resampled", other, { { 0.3, 2.5 }, 0.0 });

    // A tempo ramp: the stretchers change speed every block.
    e.tempoSequence.insertTempo (0.0, 110.0, 0.0f);
    e.tempoSequence.insertTempo (4.0, 150.0, 1.0f);

    int k = 3;

    for (auto mode : { TimeStretcher::rubberband, TimeStretcher::soundtouchBetter })
    {
        auto c = tracks[first + k++]->insertWaveClip ("stretched", tone, { { 0.4, 3.0 }, 0.2 });
        // The file lasts four seconds, so this declares 4 * 93 / 60 = 6.2 beats, a tempo of 93.
        // The edit runs at 110 and more, so the clip can't play at its own speed and has to be
        // stretched.
        c->getLoopInfo().setNumBeats (4.0 * 93.0 / 60.0);
        c->setTimeStretchMode (mode);
        c->setAutoTempo (true);
    }
}

// Launcher slots: MIDI clips that follow one another and a looped audio clip.
juce::Array<Clip*> addLauncherTrack (EngineFixture& f, Edit& e, const juce::File& folder)
{
    // The scenes come first because the code below uses three slots on the synth track.
    e.getSceneList().ensureNumberOfScenes (3);
    e.ensureNumberOfAudioTracks (getAudioTracks (e).size() + 2);
    auto tracks = getAudioTracks (e);
    auto* synthTrack = tracks[tracks.size() - 2];
    auto* audioTrack = tracks.getLast();
    f.insert<TestSynth> (synthTrack->pluginList, 0);
    // Entries 0 to 2 are the MIDI clips and entry 3 is the audio loop; the test launches them by
    // these indices. The pointers don't own the clips.
    juce::Array<Clip*> clips;

    for (int s = 0; s < 3; ++s)
    {
        auto clip = synthTrack->getClipSlotList().getClipSlots()[s]->insertMIDIClip ("slot", { 0.0, 1.0 });

        for (int n = 0; n < 4; ++n)
            clip->getSequence().addNote (60 + s + n, n * 0.5, 0.4, 100, 0, nullptr);

        clip->setLoopRangeBeats ({ 0.0, 2.0 });
        clip->addFollowAction ("trackAny", 0.5f);
        clip->addFollowAction ("globalPlayAgain", 0.5f);
        clips.add (clip.get());
    }

    auto wave = audioTrack->getClipSlotList().getClipSlots()[0]->insertWaveClip (
        "loop", writeTestWav (folder.getChildFile ("slot.wav"), 44100.0, 2, 44100, [] (int, int i) { return 0.2f * (float) std::sin (0.02 * i); }),
        { { 0.0, 1.0 }, 0.0 });
    // The one-second file is declared as two beats and loops after 1.5 of them, so the loop jumps
    // back before the end of the file.
    wave->setLoopRangeBeats ({ 0.0, 1.5 });
    wave->getLoopInfo().setNumBeats (2.0);
    wave->setAutoTempo (true);
    clips.add (wave.get());
    return clips;
}

// An LFO and a follower on the busy edit's first tracks, driving parameters of
// other tracks.
void addModifiers (Edit& e)
{
    // Uses tracks 0 to 4, so the edit must already have at least five. Each modifier drives
    // parameters on other tracks than its own, which makes those tracks depend on it.
    auto tracks = getAudioTracks (e);
    auto lfo = tracks[0]->getModifierList().insertModifier (juce::ValueTree ("LFO"), -1, nullptr);
    dynamic_cast<LFOModifier*> (lfo.get())->rate = 3.0f;
    tracks[1]->getVolumePlugin()->volParam->addModifier (*lfo, 0.2f);
    auto follower = tracks[2]->getModifierList().insertModifier (juce::ValueTree ("ENVELOPEFOLLOWER"), -1, nullptr);
    dynamic_cast<EnvelopeFollowerModifier*> (follower.get())->highPassEnabled = true;
    tracks[3]->getVolumePlugin()->panParam->addModifier (*follower, -0.5f);
    tracks[4]->getVolumePlugin()->volParam->addModifier (*follower, 0.3f, 0.0f, 0.3f);
}

// A sampler playing notes, an equaliser and a compressor.
void addProcessors (Edit& e, const juce::File& folder)
{
    e.ensureNumberOfAudioTracks (getAudioTracks (e).size() + 1);
    auto* t = getAudioTracks (e).getLast();
    auto sampler = e.getPluginCache().createNewPlugin ("sampler", {});
    auto* s = dynamic_cast<SamplerPlugin*> (sampler.get());
    auto hit = writeTestWav (folder.getChildFile ("hit.wav"), 44100.0, 1, 8000, [] (int, int i) { return 0.5f * (float) std::exp (-i / 2000.0); });
    s->addSound (hit.getFullPathName(), "hit", 0.0, 0.0, -3.0f);
    // The range 40 to 80 covers all the notes added below, which run from 45 to 64, so each of
    // them sounds.
    s->setSoundParams (0, 60, 40, 80);
    t->pluginList.insertPlugin (sampler, 0);
    t->pluginList.insertPlugin (e.getPluginCache().createNewPlugin ("4bandEq", {}), 1);
    t->pluginList.insertPlugin (e.getPluginCache().createNewPlugin ("compressor", {}), 2);

    auto clip = t->insertMIDIClip ({ 0.0, 3.0 });

    for (int n = 0; n < 20; ++n)
        clip->getSequence().addNote (45 + n, n * 0.3, 0.2, 100, 0, nullptr);
}

// Compiles the graph and then waits for the audio clips on the tracks, so that playback starts
// with their audio at hand. It gives up with false at the first clip that doesn't become ready.
bool waitForClips (Edit& e)
{
    e.getTransport().ensureContextAllocated();
    e.compileGraphNow();

    for (auto* t : getAudioTracks (e))
        for (auto* c : t->getClips())
            if (auto* a = dynamic_cast<AudioClipBase*> (c))
                if (! waitUntil ([a] { return a->isReadyToPlay(); }))
                    return false;

    return true;
}

// Counts for as long as it lives. The destructor takes the hooks out even when a failed ASSERT
// leaves the test early. The counters and hooks are global, so two of these must not overlap.
struct ScopedCounting
{
    ScopedCounting()
    {
        // Both counters are cleared before the hooks go in, so nothing from the setup is counted.
        mivodaw::test::resetCountedAllocations();
        scopesEntered.store (0);
        setRealtimeScopeHooks (enterRealtime, exitRealtime);
    }

    ~ScopedCounting() { setRealtimeScopeHooks (nullptr, nullptr); }
};
} // namespace

TEST_F (EngineFixture, NoAllocationsOnRealtimeThreadsThroughTheNullDevice)
{
    testThreadCount().store (4);
    ASSERT_TRUE (engine->getDeviceManager().initialiseWithNullDevice (44100.0, 256));

    auto& e = makeEdit();
    // The device's callback drives the playback from here on, so the test waits for chunks instead
    // of pumping them itself.
    e.getTransport().setContextAttachedToDevice (true);
    buildBusyEdit (*this, e, 12);
    addClipTracks (e, mivodaw::test::makeTempFolder ("rtclips"));
    auto launched = addLauncherTrack (*this, e, mivodaw::test::makeTempFolder ("rtslots"));
    addModifiers (e);
    addProcessors (e, mivodaw::test::makeTempFolder ("rtproc"));
    // Fetched after all tracks have been added, so the last entry is the track with the sampler,
    // equaliser and compressor.
    auto tracks = getAudioTracks (e);
    auto& transport = e.getTransport();
    ASSERT_TRUE (waitForClips (e));

    // Inputs armed on two tracks, the click, a count-in and a clock output.
    auto& devices = engine->getDeviceManager();
    auto* keys = devices.createVirtualMidiDevice ("keys");
    keys->setEnabled (true);
    keys->setMonitorMode (InputDevice::MonitorMode::on);
    ASSERT_GE (devices.getNumWaveInDevices(), 1);
    devices.getWaveInDevice (0)->setEnabled (true);
    auto* clockOut = devices.addMidiOutputDevice (std::make_unique<MidiOutputDevice> ("clock", juce::String()));
    clockOut->setEnabled (true);
    clockOut->setSendingClock (true);
    e.clickTrackEnabled = true;
    e.setCountInMode (CountIn::twoBeat);

    // MIDI input goes to the first track and audio input to the last one, and both are armed for
    // the recording at the end.
    for (auto* in : e.getAllInputDevices())
    {
        auto* target = in->getInputDevice().isMidi() ? tracks[0] : tracks[tracks.size() - 1];
        ASSERT_TRUE (in->setTarget (target->itemID, true, nullptr, 0).wasOk());
        in->setRecordingEnabled (target->itemID, true);
    }

    e.compileGraphNow();

    ChunkCounter counter;
    e.getCurrentPlaybackContext()->setOutputTap (&counter);

    // The target is relative to the chunks counted so far: at 500 chunks, a wait for 40 ends at
    // 540.
    auto waitBlocks = [&] (int n)
    {
        const int target = counter.chunks.load() + n;
        return waitUntil ([&] { return counter.chunks.load() >= target; });
    };

    {
        // Counting starts once the setup is done; from here on, edits and rendering run side by
        // side.
        ScopedCounting counting;

        transport.setLoopRange ({ 0.2, 0.6 });
        transport.setLooping (true);
        transport.play (false);
        launched[0]->getLaunchHandle()->play();
        launched[3]->getLaunchHandle()->play();
        // Two wraps make sure that the loop jump itself has been rendered, not just the loop's
        // first pass.
        ASSERT_TRUE (waitUntil ([&] { return counter.wraps.load() >= 2; }));

        // This note and the guide note stay held through the seeks and graph swaps below and are
        // released afterwards, so the swaps happen with live notes sounding.
        tracks[0]->injectLiveMidiMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        tracks[1]->playGuideNote (64, 1, 90, true, true, false);
        transport.setPosition (1.3); // past the loop end: wraps to the loop start
        ASSERT_TRUE (waitBlocks (40));

        transport.setLooping (false);
        transport.setPosition (0.1);
        ASSERT_TRUE (waitBlocks (40));
        launched[1]->getLaunchHandle()->play();
        ASSERT_TRUE (waitBlocks (100)); // follow actions choose among the slots
        launched[3]->getLaunchHandle()->stop();

        // Graph swaps mid-play: a moved note, an added effect, a parameter, a mute.
        auto clip = dynamic_cast<MidiClip*> (tracks[2]->getClips()[0]);
        clip->getSequence().getNotes()[3].setStartAndLength (1.0, 0.5, nullptr);
        // Compiled at once here; the changes after it are left to the asynchronous rebuild, so
        // both ways of swapping graphs are covered.
        e.compileGraphNow();
        ASSERT_TRUE (waitBlocks (20));
        tracks[3]->pluginList.insertPlugin (e.getPluginCache().createNewPlugin ("testTail", {}), 1);
        tracks[4]->setMute (true);
        tracks[5]->getVolumePlugin()->setVolumeDb (-12.0f);
        ASSERT_TRUE (waitBlocks (40)); // the async rebuild happens while the message loop runs
        tracks[1]->turnOffGuideNotes();
        tracks[0]->injectLiveMidiMessage (juce::MidiMessage::noteOff (1, 60));

        transport.stop (false, false);
        // Chunks keep coming while the transport is stopped, so the stopped state is checked as
        // well.
        ASSERT_TRUE (waitBlocks (20));

        // Recording MIDI and audio with a count-in, the click and MIDI clock.
        transport.setPosition (0.5);
        ASSERT_TRUE (transport.record (false));

        // Spreads the notes over the count-in and the recording; every note is held for 12 chunks
        // before its release.
        for (int n = 0; n < 8; ++n)
        {
            keys->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 60 + n, (juce::uint8) 100));
            ASSERT_TRUE (waitBlocks (12));
            keys->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOff (1, 60 + n));
        }

        transport.stop (false, false);
        ASSERT_TRUE (waitBlocks (10));

        EXPECT_EQ (mivodaw::test::countedAllocations(), 0);
        // Guards the check above: with the hooks never called, it would pass without testing
        // anything.
        EXPECT_GT (scopesEntered.load(), 300);
    }

    // The tap is a local object, so the context must let go of it before the test ends.
    e.getCurrentPlaybackContext()->setOutputTap (nullptr);
    // Two wraps were waited for. The loop lies between 0.2 and 0.6, so the later seek to 0.1 goes
    // backwards and adds at least one more.
    EXPECT_GE (counter.wraps.load(), 3);
    EXPECT_GT (e.getCurrentPlaybackContext()->getNumGraphBuilds(), 2);
}

TEST_F (EngineFixture, NoAllocationsOnRealtimeThreadsOffline)
{
    auto& e = makeEdit();
    buildBusyEdit (*this, e, 12);
    addClipTracks (e, mivodaw::test::makeTempFolder ("offclips"));
    addModifiers (e);
    addProcessors (e, mivodaw::test::makeTempFolder ("offproc"));

    Renderer::Parameters p (e);
    p.time = { 0.0, 3.0 };
    p.numThreads = 4;
    // Allocated before counting starts, with ten samples to spare over the 132300 of three
    // seconds, so the callback has nothing to do but copy.
    juce::AudioBuffer<float> out (2, 3 * 44100 + 10);
    out.clear();
    int written = 0;

    {
        ScopedCounting counting;
        // Blocks arrive in order and are appended at the running position; start is the offset
        // inside the block. Returning true lets the render go on.
        auto result = Renderer::render (p, [&] (const juce::AudioBuffer<float>& block, int start, int num)
        {
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, written, block, ch, start, num);

            written += num;
            return true;
        });

        EXPECT_TRUE (result.wasOk());
        EXPECT_EQ (mivodaw::test::countedAllocations(), 0);
        EXPECT_GT (scopesEntered.load(), 100);
    }

    // The render must contain sound, so that the allocation check isn't met by an edit that played
    // nothing.
    EXPECT_GT (peakOf (out, 0, 0, written), 0.01f);
}
