// One table over every effect design: the frame all of them share.
#include "DesignProbe.h"
#include "EffectCatalogue.h"
#include "EffectProbe.h"
#include "TestSupport.h"

#include "faust/effects/EffectDesigns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

using namespace mivodaw::test;

namespace
{
// The names come from the registry itself, so a design added there gets all the EffectFrame tests
// without an edit to the suite.
std::vector<std::string> familyNames()
{
    std::vector<std::string> names;
    for (const auto& e : mivodaw::faust::effectDesigns())
        names.emplace_back (e.name);
    return names;
}

// Comparing bytes is stricter than comparing floats: 0 and -0 differ, while a NaN equals another
// with the same bits. The size check comes first, so memcmp stays inside both buffers.
bool effectBitsEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// The dynamics and saturation designs, which treat both channels alike.
const std::vector<std::string> alikeChannelDesigns { "fx_comp",  "fx_multiband", "fx_brickwall", "fx_truepeak", "master_limiter",
                                                     "fx_gate",  "fx_deess",     "fx_transient", "fx_pump",     "fx_saturate",
                                                     "fx_softclip", "fx_crush",  "fx_bass_grit" };

// Every control at its minimum (0), default (1) or maximum (2).
void setAll (Effect& e, const ExpectedEffect& expected, int setting)
{
    // The values come from the catalogue and not from the design, so a test never depends on the
    // ranges the design reports. A setting other than 0 or 1 selects the maximum.
    for (const auto& c : expected.controls)
        e.set (c.label, setting == 0 ? c.min : setting == 1 ? c.init : c.max);
}

// A stereo test signal: decorrelated noise, then a sweep on both channels.
struct TestSignal
{
    std::vector<float> left, right;
};

TestSignal noiseAndSweep (int rate, int length)
{
    TestSignal s;
    // Noise and sweep each last the given length, so the signal has twice that many samples. The
    // sweep stops at 0.49 of the rate, which is 23520 Hz at 48 kHz and just below half the rate.
    s.left = concat (whiteNoise (length, 11), sineSweep (length, 20.0, 0.49 * rate, rate));
    // Another noise seed and a sweep level of 0.8 keep the channels different throughout, so
    // swapped or mixed-up channels show in a comparison.
    s.right = concat (whiteNoise (length, 12), sineSweep (length, 20.0, 0.49 * rate, rate, 0.8));
    return s;
}

// The parameter is a design name, and each test builds its own instances from it, so no state
// passes between tests.
class EffectFrame : public ::testing::TestWithParam<std::string>
{
};

// A separate suite, because equal outputs for equal inputs hold only for designs that treat their
// channels alike. A stereo modulation such as the tremolo's spread breaks the rule by intent.
class AlikeChannels : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST (EffectFamily, ListsTheRegistryEffectsInOrderWithTheirClassNames)
{
    const std::vector<std::string> registryRow { "fx_bass_grit", "fx_bell",     "fx_brickwall", "fx_chorus",     "fx_comp",
                                                 "fx_crush",     "fx_deess",    "fx_delay",     "fx_djfilter",   "fx_dubdelay",
                                                 "fx_filter",    "fx_flanger",  "fx_gate",      "fx_hipass",     "fx_match_eq",
                                                 "fx_ms_eq",     "fx_multiband", "fx_polarity", "fx_pump",       "fx_reverb",
                                                 "fx_saturate",  "fx_softclip", "fx_transient", "fx_tremolo",    "fx_trim",
                                                 "fx_truepeak",  "fx_widen",    "master_limiter" };
    // The whole vectors are compared, so a missing, extra or misplaced name fails. A change to the
    // registry has to be repeated in the list above.
    EXPECT_EQ (familyNames(), registryRow);
    for (const auto& e : mivodaw::faust::effectDesigns())
    {
        // Each registered design needs a catalogue row, since the parameterised tests take their
        // expected values from there.
        const auto* expected = findExpectedEffect (e.name);
        ASSERT_NE (expected, nullptr) << e.name;
        // The registry's factory returns a raw pointer, which the unique_ptr deletes at the end of
        // each round.
        std::unique_ptr<dsp> d (e.create());
        ASSERT_NE (d, nullptr);
        RecordingMeta meta;
        d->metadata (&meta);
        // The options string contains the class name, so an entry paired with the wrong class is
        // caught here even if its listed name is right.
        EXPECT_EQ (meta.value ("compile_options"),
                   std::string ("-lang cpp -ct 1 -cn ") + expected->className + " -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0");
    }
}

TEST_P (EffectFrame, HasTwoInputsAndTwoOutputs)
{
    // The channel counts are asked of an instance that has not been initialised, so they must not
    // depend on a sample rate.
    auto d = createEffect (GetParam());
    EXPECT_EQ (d->getNumInputs(), 2);
    EXPECT_EQ (d->getNumOutputs(), 2);
}

TEST_P (EffectFrame, DeclaresTheCatalogueControlsInOneBoxNamedAfterTheDesign)
{
    const auto* expected = findExpectedEffect (GetParam());
    ASSERT_NE (expected, nullptr);
    Effect e (GetParam(), 48000);
    EffectUI ui;
    e.design().buildUserInterface (&ui);

    // The expected sequence is one box opening with the design's name, then the controls in
    // catalogue order, then one close. Extra nesting or a different widget type changes the
    // sequence and fails.
    std::vector<std::string> events { "open:" + GetParam() };
    for (const auto& c : expected->controls)
        events.push_back (std::string (c.isCheck ? "check:" : "slider:") + c.label);
    events.push_back ("close");
    EXPECT_EQ (ui.events, events);

    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ (ui.controls.size(), expected->controls.size());
    for (size_t i = 0; i < ui.controls.size(); ++i)
    {
        const auto& got = ui.controls[i];
        const auto& want = expected->controls[i];
        SCOPED_TRACE (got.label);
        // A check button is declared with a label and a zone only, so it has no range or step to
        // compare.
        if (! want.isCheck)
        {
            EXPECT_EQ (got.init, want.init);
            EXPECT_EQ (got.min, want.min);
            EXPECT_EQ (got.max, want.max);
            EXPECT_EQ (got.step, want.step);
        }
        // The zone points at the live value inside the instance, so this checks what
        // initialisation stored and not just what the interface declares. It covers check buttons
        // too.
        EXPECT_EQ (*got.zone, want.init);
        if (i > 0)
        {
            // Strictly ascending labels also rule out duplicates, which would make setting a
            // control by its label ambiguous.
            EXPECT_LT (ui.controls[i - 1].label, got.label);
        }
    }
}

TEST_P (EffectFrame, DeclaresItsMetadataSortedWithTheFixedValues)
{
    const auto* expected = findExpectedEffect (GetParam());
    ASSERT_NE (expected, nullptr);
    auto d = createEffect (GetParam());
    RecordingMeta meta;
    d->metadata (&meta);

    // Starting at 1 makes an empty or single-entry table skip the loop. The strict comparison also
    // rejects a repeated key.
    for (size_t i = 1; i < meta.entries.size(); ++i)
        EXPECT_LT (meta.entries[i - 1].first, meta.entries[i].first) << "keys ascend in byte order";

    EXPECT_EQ (meta.value ("name"), GetParam());
    EXPECT_EQ (meta.value ("filename"), GetParam() + ".dsp");

    std::set<std::string> declaredLibraries;
    for (const auto& [key, value] : meta.entries)
    {
        // A library key has the form name.lib/field, and the part before the dot is collected:
        // "x.lib/name" and "x.lib/version" both yield "x", which the set keeps once.
        const auto dot = key.find (".lib/");
        if (dot != std::string::npos)
            declaredLibraries.insert (key.substr (0, dot));
        else
            EXPECT_TRUE (key == "name" || key == "filename" || key == "compile_options" || key == "latency"
                         || key == "latency_sec")
                << key;
    }
    // Comparing sets checks both directions, so neither an undeclared library nor a surplus one
    // passes.
    EXPECT_EQ (declaredLibraries, std::set<std::string> (expected->libraries.begin(), expected->libraries.end()));
    for (const auto& lib : expected->libraries)
    {
        const auto [title, version] = expectedEffectLibrary (lib);
        EXPECT_EQ (meta.value (lib + ".lib/name"), title) << lib;
        EXPECT_EQ (meta.value (lib + ".lib/version"), version) << lib;
    }

    // The latency keys are optional. Presence and value are compared separately, so a design whose
    // catalogue row lacks a key must not declare it at all.
    for (const char* key : { "latency", "latency_sec" })
    {
        std::string want;
        bool present = false;
        for (const auto& [k, v] : expected->latencyKeys)
            if (k == key)
            {
                want = v;
                present = true;
            }
        EXPECT_EQ (meta.has (key), present) << key;
        EXPECT_EQ (meta.value (key), want) << key;
    }
}

TEST_P (EffectFrame, SilenceInGivesSilenceOut)
{
    const auto* expected = findExpectedEffect (GetParam());
    // The reverb alone may leave a residue, up to 1e-18. The other designs have to output exact
    // zeros.
    const float limit = GetParam() == "fx_reverb" ? 1.0e-18f : 0.0f;
    for (int setting = 0; setting < 3; ++setting)
    {
        Effect e (GetParam(), 48000);
        setAll (e, *expected, setting);
        // Two seconds at 48 kHz give slow envelopes and long delays time to reveal a leak.
        e.silence (96000, 256);
        for (size_t i = 0; i < e.left.size(); ++i)
        {
            ASSERT_LE (std::fabs (e.left[i]), limit) << "setting " << setting << " sample " << i;
            ASSERT_LE (std::fabs (e.right[i]), limit) << "setting " << setting << " sample " << i;
        }
    }
}

TEST_P (EffectFrame, TwoInstancesAndACloneComputeIdentically)
{
    const auto signal = noiseAndSweep (48000, 12000);
    Effect a (GetParam(), 48000), b (GetParam(), 48000);
    auto source = createEffect (GetParam());
    // The source is initialised but processes nothing, so the clone is compared with instances
    // that also start without history.
    source->init (48000);
    Effect c (source->clone(), 48000, false); // a clone needs only instanceInit
    for (Effect* e : { &a, &b, &c })
        e->process (signal.left, signal.right, 100);
    EXPECT_TRUE (effectBitsEqual (a.left, b.left));
    EXPECT_TRUE (effectBitsEqual (a.right, b.right));
    EXPECT_TRUE (effectBitsEqual (a.left, c.left));
    EXPECT_TRUE (effectBitsEqual (a.right, c.right));
}

TEST_P (EffectFrame, BlockSizeDoesNotChangeTheOutputWhileControlsHold)
{
    const auto signal = noiseAndSweep (48000, 6000);
    Effect reference (GetParam(), 48000);
    // Blocks of one sample serve as the reference: a design that updates something once per block
    // would do so at every sample here and differ from the larger blocks.
    reference.process (signal.left, signal.right, 1);
    // None of these sizes divides the 12000 samples of the signal, so the boundaries fall at
    // varied positions and the end is not a full block.
    for (int blockSize : { 64, 441, 512 })
    {
        Effect e (GetParam(), 48000);
        e.process (signal.left, signal.right, blockSize);
        EXPECT_TRUE (effectBitsEqual (e.left, reference.left)) << blockSize;
        EXPECT_TRUE (effectBitsEqual (e.right, reference.right)) << blockSize;
    }
}

TEST_P (EffectFrame, RatesAreClampedToOneAnd192kWhileTheGivenRateIsReported)
{
    // Each pair holds the rate given and the rate that must take effect: 0 and -1 behave as 1, and
    // 384000 behaves as 192000.
    const std::pair<int, int> cases[] = { { 0, 1 }, { -1, 1 }, { 384000, 192000 } };
    const auto signal = noiseAndSweep (48000, 3000);
    for (const auto& [given, effective] : cases)
    {
        SCOPED_TRACE (given);
        Effect a (GetParam(), given), b (GetParam(), effective);
        // The design reports the rate it was given although it computes with the clamped one, so a
        // caller must not take the reported value as the effective rate.
        EXPECT_EQ (a.design().getSampleRate(), given);
        EXPECT_EQ (b.design().getSampleRate(), effective);
        a.process (signal.left, signal.right, 128);
        b.process (signal.left, signal.right, 128);
        EXPECT_TRUE (effectBitsEqual (a.left, b.left));
        EXPECT_TRUE (effectBitsEqual (a.right, b.right));
    }
}

TEST_P (EffectFrame, ComputeOfZeroSamplesChangesNothing)
{
    const auto signal = noiseAndSweep (48000, 2000);
    Effect a (GetParam(), 48000), b (GetParam(), 48000);
    a.process (signal.left, signal.right, 100);
    b.process (signal.left, signal.right, 100);

    float in[4] = { 1, 1, 1, 1 };
    // The sevens are markers: with ones at the input, any write to these buffers would most likely
    // change them.
    float l[4] = { 7, 7, 7, 7 }, r[4] = { 7, 7, 7, 7 };
    float* ins[2] = { in, in };
    float* outs[2] = { l, r };
    a.design().compute (0, ins, outs);
    // A negative count has to behave like zero. The next call goes through the overload with a
    // time stamp, which must keep the same rule.
    a.design().compute (-5, ins, outs);
    a.design().compute (0.0, 0, ins, outs);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (l[i] == 7.0f && r[i] == 7.0f);

    // Untouched buffers do not prove untouched state. Both instances therefore continue with new
    // input, and a delay line or envelope moved by the empty calls would make them diverge.
    a.process (signal.right, signal.left, 100);
    b.process (signal.right, signal.left, 100);
    EXPECT_TRUE (effectBitsEqual (a.left, b.left));
    EXPECT_TRUE (effectBitsEqual (a.right, b.right));
}

TEST_P (EffectFrame, InstanceClearReturnsToTheStateAfterInit)
{
    const auto signal = noiseAndSweep (48000, 3000);
    Effect a (GetParam(), 48000), b (GetParam(), 48000);
    // Swapped channels fill the state with a history unlike that of the pass compared later.
    a.process (signal.right, signal.left, 64);
    a.design().instanceClear();
    // The recorded output of the first pass is dropped, so that both instances hold just the pass
    // to be compared.
    a.clearOutput();
    a.process (signal.left, signal.right, 64);
    b.process (signal.left, signal.right, 64);
    EXPECT_TRUE (effectBitsEqual (a.left, b.left));
    EXPECT_TRUE (effectBitsEqual (a.right, b.right));
}

TEST_P (EffectFrame, ResetUserInterfaceRestoresDefaultsOnly)
{
    const auto* expected = findExpectedEffect (GetParam());
    Effect e (GetParam(), 48000);
    // Moving the controls to their maximum first gives the reset something to undo.
    setAll (e, *expected, 2);
    e.design().instanceResetUserInterface();
    for (const auto& c : expected->controls)
        EXPECT_EQ (e.get (c.label), c.init) << c.label;
}

TEST_P (EffectFrame, OutputStaysFiniteForNoiseAndASweepAtEveryCommonRate)
{
    const auto* expected = findExpectedEffect (GetParam());
    // Every control at its minimum, default and maximum together, then each
    // control alone at its minimum and its maximum.
    struct Setting
    {
        // The field takes the same codes as setAll. The extreme is read only when a control is
        // chosen, with 0 for its minimum and otherwise its maximum.
        int all;
        int control; // -1: none
        int extreme;
    };
    // Three joint settings plus two for each control: a design with 5 controls gets 13 settings,
    // run at four rates, so 52 runs.
    std::vector<Setting> settings { { 0, -1, 0 }, { 1, -1, 0 }, { 2, -1, 0 } };
    for (int c = 0; c < (int) expected->controls.size(); ++c)
    {
        settings.push_back ({ 1, c, 0 });
        settings.push_back ({ 1, c, 2 });
    }
    for (int rate : { 44100, 48000, 96000, 192000 })
    {
        // The length follows the rate, so each run covers a quarter of a second: at 48 kHz 6000
        // samples of noise and 6000 of sweep.
        const auto signal = noiseAndSweep (rate, rate / 8);
        for (const auto& s : settings)
        {
            Effect e (GetParam(), rate);
            setAll (e, *expected, s.all);
            if (s.control >= 0)
            {
                // The single control is set after setAll, which would otherwise overwrite it with
                // its default.
                const auto& c = expected->controls[(size_t) s.control];
                e.set (c.label, s.extreme == 0 ? c.min : c.max);
            }
            e.process (signal.left, signal.right, 256);
            // The message names the failing case by its three codes: 1/3/2 means defaults
            // everywhere except control 3, counted from zero, at its maximum.
            for (size_t i = 0; i < e.left.size(); ++i)
                ASSERT_TRUE (std::isfinite (e.left[i]) && std::isfinite (e.right[i]) && std::fabs (e.left[i]) < 100.0f
                             && std::fabs (e.right[i]) < 100.0f)
                    << "rate " << rate << " setting " << s.all << "/" << s.control << "/" << s.extreme << " sample " << i
                    << " value " << e.left[i] << ", " << e.right[i];
        }
    }
}

TEST_P (EffectFrame, ComputeAllocatesNothing)
{
    Effect e (GetParam(), 48000);
    const auto noise = whiteNoise (512, 3);
    // All buffers are allocated before counting starts, and compute is called directly, so that
    // the bookkeeping of the probe is not counted against the design.
    std::vector<float> in (noise), l (512), r (512);
    float* ins[2] = { in.data(), in.data() };
    float* outs[2] = { l.data(), r.data() };
    resetCountedAllocations();
    setCountAllocationsOnThisThread (true);
    // 50 blocks of 512 are 25600 samples, over half a second, so work that happens only now and
    // then has a chance to run as well.
    for (int block = 0; block < 50; ++block)
        e.design().compute (512, ins, outs);
    // Counting ends before the assertion, because the test framework may allocate on its own.
    setCountAllocationsOnThisThread (false);
    EXPECT_EQ (countedAllocations(), 0);
}

TEST_P (AlikeChannels, EqualInputsGiveEqualOutputs)
{
    const auto* expected = findExpectedEffect (GetParam());
    for (int setting = 0; setting < 3; ++setting)
    {
        Effect e (GetParam(), 48000);
        setAll (e, *expected, setting);
        // One signal feeds both channels, and the bitwise comparison below lets no rounding
        // difference between the two paths through.
        e.process (concat (whiteNoise (12000, 5), sineSweep (12000, 30.0, 20000.0, 48000.0)), 256);
        EXPECT_TRUE (effectBitsEqual (e.left, e.right)) << setting;
    }
}

// The design name becomes the suffix of the test name, so a failure shows its design directly.
// Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (AllEffects, EffectFrame, ::testing::ValuesIn (familyNames()),
                          [] (const auto& info) { return info.param; });
// This suite draws on the list written by hand above, so a new dynamics or saturation design has
// to be entered there to be covered.
INSTANTIATE_TEST_SUITE_P (DynamicsAndSaturation, AlikeChannels, ::testing::ValuesIn (alikeChannelDesigns),
                          [] (const auto& info) { return info.param; });
