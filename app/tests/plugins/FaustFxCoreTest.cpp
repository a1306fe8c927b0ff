// The Faust effect's processing core.
#include "PluginTestSupport.h"
#include "plugins/FaustFxCore.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::plugins;
using mivodaw::test::ScopedEnv;

namespace
{
// Returns a lookup that the core calls with a design name. "missing" and the empty name give a
// build with a null dsp, "instrument_as_fx" gives a voice design, and any other name gives a test
// effect. Names such as "three_out" are therefore only labels; the behaviour comes from the
// config, which is captured by copy so that the lookup can outlive its caller.
FaustDesignSource effectSource (test::TestEffectConfig config)
{
    return [config] (const std::string& name)
    {
        FaustDspBuild b;
        if (name == "missing" || name.empty())
            return b;
        if (name == "instrument_as_fx")
        {
            b.dsp.reset (new test::TestVoice (test::TestVoiceConfig {}));
            return b;
        }
        b.dsp.reset (new test::TestEffect (config));
        b.builtIn = true;
        return b;
    };
}

// One generator with a fixed seed fills the channels in turn, so runs repeat exactly while left
// and right differ, which lets the mapping test tell them apart. A draw of 0.75 becomes 0.5.
juce::AudioBuffer<float> noise (int channels, int n, int seed = 1)
{
    juce::AudioBuffer<float> b (channels, n);
    juce::Random r (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, r.nextFloat() * 2.0f - 1.0f);
    return b;
}

// Compares bytes, not float values, so 0.0 and -0.0 count as different. The sizes must match first
// because memcmp reads a's sample count from both buffers.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

// Yields a core that is ready to process. The source and the name go in before initialise, which
// looks the design up. The prepared block is 512 samples, so the tests with longer blocks go past
// it.
struct FxRig
{
    explicit FxRig (const char* name, test::TestEffectConfig config = {}, double rate = 48000.0, FaustParameterHost* host = nullptr)
        : core (host)
    {
        core.setDesignSource (effectSource (std::move (config)));
        core.setDspName (name);
        core.initialise (rate, 512);
    }
    FaustFxCore core;
};

// Accepts every control and then keeps answering with the value it was offered.
struct RecordingHost : FaustParameterHost
{
    std::vector<std::string> labels;
    std::vector<float> values;
    std::vector<std::pair<int, float>> pushed;
    void bindControls (const std::vector<FaustControl>& controls, std::vector<bool>& bound) override
    {
        labels.clear();
        values.clear();
        for (size_t i = 0; i < controls.size(); ++i)
        {
            // The flags are written by index, so the caller must pass a vector with one entry per
            // control.
            bound[i] = true;
            labels.push_back (controls[i].label);
            values.push_back (controls[i].value);
        }
    }
    float currentValue (int i) noexcept override { return values[static_cast<size_t> (i)]; }
    // A push is only recorded; currentValue does not change with it.
    void pushStoredValue (int i, float v) noexcept override { pushed.emplace_back (i, v); }
};
} // namespace

TEST (FaustFxCore, RefusedDesignsPassAudioThroughBitExact)
{
    for (const char* name : { "instrument_as_fx", "three_out", "missing" })
    {
        test::TestEffectConfig wide;
        wide.outputs = 3;
        // The capture has to start before the rig exists, because the refusal is printed while the
        // design is built.
        test::StderrCapture err;
        FxRig rig (name, wide);
        const auto text = err.text();
        EXPECT_FALSE (rig.core.hasDsp());
        EXPECT_TRUE (rig.core.isRefused());
        if (std::string (name) == "instrument_as_fx")
        {
            EXPECT_EQ (text, "[faust] REFUSED fx 'instrument_as_fx': 0 in / 2 out (fx contract: 1-2 in, 1-2 out) \xe2\x80\x94 slot bypassed\n");
        }
        else if (std::string (name) == "three_out")
        {
            EXPECT_NE (text.find ("2 in / 3 out"), std::string::npos);
        }
        else
        {
            // A name without a design counts as refused too, but silently; the contract line is
            // for a design that exists with the wrong channels.
            EXPECT_EQ (text, "");
        }

        // 700 samples exceed the 512 prepared, so the bypass is checked past that size as well.
        auto audio = noise (2, 700);
        const auto original = audio;
        EXPECT_TRUE (rig.core.processBlock (audio, 0, 700, false));
        EXPECT_TRUE (identical (audio, original)) << name;
        EXPECT_EQ (rig.core.getLatencySeconds(), 0.0);
    }
}

TEST (FaustFxCore, ProcessesThroughTheDesignAndReplacesTheBlock)
{
    FxRig rig ("fx_gain");
    rig.core.setParameterByName ("gain", 0.5f);
    auto audio = noise (2, 2000); // longer than prepared: processed in pieces
    const auto original = audio;
    ASSERT_TRUE (rig.core.processBlock (audio, 0, 2000, false));
    // Steps of 97 reach sample 1940, so the stretches after the first 512 samples are checked too.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2000; i += 97)
            EXPECT_FLOAT_EQ (audio.getSample (c, i), original.getSample (c, i) * 0.5f);
}

TEST (FaustFxCore, ChannelMappingForNarrowDesignsAndMonoTracks)
{
    test::TestEffectConfig oneOut;
    oneOut.outputs = 1;
    FxRig a ("fx_one_out", oneOut);
    auto stereo = noise (2, 256);
    const auto in = stereo;
    a.core.processBlock (stereo, 0, 256, false);
    EXPECT_EQ (0, std::memcmp (stereo.getReadPointer (0), stereo.getReadPointer (1), 256 * sizeof (float)));
    // The one output carries the design's first input, so the right channel ends up with what came
    // in on the left.
    EXPECT_FLOAT_EQ (stereo.getSample (1, 10), in.getSample (0, 10));

    test::TestEffectConfig second; // both outputs read the design's second input
    second.crossInput = 1;
    FxRig b ("fx_cross", second);
    auto mono = noise (1, 256, 7);
    const auto monoIn = mono;
    b.core.processBlock (mono, 0, 256, false);
    // The design reads only its second input, so getting the signal back shows that a mono track
    // feeds both inputs.
    EXPECT_FLOAT_EQ (mono.getSample (0, 33), monoIn.getSample (0, 33));

    // A buffer marked clear feeds zeros.
    FxRig c ("fx_gain");
    juce::AudioBuffer<float> cleared (2, 128);
    cleared.clear();
    c.core.processBlock (cleared, 0, 128, false);
    EXPECT_EQ (cleared.getMagnitude (0, 128), 0.0f);
    // The block was replaced by the design's output, so JUCE's cleared flag must drop, or later
    // buffer calls could treat the block as silent.
    EXPECT_FALSE (cleared.hasBeenCleared());
}

TEST (FaustFxCore, LatencyComesFromMetadataUnlessCompensationIsOff)
{
    struct Case
    {
        const char* sec;
        const char* samples;
        const char* pdc;
        double expected;
    };
    // Seconds win over samples, so 0.002 with "256" stays 0.002. A sample count is divided by the
    // rate: 256 / 48000 is about 5.33 ms. An empty seconds text falls through to the sample count,
    // while negative or unreadable values give 0.
    const Case cases[] = {
        { "0.005", nullptr, nullptr, 0.005 }, { nullptr, "256", nullptr, 256.0 / 48000.0 }, { "0.002", "256", nullptr, 0.002 },
        { "0.005", nullptr, "0", 0.0 },     { "-1", nullptr, nullptr, 0.0 },             { nullptr, "abc", nullptr, 0.0 },
        { "", "96", nullptr, 96.0 / 48000.0 },
    };
    for (const auto& c : cases)
    {
        // A null value leaves the variable unset.
        ScopedEnv pdc ("MIVODAW_PDC", c.pdc);
        test::TestEffectConfig config;
        if (c.sec != nullptr) config.meta["latency_sec"] = c.sec;
        if (c.samples != nullptr) config.meta["latency"] = c.samples;
        FxRig rig ("fx_lat", config);
        EXPECT_NEAR (rig.core.getLatencySeconds(), c.expected, 1e-12) << (c.sec ? c.sec : "-") << " " << (c.samples ? c.samples : "-");
    }

    test::TestEffectConfig config;
    config.meta["latency"] = "288";
    FxRig rig ("fx_lat", config);
    EXPECT_GT (rig.core.getLatencySeconds(), 0.0);
    // A rebuild that finds no design must also drop the latency of the one before.
    rig.core.setDspName ("missing");
    rig.core.rebuild();
    EXPECT_EQ (rig.core.getLatencySeconds(), 0.0);
}

TEST (FaustFxCore, EveryControlIsBoundAndStoredValuesArePushedOnce)
{
    RecordingHost host;
    FaustFxCore core (&host);
    core.setDesignSource (effectSource ({}));
    // These values are stored before any design exists and are applied when one is built.
    core.setParameterByName ("mix", 0.25f);
    core.setParameterByName ("width", 0.9f); // no such control: kept for a later design
    core.setDspName ("fx_gain");
    core.initialise (44100.0, 256);
    EXPECT_EQ (host.labels, (std::vector<std::string> { "flip", "gain", "mix" }));
    EXPECT_FLOAT_EQ (host.values[2], 0.25f);
    EXPECT_EQ (core.getStoredValues().count ("width"), 1u);

    auto audio = noise (2, 256);
    core.processBlock (audio, 0, 256, false);
    core.processBlock (audio, 0, 256, false);
    // Two blocks give one push, for "mix" at index 2; "width" has no control to go to.
    ASSERT_EQ (host.pushed.size(), 1u);
    EXPECT_EQ (host.pushed[0], (std::pair<int, float> { 2, 0.25f }));
}

TEST (FaustFxCore, RunsADesignCompiledAtRunTime)
{
    auto root = test::makeTempFolder ("fxroot");
    test::fixturesFolder().getChildFile ("plugins/root").copyDirectoryTo (root);
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    FaustFxCore core;
    // No design source is set here, so the core uses its own lookup, which finds the copied
    // fixtures through MIVODAW_ROOT.
    core.setDspName ("fx_jit_gain");
    core.initialise (48000.0, 256);
    ASSERT_TRUE (core.hasDsp());
    EXPECT_NEAR (core.getLatencySeconds(), 256.0 / 48000.0, 1e-12);
    auto audio = noise (2, 256);
    const auto in = audio;
    core.processBlock (audio, 0, 256, true);
    EXPECT_FLOAT_EQ (audio.getSample (1, 100), in.getSample (1, 100) * 0.5f);
}

TEST (FaustFxCore, TheAudioPathDoesNotAllocate)
{
    // No value is stored in this test, so the host's recording of pushes, which could allocate,
    // stays out of the count.
    RecordingHost host;
    FxRig rig ("fx_gain", {}, 48000.0, &host);
    auto audio = noise (2, 3000);
    // Counting starts once the rig and the noise exist, since building them allocates.
    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    for (int i = 0; i < 10; ++i)
        rig.core.processBlock (audio, 0, 3000, false);
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
}
