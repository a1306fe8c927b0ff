// One table over every keys, organ and mallet design: the frame all of them
// share, and how the host plays each of them.
#include "DesignProbe.h"
#include "KeysCatalogue.h"
#include "TestSupport.h"

#include "faust/keys/KeysDesigns.h"
#include "plugins/FaustDesignRegistry.h"
#include "plugins/FaustVisitors.h"
#include "plugins/FaustVoiceModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

using namespace mivodaw::test;

namespace
{
// Also supplies the parameters of KeysFrame, so a newly registered design runs through every test
// below without a change here, but needs its row in the catalogue.
std::vector<std::string> keysFamilyNames()
{
    std::vector<std::string> names;
    for (const auto& e : mivodaw::faust::keysDesigns())
        names.emplace_back (e.name);
    return names;
}

// Compares bytes, not values: 0.0 and -0.0 differ, while NaNs with the same bits match. The size
// test comes first so that memcmp cannot read past the shorter vector.
bool keysBitsEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Reads the row without a null check, so the name must be in the catalogue.
std::pair<float, float> freqRange (const std::string& name)
{
    for (const auto& c : findExpectedKeys (name)->controls)
        if (std::string (c.label) == "freq")
            return { c.min, c.max };
    // Used if a row has no "freq" control.
    return { 20.0f, 4000.0f };
}

// The parameter is the design's name; each test creates its own instances from it, so no state
// passes between tests.
class KeysFrame : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST (KeysFamily, ListsTheSixteenDesignsInRegistryOrderEachWithItsClassName)
{
    std::vector<std::string> expected;
    for (const auto& row : keysCatalogue())
        expected.emplace_back (row.name);
    // Vector equality covers number, spelling and order together, so a design missing on either
    // side fails here.
    EXPECT_EQ (keysFamilyNames(), expected);

    for (const auto& e : mivodaw::faust::keysDesigns())
    {
        const auto* row = findExpectedKeys (e.name);
        // ASSERT rather than EXPECT, as the row is dereferenced just below.
        ASSERT_NE (row, nullptr) << e.name;
        std::unique_ptr<dsp> d (e.create());
        RecordingMeta meta;
        d->metadata (&meta);
        // The class name appears in the "-cn" option, so this one string checks the catalogue's
        // className along with the flags the design declares.
        EXPECT_EQ (meta.value ("compile_options"),
                   std::string ("-lang cpp -ct 1 -cn ") + row->className + " -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0");
        // The registry finds it by its name.
        std::unique_ptr<dsp> viaRegistry (mivodaw::createBuiltInDsp (e.name));
        // Goes through the application-wide lookup instead of e.create(). Reading the name back
        // from the metadata shows that it returned this design and not another.
        ASSERT_NE (viaRegistry, nullptr) << e.name;
        RecordingMeta registryMeta;
        viaRegistry->metadata (&registryMeta);
        EXPECT_EQ (registryMeta.value ("name"), e.name);
    }
}

// The host plays "marimba" as a one-shot (its name holds "rim"), every other
// keys design as a sustained polyphonic voice; none is mono or chokes.
TEST (KeysFamily, HostModesFollowTheNamesAlone)
{
    // Switches at their defaults, so the modes below follow from the metadata and the name.
    const mivodaw::plugins::VoiceModeSwitches switches;
    for (const auto& e : mivodaw::faust::keysDesigns())
    {
        std::unique_ptr<dsp> d (e.create());
        mivodaw::FaustMetaCapture meta;
        d->metadata (&meta);
        const auto modes = mivodaw::plugins::readVoiceModes (meta, e.name, true, -1, switches);
        const bool marimba = std::string (e.name) == "marimba";
        EXPECT_EQ (modes.oneShot, marimba) << e.name;
        EXPECT_FALSE (modes.mono) << e.name;
        EXPECT_FALSE (modes.legato) << e.name;
        EXPECT_FALSE (modes.choke && ! marimba) << e.name;
    }
}

TEST_P (KeysFrame, HasNoInputsAndTwoOutputs)
{
    // Channel counts are read before init, so a design has to report them without a sample rate.
    auto d = createKeys (GetParam());
    EXPECT_EQ (d->getNumInputs(), 0);
    EXPECT_EQ (d->getNumOutputs(), 2);
}

TEST_P (KeysFrame, DeclaresTheCatalogueControlsInOneBoxNamedAfterTheDesign)
{
    const auto* expected = findExpectedKeys (GetParam());
    ASSERT_NE (expected, nullptr);
    auto d = createKeys (GetParam());
    // init comes before the interface is built because the zones are read further down and must
    // already hold their defaults.
    d->init (48000);
    RecordingUI ui;
    d->buildUserInterface (&ui);

    // The full sequence is compared, so a nested box, an extra control or a different order fails.
    // For fmbell it runs open:fmbell, control:bright, control:decay and so on to close.
    std::vector<std::string> events { "open:" + GetParam() };
    for (const auto& c : expected->controls)
        events.push_back (std::string ("control:") + c.label);
    events.push_back ("close");
    EXPECT_EQ (ui.events, events);

    // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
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
        // Reads the live value through the zone pointer, so it checks what init stored and not
        // just the declared default.
        EXPECT_EQ (*got.zone, want.isButton ? 0.0f : want.init);
        if (i > 0)
        {
            EXPECT_LT (ui.controls[i - 1].label, got.label);
        }
    }
}

TEST_P (KeysFrame, DeclaresItsMetadataSortedWithExactlyItsLibraries)
{
    const auto* expected = findExpectedKeys (GetParam());
    ASSERT_NE (expected, nullptr);
    auto d = createKeys (GetParam());
    RecordingMeta meta;
    d->metadata (&meta);

    // Strictly ascending, so a repeated key fails as well.
    for (size_t i = 1; i < meta.entries.size(); ++i)
        EXPECT_LT (meta.entries[i - 1].first, meta.entries[i].first) << "keys must ascend (byte order)";

    EXPECT_EQ (meta.value ("name"), GetParam());
    EXPECT_EQ (meta.value ("filename"), GetParam() + ".dsp");

    std::set<std::string> declaredLibraries, ownKeys;
    for (const auto& [key, value] : meta.entries)
    {
        // A library key looks like "maths.lib/name": the part before ".lib/" is the library, and
        // the set folds its several keys into one entry. Other keys belong to the design itself.
        const auto dot = key.find (".lib/");
        if (dot != std::string::npos)
            declaredLibraries.insert (key.substr (0, dot));
        else
            ownKeys.insert (key);
        EXPECT_FALSE (value.empty()) << key;
    }
    // Compared as sets, so the order of libraries in a catalogue row is free, but one too many or
    // too few fails.
    EXPECT_EQ (declaredLibraries, std::set<std::string> (expected->libraries.begin(), expected->libraries.end()));
    for (const auto& lib : expected->libraries)
    {
        EXPECT_FALSE (meta.value (lib + ".lib/name").empty()) << lib;
        EXPECT_EQ (meta.value (lib + ".lib/version"), keysLibraryVersion (lib)) << lib;
    }
    // No behaviour keys: the host's rules decide one-shot and polyphony.
    EXPECT_EQ (ownKeys, (std::set<std::string> { "compile_options", "filename", "name" }));
}

TEST_P (KeysFrame, GateNeverRaisedGivesExactZerosWhileOscillatorsAndNoiseRun)
{
    const auto* expected = findExpectedKeys (GetParam());
    // Setting 0 keeps the defaults, 1 puts every slider at its maximum and 2 at its minimum.
    for (int setting = 0; setting < 3; ++setting)
    {
        Voice v = keysVoice (GetParam(), 48000);
        for (const auto& c : expected->controls)
            if (! c.isButton && setting > 0)
                v.set (c.label, setting == 1 ? c.max : c.min);
        v.render (48000, 256);
        for (size_t i = 0; i < v.left.size(); ++i)
        {
            // ASSERT ends the test at the first sample that is not zero, instead of reporting up
            // to 48000 of them.
            ASSERT_EQ (v.left[i], 0.0f) << "setting " << setting << " sample " << i;
            ASSERT_EQ (v.right[i], 0.0f) << "setting " << setting << " sample " << i;
        }
    }
}

TEST_P (KeysFrame, TwoInstancesAndAClonedOneComputeIdentically)
{
    Voice a = keysVoice (GetParam(), 48000), b = keysVoice (GetParam(), 48000);
    auto source = createKeys (GetParam());
    // In Faust, init also runs classInit, which fills tables shared by all instances of a class.
    // Running it on the source first means those tables are ready for the clone.
    source->init (48000);
    Voice c (source->clone(), 48000, false); // a clone needs only instanceInit
    // The voices run one after another, each through its whole schedule, so a voice that altered
    // class-wide state would make the next one differ.
    for (Voice* v : { &a, &b, &c })
    {
        v->set ("gate", 1.0f);
        v->render (9000, 100);
        v->set ("gate", 0.0f);
        v->render (3000, 100);
        v->set ("gate", 1.0f); // a second note on the same instance
        v->render (3000, 100);
    }
    EXPECT_TRUE (keysBitsEqual (a.left, b.left));
    EXPECT_TRUE (keysBitsEqual (a.left, c.left));
    EXPECT_TRUE (keysBitsEqual (a.right, c.right));
    // Three silent voices would also be identical, so the comparison means something only with
    // this check.
    EXPECT_GT (peakAbs (a.left, 0, a.left.size()), 0.01f) << "a held note must sound";
}

TEST_P (KeysFrame, BlockSizeDoesNotChangeTheOutputForTheSameGate)
{
    std::vector<std::vector<float>> outputs;
    // 12000 is not a multiple of 64, 441 or 512, so block boundaries fall at different places and
    // the last block would be a partial one. Size 1 is the reference for the others.
    for (int blockSize : { 1, 64, 441, 512 })
    {
        Voice v = keysVoice (GetParam(), 48000);
        v.set ("gate", 1.0f);
        v.render (12000, blockSize);
        outputs.push_back (v.left);
        // Other tests here inspect the left channel alone and rely on this equality.
        EXPECT_TRUE (keysBitsEqual (v.left, v.right)) << "both outputs carry the same signal";
    }
    for (size_t i = 1; i < outputs.size(); ++i)
        EXPECT_TRUE (keysBitsEqual (outputs[0], outputs[i])) << "block size case " << i;
}

// init(0) runs as 1 Hz; init(384000) as 192 kHz (an octave high on a 384 kHz
// stream, times halved); getSampleRate reports the rate as given.
TEST_P (KeysFrame, RatesAreClampedToOneAnd192kWhileTheGivenRateIsReported)
{
    // Pairs of the rate passed to init and the rate the design must then run at: zero and negative
    // values become 1, anything above 192000 becomes 192000.
    const std::pair<int, int> cases[] = { { 0, 1 }, { -7, 1 }, { 384000, 192000 }, { 250000, 192000 } };
    for (const auto& [given, effective] : cases)
    {
        SCOPED_TRACE (given);
        // The second voice is given the effective rate directly, so equal output shows that the
        // first one was clamped to it.
        Voice a = keysVoice (GetParam(), given), b = keysVoice (GetParam(), effective);
        EXPECT_EQ (a.design().getSampleRate(), given);
        EXPECT_EQ (b.design().getSampleRate(), effective);
        a.set ("gate", 1.0f);
        b.set ("gate", 1.0f);
        a.render (4000, 128);
        b.render (4000, 128);
        EXPECT_TRUE (keysBitsEqual (a.left, b.left));
    }
}

TEST_P (KeysFrame, ComputeOfZeroSamplesChangesNothing)
{
    // Voice b is the control: it gets the same renders but no empty compute calls.
    Voice a = keysVoice (GetParam(), 48000), b = keysVoice (GetParam(), 48000);
    a.set ("gate", 1.0f);
    b.set ("gate", 1.0f);
    a.render (1000, 100);
    b.render (1000, 100);

    // The 7s are markers: a design that writes even one sample for a count of 0 overwrites them.
    float l[4] = { 7, 7, 7, 7 }, r[4] = { 7, 7, 7, 7 };
    float* outs[2] = { l, r };
    a.design().compute (0, nullptr, outs);
    // The overload with a leading time stamp is a separate virtual function, so it is called as
    // well.
    a.design().compute (0.0, 0, nullptr, outs);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (l[i] == 7.0f && r[i] == 7.0f);

    // Untouched buffers do not show that the internal state stood still; rendering on does, as an
    // advanced phase or envelope would make a and b part.
    a.render (2000, 100);
    b.render (2000, 100);
    EXPECT_TRUE (keysBitsEqual (a.left, b.left));
}

TEST_P (KeysFrame, InstanceClearAndResetReturnToTheStateAfterInit)
{
    const auto* expected = findExpectedKeys (GetParam());
    Voice a = keysVoice (GetParam(), 48000), b = keysVoice (GetParam(), 48000);
    // Puts a as far from its initial state as the controls allow, with a note sounding, before the
    // reset.
    for (const auto& c : expected->controls)
        a.set (c.label, c.isButton ? 1.0f : c.max);
    a.render (5000, 64);
    // This resets control values and leaves the signal state alone; instanceClear below does the
    // reverse. Both are needed to get back to the state after init.
    a.design().instanceResetUserInterface();
    for (const auto& c : expected->controls)
        EXPECT_EQ (a.get (c.label), c.isButton ? 0.0f : c.init) << c.label;
    a.design().instanceClear();
    // Drops the first 5000 recorded samples, so that a.left holds the same 3000 as b.left;
    // otherwise the sizes would differ and the comparison fail.
    a.clearOutput();
    a.set ("gate", 1.0f);
    b.set ("gate", 1.0f);
    a.render (3000, 64);
    b.render (3000, 64);
    EXPECT_TRUE (keysBitsEqual (a.left, b.left));
}

TEST_P (KeysFrame, OutputStaysFiniteOverANoteSweepAtEveryCommonRate)
{
    const auto [lowest, highest] = freqRange (GetParam());
    for (int rate : { 44100, 48000, 96000, 192000 })
    {
        Voice v = keysVoice (GetParam(), rate);
        // 50 ms per note, followed by a quarter of that with the gate down: 2400 and 600 samples
        // at 48 kHz.
        const int noteLength = rate / 20;
        // Over 20 to 4000 Hz, step 12 lands on the geometric middle, about 283 Hz. One voice plays
        // all 25 notes, so the sweep also covers retriggering over a tail.
        for (int step = 0; step <= 24; ++step)
        {
            // Log-spaced across the whole range, both ends included.
            v.set ("freq", lowest * std::pow (highest / lowest, (float) step / 24.0f));
            v.set ("gate", 1.0f);
            v.render (noteLength, 256);
            v.set ("gate", 0.0f);
            v.render (noteLength / 4, 256);
        }
        for (size_t i = 0; i < v.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (v.left[i])) << "rate " << rate << " sample " << i;
            // A bound on runaway growth, not a level check: it is well above full scale.
            ASSERT_LT (std::fabs (v.left[i]), 4.0f) << "rate " << rate << " sample " << i;
        }
    }
}

// The host writes the note's frequency unchecked. Every keys design stays
// finite for every MIDI note at 44.1 and 48 kHz except jazz_piano, whose felt
// low-pass (at 2.5 freq + 1800 Hz) passes half the rate on the top notes and
// turns unstable: from note 120 at 44.1 kHz, from note 122 at 48 kHz.
TEST_P (KeysFrame, EveryMidiNoteStaysFiniteBarTheKnownOnes)
{
    for (int rate : { 44100, 48000 })
    {
        // Failing notes are collected and compared as a list, so the test fails both when a new
        // note breaks and when an expected one no longer does.
        std::vector<int> nonFinite;
        for (int note = 0; note <= 127; ++note)
        {
            // A fresh voice per note, because a NaN stuck in a filter's state would otherwise
            // spoil all later notes. Note 69 gives 440 Hz and note 127 about 12544 Hz, far beyond
            // the sliders' maximum.
            Voice v = keysVoice (GetParam(), rate, { { "freq", (float) (440.0 * std::pow (2.0, (note - 69) / 12.0)) }, { "gate", 1.0f } });
            v.render (rate / 10, 512);
            v.set ("gate", 0.0f);
            v.render (rate / 20, 512);
            if (! std::all_of (v.left.begin(), v.left.end(), [] (float x) { return std::isfinite (x); }))
                nonFinite.push_back (note);
        }
        std::vector<int> expected;
        // At 44.1 kHz note 119 (7902 Hz) puts the corner at 21555 Hz, below 22050, and note 120
        // (8372 Hz) at 22730, above it. At 48 kHz note 121 gives about 23975, just below 24000,
        // and note 122 about 25293.
        if (GetParam() == "jazz_piano")
            for (int note = rate == 44100 ? 120 : 122; note <= 127; ++note)
                expected.push_back (note);
        EXPECT_EQ (nonFinite, expected) << "rate " << rate;
    }
}

// Below the usual rates a filter corner can reach half the rate. The corners
// the designs leave open (keys_dark's swept cutoff, the struck voices' fixed
// corners and resonances at multiples of the note) are held below it, so
// those voices stay finite at 4, 8 and 16 kHz with every control at an end.
// jazz_piano's felt low-pass and clav_funk's "tone" low-pass are not held.
TEST_P (KeysFrame, HeldCornersKeepTheVoiceFiniteAtLowRates)
{
    if (GetParam() == "jazz_piano" || GetParam() == "clav_funk")
        GTEST_SKIP() << "its corners are not held below half the rate";
    const auto [lowest, highest] = freqRange (GetParam());
    for (int rate : { 4000, 8000, 16000 })
        for (int end = 0; end < 2; ++end)
        {
            // One voice plays the lowest and then the highest note, so the second starts on the
            // filter state left by the first.
            Voice v = keysVoice (GetParam(), rate);
            // This sets "freq" to an end too, but the loop below overwrites it before the gate
            // rises.
            for (const auto& c : findExpectedKeys (GetParam())->controls)
                if (! c.isButton)
                    v.set (c.label, end == 0 ? c.min : c.max);
            for (float hz : { lowest, highest })
            {
                v.set ("freq", hz);
                v.set ("gate", 1.0f);
                v.render (rate / 4, 256);
                v.set ("gate", 0.0f);
                v.render (rate / 8, 256);
            }
            for (size_t i = 0; i < v.left.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (v.left[i])) << "rate " << rate << " end " << end << " sample " << i;
                ASSERT_LT (std::fabs (v.left[i]), 4.0f) << "rate " << rate << " end " << end << " sample " << i;
            }
        }
}

TEST_P (KeysFrame, ComputeAllocatesNothing)
{
    Voice v = keysVoice (GetParam(), 48000);
    v.set ("gate", 1.0f);
    // Buffers are allocated before counting starts. compute is called directly, since render
    // collects its output in growing vectors, which would be counted.
    std::vector<float> l (512), r (512);
    float* outs[2] = { l.data(), r.data() };
    // Cleared before counting is switched on, so allocations from building the voice do not carry
    // over.
    resetCountedAllocations();
    setCountAllocationsOnThisThread (true);
    for (int block = 0; block < 50; ++block)
        v.design().compute (512, nullptr, outs);
    // Switched off before the check, as GoogleTest may allocate while it reports.
    setCountAllocationsOnThisThread (false);
    EXPECT_EQ (countedAllocations(), 0);
}

// The design name becomes the test's suffix, so names have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P (AllKeys, KeysFrame, ::testing::ValuesIn (keysFamilyNames()),
                          [] (const auto& info) { return info.param; });
