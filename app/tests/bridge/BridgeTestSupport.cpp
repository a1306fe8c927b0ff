#include "BridgeTestSupport.h"
#include "Support/SineVoices.h"
#include "plugins/PluginIdentity.h"

namespace mivodaw::test
{
// Each pair is id first, then display name, and the two can differ, as in "Low-pass freq" and "Low
// freq". One wide range serves frequencies, gains and Q values alike, so written values are not
// clipped. A parameter starts at the low end of that range, not at a musical default.
void registerEqAndCompressorStandIns (audio::Engine& engine)
{
    auto& pm = engine.getPluginManager();
    pm.createBuiltInType (std::make_unique<StandInType> (
        audio::EqualiserPlugin::xmlTypeName,
        std::vector<std::pair<juce::String, juce::String>> {
            { "Low-pass freq", "Low freq" }, { "Low-pass gain", "Low gain" }, { "Mid freq 1", "Mid freq 1" },
            { "Mid gain 1", "Mid gain 1" }, { "Mid Q 1", "Mid Q 1" }, { "Mid freq 2", "Mid freq 2" },
            { "Mid gain 2", "Mid gain 2" }, { "Mid Q 2", "Mid Q 2" }, { "High-pass freq", "High freq" },
            { "High-pass gain", "High gain" } },
        -30000.0f, 30000.0f));
    pm.createBuiltInType (std::make_unique<StandInType> (
        audio::CompressorPlugin::xmlTypeName,
        std::vector<std::pair<juce::String, juce::String>> {
            { "threshold", "Threshold" }, { "ratio", "Ratio" }, { "attack", "Attack" }, { "release", "Release" },
            { "output gain", "Output Gain" } },
        -1000.0f, 1000.0f));
}

namespace
{
class SynthStandIn : public audio::Plugin
{
public:
    static const char* xmlTypeName;

    explicit SynthStandIn (const audio::PluginCreationInfo& info) : Plugin (info)
    {
        level = addParam ("level", "Level", { 0.0f, 1.0f }, 0.5f);
        tone = addParam ("tone", "Tone", { 0.0f, 1.0f }, 0.2f);
    }

    // The notice goes out from the most derived destructor, while the object is still whole for
    // its listeners.
    ~SynthStandIn() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return juce::String (plugins::faustInstrumentIdentity.displayName.data()); }
    juce::String getPluginType() override { return xmlTypeName; }
    bool isSynth() override { return true; }
    bool takesMidiInput() override { return true; }

    void initialise (const audio::PluginInitialisationInfo& info) override
    {
        voices.prepare (info.sampleRate);
        // The hash masked with 3 gives 0 to 3, so a design has 1 to 4 harmonics, and two designs
        // can share a count. It is read here only, so a changed "dsp" is not heard until the next
        // initialise.
        harmonics = 1 + (int) (state.getProperty ("dsp").toString().hashCode() & 3);
    }

    void applyToBuffer (const audio::PluginRenderContext& rc) override
    {
        // Both values are read once per block, so automation moves in steps at block boundaries.
        const float lvl = level->getCurrentValue(), bright = tone->getCurrentValue();
        voices.render (rc, 0.2f, [&] (float gain, double phase)
        {
            // The fundamental has full level and harmonic h is scaled by tone / h. With tone at
            // 0.2, the second harmonic has a tenth of the fundamental's amplitude.
            float v = 0.0f;

            for (int h = 1; h <= harmonics; ++h)
                v += gain * lvl * (h == 1 ? 1.0f : bright / (float) h) * (float) std::sin (phase * h);

            return v;
        });
    }

    audio::AutomatableParameter::Ptr level, tone;

private:
    SineVoices voices;
    int harmonics = 1;
};

const char* SynthStandIn::xmlTypeName = plugins::faustInstrumentIdentity.typeName.data();

class FxStandIn : public audio::Plugin
{
public:
    static const char* xmlTypeName;

    explicit FxStandIn (const audio::PluginCreationInfo& info) : Plugin (info)
    {
        gain = addParam ("gain", "Gain", { 0.0f, 2.0f }, 1.0f);
    }

    ~FxStandIn() override { notifyListenersOfDeletion(); }

    juce::String getName() const override { return juce::String (plugins::faustFxIdentity.displayName.data()); }
    juce::String getPluginType() override { return xmlTypeName; }

    void applyToBuffer (const audio::PluginRenderContext& rc) override
    {
        // A cleared buffer is silence, which no gain can change, so it is left marked as cleared.
        if (rc.destBuffer == nullptr || rc.destBuffer->hasBeenCleared())
            return;

        // Read for every block, unlike in the synth, so a new design applies from the next block.
        // With "fx_invert" and gain 2 the factor is -2.
        const auto dsp = state.getProperty ("dsp").toString();
        const float factor = dsp == "fx_half" ? 0.5f : dsp == "fx_invert" ? -1.0f : 1.0f;
        rc.destBuffer->applyGain (rc.bufferStartSample, rc.bufferNumSamples, factor * gain->getCurrentValue());
    }

    audio::AutomatableParameter::Ptr gain;
};

const char* FxStandIn::xmlTypeName = plugins::faustFxIdentity.typeName.data();
} // namespace

// Has to run before an edit creates plug-ins of these types, because creation looks the type up by
// name.
void registerFaustStandIns (audio::Engine& engine)
{
    engine.getPluginManager().createBuiltInType<SynthStandIn>();
    engine.getPluginManager().createBuiltInType<FxStandIn>();
}

BridgeFixture::BridgeFixture()
{
    engine = std::make_unique<audio::Engine> ("mivodaw", nullptr, std::make_unique<BridgeTestBehaviour>());
}

BridgeFixture::~BridgeFixture()
{
    // Edits built on this engine must already be gone, so a derived fixture releases its own
    // first.
    engine.reset();
}

juce::AudioBuffer<float> BridgeFixture::render (audio::Edit& edit, double seconds, double sampleRate, int blockSize)
{
    audio::Renderer::Parameters p (edit);
    p.time = { 0.0, seconds };
    p.sampleRateForAudio = sampleRate;
    p.blockSizeForAudio = blockSize;
    juce::AudioBuffer<float> out;
    const auto result = audio::Renderer::renderToBuffer (p, out);
    // A failed render marks the test as failed but still returns the buffer. The fatal ASSERT form
    // cannot be used in a function that returns a value.
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return out;
}

SongTrack makeTrack (const juce::String& name, const juce::String& kind, const juce::String& ref)
{
    SongTrack t;
    t.name = name;
    t.sourceKind = kind;
    t.sourceRef = ref;
    return t;
}

SongNote makeNote (double start, double len, int pitch, double vel, double chance)
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    n.vel = vel;
    n.chance = chance;
    return n;
}

// A negative channel takes the loudest sample over all channels. An index beyond the last channel
// matches nothing and gives 0.
float peakOf (const juce::AudioBuffer<float>& b, int channel)
{
    float p = 0.0f;

    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        if (channel < 0 || ch == channel)
            p = juce::jmax (p, b.getMagnitude (ch, 0, b.getNumSamples()));

    return p;
}

// An empty buffer gives 0. Unlike in peakOf, the channel must be a real index: -1 does not mean
// all channels.
double rmsOf (const juce::AudioBuffer<float>& b, int channel)
{
    return b.getNumSamples() > 0 ? b.getRMSLevel (channel, 0, b.getNumSamples()) : 0.0;
}
} // namespace mivodaw::test
