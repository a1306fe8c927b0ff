// One table over every wind design: the frame all of them share.
#include "TestSupport.h"
#include "WindCatalogue.h"
#include "WindProbe.h"

#include "faust/winds/WindDesigns.h"
#include "plugins/FaustDesignRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

using namespace mivodaw::test;

namespace
{
// Compares bit patterns, which is stricter than ==: 0.0f and -0.0f count as different, while two
// NaNs with the same bits count as equal. The size check comes first so that memcmp cannot read
// past the shorter vector.
bool windBitsEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Throwing instead of returning a null pointer lets the tests bind the result to a reference
// without checking it, and puts the design without a row into the failure message.
const ExpectedWind& expected (const std::string& name)
{
    const auto* e = findExpectedWind (name);
    if (e == nullptr)
        throw std::runtime_error ("no catalogue row for " + name);
    return *e;
}

// The parameter is a design name. Each call of voice() builds a separate instance, so a test can
// play one voice and keep another as an untouched reference.
class WindFrame : public ::testing::TestWithParam<std::string>
{
protected:
    std::unique_ptr<Voice> voice (int rate = 48000) { return windVoice (GetParam(), rate); }
};
} // namespace

TEST (WindFamily, ListsTheSeventeenWindsAndTheRegistryFindsEachByItsWholeName)
{
    const std::vector<std::string> names { "accordion", "bagpipes",   "bandoneon",  "brass_stab",   "cine_brass", "clarinet",
                                           "duduk",     "flute_lead", "harmonica",  "ney",          "pan_flute",  "sax_reed",
                                           "sax_section", "shakuhachi", "trumpet_lead", "tuba",     "zurna" };
    EXPECT_EQ (windNames(), names);
    for (const auto& name : names)
    {
        std::unique_ptr<dsp> d (mivodaw::createBuiltInDsp (name));
        ASSERT_NE (d, nullptr) << name;
        RecordingMeta meta;
        d->metadata (&meta);
        // The class name sits inside the compile options, so this also ties the design found under
        // the name to the class in its catalogue row.
        EXPECT_EQ (meta.value ("compile_options"), std::string ("-lang cpp -ct 1 -cn ") + expected (name).className
                                                       + " -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0");
        EXPECT_EQ (meta.value ("name"), name);
    }
    // Near misses for a lookup that must compare whole names: a prefix ("ne", and "sax", which
    // begins two designs), a trailing space, a capital, an extra letter, and "flute", which is a
    // part of two names.
    for (const char* wrong : { "ne", "ney ", "Ney", "neyy", "sax", "sax_reed_", "flute" })
        EXPECT_EQ (std::unique_ptr<dsp> (mivodaw::createBuiltInDsp (wrong)), nullptr) << wrong;
}

TEST_P (WindFrame, HasNoInputsAndTwoOutputs)
{
    auto d = createWind (GetParam());
    EXPECT_EQ (d->getNumInputs(), 0);
    EXPECT_EQ (d->getNumOutputs(), 2);
}

TEST_P (WindFrame, DeclaresItsControlsInByteOrderInsideOneBoxNamedAfterTheDesign)
{
    const auto& want = expected (GetParam());
    auto v = voice();
    RecordingUI ui;
    v->design().buildUserInterface (&ui);

    // The complete sequence of calls is compared, so a nested group, a second box or a control
    // outside the box fails as well. For ney it begins with "open:ney" and finishes with "close".
    std::vector<std::string> events { "open:" + GetParam() };
    for (const auto& c : want.controls)
        events.push_back (std::string ("control:") + c.label);
    events.push_back ("close");
    EXPECT_EQ (ui.events, events);

    ASSERT_EQ (ui.controls.size(), want.controls.size());
    for (size_t i = 0; i < ui.controls.size(); ++i)
    {
        const auto& got = ui.controls[i];
        const auto& c = want.controls[i];
        SCOPED_TRACE (got.label);
        EXPECT_EQ (got.isButton, c.isButton);
        EXPECT_EQ (got.isButton, got.label == "gate");
        if (! c.isButton)
        {
            EXPECT_EQ (got.init, c.init);
            EXPECT_EQ (got.min, c.min);
            EXPECT_EQ (got.max, c.max);
            EXPECT_EQ (got.step, c.step);
        }
        // Nothing has been set yet, so each zone must hold its default: 0 for the gate button and
        // the declared init for a slider.
        EXPECT_EQ (*got.zone, c.isButton ? 0.0f : c.init);
        if (i > 0)
        {
            // Strictly less, so a label declared twice fails too.
            EXPECT_LT (std::strcmp (ui.controls[i - 1].label.c_str(), got.label.c_str()), 0);
        }
    }
}

TEST_P (WindFrame, DeclaresExactlyItsMetadataInByteOrder)
{
    const auto& want = expected (GetParam());
    auto d = createWind (GetParam());
    RecordingMeta meta;
    d->metadata (&meta);

    // The strict comparison also rules out a key declared twice, which matters because the lookups
    // by key below expect one value.
    for (size_t i = 1; i < meta.entries.size(); ++i)
        EXPECT_LT (std::strcmp (meta.entries[i - 1].first.c_str(), meta.entries[i].first.c_str()), 0)
            << meta.entries[i].first;

    EXPECT_EQ (meta.value ("filename"), GetParam() + ".dsp");
    EXPECT_EQ (meta.value ("name"), GetParam());
    EXPECT_EQ (meta.value ("compile_options"),
               std::string ("-lang cpp -ct 1 -cn ") + want.className + " -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0");

    // Library keys: exactly the libraries the design names, each with its
    // title and version, and function keys for exactly the named functions.
    const std::set<std::string> libraryKeys { "name", "version", "author", "copyright", "license" };
    std::set<std::string> libraries, functions;
    for (const auto& [key, value] : meta.entries)
    {
        // Splits a key at ".lib/", which is five characters long. "filters.lib/resonbp:author"
        // gives the library "filters" and the function "resonbp", recorded as
        // "filters.lib/resonbp"; "filters.lib/name" gives "name", which describes the library
        // itself and is not counted as a function. A key without a colon keeps its whole
        // remainder.
        const auto dot = key.find (".lib/");
        if (dot == std::string::npos)
        {
            const bool frameKey = key == "compile_options" || key == "filename" || key == "name";
            const bool ownKey = std::any_of (want.extras.begin(), want.extras.end(), [&] (const auto& e) { return e.first == key; });
            // A key without a library part must be one of the three frame keys or be listed in the
            // design's row, so new metadata needs a catalogue entry as well.
            EXPECT_TRUE (frameKey || ownKey) << key;
            continue;
        }
        libraries.insert (key.substr (0, dot));
        const auto rest = key.substr (dot + 5);
        const auto function = rest.substr (0, rest.find (':'));
        if (libraryKeys.count (function) == 0)
            functions.insert (key.substr (0, dot + 5) + function);
        EXPECT_FALSE (value.empty()) << key;
    }
    EXPECT_EQ (libraries, std::set<std::string> (want.libraries.begin(), want.libraries.end()));
    EXPECT_EQ (functions, std::set<std::string> (want.functions.begin(), want.functions.end()));
    for (const auto& lib : want.libraries)
    {
        EXPECT_FALSE (meta.value (lib + ".lib/name").empty()) << lib;
        EXPECT_EQ (meta.value (lib + ".lib/version"), expectedLibraryVersion (lib)) << lib;
    }

    for (const auto& [key, value] : want.extras)
        EXPECT_EQ (meta.value (key), value) << key;
    // These keys are checked both ways: present when the row lists them and absent when it does
    // not.
    for (const char* key : { "mono", "legato", "oneshot", "choke", "alias", "description" })
    {
        const bool declared = std::any_of (want.extras.begin(), want.extras.end(), [&] (const auto& e) { return e.first == key; });
        EXPECT_EQ (meta.has (key), declared) << key;
    }
}

// Setting 0 keeps the defaults, 1 puts every slider at its maximum and 2 at its minimum, while the
// gate stays down. The comparison is with exact zero, so even a trace of ungated noise, drone or
// offset fails.
TEST_P (WindFrame, GateNeverRaisedGivesExactZeros)
{
    const auto& want = expected (GetParam());
    for (int setting = 0; setting < 3; ++setting)
    {
        auto v = voice();
        for (const auto& c : want.controls)
            if (! c.isButton && setting > 0)
                v->set (c.label, setting == 1 ? c.max : c.min);
        v->render (48000, 256);
        for (size_t i = 0; i < v->left.size(); ++i)
        {
            ASSERT_EQ (v->left[i], 0.0f) << "setting " << setting << " sample " << i;
            ASSERT_EQ (v->right[i], 0.0f) << "setting " << setting << " sample " << i;
        }
    }
}

TEST_P (WindFrame, TwoInstancesAndACloneComputeIdentically)
{
    auto a = voice(), b = voice();
    std::unique_ptr<dsp> source = createWind (GetParam());
    // The source is initialised before it is cloned, because init also fills the tables that the
    // instances of a class share, and instanceInit does not.
    source->init (48000);
    Voice c (source->clone(), 48000, false); // a clone needs only instanceInit
    for (Voice* v : { a.get(), b.get(), &c })
    {
        v->set ("gate", 1.0f);
        // The held part and the release are both rendered, so the state that matters only after
        // the gate falls is compared too.
        v->render (9000, 100);
        v->set ("gate", 0.0f);
        v->render (3000, 100);
    }
    EXPECT_TRUE (windBitsEqual (a->left, b->left));
    EXPECT_TRUE (windBitsEqual (a->left, c.left));
    EXPECT_TRUE (windBitsEqual (a->right, c.right));
    // Without this, silent voices would pass the comparisons above.
    EXPECT_GT (peakAbs (a->left, 0, a->left.size()), 0.01f) << "a held note must sound";
}

TEST_P (WindFrame, BlockSizesOneTo512GiveTheSameOutputForTheSameGate)
{
    std::vector<std::unique_ptr<Voice>> voices;
    for (int size : { 1, 64, 441, 512 })
    {
        // The gate rises before the first sample and then stays, so no control change lands at a
        // time that depends on the block size. 9261 samples leave 45 over after whole blocks of 64
        // or 512, so those sizes do not divide the run evenly.
        auto v = voice();
        v->set ("gate", 1.0f);
        v->render (9261, size); // 21 blocks of 441
        voices.push_back (std::move (v));
    }
    for (size_t k = 1; k < voices.size(); ++k)
    {
        EXPECT_TRUE (windBitsEqual (voices[0]->left, voices[k]->left)) << k;
        EXPECT_TRUE (windBitsEqual (voices[0]->right, voices[k]->right)) << k;
    }
}

TEST_P (WindFrame, RatesAreHeldTo1HzAnd192kWhileTheGivenRateIsReported)
{
    // Each pair holds the rate passed in and the rate the design must really run at. Zero and
    // negative rates work as 1 Hz and anything above 192 kHz as 192 kHz, yet getSampleRate() still
    // answers with the number it was given.
    const std::pair<int, int> cases[] = { { 0, 1 }, { -5, 1 }, { 384000, 192000 }, { 250000, 192000 } };
    for (const auto& [given, effective] : cases)
    {
        SCOPED_TRACE (given);
        auto a = voice (given), b = voice (effective);
        EXPECT_EQ (a->design().getSampleRate(), given);
        EXPECT_EQ (b->design().getSampleRate(), effective);
        a->set ("gate", 1.0f);
        b->set ("gate", 1.0f);
        a->render (4000, 128);
        b->render (4000, 128);
        EXPECT_TRUE (windBitsEqual (a->left, b->left));
        EXPECT_TRUE (windBitsEqual (a->right, b->right));
    }
}

TEST_P (WindFrame, ComputeOfNoSamplesChangesNothing)
{
    auto a = voice(), b = voice();
    a->set ("gate", 1.0f);
    b->set ("gate", 1.0f);
    a->render (1000, 100);
    b->render (1000, 100);
    float l[4] = { 7, 7, 7, 7 }, r[4] = { 7, 7, 7, 7 };
    float* outs[2] = { l, r };
    // Both compute overloads get an empty block on one voice only. The sevens show that the
    // outputs are not written, and the further 2000 samples show that no envelope, phase or noise
    // state moved on, since the second voice had no such call.
    a->design().compute (0, nullptr, outs);
    a->design().compute (0.0, 0, nullptr, outs);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (l[i] == 7.0f && r[i] == 7.0f);
    a->render (2000, 100);
    b->render (2000, 100);
    EXPECT_TRUE (windBitsEqual (a->left, b->left));
}

TEST_P (WindFrame, InstanceClearAndResetReturnToTheStateAfterInit)
{
    const auto& want = expected (GetParam());
    auto a = voice(), b = voice();
    // Raising every control, the gate included, drives the state far from its initial values
    // before the reset.
    for (const auto& c : want.controls)
        a->set (c.label, c.isButton ? 1.0f : c.max);
    a->render (5000, 64);
    // The two calls restore different things, so both are needed before the voice can match a new
    // one: this one puts the controls back to their defaults, and instanceClear empties the signal
    // state.
    a->design().instanceResetUserInterface();
    for (const auto& c : want.controls)
        EXPECT_EQ (a->get (c.label), c.isButton ? 0.0f : c.init) << c.label;
    a->design().instanceClear();
    // Drops the 5000 samples already recorded, so that both recordings start at the same note.
    a->clearOutput();
    a->set ("gate", 1.0f);
    b->set ("gate", 1.0f);
    a->render (3000, 64);
    b->render (3000, 64);
    EXPECT_TRUE (windBitsEqual (a->left, b->left));
}

TEST_P (WindFrame, StaysFiniteOverANoteSweepAcrossItsPitchRangeAtCommonRates)
{
    const auto& want = expected (GetParam());
    // This range stands in when a row has no freq control.
    float lowest = 20.0f, highest = 4000.0f;
    for (const auto& c : want.controls)
        if (std::string (c.label) == "freq")
        {
            lowest = c.min;
            highest = c.max;
        }
    for (int rate : { 44100, 48000, 96000, 192000 })
    {
        auto v = voice (rate);
        const int noteLength = rate / 20;
        for (int step = 0; step <= 24; ++step)
        {
            // The 25 steps are spaced evenly in pitch, not in Hz: from 20 to 4000 Hz, step 12 is
            // the geometric mean, about 283 Hz. Each note holds for 50 ms and rests for 12.5 ms on
            // the same voice, so filter state carries over from one pitch to the next, where a
            // sudden jump could make it blow up.
            v->set ("freq", lowest * std::pow (highest / lowest, (float) step / 24.0f));
            v->set ("gain", step % 2 == 0 ? 1.0f : 0.4f);
            v->set ("gate", 1.0f);
            v->render (noteLength, 256);
            v->set ("gate", 0.0f);
            v->render (noteLength / 4, 256);
        }
        for (size_t i = 0; i < v->left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (v->left[i])) << "rate " << rate << " sample " << i;
            // Being finite is not enough: a filter close to instability can grow large without
            // overflowing during the run.
            ASSERT_LT (std::fabs (v->left[i]), 4.0f) << "rate " << rate << " sample " << i;
        }
    }
}

// The host writes any MIDI note's frequency, whatever the freq slider's range:
// 8.2 Hz to 12.5 kHz, here at the defaults and with every slider at either end.
TEST_P (WindFrame, StaysFiniteForEveryMidiNoteAt441And48k)
{
    const auto& want = expected (GetParam());
    for (int rate : { 44100, 48000 })
        for (int setting = 0; setting < 3; ++setting)
        {
            auto v = voice (rate);
            // The freq slider is left out of the extremes because the note loop below writes it.
            for (const auto& c : want.controls)
                if (! c.isButton && setting > 0 && std::string (c.label) != "freq")
                    v->set (c.label, setting == 1 ? c.max : c.min);
            for (int note = 0; note <= 127; ++note)
            {
                v->set ("freq", 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f));
                v->set ("gate", 1.0f);
                v->render (rate / 50, 256);
                v->set ("gate", 0.0f);
                v->render (rate / 200, 256);
            }
            // Each note takes rate / 50 + rate / 200 samples, which turns a sample index back into
            // a note number in the message: at 48 kHz that is 960 + 240 = 1200, so sample 3000
            // belongs to note 2.
            for (size_t i = 0; i < v->left.size(); ++i)
                ASSERT_TRUE (std::isfinite (v->left[i])) << "rate " << rate << " setting " << setting << " note "
                                                         << i / (size_t) (rate / 50 + rate / 200);
        }
}

TEST_P (WindFrame, ComputeAllocatesNothing)
{
    auto v = voice();
    v->set ("gate", 1.0f);
    // The buffers exist before the counting starts, and compute is called directly because the
    // voice's render grows its recording. The gate falls halfway, so the release is counted as
    // well; that set call runs inside the counted stretch and must not allocate either.
    std::vector<float> l (512), r (512);
    float* outs[2] = { l.data(), r.data() };
    resetCountedAllocations();
    setCountAllocationsOnThisThread (true);
    for (int block = 0; block < 50; ++block)
    {
        if (block == 25)
            v->set ("gate", 0.0f);
        v->design().compute (512, nullptr, outs);
    }
    setCountAllocationsOnThisThread (false);
    EXPECT_EQ (countedAllocations(), 0);
}

TEST_P (WindFrame, BothOutputsCarryTheSameSample)
{
    auto v = voice();
    v->set ("gate", 1.0f);
    v->render (24000, 256);
    EXPECT_TRUE (windBitsEqual (v->left, v->right));
}

// The design name becomes the last part of the test name. GoogleTest accepts letters, digits and
// underscores there, so a design name with any other character would break the suite.
INSTANTIATE_TEST_SUITE_P (AllWinds, WindFrame, ::testing::ValuesIn (windNames()),
                          [] (const auto& info) { return info.param; });
