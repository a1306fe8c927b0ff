// One table over every synth design: the frame all of them share.
#include "DesignProbe.h"
#include "SynthCatalogue.h"
#include "TestSupport.h"

#include "faust/synths/SynthDesigns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

using namespace mivodaw::test;

namespace
{
// Feeds the instantiation at the end, so a design added to the registry runs through every
// SynthFrame test without an edit here; it does need a catalogue entry, which several of those
// tests look up.
std::vector<std::string> synthFamilyNames()
{
    std::vector<std::string> names;
    for (const auto& e : mivodaw::faust::synthDesigns())
        names.emplace_back (e.name);
    return names;
}

// Goes by name and is used just to skip the silence test; the other tests ask the voice itself
// whether it has a gate.
bool hasGate (const std::string& name) { return name != "test_sine"; }

// Holds a note at a typical pitch for the design: freq at its default.
void startNote (Voice& v)
{
    // A design without a gate is left as it is, so the same test body can run on test_sine, which
    // sounds on its own.
    if (v.hasControl ("gate"))
        v.set ("gate", 1.0f);
}

bool synthBitsEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    // Compares bit patterns, not values: 0.0 and -0.0 count as different, while a NaN equals
    // itself if its bits match. The size check has to come first, or memcmp could read past the
    // shorter vector.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// The parameter is the design name. The fixture holds no state; each test builds its own voices,
// so nothing carries over from one test to the next.
class SynthFrame : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST (SynthFamily, EveryListedDesignIsInTheCatalogueWithItsClassName)
{
    for (const auto& e : mivodaw::faust::synthDesigns())
    {
        const auto* expected = findExpected (e.name);
        ASSERT_NE (expected, nullptr) << e.name;
        std::unique_ptr<dsp> d (e.create());
        ASSERT_NE (d, nullptr);
        RecordingMeta meta;
        d->metadata (&meta);
        // The whole option string is compared, so a design built with a single different flag
        // fails here. The class name is the one part that varies between designs.
        EXPECT_EQ (meta.value ("compile_options"),
                   std::string ("-lang cpp -ct 1 -cn ") + expected->className
                       + " -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0");
    }
}

TEST_P (SynthFrame, HasNoInputsAndTwoOutputs)
{
    auto d = createSynth (GetParam());
    EXPECT_EQ (d->getNumInputs(), 0);
    EXPECT_EQ (d->getNumOutputs(), 2);
}

TEST_P (SynthFrame, DeclaresTheCatalogueControlsInAscendingOrderInsideOneBox)
{
    const auto* expected = findExpected (GetParam());
    ASSERT_NE (expected, nullptr);
    auto d = createSynth (GetParam());
    d->init (48000);
    RecordingUI ui;
    d->buildUserInterface (&ui);

    // Comparing one complete event list covers order and nesting together: a control after the
    // close, a second box or a swapped pair all make the lists differ.
    std::vector<std::string> events { "open:" + GetParam() };
    for (const auto& c : expected->controls)
        events.push_back (std::string ("control:") + c.label);
    events.push_back ("close");
    EXPECT_EQ (ui.events, events);

    // Has to be an ASSERT, because the loop below indexes the catalogue list with positions from
    // the recorded one.
    ASSERT_EQ (ui.controls.size(), expected->controls.size());
    for (size_t i = 0; i < ui.controls.size(); ++i)
    {
        const auto& got = ui.controls[i];
        const auto& want = expected->controls[i];
        SCOPED_TRACE (got.label);
        EXPECT_EQ (got.isButton, want.isButton);
        if (! want.isButton)
        {
            EXPECT_EQ (got.init, want.init);
            EXPECT_EQ (got.min, want.min);
            EXPECT_EQ (got.max, want.max);
            EXPECT_EQ (got.step, want.step);
        }
        // After init every zone holds its default, the gate 0.
        EXPECT_EQ (*got.zone, want.isButton ? 0.0f : want.init);
        if (i > 0)
        {
            EXPECT_LT (ui.controls[i - 1].label, got.label);
        }
    }
}

TEST_P (SynthFrame, DeclaresItsFixedMetadataInAscendingKeyOrder)
{
    const auto* expected = findExpected (GetParam());
    ASSERT_NE (expected, nullptr);
    auto d = createSynth (GetParam());
    RecordingMeta meta;
    d->metadata (&meta);

    // Starts at 1 because each key is compared with the one before it. The comparison is strict,
    // so a key declared twice fails too.
    for (size_t i = 1; i < meta.entries.size(); ++i)
        EXPECT_LT (meta.entries[i - 1].first, meta.entries[i].first) << "keys must ascend (byte order)";

    EXPECT_EQ (meta.value ("filename"), GetParam() + ".dsp");
    EXPECT_EQ (meta.value ("name"), GetParam());
    // The space after the class name forces a match on the full name; without it a longer class
    // name with the same beginning would pass.
    EXPECT_NE (meta.value ("compile_options").find (std::string ("-cn ") + expected->className + " "), std::string::npos);

    // Exactly the expected libraries, each with its title and version.
    std::set<std::string> declaredLibraries;
    for (const auto& [key, value] : meta.entries)
    {
        // A key such as "filters.lib/name" yields "filters". The name and version entries of one
        // library fall together in the set, and keys without ".lib/" are passed over.
        const auto dot = key.find (".lib/");
        if (dot != std::string::npos)
            declaredLibraries.insert (key.substr (0, dot));
    }
    // Set equality fails on a missing library as well as on an extra one, and leaves the order in
    // the catalogue free.
    EXPECT_EQ (declaredLibraries, std::set<std::string> (expected->libraries.begin(), expected->libraries.end()));
    for (const auto& lib : expected->libraries)
    {
        EXPECT_FALSE (meta.value (lib + ".lib/name").empty()) << lib;
        EXPECT_EQ (meta.value (lib + ".lib/version"), expectedLibraryVersion (lib)) << lib;
    }

    // The design's own keys, and none of the behaviour keys it does not declare.
    for (const auto& [key, value] : expected->extras)
        EXPECT_EQ (meta.value (key), value) << key;
    for (const char* key : { "mono", "legato", "oneshot", "choke", "alias", "description", "latency", "latency_sec" })
    {
        // Presence must match in both directions: a design with just "mono" among its extras must
        // declare that key and none of the other seven.
        const bool expectedKey = std::any_of (expected->extras.begin(), expected->extras.end(),
                                              [&] (const auto& e) { return e.first == key; });
        EXPECT_EQ (meta.has (key), expectedKey) << key;
    }
}

TEST_P (SynthFrame, GateNeverRaisedGivesExactSilence)
{
    if (! hasGate (GetParam()))
        GTEST_SKIP() << "test_sine has no gate";
    const auto* expected = findExpected (GetParam());
    for (int setting = 0; setting < 3; ++setting)
    {
        // A new voice for each setting keeps the state of one pass out of the next. The button is
        // skipped below because raising it to a maximum would start a note.
        Voice v (GetParam(), 48000);
        // Defaults, then every slider at its maximum, then at its minimum.
        for (const auto& c : expected->controls)
            if (! c.isButton && setting > 0)
                v.set (c.label, setting == 1 ? c.max : c.min);
        v.render (48000, 256);
        for (size_t i = 0; i < v.left.size(); ++i)
        {
            ASSERT_EQ (v.left[i], 0.0f) << "setting " << setting << " sample " << i;
            ASSERT_EQ (v.right[i], 0.0f) << "setting " << setting << " sample " << i;
        }
    }
}

TEST_P (SynthFrame, TwoInstancesAndAClonedOneComputeIdentically)
{
    Voice a (GetParam(), 48000), b (GetParam(), 48000);
    std::unique_ptr<dsp> source = createSynth (GetParam());
    source->init (48000);
    // Faust's init is classInit followed by instanceInit. The class part has already run through
    // source->init, which is why this voice can leave it out.
    Voice c (source->clone(), 48000, false); // a clone needs only instanceInit
    for (Voice* v : { &a, &b, &c })
    {
        startNote (*v);
        // Holding for 9000 samples and then releasing for 3000 makes the comparison cover the
        // attack and the start of the release.
        v->render (9000, 100);
        if (v->hasControl ("gate"))
            v->set ("gate", 0.0f);
        v->render (3000, 100);
    }
    EXPECT_TRUE (synthBitsEqual (a.left, b.left));
    EXPECT_TRUE (synthBitsEqual (a.right, b.right));
    EXPECT_TRUE (synthBitsEqual (a.left, c.left));
    EXPECT_TRUE (synthBitsEqual (a.right, c.right));
    // Without this check three silent instances would pass as identical.
    EXPECT_GT (peakAbs (a.left, 0, a.left.size()), 0.0f) << "a held note must sound";
}

TEST_P (SynthFrame, BlockSizeDoesNotChangeTheOutputWhileControlsHold)
{
    Voice a (GetParam(), 48000), b (GetParam(), 48000);
    startNote (a);
    startNote (b);
    // Blocks of 1 against blocks of 512, where 6000 leaves a last partial block of 368. The gate
    // is set before the first block and then left alone, since a change made between blocks would
    // reach the two voices at different samples.
    a.render (6000, 1);
    b.render (6000, 512);
    EXPECT_TRUE (synthBitsEqual (a.left, b.left));
    EXPECT_TRUE (synthBitsEqual (a.right, b.right));
}

TEST_P (SynthFrame, RatesAreClampedToOneAnd192kWhileTheGivenRateIsReported)
{
    // Each pair is the rate passed in and the rate the design must compute with. At 384000 the
    // output has to equal that of 192000 bit for bit, although getSampleRate still returns 384000.
    const std::pair<int, int> cases[] = { { 0, 1 }, { -1, 1 }, { 384000, 192000 }, { 250000, 192000 } };
    for (const auto& [given, effective] : cases)
    {
        SCOPED_TRACE (given);
        Voice a (GetParam(), given), b (GetParam(), effective);
        EXPECT_EQ (a.design().getSampleRate(), given);
        EXPECT_EQ (b.design().getSampleRate(), effective);
        startNote (a);
        startNote (b);
        a.render (4000, 128);
        b.render (4000, 128);
        EXPECT_TRUE (synthBitsEqual (a.left, b.left));
        EXPECT_TRUE (synthBitsEqual (a.right, b.right));
    }
}

TEST_P (SynthFrame, ComputeOfZeroSamplesChangesNothing)
{
    Voice a (GetParam(), 48000), b (GetParam(), 48000);
    startNote (a);
    startNote (b);
    a.render (1000, 100);
    b.render (1000, 100);

    // The 7s are markers: a write to either buffer, even of a zero, would show.
    float l[4] = { 7, 7, 7, 7 }, r[4] = { 7, 7, 7, 7 };
    float* outs[2] = { l, r };
    a.design().compute (0, nullptr, outs);
    a.design().compute (-5, nullptr, outs);
    a.design().compute (0.0, 0, nullptr, outs);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (l[i] == 7.0f && r[i] == 7.0f);

    // The markers cannot reveal a change of internal state, so both voices play on and must still
    // agree.
    a.render (2000, 100);
    b.render (2000, 100);
    EXPECT_TRUE (synthBitsEqual (a.left, b.left));
    EXPECT_TRUE (synthBitsEqual (a.right, b.right));
}

TEST_P (SynthFrame, InstanceClearReturnsToTheStateAfterInit)
{
    Voice a (GetParam(), 48000), b (GetParam(), 48000);
    startNote (a);
    a.render (5000, 64);
    // Clears signal state but leaves the controls, so the gate is still up in a. The cleared
    // design must take that held gate as a new note, just as b does after init.
    a.design().instanceClear();
    // Drops the first 5000 samples; otherwise the two vectors would differ in length and never
    // compare equal.
    a.clearOutput();
    startNote (b);
    a.render (3000, 64);
    b.render (3000, 64);
    EXPECT_TRUE (synthBitsEqual (a.left, b.left));
    EXPECT_TRUE (synthBitsEqual (a.right, b.right));
}

TEST_P (SynthFrame, ResetUserInterfaceRestoresDefaultsOnly)
{
    const auto* expected = findExpected (GetParam());
    Voice v (GetParam(), 48000);
    for (const auto& c : expected->controls)
        v.set (c.label, c.isButton ? 1.0f : c.max);
    v.design().instanceResetUserInterface();
    for (const auto& c : expected->controls)
        EXPECT_EQ (v.get (c.label), c.isButton ? 0.0f : c.init) << c.label;
}

TEST_P (SynthFrame, OutputStaysFiniteOverANoteSweepAtEveryCommonRate)
{
    const auto* expected = findExpected (GetParam());
    float lowest = 20.0f, highest = 20000.0f;
    for (const auto& c : expected->controls)
        if (std::string (c.label) == "freq")
        {
            lowest = c.min;
            highest = c.max;
        }
    for (int rate : { 44100, 48000, 96000, 192000 })
    {
        Voice v (GetParam(), rate);
        const int noteLength = rate / 20;
        // Runs from 12 to 117 in 22 steps, about 16.35 Hz to 7040 Hz, clamped to the design's own
        // range. One voice plays them all, so every note starts on the state the last one left.
        for (int midi = 12; midi <= 120; midi += 5)
        {
            const float hz = 440.0f * std::pow (2.0f, (float) (midi - 69) / 12.0f);
            if (v.hasControl ("freq"))
                v.set ("freq", std::clamp (hz, lowest, highest));
            startNote (v);
            v.render (noteLength, 256);
            if (v.hasControl ("gate"))
                v.set ("gate", 0.0f);
            // The gap is a quarter of the 50 ms note, so a longer release is still running when
            // the next note starts.
            v.render (noteLength / 4, 256);
        }
        for (size_t i = 0; i < v.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (v.left[i]) && std::isfinite (v.right[i])) << "rate " << rate << " sample " << i;
            // A filter that is growing can stay finite for a long time; the bound catches it
            // earlier.
            ASSERT_LT (std::fabs (v.left[i]), 8.0f) << "rate " << rate << " sample " << i;
        }
    }
}

TEST_P (SynthFrame, ComputeAllocatesNothing)
{
    Voice v (GetParam(), 48000);
    startNote (v);
    std::vector<float> l (512), r (512);
    float* outs[2] = { l.data(), r.data() };
    resetCountedAllocations();
    setCountAllocationsOnThisThread (true);
    // Calls compute directly into buffers made beforehand, because render appends to the voice's
    // vectors and that growth would be counted.
    for (int block = 0; block < 50; ++block)
        v.design().compute (512, nullptr, outs);
    // Counting stops before the EXPECT, so allocations made by the test framework stay out of the
    // total.
    setCountAllocationsOnThisThread (false);
    EXPECT_EQ (countedAllocations(), 0);
}

TEST_P (SynthFrame, BothOutputsCarryTheSameSampleExceptTheStereoDesigns)
{
    // Kept by hand: a new design with differing channels must be added here, and a listed one
    // whose channels become equal fails.
    const bool stereo = GetParam() == "pad_motion" || GetParam() == "supersaw_fat";
    Voice v (GetParam(), 48000);
    startNote (v);
    v.render (24000, 256);
    if (stereo)
        EXPECT_FALSE (synthBitsEqual (v.left, v.right));
    else
        EXPECT_TRUE (synthBitsEqual (v.left, v.right));
}

// The design name becomes the test name suffix. GoogleTest accepts just letters, digits and
// underscores there and needs each name to be unique, which binds the registry names as well.
INSTANTIATE_TEST_SUITE_P (AllSynths, SynthFrame, ::testing::ValuesIn (synthFamilyNames()),
                          [] (const auto& info) { return info.param; });
