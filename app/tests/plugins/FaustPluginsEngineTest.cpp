// The Faust instrument and effect plug-ins played through the engine: notes
// at their pitch and level, run-time compiled designs, parameters and their
// automation, effects in a chain with their latency compensated, and a live
// edit that never restarts a sounding voice.
#include "EnginePluginSupport.h"
#include "plugins/FaustFxPlugin.h"
#include "plugins/FaustInstrumentPlugin.h"
#include <algorithm>
#include <thread>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
juce::File fixtureRoot() { return fixturesFolder().getChildFile ("plugins/root"); }

double pitchOf (const juce::AudioBuffer<float>& b, double fromSeconds, double toSeconds, double rate = 44100.0)
{
    const int start = static_cast<int> (fromSeconds * rate);
    const int n = static_cast<int> ((toSeconds - fromSeconds) * rate);
    return fundamentalHz (b.getReadPointer (0, start), n, rate);
}

float rmsBetween (const juce::AudioBuffer<float>& b, double fromSeconds, double toSeconds, double rate = 44100.0)
{
    const int start = static_cast<int> (fromSeconds * rate);
    return b.getRMSLevel (0, start, static_cast<int> ((toSeconds - fromSeconds) * rate));
}

float peakBetween (const juce::AudioBuffer<float>& b, double fromSeconds, double toSeconds, double rate = 44100.0)
{
    const int start = static_cast<int> (fromSeconds * rate);
    return b.getMagnitude (0, start, static_cast<int> ((toSeconds - fromSeconds) * rate));
}
} // namespace

// Two built-in voices play their notes offline; the whole render, the
// instruments' first blocks included, allocates nothing on the render thread.
TEST_F (PluginEngineFixture, BuiltInVoicesPlayNotesAtTheirPitchAndLevelWithoutAllocating)
{
    makeEdit(); // 120 bpm: a beat lasts 0.5 s
    auto acid = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "acid303" } }, 0);
    auto sine = insert<FaustInstrumentPlugin> (track (1), "faustInstrument", { { "dsp", "test_sine" } }, 0);
    ASSERT_NE (acid, nullptr);
    ASSERT_NE (sine, nullptr);
    addNotes (track (0), { { 45, 0.0, 2.0, 110 }, { 57, 4.0, 2.0, 110 } }, 4.0); // A2 at 0 s, A3 at 2 s
    addNotes (track (1), { { 60, 8.0, 1.0 } }, 6.0);                              // 4 s .. 4.5 s

    juce::AudioBuffer<float> out;
    {
        ScopedRealtimeAllocationCount counting;
        out = render (5.0);
        EXPECT_EQ (counting.allocations(), 0);
        EXPECT_GT (counting.scopes(), 400);
    }
    ASSERT_EQ (out.getNumSamples(), 5 * 44100);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i)));

    EXPECT_TRUE (acid->getCore().getModes().mono); // declared mono: one slot
    EXPECT_FALSE (acid->hasDsp());                 // it left the render graph: deinitialised
    EXPECT_NEAR (pitchOf (out, 0.3, 0.8), 110.0, 1.0);
    EXPECT_NEAR (pitchOf (out, 2.3, 2.8), 220.0, 2.0);
    EXPECT_GT (rmsBetween (out, 0.05, 0.8), 0.02f);
    EXPECT_LT (peakBetween (out, 0.0, 0.9), 1.0f);

    // test_sine ignores the note's pitch: 440 Hz at 0.2 while the note plays.
    EXPECT_NEAR (pitchOf (out, 4.1, 4.4), 440.0, 1.0);
    EXPECT_NEAR (peakBetween (out, 4.1, 4.4), 0.2f, 0.01f);
    EXPECT_NEAR (rmsBetween (out, 4.1, 4.4), 0.2f / std::sqrt (2.0f), 0.005f);
    EXPECT_LT (peakBetween (out, 3.5, 3.99), 0.01f); // nothing before its note (acid303 has decayed)

    // Both channels carry the same mono voice at the centre.
    EXPECT_NEAR (out.getRMSLevel (1, 0, out.getNumSamples()), out.getRMSLevel (0, 0, out.getNumSamples()), 1e-4f);
}

// A polyphonic design holds a chord on its voice pool, one slot per note.
TEST_F (PluginEngineFixture, APolyphonicDesignSoundsAChordOnItsPool)
{
    makeEdit();
    auto saw = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "supersaw" }, { "voices", 8 } }, 0);
    addNotes (track (0), { { 48, 0.0, 4.0 }, { 55, 0.0, 4.0 }, { 64, 0.0, 4.0 } }, 2.0);
    edit->getTransport().ensureContextAllocated();
    edit->getTransport().play (false);
    const auto out = pump (60);

    const auto& core = saw->getCore();
    ASSERT_EQ (core.getNumSlots(), 8);
    std::vector<int> held;
    for (int s = 0; s < core.getNumSlots(); ++s)
        if (core.getSlotState (s).note >= 0)
            held.push_back (core.getSlotState (s).note);
    std::sort (held.begin(), held.end());
    EXPECT_EQ (held, (std::vector<int> { 48, 55, 64 }));
    EXPECT_NEAR (core.getSlotZoneValue (0, "freq"), 130.81f, 0.01f); // the first note on the prototype
    EXPECT_GT (out.getRMSLevel (0, 20 * 512, 40 * 512), 0.02f);
    edit->getTransport().stop (false, false);
}

// A factory's build binds the controls before the engine initialises the
// plug-in; the voice pool waits for the engine unless MIVODAW_LIGHT_PREPARE is "0".
TEST_F (PluginEngineFixture, TheFactoryBuildIsLightUnlessSwitchedOff)
{
    makeEdit();
    for (const char* light : { "1", "0" })
    {
        ScopedEnv env ("MIVODAW_LIGHT_PREPARE", light);
        auto pad = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "pad_warm" } }, 0);
        EXPECT_FALSE (pad->hasDsp());
        pad->prepareForFactory();
        EXPECT_TRUE (pad->hasDsp());
        EXPECT_EQ (pad->getCore().getNumSlots(), light[0] == '0' ? 12 : 1) << light;
        EXPECT_NE (pad->getAutomatableParameterByID ("warmth"), nullptr);
        EXPECT_EQ (pad->getAutomatableParameterByID ("gate"), nullptr);
        pad->deleteFromParent();
    }
}

// A design that exists only as a .dsp source is compiled at run time and plays.
TEST_F (PluginEngineFixture, ARunTimeCompiledInstrumentPlays)
{
    ScopedEnv root ("MIVODAW_ROOT", fixtureRoot().getFullPathName().toRawUTF8());
    makeEdit();
    auto jit = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "jit_sine" } }, 0);
    jit->prepareForFactory(); // light: controls become parameters before the engine initialises it
    EXPECT_TRUE (jit->hasDsp());
    EXPECT_FALSE (jit->getCore().isPrototypeBuiltIn());
    ASSERT_NE (jit->getAutomatableParameterByID ("bright"), nullptr);
    EXPECT_EQ (jit->getAutomatableParameterByID ("freq"), nullptr); // driven by the notes
    jit->setParameterByName ("bright", 1.0f);

    addNotes (track (0), { { 69, 0.0, 1.0, 127 } }, 1.0);
    const auto out = render (1.0);
    EXPECT_NEAR (pitchOf (out, 0.1, 0.4), 440.0, 1.0);
    // gain 127/127 x (0.7 + 0.3 x bright 1) x the sine: peak 1 at full level
    EXPECT_NEAR (peakBetween (out, 0.1, 0.4), 1.0f, 0.02f);
    EXPECT_LT (peakBetween (out, 0.6, 0.99), 1.0e-3f); // released
    EXPECT_FLOAT_EQ (jit->getAutomatableParameterByID ("bright")->getCurrentValue(), 1.0f);
}

// Stored values reach the parameters; automation of a parameter reaches the
// design once per block.
TEST_F (PluginEngineFixture, ParametersAndTheirAutomationReachTheDesign)
{
    ScopedEnv root ("MIVODAW_ROOT", fixtureRoot().getFullPathName().toRawUTF8());
    makeEdit();
    addTone (track (0), 300.0f, 0.5f);
    auto fx = insert<FaustFxPlugin> (track (0), "faustFx", { { "dsp", "fx_jit_gain" } });
    fx->rebuildDsp();
    fx->setParameterByName ("gain", 0.25f);
    auto* gain = fx->getAutomatableParameterByID ("gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_FLOAT_EQ (gain->getCurrentValue(), 0.25f);
    EXPECT_EQ (gain->getValueRange().start, 0.0f);
    EXPECT_EQ (gain->getValueRange().end, 2.0f);

    auto a = render (0.5);
    EXPECT_NEAR (a.getMagnitude (0, 4410, 8820), 0.125f, 0.002f);

    gain->getCurve().addPoint (0.0, 2.0f, 0.0f);
    gain->getCurve().addPoint (1.0, 2.0f, 0.0f);
    auto b = render (0.5);
    EXPECT_NEAR (b.getMagnitude (0, 4410, 8820), 1.0f, 0.01f);
}

// An instrument design placed as an effect breaks the effect contract: the slot
// says so and passes the audio through untouched.
TEST_F (PluginEngineFixture, AnEffectWithoutInputsIsRefusedAndPassesAudioBitExact)
{
    makeEdit();
    addTone (track (0), 330.0f, 0.4f);
    const auto dry = render (0.5);

    auto fx = insert<FaustFxPlugin> (track (0), "faustFx", { { "dsp", "test_sine" } });
    StderrCapture err;
    fx->rebuildDsp();
    const auto wet = render (0.5);
    const auto text = err.text();
    EXPECT_NE (text.find ("[faust] REFUSED fx 'test_sine': 0 in / 2 out (fx contract: 1-2 in, 1-2 out) \xe2\x80\x94 slot bypassed"),
               std::string::npos)
        << text;
    EXPECT_TRUE (fx->isRefused());
    ASSERT_EQ (dry.getNumSamples(), wet.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < dry.getNumSamples(); ++i)
            ASSERT_EQ (dry.getSample (c, i), wet.getSample (c, i)) << c << " " << i;
    EXPECT_EQ (fx->getLatencySeconds(), 0.0);
}

// An effect that delays its input by the latency it declares: its track's
// impulse lines up with a dry track's to the sample, unless compensation is off.
struct DelayCase
{
    const char* design;
    double rate;
    int delaySamples;
};

class FaustFxLatency : public PluginEngineFixture, public ::testing::WithParamInterface<DelayCase>
{
};

TEST_P (FaustFxLatency, DeclaredLatencyIsCompensatedAgainstADryTrack)
{
    const auto c = GetParam();
    ScopedEnv root ("MIVODAW_ROOT", fixtureRoot().getFullPathName().toRawUTF8());
    const int at = 4000;

    for (const bool pdc : { true, false })
    {
        SCOPED_TRACE (pdc ? "compensated" : "MIVODAW_PDC 0");
        ScopedEnv pdcEnv ("MIVODAW_PDC", pdc ? "1" : "0");
        makeEdit();
        auto& delayed = track (0);
        auto& dry = track (1);
        insert<ImpulseSource> (delayed, "testImpulse", { { "at", at } }, 0);
        insert<ImpulseSource> (dry, "testImpulse", { { "at", at } }, 0);
        auto fx = insert<FaustFxPlugin> (delayed, "faustFx", { { "dsp", c.design } });
        fx->rebuildDsp(); // as the effect factory does
        delayed.getVolumePlugin()->setPan (-1.0f);
        dry.getVolumePlugin()->setPan (1.0f);

        const auto out = render (0.3, c.rate);
        EXPECT_NEAR (fx->getLatencySeconds(), pdc ? c.delaySamples / c.rate : 0.0, 1e-6);
        const int left = firstAbove (out, 0, 0.1f);
        const int right = firstAbove (out, 1, 0.1f);
        ASSERT_GE (left, 0);
        ASSERT_GE (right, 0);
        if (pdc)
        {
            EXPECT_EQ (left, right);
            EXPECT_EQ (right, at); // the file lines up with the timeline
        }
        else
        {
            EXPECT_EQ (left - right, c.delaySamples);
        }
        edit.reset();
    }
}

INSTANTIATE_TEST_SUITE_P (Designs, FaustFxLatency,
                          ::testing::Values (DelayCase { "fx_jit_delay_sec", 48000.0, 240 },
                                             DelayCase { "fx_jit_delay256", 44100.0, 256 }));

// Live: a graph rebuilt while a note is held (another track, an effect, a
// parameter) never re-initialises the instrument; the note sounds on and its
// release tail runs out across another rebuild.
TEST_F (PluginEngineFixture, LiveEditsNeverRestartASoundingVoice)
{
    makeEdit();
    auto pad = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "pad_warm" } }, 0);
    addNotes (track (0), { { 57, 0.0, 4.0 } }, 4.0); // held 0 .. 2 s
    pad->prepareForFactory();

    auto& transport = edit->getTransport();
    transport.ensureContextAllocated();
    transport.play (false);
    auto first = pump (80); // ~0.93 s: past the attack
    EXPECT_EQ (pad->getNumInitialises(), 1);
    const float held = first.getRMSLevel (0, 70 * 512, 10 * 512);
    ASSERT_GT (held, 0.01f);

    // Rebuilds while the note is held.
    addTone (track (1), 1000.0f, 0.0f);
    edit->compileGraphNow();
    pad->setParameterByName ("warmth", 0.2f);
    pad->getAutomatableParameterByID ("spread")->setParameter (4.0f, juce::sendNotification);
    insertPlugin (track (0).pluginList, "faustFx", { { "dsp", "fx_anything" } });
    edit->compileGraphNow();
    const auto during = pump (40);
    EXPECT_EQ (pad->getNumInitialises(), 1);
    for (int b = 0; b < 40; ++b)
        ASSERT_GT (during.getRMSLevel (0, b * 512, 512), 0.3f * held) << "block " << b;

    // Past the note's end (2 s), into the release; another rebuild mid-tail.
    auto released = pump (100); // to ~2.6 s
    edit->ensureNumberOfAudioTracks (3);
    edit->compileGraphNow();
    const auto tail = pump (20);
    EXPECT_EQ (pad->getNumInitialises(), 1);
    const float beforeSwap = released.getRMSLevel (0, 95 * 512, 5 * 512);
    const float afterSwap = tail.getRMSLevel (0, 0, 5 * 512);
    EXPECT_GT (beforeSwap, 1.0e-3f);
    EXPECT_GT (afterSwap, 0.5f * beforeSwap);
    EXPECT_LT (afterSwap, 1.5f * beforeSwap);
    transport.stop (false, false);
}

// A name changed while playing live is built on the message thread, never in
// the audio callback, and a new latency re-aligns the graph.
TEST_F (PluginEngineFixture, LiveRenamesRebuildOnTheMessageThreadAndRealignLatency)
{
    ScopedEnv root ("MIVODAW_ROOT", fixtureRoot().getFullPathName().toRawUTF8());
    makeEdit();
    addTone (track (0), 300.0f, 0.3f);
    auto fx = insert<FaustFxPlugin> (track (0), "faustFx", { { "dsp", "fx_jit_gain" } });
    fx->rebuildDsp();
    edit->getTransport().ensureContextAllocated();
    auto* context = edit->getCurrentPlaybackContext();
    edit->getTransport().play (false);
    pump (4);
    EXPECT_EQ (context->getLatencySamples(), 256);

    fx->dspName = "fx_jit_delay_sec";
    // The block (on an audio thread) notices the new name and asks the message thread.
    std::thread audio ([&] { pump (2); });
    audio.join();
    EXPECT_TRUE (fx->getRebuilder().isUpdatePending());
    EXPECT_EQ (fx->getCore().getZones().rangeMap.count ("gain"), 1u); // still the old design meanwhile
    ASSERT_TRUE (waitFor ([&] { return ! fx->getRebuilder().isUpdatePending(); }));
    EXPECT_TRUE (fx->hasDsp());
    EXPECT_NEAR (fx->getLatencySeconds(), 0.005, 1e-9);
    const int expected = static_cast<int> (std::round (0.005 * context->getSampleRate()));
    EXPECT_TRUE (waitFor ([&] { return context->getLatencySamples() == expected; })) << context->getLatencySamples();
    edit->getTransport().stop (false, false);
}
