// One table over every drum design: the frame all of them share.
#include "DrumCatalogue.h"
#include "TestSupport.h"

#include "faust/drums/DrumDesigns.h"
#include "plugins/FaustDesignRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

using namespace mivodaw::test;

namespace
{
// Compares bytes, not values, so 0.0 and -0.0 count as different. The size check comes first
// because memcmp reads a.size() floats from both buffers.
bool bitwiseEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// A hit: the gate up for a while, then down, then the ringing.
void playHit (Voice& v, int held, int after, int blockSize)
{
    // The gate is set only between renders, so it rises at the first sample of this call and falls
    // exactly `held` samples later. Output is appended to what the voice has already recorded,
    // adding held + after samples.
    v.set ("gate", 1.0f);
    v.render (held, blockSize);
    v.set ("gate", 0.0f);
    v.render (after, blockSize);
}

// The returned pointer refers into `d` and lives only as long as it does. Null means the design
// has no "freq" control, a case the note sweep handles by playing its hits untuned.
const ExpectedControl* freqControl (const ExpectedDesign& d)
{
    for (const auto& c : d.controls)
        if (std::string (c.label) == "freq")
            return &c;
    return nullptr;
}

// The parameter is a design name. The fixture keeps no state: each test builds its own voices, so
// none depends on what another left behind.
class DrumFrame : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST (DrumFamily, ListsTheTwentyNineDrumNamesInRegistryOrderEachWithItsClassName)
{
    // Written out by hand rather than taken from the catalogue, so a design added, dropped or
    // moved there fails here until this list is changed too.
    const std::vector<std::string> expected{
        "blast_kick",       "brush_snare", "chip_noise", "clap_909",    "clave",       "conga",    "cowbell",
        "crash_noise",      "darbuka",     "dhol",       "drum_morph",  "guira",       "hardkick", "hat",
        "hat_metal",        "hat_tight",   "kick_808",   "kick_click",  "kick_gabber", "kick_psy", "kick_punch",
        "kick_punch_tight", "log_drum",    "rev_crash",  "ride_cymbal", "shaker",      "snare",    "tabla",
        "timpani"
    };
    EXPECT_EQ (drumNames(), expected);
    ASSERT_EQ (drumCatalogue().size(), expected.size());

    const auto all = mivodaw::faust::builtInDesignNames();
    for (const auto& name : expected)
    {
        SCOPED_TRACE (name);
        // A count of exactly 1 catches both a missing design and one registered twice.
        EXPECT_EQ (std::count (all.begin(), all.end(), name), 1) << "registered once";
        const auto* row = findExpectedDrum (name);
        ASSERT_NE (row, nullptr);
        auto d = createDrum (name);
        ASSERT_NE (d, nullptr);
        RecordingMeta meta;
        d->metadata (&meta);
        EXPECT_EQ (meta.value ("compile_options"), std::string ("-lang cpp -ct 1 -cn ") + row->className
                                                       + " -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0");
    }
    // The registry matches whole names only.
    for (const char* name : { "Kick_808", "kick_808 ", "kick", "hat_", "" })
        EXPECT_EQ (createDrum (name), nullptr) << name;
}

TEST_P (DrumFrame, HasNoInputsAndTwoOutputsCarryingTheSameSignal)
{
    auto v = drumVoice (GetParam(), 48000);
    EXPECT_EQ (v.design().getNumInputs(), 0);
    EXPECT_EQ (v.design().getNumOutputs(), 2);
    playHit (v, 6000, 18000, 256);
    // Equality alone would also hold for two silent channels, hence the peak check after it.
    EXPECT_TRUE (bitwiseEqual (v.left, v.right));
    EXPECT_GT (peakAbs (v.left, 0, v.left.size()), 0.0f) << "a hit must sound";
}

TEST_P (DrumFrame, DeclaresTheCatalogueControlsInOneBoxNamedAfterTheDesign)
{
    const auto* expected = findExpectedDrum (GetParam());
    ASSERT_NE (expected, nullptr);
    auto d = createDrum (GetParam());
    d->init (48000);
    RecordingUI ui;
    d->buildUserInterface (&ui);

    // The whole event sequence is compared, so an extra or nested box, or a control declared out
    // of order, fails as surely as a missing one.
    std::vector<std::string> events{ "open:" + GetParam() };
    for (const auto& c : expected->controls)
        events.push_back (std::string ("control:") + c.label);
    events.push_back ("close");
    EXPECT_EQ (ui.events, events);

    // This must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ (ui.controls.size(), expected->controls.size());
    for (size_t i = 0; i < ui.controls.size(); ++i)
    {
        const auto& got = ui.controls[i];
        const auto& want = expected->controls[i];
        SCOPED_TRACE (got.label);
        EXPECT_EQ (got.isButton, want.isButton);
        EXPECT_EQ (got.isButton, got.label == "gate");
        if (!want.isButton)
        {
            EXPECT_EQ (got.init, want.init);
            EXPECT_EQ (got.min, want.min);
            EXPECT_EQ (got.max, want.max);
            EXPECT_EQ (got.step, want.step);
        }
        // The zone is the live value after init: sliders must already hold their default, and the
        // gate must be down.
        EXPECT_EQ (*got.zone, want.isButton ? 0.0f : want.init);
        if (i > 0)
        {
            // The comparison is strict, so a repeated label fails as well as one out of order.
            EXPECT_LT (ui.controls[i - 1].label, got.label);
        }
    }
}

TEST_P (DrumFrame, DeclaresItsMetadataSortedWithTheLibrariesItUses)
{
    const auto* expected = findExpectedDrum (GetParam());
    ASSERT_NE (expected, nullptr);
    auto d = createDrum (GetParam());
    RecordingMeta meta;
    d->metadata (&meta);

    for (size_t i = 1; i < meta.entries.size(); ++i)
        EXPECT_LT (meta.entries[i - 1].first, meta.entries[i].first) << "keys must ascend (byte order)";

    EXPECT_EQ (meta.value ("filename"), GetParam() + ".dsp");
    EXPECT_EQ (meta.value ("name"), GetParam());

    std::set<std::string> declaredLibraries;
    for (const auto& [key, value] : meta.entries)
    {
        // Library keys look like "maths.lib/name", which yields "maths". A key without ".lib/" has
        // to be one of the four listed, so unexpected metadata cannot slip through.
        const auto dot = key.find (".lib/");
        if (dot != std::string::npos)
            declaredLibraries.insert (key.substr (0, dot));
        else
            EXPECT_TRUE (key == "name" || key == "filename" || key == "compile_options" || key == "oneshot") << key;
    }
    // Compared as sets: each library contributes several keys but counts once, and a library
    // declared without being expected fails just like a missing one.
    EXPECT_EQ (declaredLibraries, std::set<std::string> (expected->libraries.begin(), expected->libraries.end()));
    for (const auto& lib : expected->libraries)
    {
        const auto [name, version] = expectedDrumLibrary (lib);
        EXPECT_EQ (meta.value (lib + ".lib/name"), name) << lib;
        EXPECT_EQ (meta.value (lib + ".lib/version"), version) << lib;
    }

    // "oneshot" exactly where the design declares it, and no other behaviour key.
    const bool oneShot = !expected->extras.empty();
    EXPECT_EQ (meta.has ("oneshot"), oneShot);
    if (oneShot)
    {
        EXPECT_EQ (meta.value ("oneshot"), "1");
    }
    for (const char* key : { "mono", "legato", "choke", "alias", "description" })
        EXPECT_FALSE (meta.has (key)) << key;
}

TEST_P (DrumFrame, GateNeverRaisedGivesExactZerosWhileNoisePhasesAndFiltersRun)
{
    const auto* expected = findExpectedDrum (GetParam());
    // Setting 0 keeps the defaults, 1 puts the sliders at their maximum and 2 at their minimum.
    // Buttons are skipped, since raising the gate would start a hit.
    for (int setting = 0; setting < 3; ++setting)
    {
        auto v = drumVoice (GetParam(), 48000);
        for (const auto& c : expected->controls)
            if (!c.isButton && setting > 0)
                v.set (c.label, setting == 1 ? c.max : c.min);
        v.render (48000, 256);
        for (size_t i = 0; i < v.left.size(); ++i)
        {
            // ASSERT rather than EXPECT ends the test at the first non-zero sample instead of
            // reporting up to 48000 of them.
            ASSERT_EQ (v.left[i], 0.0f) << "setting " << setting << " sample " << i;
            ASSERT_EQ (v.right[i], 0.0f) << "setting " << setting << " sample " << i;
        }
    }
}

TEST_P (DrumFrame, TwoInstancesAndAClonedOneComputeIdentically)
{
    auto a = drumVoice (GetParam(), 48000);
    auto b = drumVoice (GetParam(), 48000);
    auto source = createDrum (GetParam());
    // The source is initialised but never rendered, so the clone is taken from a fresh instance
    // and can be compared with two new voices.
    source->init (48000);
    Voice c (source->clone(), 48000, false); // a clone needs only instanceInit
    for (Voice* v : { &a, &b, &c })
    {
        // Running 1000 samples before the first hit lets free-running noise and phases move on, so
        // the voices must agree from a state other than the initial one.
        v->render (1000, 100);
        playHit (*v, 9000, 3000, 100);
        playHit (*v, 200, 9000, 100); // a second hit while the first still rings
    }
    EXPECT_TRUE (bitwiseEqual (a.left, b.left));
    EXPECT_TRUE (bitwiseEqual (a.left, c.left));
    EXPECT_GT (peakAbs (a.left, 0, a.left.size()), 0.0f);
}

TEST_P (DrumFrame, BlockSizesDoNotChangeTheOutputForTheSameGate)
{
    // The gate rises at sample 0 and falls at sample 6000 (a render ends with
    // a shorter block where its length is not a multiple of the block size).
    std::vector<float> reference;
    // The first pass, one sample per block, becomes the reference for the others. 441 divides
    // neither length: 6000 is 13 blocks plus 267 samples, and 30000 is 68 blocks plus 12.
    for (int blockSize : { 1, 64, 441, 512 })
    {
        SCOPED_TRACE (blockSize);
        auto v = drumVoice (GetParam(), 48000);
        v.set ("gate", 1.0f);
        v.render (6000, blockSize);
        v.set ("gate", 0.0f);
        v.render (30000, blockSize);
        if (reference.empty())
            reference = v.left;
        else
            EXPECT_TRUE (bitwiseEqual (v.left, reference));
    }
}

TEST_P (DrumFrame, RatesAreClampedToOneAnd192kWhileTheGivenRateIsReported)
{
    // Each pair is the rate given and the rate that must take effect. For example, a voice at
    // 384000 must sound bit for bit like one at 192000 yet still report 384000.
    const std::pair<int, int> cases[] = { { 0, 1 }, { -1, 1 }, { 384000, 192000 }, { 250000, 192000 } };
    for (const auto& [given, effective] : cases)
    {
        SCOPED_TRACE (given);
        auto a = drumVoice (GetParam(), given);
        auto b = drumVoice (GetParam(), effective);
        EXPECT_EQ (a.design().getSampleRate(), given);
        EXPECT_EQ (b.design().getSampleRate(), effective);
        playHit (a, 2000, 2000, 128);
        playHit (b, 2000, 2000, 128);
        EXPECT_TRUE (bitwiseEqual (a.left, b.left));
    }
}

TEST_P (DrumFrame, ComputeOfZeroSamplesChangesNothing)
{
    auto a = drumVoice (GetParam(), 48000);
    auto b = drumVoice (GetParam(), 48000);
    a.set ("gate", 1.0f);
    b.set ("gate", 1.0f);
    a.render (1000, 100);
    b.render (1000, 100);

    // The 7s are markers: any write to the buffers by an empty or negative block would replace
    // them.
    float l[4] = { 7, 7, 7, 7 }, r[4] = { 7, 7, 7, 7 };
    float* outs[2] = { l, r };
    // The gate falls just before the empty blocks. A design that took note of the gate during them
    // would miss the fall in the next real block and drift away from `b`, which sees it there.
    a.set ("gate", 0.0f);
    a.design().compute (0, nullptr, outs);
    a.design().compute (-5, nullptr, outs);
    a.design().compute (0.0, 0, nullptr, outs);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (l[i] == 7.0f && r[i] == 7.0f);

    b.set ("gate", 0.0f);
    a.render (6000, 100);
    b.render (6000, 100);
    EXPECT_TRUE (bitwiseEqual (a.left, b.left));
}

TEST_P (DrumFrame, InstanceClearReturnsToTheStateAfterInitAndResetRestoresDefaults)
{
    const auto* expected = findExpectedDrum (GetParam());
    auto a = drumVoice (GetParam(), 48000);
    auto b = drumVoice (GetParam(), 48000);
    playHit (a, 3000, 3000, 64);
    a.design().instanceClear();
    // Drops the samples recorded from the first hit, so that `a` and `b` are compared over the
    // second hit alone.
    a.clearOutput();
    playHit (a, 3000, 3000, 64);
    playHit (b, 3000, 3000, 64);
    EXPECT_TRUE (bitwiseEqual (a.left, b.left));

    // Every control is moved to its maximum, and the gate raised, so that the reset has something
    // to undo.
    for (const auto& c : expected->controls)
        a.set (c.label, c.isButton ? 1.0f : c.max);
    a.design().instanceResetUserInterface();
    for (const auto& c : expected->controls)
        EXPECT_EQ (a.get (c.label), c.isButton ? 0.0f : c.init) << c.label;
}

TEST_P (DrumFrame, OutputStaysFiniteOverANoteSweepAtEveryCommonRate)
{
    const auto* expected = findExpectedDrum (GetParam());
    const auto* freq = freqControl (*expected);
    for (int rate : { 44100, 48000, 96000, 192000 })
    {
        auto v = drumVoice (GetParam(), rate);
        // A tenth of a second per hit at each rate: 4410 samples at 44100 Hz, half with the gate
        // up. One voice plays all the notes, so filters and envelopes are retuned with earlier
        // state still in them.
        const int hitLength = rate / 10;
        for (int midi = 0; midi <= 127; midi += 3)
        {
            // Equal temperament around note 69 at 440 Hz, so note 57 gives 220 Hz. Notes outside
            // the control's range are skipped, not clamped.
            const float hz = 440.0f * std::pow (2.0f, (float) (midi - 69) / 12.0f);
            if (freq != nullptr)
            {
                if (hz < freq->min || hz > freq->max)
                    continue;
                v.set ("freq", hz);
            }
            // Cycles the gain through eighths from 0.125 to 1; note 69 gives (5 + 1) / 8 = 0.75.
            v.set ("gain", (float) (midi % 8 + 1) / 8.0f);
            playHit (v, hitLength / 2, hitLength / 2, 256);
        }
        for (size_t i = 0; i < v.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (v.left[i])) << "rate " << rate << " sample " << i;
            // A wide bound that catches a filter running away while its values are still finite;
            // it is not the level a drum should reach.
            ASSERT_LT (std::fabs (v.left[i]), 32.0f) << "rate " << rate << " sample " << i;
        }
    }
}

TEST_P (DrumFrame, ComputeAllocatesNothing)
{
    auto v = drumVoice (GetParam(), 48000);
    v.set ("gate", 1.0f);
    // The buffers are allocated before counting starts, and compute is called directly because the
    // voice's own render also records its output.
    std::vector<float> l (512), r (512);
    float* outs[2] = { l.data(), r.data() };
    resetCountedAllocations();
    setCountAllocationsOnThisThread (true);
    for (int block = 0; block < 50; ++block)
        v.design().compute (512, nullptr, outs);
    // Counting stops before the check, so that allocations made by the test framework are not
    // charged to the design.
    setCountAllocationsOnThisThread (false);
    EXPECT_EQ (countedAllocations(), 0);
}

// The design name becomes the suffix of the test name. GoogleTest needs these suffixes unique and
// made of letters, digits and underscores, so a design name with a hyphen would need converting
// here.
INSTANTIATE_TEST_SUITE_P (AllDrums, DrumFrame, ::testing::ValuesIn (drumNames()),
                          [] (const auto& info) { return info.param; });
