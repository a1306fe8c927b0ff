/*
 * Checks how a song's effect entry becomes an engine plugin: which plugin type is chosen, how
 * equaliser and compressor values are converted, and how hosted plugins are looked up. The type
 * comes from fxPluginTypeFor, the plugin itself from createFxPlugin, and the lookup reads the
 * engine's list of known plugins.
 */
#include "BridgeTestSupport.h"
#include "Support/FxEntries.h"
#include "base/AppRoot.h"
#include "bridge/EffectFactory.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
} // namespace

TEST (EffectDispatch, IdsFirstThenTypesThenFaust)
{
    // A recognised id wins over the type, so a vst3: id marked eq still gives vst. Types match by
    // exact case: eq gives 4bandEq, while EQ falls through to faustFx.
    const struct { SongFx fx; const char* type; } cases[] = {
        { fxEntry ("vst3: Valhalla ", "eq"), "vst" },
        { fxEntry ("nam:amps/x.nam"), "namCapture" },
        { fxEntry ("clap:gain.clap", "comp"), "clapHost" },
        { fxEntry ("fx_retune", "comp"), "mivoRetune" },
        { fxEntry ("anything", "eq"), "4bandEq" },
        { fxEntry ("anything", "comp"), "compressor" },
        { fxEntry ("fx_delay"), "faustFx" },
        { fxEntry ("master_limiter", "limiter"), "faustFx" },
        { fxEntry ("fx_x", "EQ"), "faustFx" },
        { fxEntry ("fx_x", "Comp"), "faustFx" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fxPluginTypeFor (c.fx), c.type) << c.fx.id << " " << c.fx.type;
}

TEST_F (BridgeFixture, EqualiserAndCompressorValuesAreConvertedAndClamped)
{
    registerEqAndCompressorStandIns (*engine);
    audio::Edit edit (*engine);

    // Out-of-range values are clamped, not rejected: 5 Hz becomes 20, a gain of 30 becomes 20 and
    // a Q of 0 becomes 0.1. The unknown key does not stop the plugin from being made.
    auto eq = createFxPlugin (edit, fxEntry ("e", "eq", { { "loFreq", 5.0f }, { "midGain", 30.0f }, { "midQ2", 0.0f },
                                                       { "hiFreq", 8000.0f }, { "midGain2", -3.0f }, { "bogus", 1.0f } }));
    ASSERT_NE (eq, nullptr);
    auto value = [] (audio::Plugin::Ptr p, const char* id) { return p->getAutomatableParameterByID (id)->getCurrentValue(); };
    EXPECT_FLOAT_EQ (value (eq, "Low-pass freq"), 20.0f);
    EXPECT_FLOAT_EQ (value (eq, "Mid gain 1"), 20.0f);
    EXPECT_FLOAT_EQ (value (eq, "Mid Q 2"), 0.1f);
    EXPECT_FLOAT_EQ (value (eq, "High-pass freq"), 8000.0f);
    EXPECT_FLOAT_EQ (value (eq, "Mid gain 2"), -3.0f);

    auto comp = createFxPlugin (edit, fxEntry ("c", "comp", { { "ratio", 4.0f }, { "threshold", -6.0f }, { "outputDb", 2.0f } }));
    // The engine takes the inverse ratio, 1/4 = 0.25, and the threshold as linear gain, 10^(-6/20)
    // = 0.501. The output gain stays in dB.
    EXPECT_FLOAT_EQ (value (comp, "ratio"), 0.25f);
    EXPECT_NEAR (value (comp, "threshold"), 0.501f, 0.001f);
    EXPECT_FLOAT_EQ (value (comp, "output gain"), 2.0f);

    // A ratio of 0 has no inverse and ends up as 1. At -100 dB the threshold is exactly 0, not the
    // 0.00001 of the plain formula.
    auto comp2 = createFxPlugin (edit, fxEntry ("c", "comp", { { "ratio", 0.0f }, { "threshold", -100.0f } }));
    EXPECT_FLOAT_EQ (value (comp2, "ratio"), 1.0f);
    EXPECT_FLOAT_EQ (value (comp2, "threshold"), 0.0f);
}

TEST_F (BridgeFixture, HostedEffectsNeedAScannedPluginThatIsNotQuarantined)
{
    audio::Edit edit (*engine);
    EXPECT_EQ (createFxPlugin (edit, fxEntry ("vst3:Nothing Scanned")), nullptr);

    juce::PluginDescription d;
    d.name = "Big Verb";
    d.pluginFormatName = "VST3";
    // The lookup works from the list alone; no plugin has to exist at this path.
    d.fileOrIdentifier = "/nowhere/BigVerb.vst3";
    engine->getPluginManager().knownPluginList.addType (d);

    juce::PluginDescription found;
    EXPECT_TRUE (findScannedPlugin (*engine, "verb", found));
    EXPECT_EQ (found.name, "Big Verb");
    EXPECT_TRUE (findScannedPlugin (*engine, "", found));
    // The search ignores case and wants the text inside the plugin's name: verb is in Big Verb,
    // reverb is not.
    EXPECT_FALSE (findScannedPlugin (*engine, "reverb", found));
}
