// One table over every string design: the frame all of them share.
#include "StringCatalogue.h"
#include "StringProbe.h"
#include "TestSupport.h"

#include "faust/strings/StringDesigns.h"
#include "faust/strings/saz.h"
#include "plugins/FaustDesignRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace mivodaw::test;

namespace
{
// Compares the bits and not the values, so 0.0 and -0.0 count as different, while a NaN equals
// itself if its bits match. The size is checked first, which keeps memcmp from reading past the
// shorter vector.
bool stringBitsEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Returns a pointer into the row's own control list, or nullptr when the design has no control of
// that label.
const StringControl* controlOf (const StringDesignRow& row, const std::string& label)
{
    for (const auto& c : row.controls)
        if (label == c.label)
            return &c;
    return nullptr;
}

// Every slider at its default, at its maximum or at its minimum.
enum class Setting
{
    // Failure messages print the setting as a number: 0 for defaults, 1 for maxima, 2 for minima.
    defaults,
    maxima,
    minima
};

// Expects a freshly made voice, since "defaults" leaves the controls as they are. The gate is
// skipped so that the test decides when a note starts, and freq is skipped so that the pitch is
// not pushed to an end of its range. With the minima gain becomes 0, because every row has that as
// its lower bound.
void apply (Voice& v, const StringDesignRow& row, Setting s)
{
    if (s == Setting::defaults)
        return;
    for (const auto& c : row.controls)
        if (! c.isButton && std::string (c.label) != "freq")
            v.set (c.label, s == Setting::maxima ? c.max : c.min);
}

// The test parameter is only the design name; the expected values are looked up when a test asks
// for them, so a failure is reported under the name of the design.
class StringFrame : public ::testing::TestWithParam<std::string>
{
protected:
    // Throws for a missing row instead of using ASSERT, which only works in functions returning
    // void. GoogleTest reports the exception as a failure of that one test.
    const StringDesignRow& row() const
    {
        const auto* r = findStringRow (GetParam());
        if (r == nullptr)
            throw std::runtime_error ("not in the catalogue: " + GetParam());
        return *r;
    }
};
} // namespace

// The names are written out here once more on purpose of comparison: the family list and the
// catalogue are both held against this third list, so a design added to or moved in only one of
// them is noticed.
TEST (StringFamily, ListsTheTwentyOneDesignsInRegistryOrder)
{
    const std::vector<std::string> expected { "banjo",         "clean_chime_guitar", "erhu",          "fiddle",
                                              "fuzz_guitar",   "guitar_grit",        "harp",          "harpsichord",
                                              "highgain_guitar", "nylon_guitar",     "oud",           "pluck",
                                              "pluck2",        "pm_string",          "saz",           "sitar",
                                              "strings_disco", "strings_stacc",      "tanpura_drone", "tumbi",
                                              "upright_bass" };
    EXPECT_EQ (stringFamilyNames(), expected);
    // ASSERT and not EXPECT, because the loop below indexes the catalogue with the length of the
    // expected list.
    ASSERT_EQ (stringCatalogue().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (stringCatalogue()[i].name, expected[i]);
}

TEST (StringFamily, TheRegistryCreatesEveryDesignByItsExactName)
{
    const auto registered = mivodaw::faust::builtInDesignNames();
    for (const auto& row : stringCatalogue())
    {
        // Exactly one: 0 means the design is not registered, 2 that it is registered twice.
        EXPECT_EQ (std::count (registered.begin(), registered.end(), row.name), 1) << row.name;
        std::unique_ptr<dsp> d (mivodaw::createBuiltInDsp (row.name));
        ASSERT_NE (d, nullptr) << row.name;
        RecordingMeta meta;
        d->metadata (&meta);
        EXPECT_EQ (meta.value ("name"), row.name);
    }
    // Three letters are a whole name; case, blanks and prefixes are not.
    std::unique_ptr<dsp> saz (mivodaw::createBuiltInDsp ("saz"));
    ASSERT_NE (saz, nullptr);
    // The cast checks the class that was created, not just the name it declares in its metadata.
    EXPECT_NE (dynamic_cast<fg_saz::Saz*> (saz.get()), nullptr);
    for (const char* near : { "Saz", "saz ", " saz", "sa", "sazz", "pluck3", "Banjo", "strings" })
        EXPECT_EQ (std::unique_ptr<dsp> (mivodaw::createBuiltInDsp (near)), nullptr) << near;
}

// The other tests build on these numbers: they pass nullptr as inputs and an array of two output
// pointers to compute().
TEST_P (StringFrame, HasNoInputsAndTwoOutputs)
{
    auto d = createString (GetParam());
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->getNumInputs(), 0);
    EXPECT_EQ (d->getNumOutputs(), 2);
}

// The interface is recorded as a sequence of events, so order and nesting are checked too. For saz
// it is open:saz, then bowl, freq, gain, gate and shimmer, then close.
TEST_P (StringFrame, DeclaresTheCatalogueControlsInOneBoxInByteOrder)
{
    auto v = stringVoice (GetParam(), 48000);
    RecordingUI ui;
    v.design().buildUserInterface (&ui);

    std::vector<std::string> events { "open:" + GetParam() };
    for (const auto& c : row().controls)
        events.push_back (std::string ("control:") + c.label);
    events.push_back ("close");
    EXPECT_EQ (ui.events, events);

    // Stops here on a different count, since the loop reads both lists at the same index.
    ASSERT_EQ (ui.controls.size(), row().controls.size());
    for (size_t i = 0; i < ui.controls.size(); ++i)
    {
        const auto& got = ui.controls[i];
        const auto& want = row().controls[i];
        SCOPED_TRACE (got.label);
        EXPECT_EQ (got.isButton, want.isButton);
        if (! want.isButton)
        {
            EXPECT_EQ (got.init, want.init);
            EXPECT_EQ (got.min, want.min);
            EXPECT_EQ (got.max, want.max);
            EXPECT_EQ (got.step, want.step);
        }
        // The zone is the design's own variable, so this checks that init has really written the
        // default and not only announced it. The voice has to stay alive while the recorded zones
        // are read.
        EXPECT_EQ (*got.zone, want.isButton ? 0.0f : want.init);
        if (i > 0)
        {
            // Strictly less, which rules out a repeated label as well as a wrong order.
            EXPECT_LT (std::strcmp (ui.controls[i - 1].label.c_str(), got.label.c_str()), 0);
        }
    }
}

TEST_P (StringFrame, DeclaresExactlyItsMetadataInAscendingKeyOrder)
{
    auto d = createString (GetParam());
    RecordingMeta meta;
    d->metadata (&meta);
    // Compares keys, values and order in one go.
    EXPECT_EQ (meta.entries, expectedStringMetadata (row()));
    // Checks the declared order directly with strcmp, independently of the sort behind the
    // expected list, and excludes duplicate keys.
    for (size_t i = 1; i < meta.entries.size(); ++i)
        EXPECT_LT (std::strcmp (meta.entries[i - 1].first.c_str(), meta.entries[i].first.c_str()), 0);
    for (const char* key : { "mono", "legato", "oneshot" })
        EXPECT_FALSE (meta.has (key)) << key;
}

// Renders one second without ever touching the gate, once for each setting.
TEST_P (StringFrame, AGateNeverRaisedGivesExactSilence)
{
    const bool biased = GetParam() == "highgain_guitar";
    for (auto setting : { Setting::defaults, Setting::maxima, Setting::minima })
    {
        auto v = stringVoice (GetParam(), 48000);
        apply (v, row(), setting);
        v.render (48000, 256);
        // gain 0 (the minima) silences even the bias transient.
        if (biased && setting != Setting::minima)
        {
            // The stages' bias settles through their low cuts: a short
            // transient that dies away.
            EXPECT_GT (peakAbs (v.left, 0, 4800), 0.0f);
            // Compares the last tenth of the second with the first: a transient peaking at 0.01
            // has to end below 0.000001. The floor inside max() keeps the limit from shrinking to
            // practically nothing when the transient itself is tiny.
            EXPECT_LT (peakAbs (v.left, 43200, 48000), 1.0e-4f * std::max (1.0e-6f, peakAbs (v.left, 0, 4800)));
        }
        else
        {
            // ASSERT ends the test at the first sounding sample, which keeps a noisy design from
            // printing thousands of failures.
            for (size_t i = 0; i < v.left.size(); ++i)
            {
                ASSERT_EQ (v.left[i], 0.0f) << "setting " << (int) setting << " sample " << i;
                ASSERT_EQ (v.right[i], 0.0f) << "setting " << (int) setting << " sample " << i;
            }
        }
    }
}

// Plucks, releases and plucks again, so that the second note starts on top of state left by the
// first and hidden differences between the instances can show.
TEST_P (StringFrame, TwoInstancesAndACloneComputeIdentically)
{
    auto a = stringVoice (GetParam(), 48000);
    auto b = stringVoice (GetParam(), 48000);
    auto source = createString (GetParam());
    source->init (48000);
    Voice c (source->clone(), 48000, false); // a clone of an initialised class needs only instanceInit
    for (Voice* v : { &a, &b, &c })
    {
        v->set ("gate", 1.0f);
        v->render (9000, 100);
        v->set ("gate", 0.0f);
        v->render (3000, 100);
        v->set ("gate", 1.0f);
        v->render (3000, 100);
    }
    EXPECT_TRUE (stringBitsEqual (a.left, b.left));
    EXPECT_TRUE (stringBitsEqual (a.left, c.left));
    EXPECT_TRUE (stringBitsEqual (a.right, c.right));
    // Silent voices would pass the comparisons above, so the note has to be audible as well.
    EXPECT_GT (peakAbs (a.left, 0, 9000), 1.0e-3f) << "a note must sound";
}

// None of 64, 441 and 512 divides 20000; they leave 32, 155 and 32 samples over, so uneven ends
// are covered too. The run with single samples is the reference for the others.
TEST_P (StringFrame, BlockSizeDoesNotChangeTheOutputForTheSameGate)
{
    std::vector<std::vector<float>> outputs;
    for (int block : { 1, 64, 441, 512 })
    {
        auto v = stringVoice (GetParam(), 48000);
        v.set ("gate", 1.0f);
        v.render (20000, block);
        outputs.push_back (v.left);
    }
    for (size_t k = 1; k < outputs.size(); ++k)
        EXPECT_TRUE (stringBitsEqual (outputs[0], outputs[k])) << k;
}

TEST_P (StringFrame, RatesAreClampedToOneAnd192kWhileTheGivenRateIsReported)
{
    // Pairs of the rate that is asked for and the rate the sound has to match: 0 and -1 act as 1,
    // anything above 192000 as 192000.
    const std::pair<int, int> cases[] = { { 0, 1 }, { -1, 1 }, { 384000, 192000 }, { 250000, 192000 } };
    for (const auto& [given, effective] : cases)
    {
        SCOPED_TRACE (given);
        auto a = stringVoice (GetParam(), given);
        auto b = stringVoice (GetParam(), effective);
        EXPECT_EQ (a.design().getSampleRate(), given);
        EXPECT_EQ (b.design().getSampleRate(), effective);
        a.set ("gate", 1.0f);
        b.set ("gate", 1.0f);
        a.render (4000, 128);
        b.render (4000, 128);
        EXPECT_TRUE (stringBitsEqual (a.left, b.left));
    }
}

// Two voices run in step and only one gets the empty calls in between. Both forms of compute() are
// tried, the plain one and the one with a time stamp in front.
TEST_P (StringFrame, ComputeOfZeroSamplesChangesNothing)
{
    auto a = stringVoice (GetParam(), 48000);
    auto b = stringVoice (GetParam(), 48000);
    a.set ("gate", 1.0f);
    b.set ("gate", 1.0f);
    a.render (1000, 100);
    b.render (1000, 100);

    // The sevens are markers: a single write to the buffers would replace one.
    float l[4] = { 7, 7, 7, 7 }, r[4] = { 7, 7, 7, 7 };
    float* outs[2] = { l, r };
    a.design().compute (0, nullptr, outs);
    a.design().compute (0.0, 0, nullptr, outs);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (l[i] == 7.0f && r[i] == 7.0f);

    // Rendering on shows whether the empty calls moved any inner state, which the buffers alone
    // could not reveal.
    a.render (2000, 100);
    b.render (2000, 100);
    EXPECT_TRUE (stringBitsEqual (a.left, b.left));
}

TEST_P (StringFrame, InstanceClearReturnsToTheStateAfterInit)
{
    auto a = stringVoice (GetParam(), 48000);
    auto b = stringVoice (GetParam(), 48000);
    a.set ("gate", 1.0f);
    a.render (5000, 64);
    a.design().instanceClear();
    // Drops what was recorded before the clear, so that both voices hold just the 3000 samples to
    // compare.
    a.clearOutput();
    a.set ("gate", 1.0f); // the gate is a control, not state: still up
    b.set ("gate", 1.0f);
    a.render (3000, 64);
    b.render (3000, 64);
    EXPECT_TRUE (stringBitsEqual (a.left, b.left));
}

// Uses the maxima because every slider's default lies below its maximum, so each one really moves.
// The minima would not do: "mute" of highgain_guitar and "pos" of pluck2 already start there.
TEST_P (StringFrame, ResetUserInterfaceRestoresEveryDefault)
{
    auto v = stringVoice (GetParam(), 48000);
    for (const auto& c : row().controls)
        v.set (c.label, c.isButton ? 1.0f : c.max);
    v.design().instanceResetUserInterface();
    for (const auto& c : row().controls)
        EXPECT_EQ (v.get (c.label), c.isButton ? 0.0f : c.init) << c.label;
}

// A single voice plays 17 notes in a row, so each starts while the state of the one before is
// still there. At 48 kHz a note is 1920 samples (40 ms) held and 480 released.
TEST_P (StringFrame, StaysFiniteOverTheNoteRangeAtEveryCommonRate)
{
    const auto* freq = controlOf (row(), "freq");
    ASSERT_NE (freq, nullptr);
    for (int rate : { 44100, 48000, 96000, 192000 })
        for (auto setting : { Setting::defaults, Setting::maxima, Setting::minima })
        {
            auto v = stringVoice (GetParam(), rate);
            apply (v, row(), setting);
            const int noteLength = rate / 25;
            constexpr int notes = 16;
            for (int k = 0; k <= notes; ++k)
            {
                // Steps by equal ratios and not by equal distances. For the banjo, 60 to 2000 Hz,
                // k = 0 gives 60, k = 8 about 346 and k = 16 gives 2000.
                v.set ("freq", freq->min * std::pow (freq->max / freq->min, (float) k / notes));
                v.set ("gate", 1.0f);
                v.render (noteLength, 256);
                v.set ("gate", 0.0f);
                v.render (noteLength / 4, 256);
            }
            for (size_t i = 0; i < v.left.size(); ++i)
                ASSERT_TRUE (std::isfinite (v.left[i])) << "rate " << rate << " setting " << (int) setting << " sample " << i;
        }
}

// Calls compute() directly with buffers made beforehand, because recording the output through
// render() could allocate by itself.
TEST_P (StringFrame, ComputeAllocatesNothing)
{
    auto v = stringVoice (GetParam(), 48000);
    v.set ("gate", 1.0f);
    std::vector<float> l (512), r (512);
    float* outs[2] = { l.data(), r.data() };
    resetCountedAllocations();
    setCountAllocationsOnThisThread (true);
    for (int block = 0; block < 50; ++block)
        v.design().compute (512, nullptr, outs);
    // Counting ends before the check, so that allocations made by the test framework are not
    // charged to the design.
    setCountAllocationsOnThisThread (false);
    EXPECT_EQ (countedAllocations(), 0);
}

// Many tests here look at the left channel alone; this one is what lets them speak for the right
// channel too.
TEST_P (StringFrame, BothOutputsCarryTheSameSignal)
{
    auto v = stringVoice (GetParam(), 48000);
    v.set ("gate", 1.0f);
    v.render (12000, 256);
    v.set ("gate", 0.0f);
    v.render (12000, 256);
    EXPECT_TRUE (stringBitsEqual (v.left, v.right));
    EXPECT_GT (peakAbs (v.left, 0, v.left.size()), 0.0f);
}

// The design name becomes the test name, which GoogleTest restricts to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (AllStrings, StringFrame, ::testing::ValuesIn (stringFamilyNames()),
                          [] (const auto& info) { return info.param; });

// The host writes the note's frequency unchecked: every MIDI note 0..127 at
// 44.1 and 48 kHz, held for a while and released, stays finite and bounded.
class StringKeyboard : public ::testing::TestWithParam<std::string>
{
};

// Each note gets a fresh voice, so a failure belongs to the note in the message and not to an
// earlier one.
TEST_P (StringKeyboard, EveryMidiNoteStaysFinite)
{
    for (int rate : { 44100, 48000 })
        for (int midi = 0; midi <= 127; ++midi)
        {
            auto v = stringVoice (GetParam(), rate);
            // Equal temperament with note 69 at 440 Hz: note 0 is about 8.18 Hz and note 127 about
            // 12544 Hz, well outside the freq slider of most designs.
            v.set ("freq", 440.0f * std::pow (2.0f, (float) (midi - 69) / 12.0f));
            v.set ("gate", 1.0f);
            v.render (rate / 5, 512);
            v.set ("gate", 0.0f);
            v.render (rate / 20, 512);
            const float peak = peakAbs (v.left, 0, v.left.size());
            ASSERT_TRUE (std::isfinite (peak) && peak < 8.0f) << "rate " << rate << " note " << midi << " peak " << peak;
        }
}

// Below about 15 Hz (MIDI 0 to 10) four times the note falls under the bow
// band's 60 Hz floor; the band's upper edge stays above its lower one, so a
// note held there for 10 s plays at the voice's level instead of growing
// past +300 dBFS.
TEST (StringKeyboard, TheErhuBowBandStaysValidBelowFifteenHertz)
{
    // Note 10 is about 14.57 Hz, and four times that is 58.3, just under 60. Note 11 would already
    // give 61.7, which is why the list ends at 10.
    for (int midi : { 0, 5, 9, 10 })
    {
        auto v = stringVoice ("erhu", 48000);
        setControls (v, { { "freq", 440.0f * std::pow (2.0f, (float) (midi - 69) / 12.0f) }, { "bow", 1.0f }, { "gate", 1.0f } });
        v.render (10 * 48000, 512);
        const float peak = peakAbs (v.left, 0, v.left.size());
        EXPECT_TRUE (std::isfinite (peak) && peak < 2.0f) << "note " << midi << " peak " << peak;
        // Looks only at the second half of the ten seconds, so a note that starts and then dies
        // away does not pass.
        EXPECT_GT (peakAbs (v.left, 5 * 48000, v.left.size()), 0.05f) << "note " << midi << " sounds";
    }
}

INSTANTIATE_TEST_SUITE_P (AllStrings, StringKeyboard, ::testing::ValuesIn (stringFamilyNames()),
                          [] (const auto& info) { return info.param; });
