/*
 * Lets tests run a whole engine with sources and effects whose output can be worked out by hand.
 * EngineFixture registers the plug-ins; makeEdit must come next, because insert and render work on
 * the edit it creates. Audio then flows in one of three ways: render makes an offline pass, pump
 * pulls blocks through a detached context, and an edit attached to a device is watched with
 * waitUntil. The plug-ins take settings from their state, parameters or atomics and report back
 * through counters and logs. The functions at the end write test files and measure buffers.
 */
#pragma once
// Small plug-ins and helpers for the engine tests: a sine synth that logs the
// MIDI it receives, an impulse source, a delay that reports its latency, a
// long-tail "reverb" and a gain, plus an engine set up without a sound card.
#include "audioengine/AudioEngine.h"
#include "Support/SineVoices.h"
#include "base/AppRoot.h"
#include <gtest/gtest.h>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace mivodaw::audio::test
{
// The thread count the test behaviour answers (read at each graph build).
inline std::atomic<int>& testThreadCount()
{
    // A static inside an inline function is one object for the whole program, so every test file
    // sees the same count.
    static std::atomic<int> n { 1 };
    return n;
}

struct TestBehaviour : public EngineBehaviour
{
    base::ProjectPaths getProjectPaths() override { return { appRoot() }; }
    int getNumberOfCPUsToUseForAudio() override { return testThreadCount().load(); }
    juce::File getDefaultFolderForAudioRecordings() override
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("recordings");
    }
    // The device manager stays without a device until a test opens one.
    bool autoInitialiseDeviceManager() override { return false; }
    EditLimits getEditLimits() override
    {
        // Only the master plug-in limit is changed; the other limits keep their defaults.
        EditLimits l;
        l.maxNumMasterPlugins = 16;
        return l;
    }
};

//==============================================================================
// Logs every MIDI message with the absolute sample it arrived at, and plays a
// sine per held note (amplitude velocity / 127 * 0.25; the phase starts at 0
// with each note-on).
class TestSynth : public Plugin
{
public:
    static const char* xmlTypeName;

    struct Event
    {
        std::int64_t sample;
        juce::uint8 status, data1, data2;
    };

    explicit TestSynth (const PluginCreationInfo& info) : Plugin (info)
    {
        // The log gets its full size here so that applyToBuffer never has to allocate. The
        // vector's size stays 8192, and numEvents says how many entries are in use.
        events.resize (8192);
    }

    // Called in the derived destructor, while the object is still whole; by the time the base
    // destructor runs, the derived members are gone. The other plug-ins here do the same.
    ~TestSynth() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return "Test Synth"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool isSynth() override { return true; }
    bool takesMidiInput() override { return true; }

    void initialise (const PluginInitialisationInfo& info) override
    {
        // The voices hold the sample rate, and applyToBuffer reads it back from them, so this has
        // to run before the first block.
        voices.prepare (info.sampleRate);
        ++numInitialises;
    }

    void deinitialise() override { ++numDeinitialises; }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        const auto sampleRate = voices.getSampleRate();
        const auto blockStart = juce::roundToInt (rc.editTime.start * sampleRate);

        if (rc.bufferForMidiMessages != nullptr)
        {
            for (auto& m : *rc.bufferForMidiMessages)
            {
                // Time stamps are seconds from the start of the block. At 44100 Hz, a block at 0.5
                // s starts at sample 22050, and a message at 0.001 s is 44 samples in, so it is
                // logged at 22094.
                const auto offset = (std::int64_t) std::llround (m.getTimeStamp() * sampleRate);
                const auto n = numEvents.load();

                // Once the log is full, further messages go unlogged; the rendering below is not
                // affected.
                if (n < (int) events.size())
                {
                    // A message shorter than three bytes is logged with zeros for the bytes it
                    // doesn't have.
                    events[(size_t) n] = { blockStart + offset, m.getRawData()[0],
                                           m.getRawDataSize() > 1 ? m.getRawData()[1] : (juce::uint8) 0,
                                           m.getRawDataSize() > 2 ? m.getRawData()[2] : (juce::uint8) 0 };
                    // The count is raised only after the entry is written, so a reader that goes
                    // by the count finds finished entries.
                    numEvents.store (n + 1);
                }
            }
        }

        // The function passed in is the waveform: it turns a voice's gain and phase into one
        // sample.
        voices.render (rc, 0.25f, [] (float gain, double phase) { return gain * (float) std::sin (phase); });
    }

    int getNumSounding() const { return voices.numSounding(); }

    // Copies just the entries in use, so the result stays as it is when later blocks add to the
    // log.
    std::vector<Event> getEvents() const { return { events.begin(), events.begin() + numEvents.load() }; }
    // Only the count goes back to zero; the old entries stay until they are overwritten.
    void clearEvents() { numEvents.store (0); }

    std::atomic<int> numInitialises { 0 }, numDeinitialises { 0 };

private:
    mivodaw::test::SineVoices voices;
    std::vector<Event> events;
    std::atomic<int> numEvents { 0 };
};

//==============================================================================
// Writes 1.0 at the edit sample given by its "at" property (while playing).
class ImpulseSource : public Plugin
{
public:
    static const char* xmlTypeName;

    explicit ImpulseSource (const PluginCreationInfo& info) : Plugin (info) {}
    ~ImpulseSource() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return "Impulse"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool takesAudioInput() override { return false; }
    // The position is read once here, so a change of the property takes effect at the next
    // initialise.
    void initialise (const PluginInitialisationInfo& info) override { sampleRate = info.sampleRate; at = (juce::int64) state.getProperty ("at", 0); }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        // When stopped, the buffer is left as it came rather than cleared.
        if (rc.destBuffer == nullptr || ! rc.isPlaying)
            return;

        // The product of a time and the rate can land just under a whole number, such as 511.9999
        // for 512. Cutting it off would move the impulse by a sample; rounding doesn't.
        const auto start = (juce::int64) std::llround (rc.editTime.start * sampleRate);

        // The end is excluded, so the impulse falls in one block only: with blocks of 512,
        // position 512 is sample 0 of the second block. It replaces what the buffer held there.
        if (at >= start && at < start + rc.bufferNumSamples)
            for (int ch = 0; ch < rc.destBuffer->getNumChannels(); ++ch)
                rc.destBuffer->setSample (ch, rc.bufferStartSample + (int) (at - start), 1.0f);
    }

private:
    double sampleRate = 44100.0;
    juce::int64 at = 0;
};

//==============================================================================
// Delays its input by "latency" samples and reports it.
class LatencyDelay : public Plugin
{
public:
    static const char* xmlTypeName;

    explicit LatencyDelay (const PluginCreationInfo& info) : Plugin (info) {}
    ~LatencyDelay() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return "Latency Delay"; }
    juce::String getPluginType() override { return xmlTypeName; }

    // Read from the state at each call, while the delay line gets its size in initialise. A
    // changed latency therefore needs another initialise before the next block.
    int getDelay() const { return (int) state.getProperty ("latency", 0); }

    // With "knownAfterInit" the plug-in reports no latency until it has been
    // initialised, like a design that learns its delay for the graph's rate.
    double getLatencySeconds() override
    {
        if ((bool) state.getProperty ("knownAfterInit", false) && ! initialised)
            return 0.0;
        // Before the first initialise this uses the default rate of 44100; afterwards the graph's
        // own.
        return getDelay() / sampleRate;
    }

    void initialise (const PluginInitialisationInfo& info) override
    {
        initialised = true;
        ++numInitialises;
        sampleRate = info.sampleRate;
        // The line is exactly as long as the delay, which is what makes the swap below work. With
        // no delay it still gets one sample, to be a valid buffer.
        line.setSize (2, juce::jmax (1, getDelay()));
        line.clear();
        pos = 0;
    }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        const int d = getDelay();

        // With no delay the input passes through untouched, and the modulo below never sees zero.
        if (rc.destBuffer == nullptr || d <= 0)
            return;

        int p = pos;

        // Two channels are fixed here and in the line, so the buffer must have at least two.
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* x = rc.destBuffer->getWritePointer (ch, rc.bufferStartSample);
            auto* l = line.getWritePointer (ch);
            // Each channel starts from the same place in the line, because the loop over the
            // channel before has moved p on.
            p = pos;

            for (int i = 0; i < rc.bufferNumSamples; ++i)
            {
                // The swap puts out the sample stored d steps ago and stores the new one in its
                // place. With a delay of 3, the input 1, 2, 3, 4 comes out as 0, 0, 0, 1.
                std::swap (x[i], l[p]);
                p = (p + 1) % d;
            }
        }

        // Stored once, after both channels, so that they stay in step from block to block.
        pos = p;
    }

    // From here on a plug-in with "knownAfterInit" reports no latency again.
    void deinitialise() override { initialised = false; }

    std::atomic<int> numInitialises { 0 };

private:
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> line;
    int pos = 0;
    bool initialised = false;
};

//==============================================================================
// A long decaying tail: y[n] = x[n] + 0.9999 * y[n-1]. Counts initialises.
class TailReverb : public Plugin
{
public:
    static const char* xmlTypeName;

    explicit TailReverb (const PluginCreationInfo& info) : Plugin (info) {}
    ~TailReverb() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return "Tail"; }
    juce::String getPluginType() override { return xmlTypeName; }
    // The tail is cut off here, so a graph that needlessly initialises the plug-in again can be
    // heard as well as counted.
    void initialise (const PluginInitialisationInfo&) override { ++numInitialises; state1 = 0.0f; }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        if (rc.destBuffer == nullptr)
            return;

        // With silent input and a tail that has died away the buffer is left alone and keeps its
        // cleared mark. After an impulse of 1.0 this takes about 207,000 samples, or 4.7 seconds
        // at 44100 Hz.
        if (rc.destBuffer->hasBeenCleared() && std::abs (state1) < 1.0e-9f)
            return;

        for (int i = 0; i < rc.bufferNumSamples; ++i)
        {
            // Only channel 0 is taken as input, and the result goes to all channels. The sample is
            // read before the inner loop overwrites it.
            state1 = rc.destBuffer->getSample (0, rc.bufferStartSample + i) + 0.9999f * state1;

            for (int ch = 0; ch < rc.destBuffer->getNumChannels(); ++ch)
                rc.destBuffer->setSample (ch, rc.bufferStartSample + i, state1);
        }
    }

    std::atomic<int> numInitialises { 0 };

private:
    float state1 = 0.0f;
};

//==============================================================================
// Multiplies by its "gain" parameter.
class TestGain : public Plugin
{
public:
    static const char* xmlTypeName;

    explicit TestGain (const PluginCreationInfo& info) : Plugin (info)
    {
        // The range is 0 to 4 and the default 1, so a newly inserted gain changes nothing.
        gain = addParam ("gain", "Gain", { 0.0f, 4.0f }, 1.0f);
    }

    ~TestGain() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return "Test Gain"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void initialise (const PluginInitialisationInfo&) override { ++numInitialises; }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        // A cleared buffer is skipped, as any gain leaves silence silent. The gain is read once
        // for each block, so automation moves in steps of one block.
        if (rc.destBuffer != nullptr && ! rc.destBuffer->hasBeenCleared())
            rc.destBuffer->applyGain (rc.bufferStartSample, rc.bufferNumSamples, gain->getCurrentValue());
    }

    AutomatableParameter::Ptr gain;
    std::atomic<int> numInitialises { 0 };
};

//==============================================================================
// Clamps to -1..1.
class TestClipper : public Plugin
{
public:
    static const char* xmlTypeName;

    explicit TestClipper (const PluginCreationInfo& info) : Plugin (info) {}
    ~TestClipper() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return "Test Clipper"; }
    juce::String getPluginType() override { return xmlTypeName; }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        if (rc.destBuffer == nullptr || rc.destBuffer->hasBeenCleared())
            return;

        // Clips in place: both pointers name the same samples.
        for (int ch = 0; ch < rc.destBuffer->getNumChannels(); ++ch)
            juce::FloatVectorOperations::clip (rc.destBuffer->getWritePointer (ch, rc.bufferStartSample),
                                               rc.destBuffer->getReadPointer (ch, rc.bufferStartSample),
                                               -1.0f, 1.0f, rc.bufferNumSamples);
    }
};

//==============================================================================
// Writes 1.0 on every sample while the transport plays.
class ConstantSource : public Plugin
{
public:
    static const char* xmlTypeName;

    explicit ConstantSource (const PluginCreationInfo& info) : Plugin (info) {}
    ~ConstantSource() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return "Constant"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool takesAudioInput() override { return false; }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        // Overwrites whatever the buffer held. When the transport is stopped the buffer is left as
        // it came.
        if (rc.destBuffer != nullptr && rc.isPlaying)
            for (int ch = 0; ch < rc.destBuffer->getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (rc.destBuffer->getWritePointer (ch, rc.bufferStartSample), 1.0f, rc.bufferNumSamples);
    }
};

//==============================================================================
// Takes "sleepMs" milliseconds per block (to provoke underruns).
class SlowPlugin : public Plugin
{
public:
    static const char* xmlTypeName;

    explicit SlowPlugin (const PluginCreationInfo& info) : Plugin (info) {}
    ~SlowPlugin() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return "Slow"; }
    juce::String getPluginType() override { return xmlTypeName; }

    void applyToBuffer (const PluginRenderContext&) override
    {
        // Holds up the thread that renders; with 0 there is no sleep at all.
        if (auto ms = sleepMs.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (ms));
    }

    // Atomic, so that a test can change it while blocks are being rendered.
    std::atomic<int> sleepMs { 0 };
};

//==============================================================================
// An engine without a sound card, with the test plug-ins registered.
struct EngineFixture : public ::testing::Test
{
    EngineFixture()
    {
        // The count is static and outlives a test, so it is set back here lest one test's threads
        // carry over to the next.
        testThreadCount().store (1);
        engine = std::make_unique<Engine> ("mivodaw-test", nullptr, std::make_unique<TestBehaviour>());
        auto& pm = engine->getPluginManager();
        // A type has to be registered before insert can create it by its name.
        pm.createBuiltInType<TestSynth>();
        pm.createBuiltInType<ImpulseSource>();
        pm.createBuiltInType<LatencyDelay>();
        pm.createBuiltInType<TailReverb>();
        pm.createBuiltInType<TestGain>();
        pm.createBuiltInType<TestClipper>();
        pm.createBuiltInType<ConstantSource>();
        pm.createBuiltInType<SlowPlugin>();
    }

    ~EngineFixture() override
    {
        // The edit was built on the engine and has to go before it.
        edit.reset();
        engine.reset();
    }

    // Replaces any edit made before, so references, plug-ins' tracks and contexts taken from the
    // old one must no longer be used.
    Edit& makeEdit()
    {
        edit = std::make_unique<Edit> (*engine);
        // Detached, so that no device pulls blocks and a test decides when each one is rendered.
        edit->getTransport().setContextAttachedToDevice (false);
        return *edit;
    }

    // Builds the plug-in's state first and lets setUp add properties to it before the plug-in
    // exists, so they are there when it is constructed and initialised. It works on the current
    // edit, so makeEdit must have been called.
    template <typename PluginType>
    juce::ReferenceCountedObjectPtr<PluginType> insert (PluginList& list, int index, std::function<void (juce::ValueTree&)> setUp = {})
    {
        juce::ValueTree s ("PLUGIN");
        s.setProperty ("type", PluginType::xmlTypeName, nullptr);

        if (setUp)
            setUp (s);

        auto p = engine->getPluginManager().createPlugin (*edit, s, true);
        list.insertPlugin (p, index);
        // The cast gives null if the manager made a plug-in of another class.
        return dynamic_cast<PluginType*> (p.get());
    }

    // Renders the current edit offline from time 0. A failed render is reported as a test failure,
    // but the function still returns the buffer it has.
    juce::AudioBuffer<float> render (double seconds, int blockSize = 512, double sampleRate = 44100.0)
    {
        Renderer::Parameters p (*edit);
        p.time = { 0.0, seconds };
        p.blockSizeForAudio = blockSize;
        p.sampleRateForAudio = sampleRate;
        juce::AudioBuffer<float> out;
        auto result = Renderer::renderToBuffer (p, out);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return out;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<Edit> edit;
};

// Renders blocks through the edit's (detached) playback context, as the
// device callback would.
inline void pump (Edit& e, int numBlocks, juce::AudioBuffer<float>* capture = nullptr, int blockSize = 512)
{
    // Makes sure there is a context to render through. The transport isn't started here, so a
    // caller that wants sound has to call play first.
    e.getTransport().ensureContextAllocated();
    auto* context = e.getCurrentPlaybackContext();
    juce::AudioBuffer<float> block (2, blockSize);

    for (int i = 0; i < numBlocks; ++i)
    {
        context->renderManually (block, 0, blockSize);

        if (capture != nullptr)
        {
            const int start = capture->getNumSamples();
            // Keeps what was captured before, so several calls can add to one buffer. The new part
            // isn't cleared, because the copy below fills all of it.
            capture->setSize (2, start + blockSize, true, false, true);

            for (int ch = 0; ch < 2; ++ch)
                capture->copyFrom (ch, start, block, ch, 0, blockSize);
        }
    }
}

// Tracks of synth notes, automated gains, tails and sends into two buses
// (with latency), and a master gain.
inline void buildBusyEdit (EngineFixture& f, Edit& e, int numTracks)
{
    // The two tracks beyond the number asked for become the buses.
    e.ensureNumberOfAudioTracks (numTracks + 2);
    auto tracks = getAudioTracks (e);

    for (int i = 0; i < numTracks; ++i)
    {
        auto* t = tracks[i];
        f.insert<TestSynth> (t->pluginList, 0);
        auto g = f.insert<TestGain> (t->pluginList, 1);
        // The gain moves from 0.2 to 1.5 over the first two seconds, so a block rendered at the
        // wrong time gets a different level.
        g->gain->getCurve().addPoint (0.0, 0.2f, 0.0f);
        g->gain->getCurve().addPoint (2.0, 1.5f, 0.3f);
        f.insert<TailReverb> (t->pluginList, 2);
        auto s = f.insert<AuxSendPlugin> (t->pluginList, -1);
        // Even tracks send to bus 1 and odd ones to bus 2, each track 1 dB lower than the one
        // before: -3, -4, -5.
        s->setBusNumber (1 + (i % 2));
        s->setGainDb (-3.0f - (float) i);
        // Spreads the tracks from hard left: with four tracks the pans are -1, -0.5, 0 and 0.5.
        t->getVolumePlugin()->setPan (-1.0f + 2.0f * (float) i / (float) numTracks);
        t->getVolumePlugin()->volParam->getCurve().addPoint (0.5, 0.7f, 0.0f);
        t->getVolumePlugin()->volParam->getCurve().addPoint (1.5, 0.3f, 0.0f);

        auto clip = t->insertMIDIClip ({ 0.0, 3.0 });

        // Pitches stay within 48 to 83 and velocities within 60 to 115. A note lasts 0.3 beats and
        // the next starts 0.37 later, so notes of a track don't overlap; the offset of 0.01 for
        // each track keeps the tracks from starting together.
        for (int n = 0; n < 12; ++n)
            clip->getSequence().addNote (48 + (i * 7 + n * 5) % 36, n * 0.37 + i * 0.01, 0.3, 60 + n * 5, 0, nullptr);
    }

    for (int b = 0; b < 2; ++b)
    {
        auto* bus = tracks[numTracks + b];
        // The return takes the same number as the sends above, or the bus would stay without
        // input.
        f.insert<AuxReturnPlugin> (bus->pluginList, 0)->setBusNumber (1 + b);
        f.insert<TailReverb> (bus->pluginList, 1);
        // The buses get latencies of 13 and 26 samples, so the paths into the master differ from
        // the dry tracks and from each other.
        f.insert<LatencyDelay> (bus->pluginList, 2, [b] (juce::ValueTree& s) { s.setProperty ("latency", 13 * (b + 1), nullptr); });
    }

    f.insert<TestGain> (e.getMasterPluginList(), -1)->gain->setParameter (0.25f, juce::dontSendNotification);
}

// Polls the condition (running the message loop in between) until it holds
// or ten seconds have passed.
inline bool waitUntil (std::function<bool()> condition)
{
    // Each turn runs the message loop for a millisecond, so slow conditions or messages stretch
    // the total. It has to be called on the message thread.
    for (int i = 0; i < 10000; ++i)
    {
        if (condition())
            return true;

        // Work posted to the message thread is done here; a plain sleep would hold up anything
        // that waits for it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // One last look, because the final turn of the loop may have made the condition true.
    return condition();
}

// Writes a WAV file (32-bit float unless told otherwise) whose sample i of
// channel ch is fn (ch, i).
inline juce::File writeTestWav (const juce::File& file, double sampleRate, int numChannels, int numSamples,
                                std::function<float (int, int)> fn, int bitsPerSample = 32)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, fn (ch, i));

    // JUCE opens an existing file for appending, so the old one has to go first or the new data
    // would follow it.
    file.deleteFile();
    auto stream = file.createOutputStream();
    EXPECT_NE (stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                                          bitsPerSample, {}, 0));
    EXPECT_NE (writer, nullptr);
    // A writer that was created owns the stream and deletes it, so the pointer must let go here to
    // avoid deleting it twice.
    stream.release();
    // The writer is destroyed on return, which completes the header and closes the file, so the
    // file can be read once the caller has it.
    writer->writeFromAudioSampleBuffer (b, 0, numSamples);
    return file;
}

// Frequency of a signal from its rising zero crossings over [start, start + num).
inline double measureFrequency (const juce::AudioBuffer<float>& b, int channel, int start, int num, double sampleRate)
{
    int first = -1, last = -1, count = 0;
    double firstPos = 0, lastPos = 0;

    // Starts at sample 1 at the earliest, because each step looks at the sample before.
    for (int i = juce::jmax (1, start); i < juce::jmin (b.getNumSamples(), start + num); ++i)
    {
        const float x0 = b.getSample (channel, i - 1), x1 = b.getSample (channel, i);

        // Zero counts as above, so a wave that touches zero on its way up is counted once.
        if (x0 < 0.0f && x1 >= 0.0f)
        {
            // Draws a line between the two samples to find the crossing: with -0.25 and 0.75 it
            // lies a quarter of a sample after i - 1.
            const double pos = (i - 1) + x0 / (x0 - x1);

            if (first < 0)
            {
                first = i;
                firstPos = pos;
            }
            else
            {
                // The first crossing isn't counted, so this is the number of whole periods between
                // the first and the last.
                ++count;
            }

            last = i;
            lastPos = pos;
        }
    }

    // Crossings at 100, 200 and 300 make two periods in 200 samples, which is 441 Hz at a rate of
    // 44100. With fewer than two crossings the answer is 0.
    return count > 0 && last > first ? count * sampleRate / (lastPos - firstPos) : 0.0;
}

// Searches from the end and returns -1 if no sample is louder than the threshold, which lets a
// test tell where a tail stops.
inline int lastSampleAbove (const juce::AudioBuffer<float>& b, int channel, float threshold)
{
    for (int i = b.getNumSamples(); --i >= 0;)
        if (std::abs (b.getSample (channel, i)) > threshold)
            return i;

    return -1;
}

// The small default threshold keeps rounding noise from passing as the start of a sound. Returns
// -1 if there is none.
inline int firstNonZeroSample (const juce::AudioBuffer<float>& b, int channel = 0, float threshold = 1.0e-6f)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > threshold)
            return i;

    return -1;
}

// The range is cut at the end of the buffer but not at the front, so start must not be negative.
// An empty range gives 0.
inline float peakOf (const juce::AudioBuffer<float>& b, int channel, int start, int num)
{
    float p = 0.0f;

    for (int i = start; i < juce::jmin (start + num, b.getNumSamples()); ++i)
        p = juce::jmax (p, std::abs (b.getSample (channel, i)));

    return p;
}
} // namespace mivodaw::audio::test
