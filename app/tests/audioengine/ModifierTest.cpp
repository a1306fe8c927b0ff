// Modifiers: an LFO moves a parameter with its period, an envelope follower on
// one track ducks a parameter on another, modulation is read back through
// getCurrentValue, properties and parameters stay bound, and the state reads
// as XML.
#include "EngineTestSupport.h"
#include "TestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
constexpr double modSr = 44100.0;

// 1.0 for the first 2000 samples of every beat at 120 bpm, silence otherwise.
class PulseSource : public Plugin
{
public:
    static const char* xmlTypeName;
    explicit PulseSource (const PluginCreationInfo& info) : Plugin (info) {}
    ~PulseSource() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "Pulse"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool takesAudioInput() override { return false; }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        if (rc.destBuffer == nullptr || ! rc.isPlaying)
            return;

        const auto start = (std::int64_t) std::llround (rc.editTime.start * modSr);

        for (int i = 0; i < rc.bufferNumSamples; ++i)
            if ((start + i) % 22050 < 2000)
                for (int ch = 0; ch < rc.destBuffer->getNumChannels(); ++ch)
                    rc.destBuffer->setSample (ch, rc.bufferStartSample + i, 1.0f);
    }
};

const char* PulseSource::xmlTypeName = "testPulse";

struct ModifierFixture : public EngineFixture
{
    ModifierFixture() { engine->getPluginManager().createBuiltInType<PulseSource>(); }

    // A track playing 1.0 through a TestGain: its output is the gain.
    juce::ReferenceCountedObjectPtr<TestGain> gainTrack (int index)
    {
        edit->ensureNumberOfAudioTracks (index + 1);
        auto* t = getAudioTracks (*edit)[index];
        insert<ConstantSource> (t->pluginList, 0);
        return insert<TestGain> (t->pluginList, 1);
    }
};
} // namespace

TEST_F (ModifierFixture, LfoAtFourHertzMovesAParameterWithItsPeriod)
{
    auto& e = makeEdit();
    auto gain = gainTrack (0);
    auto m = getAudioTracks (e)[0]->getModifierList().insertModifier (juce::ValueTree ("LFO"), -1, nullptr);
    auto* lfo = dynamic_cast<LFOModifier*> (m.get());
    ASSERT_NE (lfo, nullptr);
    lfo->wave = 0.0f; // sine
    lfo->rate = 4.0f;
    lfo->depth = 1.0f;
    gain->gain->addModifier (*lfo, 0.25f, 0.0f, 0.5f); // +-0.25 of 0..4 around 1

    auto out = render (1.0, 64);

    // The gain is the LFO's value at each block's start: 1 + sin (2 pi 4 t).
    float worst = 0.0f;

    for (int b = 0; b < (int) (modSr / 64) - 1; ++b)
    {
        const double t = b * 64 / modSr;
        const float expected = 1.0f + (float) std::sin (juce::MathConstants<double>::twoPi * 4.0 * t);
        worst = juce::jmax (worst, std::abs (out.getSample (0, b * 64 + 10) - expected));
    }

    EXPECT_LT (worst, 1.0e-4f);

    // Its period: 8 crossings of 1.0 in one second.
    int crossings = 0;

    for (int i = 64; i < out.getNumSamples(); i += 64)
        if ((out.getSample (0, i - 64) - 1.0f) * (out.getSample (0, i) - 1.0f) < 0.0f)
            ++crossings;

    EXPECT_EQ (crossings, 8);
}

TEST_F (ModifierFixture, CurrentValueIncludesModulationAndRemovalClearsIt)
{
    auto& e = makeEdit();
    auto gain = gainTrack (0);
    auto m = getAudioTracks (e)[0]->getModifierList().insertModifier (juce::ValueTree ("LFO"), -1, nullptr);
    auto* lfo = dynamic_cast<LFOModifier*> (m.get());
    lfo->wave = 4.0f; // square: +1 for the first half cycle
    lfo->rate = 0.1f;
    gain->gain->addModifier (*lfo, 0.25f);

    e.getTransport().play (false);
    pump (e, 4);
    EXPECT_NEAR (gain->gain->getBaseValue(), 1.0f, 1.0e-6f);
    EXPECT_NEAR (gain->gain->getCurrentValue(), 2.0f, 1.0e-5f);
    EXPECT_NEAR (lfo->getCurrentModifierValue(), 1.0f, 1.0e-6f);

    gain->gain->removeModifier (*lfo);
    e.compileGraphNow();
    pump (e, 2);
    EXPECT_NEAR (gain->gain->getCurrentValue(), 1.0f, 1.0e-6f);
}

// A follower listening to a kick track ducks a parameter on the bass track,
// one block after it hears each kick, the same with one thread or four.
TEST_F (ModifierFixture, FollowerOnAKickTrackDucksABassParameter)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (2);
    auto* kick = getAudioTracks (e)[0];
    insert<PulseSource> (kick->pluginList, 0);
    kick->setMute (true); // only the bass is heard; the follower still listens
    auto bass = gainTrack (1);

    auto m = kick->getModifierList().insertModifier (juce::ValueTree ("ENVELOPEFOLLOWER"), -1, nullptr);
    auto* follower = dynamic_cast<EnvelopeFollowerModifier*> (m.get());
    ASSERT_NE (follower, nullptr);
    follower->attack = 0.3f;
    follower->release = 30.0f;
    follower->depth = -1.0f;
    bass->gain->addModifier (*follower, 1.0f);

    testThreadCount().store (1);
    auto one = render (2.0, 256);
    testThreadCount().store (4);
    auto four = render (2.0, 256);

    for (int beat = 0; beat < 4; ++beat)
    {
        const int kickAt = beat * 22050;
        EXPECT_NEAR (one.getSample (0, kickAt + 256 * 2 + 5), 0.0f, 1.0e-3f) << beat;  // ducked
        EXPECT_NEAR (one.getSample (0, kickAt + 20000), 1.0f, 1.0e-3f) << beat;       // recovered
    }

    for (int i = 0; i < one.getNumSamples(); ++i)
        ASSERT_EQ (one.getSample (0, i), four.getSample (0, i)) << i;
}

TEST_F (ModifierFixture, PropertiesAndParametersStayBoundAndStateReadsAsXml)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto& list = getAudioTracks (e)[0]->getModifierList();

    auto m = list.insertModifier (juce::ValueTree ("ENVELOPEFOLLOWER"), -1, nullptr);
    auto* f = dynamic_cast<EnvelopeFollowerModifier*> (m.get());
    f->attack = 12.0f;
    EXPECT_EQ (f->getAutomatableParameterByID ("attack")->getCurrentValue(), 12.0f);
    f->getAutomatableParameterByID ("release")->setParameter (250.0f, juce::sendNotification);
    EXPECT_EQ (f->release.get(), 250.0f);

    for (auto id : { "depth", "offset", "attack", "release", "highPassFrequency", "lowPassFrequency" })
        EXPECT_NE (f->getAutomatableParameterByID (id), nullptr) << id;

    const auto xml = f->state.toXmlString();
    EXPECT_TRUE (xml.contains ("<ENVELOPEFOLLOWER")) << xml;
    EXPECT_TRUE (xml.contains ("attack=\"12")) << xml;
    EXPECT_TRUE (xml.contains ("release=\"250")) << xml;
    EXPECT_TRUE (xml.contains ("lowPassEnabled=")) << xml;

    auto lfo = list.insertModifier (juce::ValueTree ("LFO"), -1, nullptr);
    EXPECT_TRUE (lfo->state.toXmlString().contains ("rateType=\"0")) << lfo->state.toXmlString();
    EXPECT_EQ (list.size(), 2);
    EXPECT_EQ (list.insertModifier (juce::ValueTree ("WOBBLE"), -1, nullptr), nullptr);
    EXPECT_EQ (lfo->getHostTrack(), getAudioTracks (e)[0]);

    // The documented waves.
    EXPECT_NEAR (LFOModifier::waveValue (0, 0.25, 0), 1.0f, 1.0e-6f);
    EXPECT_NEAR (LFOModifier::waveValue (1, 0.5, 0), 1.0f, 1.0e-6f);
    EXPECT_NEAR (LFOModifier::waveValue (2, 0.75, 0), 0.5f, 1.0e-6f);
    EXPECT_NEAR (LFOModifier::waveValue (3, 0.75, 0), -0.5f, 1.0e-6f);
    EXPECT_EQ (LFOModifier::waveValue (4, 0.6, 0), -1.0f);
    EXPECT_EQ (LFOModifier::waveValue (5, 0.1, 3), LFOModifier::waveValue (5, 0.9, 3));
}
