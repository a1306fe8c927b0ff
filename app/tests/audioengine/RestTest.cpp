// A stopped edit rests: once its output has stayed below -120 dBFS for the
// quiet time it stops rendering its graph, and everything that can make it
// sound again renders the very next block, as it would have sounded had it
// never rested. A graph with a plug-in that can sound unprompted never rests.
#include "EngineTestSupport.h"

namespace mivodaw::audio::test
{
namespace
{
// Counts its blocks and passes the audio through, with an "unprompted"
// property for a plug-in that could sound on its own (as a hosted one can).
class BlockCounter : public Plugin
{
public:
    static const char* xmlTypeName;
    explicit BlockCounter (const PluginCreationInfo& info) : Plugin (info), unprompted (info.state.getProperty ("unprompted", false)) {}
    ~BlockCounter() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "Counter"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool canSoundUnprompted() const override { return unprompted; }
    void applyToBuffer (const PluginRenderContext&) override { blocks.fetch_add (1); }
    std::atomic<int> blocks { 0 };
    const bool unprompted;
};
const char* BlockCounter::xmlTypeName = "testCounter";

struct RestFixture : EngineFixture
{
    RestFixture() { engine->getPluginManager().createBuiltInType<BlockCounter>(); }

    // One track: a synth into a long tail and a gain, then the counter.
    void build (bool unprompted = false)
    {
        makeEdit();
        edit->ensureNumberOfAudioTracks (1);
        track = getAudioTracks (*edit)[0];
        synth = insert<TestSynth> (track->pluginList, 0);
        insert<TailReverb> (track->pluginList, 1);
        gain = insert<TestGain> (track->pluginList, 2);
        counter = insert<BlockCounter> (track->pluginList, 3, [unprompted] (juce::ValueTree& s) { s.setProperty ("unprompted", unprompted, nullptr); });
        edit->getTransport().ensureContextAllocated();
        context = edit->getCurrentPlaybackContext();
        context->setQuietSecondsBeforeRest (0.5);
    }

    float blockPeak() const { return std::max (last.getMagnitude (0, 0, last.getNumSamples()), last.getMagnitude (1, 0, last.getNumSamples())); }

    void block()
    {
        last.setSize (2, 512);
        context->renderManually (last, 0, 512);
    }

    // Renders until the context rests (or gives up after 20 s of audio).
    bool untilResting()
    {
        for (int i = 0; i < 1800 && ! context->isResting(); ++i)
            block();
        return context->isResting();
    }

    AudioTrack* track = nullptr;
    juce::ReferenceCountedObjectPtr<TestSynth> synth;
    juce::ReferenceCountedObjectPtr<TestGain> gain;
    juce::ReferenceCountedObjectPtr<BlockCounter> counter;
    EditPlaybackContext* context = nullptr;
    juce::AudioBuffer<float> last;
};
} // namespace

TEST_F (RestFixture, AQuietStoppedEditRestsAfterItsTailHasDied)
{
    build();
    // A note rings into the long tail, then is released.
    track->injectLiveMidiMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    for (int i = 0; i < 20; ++i)
        block();
    track->injectLiveMidiMessage (juce::MidiMessage::noteOff (1, 60));
    int audible = 0;
    for (int i = 0; i < 40; ++i)
    {
        block();
        audible += blockPeak() > 1.0e-6f ? 1 : 0;
    }
    EXPECT_EQ (audible, 40);
    EXPECT_FALSE (context->isResting()) << "no rest while the tail sounds";

    ASSERT_TRUE (untilResting());
    const int blocks = counter->blocks.load();
    for (int i = 0; i < 200; ++i)
    {
        block();
        ASSERT_EQ (blockPeak(), 0.0f);
    }
    EXPECT_EQ (counter->blocks.load(), blocks) << "a resting edit renders nothing";
}

// Each prompt renders the next block: played, a live note (which sounds at
// once), a parameter moved, MIDI from an input device, a new graph.
TEST_F (RestFixture, EveryPromptRendersTheNextBlock)
{
    struct Case
    {
        const char* name;
        std::function<void (RestFixture&)> prompt;
        bool sounds;
    };
    const std::vector<Case> cases {
        { "live note", [] (RestFixture& f) { f.track->injectLiveMidiMessage (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90)); }, true },
        { "parameter", [] (RestFixture& f) { f.gain->gain->setParameter (0.5f, juce::dontSendNotification); }, false },
        { "play", [] (RestFixture& f) { f.edit->getTransport().play (false); }, false },
        { "device MIDI", [] (RestFixture& f)
          {
              auto* in = f.engine->getDeviceManager().createVirtualMidiDevice ("rest keys");
              in->setEnabled (true);
              in->handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 1, 10));
          }, false },
        { "new graph", [] (RestFixture& f)
          {
              f.insert<TestGain> (f.track->pluginList, 4);
              f.edit->getTransport().ensureContextAllocated();
              f.context->compileNow();
          }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        build();
        ASSERT_TRUE (untilResting());
        const int blocks = counter->blocks.load();
        c.prompt (*this);
        block();
        EXPECT_FALSE (context->isResting());
        EXPECT_GT (counter->blocks.load(), blocks);
        if (c.sounds)
        {
            EXPECT_GT (blockPeak(), 0.01f) << "the note sounds in the first block after it";
        }
        edit->getTransport().stop (false, false);
        edit.reset();
    }
}

// What a listener hears after a rest is what an edit that never rested
// plays: the same note, within the -120 dB the rest let go of.
TEST_F (RestFixture, ANoteAfterARestSoundsAsWithoutTheRest)
{
    std::vector<juce::AudioBuffer<float>> heard;
    for (const double quiet : { 0.5, 1.0e9 })
    {
        build();
        context->setQuietSecondsBeforeRest (quiet);
        track->injectLiveMidiMessage (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100));
        for (int i = 0; i < 10; ++i)
            block();
        track->injectLiveMidiMessage (juce::MidiMessage::noteOff (1, 57));
        for (int i = 0; i < 600; ++i) // 7 s: the tail dies, the first edit rests
            block();
        EXPECT_EQ (context->isResting(), quiet < 1.0);
        track->injectLiveMidiMessage (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100));
        juce::AudioBuffer<float> after (2, 0);
        for (int i = 0; i < 8; ++i)
        {
            block();
            after.setSize (2, after.getNumSamples() + 512, true, false, true);
            for (int ch = 0; ch < 2; ++ch)
                after.copyFrom (ch, after.getNumSamples() - 512, last, ch, 0, 512);
        }
        heard.push_back (after);
        edit.reset();
    }
    ASSERT_EQ (heard[0].getNumSamples(), heard[1].getNumSamples());
    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < heard[0].getNumSamples(); ++i)
            largest = std::max (largest, std::abs (heard[0].getSample (ch, i) - heard[1].getSample (ch, i)));
    EXPECT_GT (heard[0].getMagnitude (0, 0, heard[0].getNumSamples()), 0.05f);
    EXPECT_LT (largest, 2.0e-6f);
}

TEST_F (RestFixture, AGraphThatCanSoundUnpromptedNeverRests)
{
    build (true);
    for (int i = 0; i < 300; ++i) // 3.5 s of silence
        block();
    EXPECT_FALSE (context->isResting());
    EXPECT_GE (counter->blocks.load(), 300);
}
} // namespace mivodaw::audio::test
