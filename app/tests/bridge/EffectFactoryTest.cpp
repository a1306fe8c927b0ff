#include "BridgeTestSupport.h"
#include "base/AppRoot.h"
#include "bridge/EffectFactory.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
SongFx entry (juce::String id, juce::String type = "faustfx", ParamMap params = {})
{
    SongFx f;
    f.id = id;
    f.type = type;
    f.params = std::move (params);
    return f;
}
} // namespace

TEST (EffectDispatch, IdsFirstThenTypesThenFaust)
{
    const struct { SongFx fx; const char* type; } cases[] = {
        { entry ("vst3: Valhalla ", "eq"), "vst" },
        { entry ("nam:amps/x.nam"), "namCapture" },
        { entry ("clap:gain.clap", "comp"), "clapHost" },
        { entry ("fx_retune", "comp"), "mivoRetune" },
        { entry ("anything", "eq"), "4bandEq" },
        { entry ("anything", "comp"), "compressor" },
        { entry ("fx_delay"), "faustFx" },
        { entry ("master_limiter", "limiter"), "faustFx" },
        { entry ("fx_x", "EQ"), "faustFx" },
        { entry ("fx_x", "Comp"), "faustFx" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fxPluginTypeFor (c.fx), c.type) << c.fx.id << " " << c.fx.type;
}

TEST_F (BridgeFixture, EqualiserAndCompressorValuesAreConvertedAndClamped)
{
    registerEqAndCompressorStandIns (*engine);
    audio::Edit edit (*engine);

    auto eq = createFxPlugin (edit, entry ("e", "eq", { { "loFreq", 5.0f }, { "midGain", 30.0f }, { "midQ2", 0.0f },
                                                       { "hiFreq", 8000.0f }, { "midGain2", -3.0f }, { "bogus", 1.0f } }));
    ASSERT_NE (eq, nullptr);
    auto value = [] (audio::Plugin::Ptr p, const char* id) { return p->getAutomatableParameterByID (id)->getCurrentValue(); };
    EXPECT_FLOAT_EQ (value (eq, "Low-pass freq"), 20.0f);
    EXPECT_FLOAT_EQ (value (eq, "Mid gain 1"), 20.0f);
    EXPECT_FLOAT_EQ (value (eq, "Mid Q 2"), 0.1f);
    EXPECT_FLOAT_EQ (value (eq, "High-pass freq"), 8000.0f);
    EXPECT_FLOAT_EQ (value (eq, "Mid gain 2"), -3.0f);

    auto comp = createFxPlugin (edit, entry ("c", "comp", { { "ratio", 4.0f }, { "threshold", -6.0f }, { "outputDb", 2.0f } }));
    EXPECT_FLOAT_EQ (value (comp, "ratio"), 0.25f);
    EXPECT_NEAR (value (comp, "threshold"), 0.501f, 0.001f);
    EXPECT_FLOAT_EQ (value (comp, "output gain"), 2.0f);

    auto comp2 = createFxPlugin (edit, entry ("c", "comp", { { "ratio", 0.0f }, { "threshold", -100.0f } }));
    EXPECT_FLOAT_EQ (value (comp2, "ratio"), 1.0f);
    EXPECT_FLOAT_EQ (value (comp2, "threshold"), 0.0f);
}

TEST_F (BridgeFixture, HostedEffectsNeedAScannedPluginThatIsNotQuarantined)
{
    audio::Edit edit (*engine);
    EXPECT_EQ (createFxPlugin (edit, entry ("vst3:Nothing Scanned")), nullptr);

    juce::PluginDescription d;
    d.name = "Big Verb";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/nowhere/BigVerb.vst3";
    engine->getPluginManager().knownPluginList.addType (d);

    juce::PluginDescription found;
    EXPECT_TRUE (findScannedPlugin (*engine, "verb", found));
    EXPECT_EQ (found.name, "Big Verb");
    EXPECT_TRUE (findScannedPlugin (*engine, "", found));
    EXPECT_FALSE (findScannedPlugin (*engine, "reverb", found));
}
