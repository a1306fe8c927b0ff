// Built-in design registry, run-time compilation, zones and metadata, voice modes.
#include "PluginTestSupport.h"
#include "base/AppRoot.h"
#include "plugins/FaustDesignRegistry.h"
#include "plugins/FaustDsp.h"
#include "plugins/FaustJit.h"
#include "plugins/FaustVisitors.h"
#include "plugins/FaustVoiceModes.h"
#include <gtest/gtest.h>
#include <faust/dsp/dsp.h>
#include <memory>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// A voice design with a number in its type. All of them sound alike, but a dynamic_cast tells
// which factory function made one.
template <int Id>
struct MarkedDesign : public test::TestVoice
{
    MarkedDesign() : test::TestVoice (test::TestVoiceConfig {}) {}
    static constexpr int id = Id;
};

::dsp* makeAcid() { return new MarkedDesign<1>(); }
::dsp* makeAcidSlide() { return new MarkedDesign<2>(); }
::dsp* makeNey() { return new MarkedDesign<3>(); }
::dsp* makeReverb()
{
    test::TestEffectConfig c;
    return new test::TestEffect (c);
}
::dsp* makeShadowedNey() { return new MarkedDesign<4>(); }

// Each row pairs a name with a function that returns a new object, which the caller owns.
const faust::DesignEntry synthRows[] = { { "acid303", makeAcid }, { "acid303_slide", makeAcidSlide } };
const faust::DesignEntry windRows[] = { { "ney", makeNey } };
// The second "ney" makes design 4, so a lookup that got as far as this family would show up as the
// wrong type.
const faust::DesignEntry effectRows[] = { { "fx_reverb", makeReverb }, { "ney", makeShadowedNey } };

// The order of this array is the lookup order. The spans only point at the rows, which must live
// as long as they do; here both are static.
const std::span<const faust::DesignEntry> families[] = { synthRows, windRows, effectRows };

// Answers false for a null pointer too, since dynamic_cast of null gives null.
template <int Id>
bool isDesign (::dsp* d)
{
    return dynamic_cast<MarkedDesign<Id>*> (d) != nullptr;
}

// Tests get a copy of the fixtures, so they can write sources into it without changing the shared
// folder.
juce::File copyFixtureRoot()
{
    auto root = test::makeTempFolder ("faustroot");
    test::fixturesFolder().getChildFile ("plugins/root").copyDirectoryTo (root);
    return root;
}

// Takes ownership of the raw pointer. The tests set MIVODAW_ROOT before calling, and that decides
// where the source is looked for.
std::unique_ptr<::dsp> jit (const std::string& name, std::string& error)
{
    return std::unique_ptr<::dsp> (createJitDsp (name, appRoot(), error));
}
} // namespace

// ---------------------------------------------------------------------------
// Registry

TEST (DesignRegistry, LooksNamesUpExactlyInFamilyOrder)
{
    struct Case
    {
        const char* name;
        int expected; // design id, 0 = none
    };
    // The names expected to give 0 are near misses: another case, a space at either end, one
    // character less or more. "acid303" is also the start of "acid303_slide", so a match on
    // prefixes would give wrong answers.
    const Case cases[] = {
        { "acid303", 1 }, { "acid303_slide", 2 }, { "ney", 3 }, // the first family holding a name wins
        { "Acid303", 0 }, { "acid303 ", 0 }, { " acid303", 0 }, { "acid30", 0 }, { "acid303_", 0 }, { "", 0 },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<::dsp> d (faust::createDesignFrom (families, c.name));
        SCOPED_TRACE (c.name);
        switch (c.expected)
        {
            case 0: EXPECT_EQ (d, nullptr); break;
            case 1: EXPECT_TRUE (isDesign<1> (d.get())); break;
            case 2: EXPECT_TRUE (isDesign<2> (d.get())); break;
            case 3: EXPECT_TRUE (isDesign<3> (d.get())); break;
            default: FAIL();
        }
    }
}

TEST (DesignRegistry, EffectsAreFoundWhoeverAsksAndEachCallIsANewInstance)
{
    std::unique_ptr<::dsp> a (faust::createDesignFrom (families, "fx_reverb"));
    std::unique_ptr<::dsp> b (faust::createDesignFrom (families, "fx_reverb"));
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    // A design holds its own phases and filter state, so two users must not get the same object.
    EXPECT_NE (a.get(), b.get());
    EXPECT_EQ (a->getNumInputs(), 2);
}

TEST (DesignRegistry, UnknownNamesAnswerNullAndPrintNothing)
{
    test::StderrCapture err;
    EXPECT_EQ (createBuiltInDsp ("no_such_design"), nullptr);
    EXPECT_EQ (createBuiltInDsp ("Acid303"), nullptr);
    EXPECT_EQ (createBuiltInDsp (""), nullptr);
    // An unknown name is no error at this level, because buildFaustDsp goes on to look for a
    // source to compile.
    EXPECT_EQ (err.text(), "");
}

TEST (DesignRegistry, TheSynthFamilyIsRegistered)
{
    // These names come from the real built-in registry, not from the tables above.
    for (const char* name : { "acid303", "acid303_slide", "test_sine", "wt_morph" })
    {
        std::unique_ptr<::dsp> d (createBuiltInDsp (name));
        ASSERT_NE (d, nullptr) << name;
        // No inputs and two outputs fit the instrument contract of 0 in, 1-2 out.
        EXPECT_EQ (d->getNumInputs(), 0) << name;
        EXPECT_EQ (d->getNumOutputs(), 2) << name;
    }
    EXPECT_EQ (createBuiltInDsp ("acid303 "), nullptr);
    EXPECT_EQ (createBuiltInDsp ("acid30"), nullptr);
}

TEST (DesignRegistry, EveryRegisteredNameCreatesItsDesign)
{
    // Walks the registry's own list, so a name that is listed but cannot be created fails here.
    for (const auto& name : faust::builtInDesignNames())
    {
        std::unique_ptr<::dsp> d (createBuiltInDsp (name));
        EXPECT_NE (d, nullptr) << name;
    }
}

// ---------------------------------------------------------------------------
// Run-time compilation

TEST (FaustJit, FindsSourcesUnderTheRootThenAppDirAndRefusesSlashes)
{
    const auto root = copyFixtureRoot();
    const auto appDir = test::makeTempFolder ("appdir");
    appDir.getChildFile ("usr/share/mivodaw-payload/instruments").createDirectory();
    appDir.getChildFile ("usr/share/mivodaw-payload/instruments/only_packaged.dsp").replaceWithText ("process = 0;");
    // The root has a source of this name too, so the result shows which folder wins.
    appDir.getChildFile ("usr/share/mivodaw-payload/instruments/jit_sine.dsp").replaceWithText ("process = 0;");

    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    ScopedEnv appEnv ("APPDIR", appDir.getFullPathName().toRawUTF8());

    // This folder is empty, so while it is passed as the project a hit can only come from one of
    // the two variables.
    const auto other = test::makeTempFolder ("otherroot");
    EXPECT_EQ (findDspSource ("jit_sine", other), root.getChildFile ("instruments/jit_sine.dsp").getFullPathName().toStdString());
    EXPECT_EQ (findDspSource ("only_packaged", other),
               appDir.getChildFile ("usr/share/mivodaw-payload/instruments/only_packaged.dsp").getFullPathName().toStdString());
    EXPECT_EQ (findDspSource ("missing", other), "");
    // This path would lead back to an existing file, instruments/../instruments/jit_sine.dsp; it
    // is refused for its slash, not because nothing is there.
    EXPECT_EQ (findDspSource ("../instruments/jit_sine", other), "");
    EXPECT_EQ (findDspSource ("instruments/jit_sine", other), "");

    // The project the plug-in plays for is searched when the environment names none.
    ScopedEnv noRoot ("MIVODAW_ROOT", nullptr);
    // With MIVODAW_ROOT unset, the given project comes before the packaged folder, and an empty
    // project leaves only the packaged one.
    EXPECT_EQ (findDspSource ("jit_sine", root), root.getChildFile ("instruments/jit_sine.dsp").getFullPathName().toStdString());
    EXPECT_EQ (findDspSource ("jit_sine", {}),
               appDir.getChildFile ("usr/share/mivodaw-payload/instruments/jit_sine.dsp").getFullPathName().toStdString());
}

TEST (FaustJit, MissingSourceGivesTheErrorTextAndPrintsNothing)
{
    const auto root = copyFixtureRoot();
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    test::StderrCapture err;
    std::string error;
    EXPECT_EQ (jit ("nothing_here", error), nullptr);
    EXPECT_EQ (error, "no instruments/nothing_here.dsp found for JIT");
    EXPECT_EQ (jit ("a/b", error), nullptr);
    // A refused name gives the same text as a missing file, with the slash kept as it was passed.
    // The second call replaces the text of the first.
    EXPECT_EQ (error, "no instruments/a/b.dsp found for JIT");
    EXPECT_EQ (err.text(), "");
}

TEST (FaustJit, CompilesASourceAndItsLocalImports)
{
    const auto root = copyFixtureRoot();
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    std::string error;
    auto d = jit ("jit_sine", error);
    ASSERT_NE (d, nullptr) << error;
    EXPECT_EQ (d->getNumInputs(), 0);
    EXPECT_EQ (d->getNumOutputs(), 1);

    FaustZoneUI zones;
    // The order matters: init puts the controls back to their defaults, and buildUserInterface
    // records the zone pointers and writes the initial values. Notes can only be set after both.
    d->init (48000);
    d->buildUserInterface (&zones);
    EXPECT_TRUE (zones.has ("freq"));
    EXPECT_TRUE (zones.has ("gate"));
    EXPECT_FLOAT_EQ (zones.rangeMap.at ("bright").init, 0.3f);

    // A held note sounds at its pitch.
    zones.setValue ("freq", 220.0f);
    zones.setValue ("gate", 1.0f);
    std::vector<float> out (48000);
    float* outs[] = { out.data() };
    d->compute (48000, nullptr, outs);
    // The first 4800 samples, a tenth of a second, are skipped so that the onset does not disturb
    // the count. The remaining 43200 samples hold 198 periods of 220 Hz.
    EXPECT_NEAR (test::zeroCrossingHz (out.data() + 4800, 43200, 48000.0), 220.0, 0.5);

    auto imported = jit ("jit_import", error);
    ASSERT_NE (imported, nullptr) << error;
    EXPECT_EQ (imported->getNumInputs(), 2);
}

TEST (FaustJit, CachesByNameAndModificationTimeAndRecompilesAfterAnEdit)
{
    const auto root = copyFixtureRoot();
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    auto src = root.getChildFile ("instruments/jit_level.dsp");
    src.replaceWithText ("process = 0.25, 0.25;");
    // The modification time is part of the cache key, so it is set by hand. Two writes in quick
    // succession could otherwise carry the same time, and the edit would go unnoticed. Month 0 is
    // January.
    src.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0));

    // Runs eight samples and returns the last one. There are two output buffers because the
    // sources written here have two output signals.
    auto level = [] (::dsp& d)
    {
        d.init (44100);
        float a[8], b[8];
        float* outs[] = { a, b };
        d.compute (8, nullptr, outs);
        return a[7];
    };

    // Other tests in the same process may have left factories alive, so the counts are compared
    // with this starting value.
    const int before = faust::liveJitFactoryCount();
    std::string error;
    auto first = jit ("jit_level", error);
    ASSERT_NE (first, nullptr) << error;
    EXPECT_EQ (faust::liveJitFactoryCount(), before + 1);
    auto second = jit ("jit_level", error);
    EXPECT_EQ (faust::liveJitFactoryCount(), before + 1); // a cache hit compiles nothing
    EXPECT_FLOAT_EQ (level (*second), 0.25f);

    // An edit with a new modification time recompiles; the old factory lives
    // while instances made from it still play.
    src.replaceWithText ("process = 0.75, 0.75;");
    src.setLastModificationTime (juce::Time (2021, 0, 1, 0, 0));
    auto third = jit ("jit_level", error);
    ASSERT_NE (third, nullptr) << error;
    EXPECT_FLOAT_EQ (level (*third), 0.75f);
    EXPECT_FLOAT_EQ (level (*first), 0.25f);
    // Two factories live now: the new one, and the old one that first and second still hold.
    EXPECT_EQ (faust::liveJitFactoryCount(), before + 2);

    // A clone must take its own hold on the factory, as it may outlive the instance it was made
    // from.
    std::unique_ptr<::dsp> clone (first->clone());
    first.reset();
    second.reset();
    EXPECT_EQ (faust::liveJitFactoryCount(), before + 2); // the clone still holds the old factory
    clone.reset();
    // The last holder of the old factory is gone, so only the one compiled after the edit remains.
    EXPECT_EQ (faust::liveJitFactoryCount(), before + 1);
}

TEST (FaustJit, ACompileErrorPrintsItsLineEveryTimeAndCachesNothing)
{
    const auto root = copyFixtureRoot();
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    const int before = faust::liveJitFactoryCount();
    // The second round shows that a failure is not remembered: the source is compiled again and
    // the line is printed again.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        test::StderrCapture err;
        std::string error;
        EXPECT_EQ (jit ("jit_bad", error), nullptr);
        EXPECT_FALSE (error.empty());
        // The printed line is checked against the error text returned, so the compiler's own
        // wording is not fixed here.
        EXPECT_EQ (err.text(), "[fxdbg] JIT jit_bad FAILED: " + error + "\n");
    }
    EXPECT_EQ (faust::liveJitFactoryCount(), before);
}

TEST (FaustJit, BuildByNameAsksTheRegistryFirstAndReportsFailuresOnlyUnderDebug)
{
    const auto root = copyFixtureRoot();
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    {
        // With the debug variable unset, a failed build shows only as a null dsp.
        ScopedEnv dbg ("MIVODAW_FX_DEBUG", nullptr);
        test::StderrCapture err;
        auto b = buildFaustDsp ("missing_voice", root);
        EXPECT_EQ (b.dsp, nullptr);
        EXPECT_EQ (err.text(), "");
    }
    {
        ScopedEnv dbg ("MIVODAW_FX_DEBUG", "1");
        test::StderrCapture err;
        auto b = buildFaustDsp ("missing_voice", root);
        EXPECT_EQ (err.text(), "[fxdbg] JIT failed for missing_voice: no instruments/missing_voice.dsp found for JIT\n");
    }
    auto b = buildFaustDsp ("jit_sine", root);
    ASSERT_NE (b.dsp, nullptr);
    // The registry does not know this name, so the design came from the source and is marked as
    // not built in.
    EXPECT_FALSE (b.builtIn);
}

TEST (FaustJit, ListsEffectSourcesWithoutExtensionSortedIgnoringCase)
{
    const auto root = test::makeTempFolder ("fxlist");
    const auto folder = root.getChildFile ("instruments");
    folder.createDirectory();
    // A file is listed only with a lower-case "fx_" at the start and the .dsp extension, which
    // leaves out fx_notes.txt, pad.dsp and FX_upper.dsp.
    for (const char* n : { "fx_zeta.dsp", "fx_Alpha.dsp", "fx_beta.dsp", "fx_notes.txt", "pad.dsp", "FX_upper.dsp" })
        folder.getChildFile (n).replaceWithText ("process = _;");
    // A folder can end in .dsp as well, and must not be listed as a source.
    folder.getChildFile ("fx_folder.dsp").createDirectory();
    const auto names = listFaustFxFiles (root);
    EXPECT_EQ (names.joinIntoString (","), "fx_Alpha,fx_beta,fx_zeta");
}

// ---------------------------------------------------------------------------
// Zones and metadata

namespace
{
// A silent design whose controls cover the awkward cases: an initial value outside its range,
// buttons without a range, two controls with one label, and a meter. The zones are public fields,
// so a test can read what a visitor wrote through the pointers.
struct ZoneProbe : public ::dsp
{
    float slider = 0, button = 0, check = 0, entry = 0, first = 0, second = 0, bar = 0;
    int getNumInputs() override { return 0; }
    int getNumOutputs() override { return 1; }
    void buildUserInterface (UI* ui) override
    {
        ui->openVerticalBox ("probe");
        ui->addHorizontalSlider ("wide", &slider, 5.0f, 0.0f, 1.0f, 0.1f);
        ui->addButton ("gate", &button);
        ui->addCheckButton ("flip", &check);
        ui->addNumEntry ("steps", &entry, 3.0f, 1.0f, 8.0f, 1.0f);
        ui->openHorizontalBox ("a");
        ui->addVerticalSlider ("twin", &first, 0.1f, 0.0f, 1.0f, 0.1f);
        ui->closeBox();
        ui->openTabBox ("b");
        // The same label as in box "a". The maps are keyed by the label alone, so the box does not
        // keep the two apart.
        ui->addHorizontalSlider ("twin", &second, 0.7f, -1.0f, 2.0f, 0.1f);
        ui->closeBox();
        ui->addHorizontalBargraph ("meter", &bar, 0.0f, 1.0f);
        ui->closeBox();
    }
    int getSampleRate() override { return 44100; }
    void init (int) override {}
    void instanceInit (int) override {}
    void instanceConstants (int) override {}
    void instanceResetUserInterface() override {}
    void instanceClear() override {}
    ::dsp* clone() override { return new ZoneProbe(); }
    void metadata (Meta* m) override
    {
        m->declare ("name", "probe");
        m->declare ("mono", "1");
        // A second declaration of the same key, to see which one is kept.
        m->declare ("mono", "0");
        m->declare ("filters.lib/version", "1.3.0");
    }
    void compute (int, FAUSTFLOAT**, FAUSTFLOAT**) override {}
};
} // namespace

TEST (FaustVisitors, RecordZonesRangesAndTheLaterOfTwinLabels)
{
    ZoneProbe probe;
    // Both start at 1, so reading 0 afterwards proves that the visitor wrote the initial value
    // itself.
    probe.button = 1.0f;
    probe.check = 1.0f;
    FaustZoneUI zones;
    probe.buildUserInterface (&zones);

    EXPECT_FLOAT_EQ (probe.slider, 5.0f); // the initial value is not clamped to the range
    EXPECT_FLOAT_EQ (zones.rangeMap.at ("wide").min, 0.0f);
    EXPECT_FLOAT_EQ (zones.rangeMap.at ("wide").max, 1.0f);
    EXPECT_FLOAT_EQ (probe.button, 0.0f);
    EXPECT_FLOAT_EQ (probe.check, 0.0f);
    // The interface gives a button no range, so the visitor records 0 to 1.
    EXPECT_FLOAT_EQ (zones.rangeMap.at ("gate").max, 1.0f);
    EXPECT_FLOAT_EQ (probe.entry, 3.0f);
    EXPECT_EQ (zones.zoneMap.at ("twin"), &probe.second);
    EXPECT_FLOAT_EQ (zones.rangeMap.at ("twin").min, -1.0f);
    // A bargraph is an output of the design; nothing may write to it, so it gets no entry.
    EXPECT_EQ (zones.zoneMap.count ("meter"), 0u);
    // Six controls can be set, but the two called "twin" share one entry.
    EXPECT_EQ (zones.zoneMap.size(), 5u);

    // setValue does not hold the value to the range either: 7 is stored although the maximum is 1.
    zones.setValue ("wide", 7.0f);
    EXPECT_FLOAT_EQ (probe.slider, 7.0f);
    zones.setValue ("unknown", 1.0f); // ignored

    zones.clear();
    EXPECT_TRUE (zones.zoneMap.empty());
    EXPECT_TRUE (zones.rangeMap.empty());
}

TEST (FaustVisitors, MetadataKeepsEveryKeyAndTheLastDeclarationWins)
{
    ZoneProbe probe;
    FaustMetaCapture meta;
    probe.metadata (&meta);
    EXPECT_EQ (meta.value ("mono"), "0");
    EXPECT_EQ (meta.value ("filters.lib/version"), "1.3.0");
    // An absent key reads as empty text, so value() cannot tell it from a key declared with an
    // empty value.
    EXPECT_EQ (meta.value ("absent"), "");
    // Four declarations leave three keys, since "mono" was declared twice.
    EXPECT_EQ (meta.values.size(), 3u);
}

// ---------------------------------------------------------------------------
// Voice modes

TEST (VoiceModes, OneShotFollowsMetadataNameGateOverrideAndSwitch)
{
    using plugins::readVoiceModes;
    using plugins::VoiceModeSwitches;
    struct Case
    {
        const char* name;
        const char* oneshotMeta;
        bool hasGate;
        // -1 means no override, 0 forces one-shot off and 1 forces it on.
        int overrideValue;
        bool switchOff;
        bool expected;
    };
    // The switch beats the override, and the override beats everything else. Without a gate,
    // metadata and name are ignored. With one, metadata "1" or "true" turns one-shot on and the
    // name can turn it on as well, while "yes" does not count as true. "Sub_Kick" stays off
    // although it contains "kick".
    const Case cases[] = {
        { "marimba", nullptr, true, -1, false, true },      // "rim" in the name
        { "marimba", nullptr, true, 0, false, false },
        { "marimba", nullptr, true, -1, true, false },      // MIVODAW_ONESHOT "0"
        { "kick_click", "0", true, -1, false, true },      // metadata "0" does not turn the name off
        { "kick_click", nullptr, true, 0, false, false },
        { "acid303_slide", nullptr, true, -1, false, false },
        { "bass_warm", nullptr, true, -1, false, false },
        { "sub_clean", nullptr, true, -1, false, false },
        { "Sub_Kick", nullptr, true, -1, false, false },   // the name is compared in lower case
        { "pad_warm", "true", true, -1, false, true },
        { "bass_warm", "1", true, -1, false, true },       // metadata wins over the name
        { "kick", "1", false, -1, false, false },          // no gate: never by metadata or name
        { "kick", nullptr, false, 1, false, true },        // ... only the override
        { "kick", nullptr, false, 1, true, false },        // ... which the switch turns off again
        { "pad", "yes", true, -1, false, false },
    };
    for (const auto& c : cases)
    {
        FaustMetaCapture meta;
        // No declaration at all is a different case from a declared "0", so null must not be
        // passed on as a value.
        if (c.oneshotMeta != nullptr)
            meta.declare ("oneshot", c.oneshotMeta);
        VoiceModeSwitches sw;
        sw.oneShotOff = c.switchOff;
        EXPECT_EQ (readVoiceModes (meta, c.name, c.hasGate, c.overrideValue, sw).oneShot, c.expected) << c.name;
    }
}

TEST (VoiceModes, ChokeMonoAndLegato)
{
    using plugins::readVoiceModes;
    plugins::VoiceModeSwitches sw;
    // An empty capture, so the name alone decides in the checks that use it.
    FaustMetaCapture none;
    EXPECT_TRUE (readVoiceModes (none, "snare", true, -1, sw).choke);
    EXPECT_FALSE (readVoiceModes (none, "ride_cymbal", true, -1, sw).choke);
    EXPECT_FALSE (readVoiceModes (none, "rev_crash", true, -1, sw).choke);
    EXPECT_FALSE (readVoiceModes (none, "pad", true, -1, sw).choke); // choke needs one-shot

    FaustMetaCapture chokeOn;
    chokeOn.declare ("choke", "1");
    // Metadata turns choke on for a name that does not choke by itself. As choke needs one-shot,
    // this also shows that the name "ride_cymbal" counts as one-shot.
    EXPECT_TRUE (readVoiceModes (chokeOn, "ride_cymbal", true, -1, sw).choke);
    FaustMetaCapture chokeOff;
    chokeOff.declare ("choke", "false");
    // Choke differs from one-shot here: a declared "false" does turn the name's choice off.
    EXPECT_FALSE (readVoiceModes (chokeOff, "snare", true, -1, sw).choke);

    FaustMetaCapture mono;
    mono.declare ("mono", "1");
    mono.declare ("legato", "true");
    EXPECT_TRUE (readVoiceModes (mono, "acid303", true, -1, sw).mono);
    EXPECT_TRUE (readVoiceModes (mono, "acid303", true, -1, sw).legato);
    // The switches win over what the design declares.
    sw.monoOff = true;
    sw.legatoOff = true;
    EXPECT_FALSE (readVoiceModes (mono, "acid303", true, -1, sw).mono);
    EXPECT_FALSE (readVoiceModes (mono, "acid303", true, -1, sw).legato);

    FaustMetaCapture twice;
    twice.declare ("mono", "1");
    twice.declare ("mono", "0");
    // Uses new switches because mono has been switched off in sw, which would give false whatever
    // the metadata said.
    EXPECT_FALSE (readVoiceModes (twice, "x", true, -1, plugins::VoiceModeSwitches {}).mono);
}

TEST (VoiceModes, SwitchesComeFromTheEnvironment)
{
    // Only the exact text "0" switches a mode off; "00" and an unset variable leave it on.
    ScopedEnv a ("MIVODAW_ONESHOT", "0");
    ScopedEnv b ("MIVODAW_MONO", "00");
    ScopedEnv c ("MIVODAW_LEGATO", nullptr);
    const auto sw = plugins::VoiceModeSwitches::fromEnvironment();
    EXPECT_TRUE (sw.oneShotOff);
    EXPECT_FALSE (sw.monoOff);
    EXPECT_FALSE (sw.legatoOff);
}

TEST (VoiceModes, VoiceCountRules)
{
    using plugins::resolveVoiceCount;
    // A setting above 0 wins over the environment text, and 0 means that the text decides, or 12
    // if there is none. Either way 32 is the most: 40 and "64" both give 32.
    EXPECT_EQ (resolveVoiceCount (0, nullptr), 12);
    EXPECT_EQ (resolveVoiceCount (1, "8"), 1);
    EXPECT_EQ (resolveVoiceCount (40, nullptr), 32);
    EXPECT_EQ (resolveVoiceCount (0, "8"), 8);
    EXPECT_EQ (resolveVoiceCount (0, "64"), 32);
    EXPECT_EQ (resolveVoiceCount (0, " +5"), 5);
    // Text that is no number gives one voice, not the default of 12, just as zero and negative
    // numbers do.
    for (const char* v : { "1", "0", "-3", "abc" })
        EXPECT_EQ (resolveVoiceCount (0, v), 1) << v;
}

TEST (VoiceModes, SeedAndWarmUpLengths)
{
    // Fixed results that pin the seed formula. The warm-up lengths follow from the seed, so
    // another formula would change where each voice's noise starts.
    EXPECT_EQ (plugins::noiseSeed (0, "test_voice"), 0x3faca8bcu);
    EXPECT_EQ (plugins::noiseSeed (3, "kick"), 0x51703c64u);
    EXPECT_EQ (plugins::noiseSeed (-1, "kick"), 0xa19d370fu);
    // Includes the smallest and largest seeds, at which a careless calculation could leave the
    // range.
    for (std::uint32_t s : { 0u, 1u, 0xdeadbeefu, 0xffffffffu })
    {
        // A length is 64 + 997 times the voice number, plus 0 to 4095 taken from the seed. For
        // voice 31 the base is 64 + 30907 = 30971, and the upper end is 30971 + 4095 = 35066.
        EXPECT_GE (plugins::warmUpLength (0, s), 64);
        EXPECT_LE (plugins::warmUpLength (0, s), 4159);
        EXPECT_GE (plugins::warmUpLength (1, s), 1061);
        EXPECT_LE (plugins::warmUpLength (1, s), 5156);
        EXPECT_GE (plugins::warmUpLength (31, s), 30971);
        EXPECT_LE (plugins::warmUpLength (31, s), 35066);
    }
    // The mask keeps 0xe37, which is 3639, so the length is 3703.
    EXPECT_EQ (plugins::warmUpLength (0, 0), (0x9E37 & 0xfff) + 64);
}
