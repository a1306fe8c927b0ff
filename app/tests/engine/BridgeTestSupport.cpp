#include "BridgeTestSupport.h"

namespace mivodaw::test
{
void registerEqAndCompressorStandIns (audio::Engine& engine)
{
    auto& pm = engine.getPluginManager();
    pm.createBuiltInType (std::make_unique<StandInType> (
        "4bandEq",
        std::vector<std::pair<juce::String, juce::String>> {
            { "Low-pass freq", "Low freq" }, { "Low-pass gain", "Low gain" }, { "Mid freq 1", "Mid freq 1" },
            { "Mid gain 1", "Mid gain 1" }, { "Mid Q 1", "Mid Q 1" }, { "Mid freq 2", "Mid freq 2" },
            { "Mid gain 2", "Mid gain 2" }, { "Mid Q 2", "Mid Q 2" }, { "High-pass freq", "High freq" },
            { "High-pass gain", "High gain" } },
        -30000.0f, 30000.0f));
    pm.createBuiltInType (std::make_unique<StandInType> (
        "compressor",
        std::vector<std::pair<juce::String, juce::String>> {
            { "threshold", "Threshold" }, { "ratio", "Ratio" }, { "attack", "Attack" }, { "release", "Release" },
            { "output gain", "Output Gain" } },
        -1000.0f, 1000.0f));
}

BridgeFixture::BridgeFixture()
{
    engine = std::make_unique<audio::Engine> ("mivodaw", nullptr, std::make_unique<BridgeTestBehaviour>());
}

BridgeFixture::~BridgeFixture()
{
    // Destroys the engine in the destructor's body, while the fixture's other members and its base
    // are still alive.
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
    // A failed render marks the test failed but does not stop it: the caller still gets the
    // buffer, whatever it holds.
    EXPECT_TRUE (result.ok) << result.error;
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

// A negative channel takes the loudest of all channels. With peaks of 0.2 and 0.5, -1 gives 0.5, 0
// gives 0.2, and 2 matches no channel and gives 0.
float peakOf (const juce::AudioBuffer<float>& b, int channel)
{
    float p = 0.0f;

    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        if (channel < 0 || ch == channel)
            p = juce::jmax (p, b.getMagnitude (ch, 0, b.getNumSamples()));

    return p;
}

double rmsOf (const juce::AudioBuffer<float>& b, int channel)
{
    // Unlike peakOf, this needs a real channel index, as -1 does not mean all channels; a buffer
    // without samples gives 0.
    return b.getNumSamples() > 0 ? b.getRMSLevel (channel, 0, b.getNumSamples()) : 0.0;
}
} // namespace mivodaw::test
