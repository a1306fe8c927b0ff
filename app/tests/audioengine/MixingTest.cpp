/*
 * Checks levels from the pan law and fader formulas up to whole rendered mixes, then the lifetime
 * rules between meters and their clients. The first tests call the conversion functions directly.
 * The Mixing tests build an edit, add source tracks that each play one impulse at a chosen sample,
 * render the edit and read the output at those samples, so a single render tells the tracks apart.
 * The track helpers append to the fixture's current edit, so makeEdit must run before them, and
 * track order follows the order of the calls.
 */
#include "EngineTestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

// Without attenuation the centre stays at 1 and a hard pan is boosted by the law's amount; with
// attenuation the hard side is 1 and the centre drops instead. Under the -3 dB law, hard left goes
// from 1.414 to 1 and the centre from 1 to 0.707.
TEST (PanLaw, GainsFollowTheLawTable)
{
    struct Case
    {
        PanLaw law;
        float pan;
        bool attenuate;
        float left, right;
    };

    const float sqrt2 = std::sqrt (2.0f);
    // A linear pan of 0.5 gives 1 - 0.5 on the left and 1 + 0.5 on the right. The literal
    // 1.6817929 is 2 to the power 0.75, about 4.5 dB.
    const Case cases[] {
        { PanLawLinear,          0.0f, false, 1.0f, 1.0f },
        { PanLawLinear,         -1.0f, false, 2.0f, 0.0f },
        { PanLawLinear,          0.5f, false, 0.5f, 1.5f },
        { PanLaw3dBCenter,       0.0f, false, 1.0f, 1.0f },
        { PanLaw3dBCenter,      -1.0f, false, sqrt2, 0.0f },
        { PanLaw3dBCenter,       0.0f, true,  1.0f / sqrt2, 1.0f / sqrt2 },
        { PanLaw3dBCenter,      -1.0f, true,  1.0f, 0.0f },
        { PanLaw2point5dBCenter, -1.0f, false, std::pow (2.0f, 0.5f * 0.8333333f), 0.0f },
        { PanLaw4point5dBCenter, -1.0f, false, 1.6817929f, 0.0f },
        { PanLaw6dBCenter,       0.0f, false, 1.0f, 1.0f },
        { PanLaw6dBCenter,       1.0f, false, 0.0f, 2.0f },
        { PanLaw6dBCenter,       0.0f, true,  0.5f, 0.5f },
        { resolvePanLaw (9),    -1.0f, false, sqrt2, 0.0f }, // unknown laws behave like -3 dB
    };

    // At 0 dB the fader contributes a gain of 1, so the results below are the pan law's gains
    // alone.
    const float zeroDb = decibelsToVolumeFaderPosition (0.0f);

    for (auto& c : cases)
    {
        // No row expects a negative gain, so an output the function failed to write would show up
        // as a mismatch.
        float l = -1.0f, r = -1.0f;
        getGainsFromVolumeFaderPositionAndPan (zeroDb, c.pan, c.law, c.attenuate, l, r);
        EXPECT_NEAR (l, c.left, 1.0e-5f) << "law " << (int) c.law << " pan " << c.pan << " attenuate " << c.attenuate;
        EXPECT_NEAR (r, c.right, 1.0e-5f) << "law " << (int) c.law << " pan " << c.pan << " attenuate " << c.attenuate;
    }

    // The default law resolves at use.
    const auto previous = getDefaultPanLaw();
    // The default law outlives this test, so it is put back below; otherwise later tests that rely
    // on it would run under the linear law.
    setDefaultPanLaw (PanLawLinear);
    EXPECT_EQ (resolvePanLaw (-1), PanLawLinear);
    setDefaultPanLaw (previous);
    EXPECT_EQ (resolvePanLaw (-1), previous);
}

TEST (PanLaw, FaderPositionsAndDecibels)
{
    // These points fit position = exp ((dB - 6) / 20): 0 dB gives exp (-0.3), 6 dB gives 1 and 12
    // dB gives exp (0.3), so positions above 1 are valid.
    EXPECT_NEAR (decibelsToVolumeFaderPosition (0.0f), std::exp (-0.3f), 1.0e-7f);
    EXPECT_NEAR (decibelsToVolumeFaderPosition (6.0f), 1.0f, 1.0e-7f);
    EXPECT_NEAR (decibelsToVolumeFaderPosition (12.0f), std::exp (0.3f), 1.0e-6f);
    // The exponential alone would give about 0.005 at -100 dB, so silence is a separate case:
    // everything tested from there down maps to exactly 0, and 0 reads back as -100 dB.
    EXPECT_EQ (decibelsToVolumeFaderPosition (-100.0f), 0.0f);
    EXPECT_EQ (decibelsToVolumeFaderPosition (-140.0f), 0.0f);
    EXPECT_NEAR (volumeFaderPositionToGain (decibelsToVolumeFaderPosition (-6.0f)), 0.501187f, 1.0e-5f);
    EXPECT_NEAR (volumeFaderPositionToDB (1.0f), 6.0f, 1.0e-6f);
    EXPECT_EQ (volumeFaderPositionToDB (0.0f), -100.0f);
}

//==============================================================================
struct Mixing : public EngineFixture
{
    // The source goes in at index 0, ahead of the volume and meter plug-ins a new track already
    // has, so its impulse passes through the fader. The position is handed over as the "at"
    // property of the plug-in's state.
    AudioTrack* addImpulseTrack (juce::int64 at)
    {
        edit->ensureNumberOfAudioTracks (edit->getNumTracks() + 1);
        auto* t = getAudioTracks (*edit).getLast();
        insert<ImpulseSource> (t->pluginList, 0, [at] (juce::ValueTree& s) { s.setProperty ("at", at, nullptr); });
        return t;
    }

    // The return also sits at index 0, so the bus signal goes through this track's own fader, mute
    // and solo like any other source.
    AudioTrack* addBusTrack (int busNumber)
    {
        edit->ensureNumberOfAudioTracks (edit->getNumTracks() + 1);
        auto* t = getAudioTracks (*edit).getLast();
        auto r = insert<AuxReturnPlugin> (t->pluginList, 0);
        r->setBusNumber (busNumber);
        return t;
    }

    // The index decides where the signal is tapped: 1 puts the send right after the source and
    // before the volume plug-in, while -1 appends it after the meter.
    juce::ReferenceCountedObjectPtr<AuxSendPlugin> addSend (AudioTrack* t, int busNumber, int index, float gainDb = 0.0f)
    {
        auto s = insert<AuxSendPlugin> (t->pluginList, index);
        s->setBusNumber (busNumber);
        s->setGainDb (gainDb);
        return s;
    }

    // Reads the left channel only; tests that care about panning read both channels themselves.
    static float at (const juce::AudioBuffer<float>& b, int sample) { return b.getSample (0, sample); }
};

TEST_F (Mixing, NewTracksEndWithVolumeThenMeterAndMinusSixDbHalvesTheLevel)
{
    makeEdit();
    auto* t = addImpulseTrack (1000);
    ASSERT_EQ (t->pluginList.size(), 3);
    EXPECT_NE (dynamic_cast<VolumeAndPanPlugin*> (t->pluginList[1]), nullptr);
    EXPECT_NE (dynamic_cast<LevelMeterPlugin*> (t->pluginList[2]), nullptr);
    EXPECT_EQ (t->getVolumePlugin(), t->pluginList[1]);
    EXPECT_EQ (t->getLevelMeterPlugin(), t->pluginList[2]);

    t->getVolumePlugin()->setVolumeDb (-6.0f);
    EXPECT_EQ (t->getVolumePlugin()->getVolumeDb(), -6.0f);

    auto out = render (0.1);
    // -6 dB is a gain of 10 to the power -0.3, or 0.501187. The sample before it must stay silent,
    // which shows the impulse has not been shifted or smeared.
    EXPECT_NEAR (at (out, 1000), 0.501187f, 1.0e-5f);
    EXPECT_NEAR (at (out, 999), 0.0f, 1.0e-9f);

    // +12 dB is accepted and read back.
    t->getVolumePlugin()->setVolumeDb (12.0f);
    EXPECT_NEAR (t->getVolumePlugin()->getSliderPos(), std::exp (0.3f), 1.0e-6f);
    EXPECT_EQ (t->getVolumePlugin()->getVolumeDb(), 12.0f);
}

TEST_F (Mixing, PanLawPropertyChoosesTheLawAndDefaultsToTheEngines)
{
    makeEdit();
    auto* t = addImpulseTrack (100);
    auto* vol = t->getVolumePlugin();
    // The property stores -1 for "use the default", while getPanLaw returns the resolved law.
    EXPECT_EQ (vol->panLaw.get(), -1);
    EXPECT_EQ (vol->getPanLaw(), getDefaultPanLaw());

    vol->setPan (-1.0f);
    vol->panLaw = (int) PanLawLinear;
    auto out = render (0.01);
    // The plug-in uses the unattenuated form: a hard left linear pan doubles the left channel,
    // just as in the gain table.
    EXPECT_NEAR (out.getSample (0, 100), 2.0f, 1.0e-5f);
    EXPECT_NEAR (out.getSample (1, 100), 0.0f, 1.0e-6f);

    vol->panLaw = (int) PanLaw3dBCenter;
    out = render (0.01);
    EXPECT_NEAR (out.getSample (0, 100), std::sqrt (2.0f), 1.0e-5f);
}

TEST_F (Mixing, MuteAndSoloFollowTheUsualRule)
{
    struct Case
    {
        const char* name;
        std::vector<int> muted, soloed;
        std::vector<float> expected; // at samples 1000, 2000, 3000 (tracks A, B, C) and the bus
    };

    // Track A sends to a bus whose return sits on track R (the bus adds a
    // second copy of A's impulse at sample 1000).
    const std::vector<Case> cases {
        { "nothing muted or soloed", {}, {}, { 2.0f, 1.0f, 1.0f } },
        { "B muted", { 1 }, {}, { 2.0f, 0.0f, 1.0f } },
        { "B soloed", {}, { 1 }, { 0.0f, 1.0f, 0.0f } },
        { "A soloed: its bus stays audible", {}, { 0 }, { 2.0f, 0.0f, 0.0f } },
        { "the bus soloed: A feeds it but is not heard itself", {}, { 3 }, { 1.0f, 0.0f, 0.0f } },
        { "A and C soloed, C muted: mute wins", { 2 }, { 0, 2 }, { 2.0f, 0.0f, 0.0f } },
        { "A muted: its send is silent too", { 0 }, {}, { 0.0f, 1.0f, 1.0f } },
    };

    for (auto& c : cases)
    {
        // A fresh edit for each case keeps mutes and solos from carrying over into the next.
        makeEdit();
        auto* a = addImpulseTrack (1000);
        addImpulseTrack (2000);
        addImpulseTrack (3000);
        addSend (a, 1, -1);
        addBusTrack (1);

        // Taken once all four tracks exist, so indices 0 to 3 in the cases mean A, B, C and the
        // return track R.
        auto tracks = getAudioTracks (*edit);

        for (auto i : c.muted)
            tracks[i]->setMute (true);

        for (auto i : c.soloed)
            tracks[i]->setSolo (true);

        auto out = render (0.1);
        EXPECT_NEAR (at (out, 1000), c.expected[0], 1.0e-5f) << c.name;
        EXPECT_NEAR (at (out, 2000), c.expected[1], 1.0e-5f) << c.name;
        EXPECT_NEAR (at (out, 3000), c.expected[2], 1.0e-5f) << c.name;
    }
}

TEST_F (Mixing, SendPositionDecidesPreOrPostFader)
{
    makeEdit();
    auto* a = addImpulseTrack (1000);
    addSend (a, 1, 1, -6.0f); // before the volume plug-in: pre-fader
    addSend (a, 2, -1);       // after the meter: post-fader
    // -100 dB puts the fader at zero, so whatever is still heard must have left the track before
    // the volume plug-in.
    a->getVolumePlugin()->setVolumeDb (-100.0f);
    auto* pre = addBusTrack (1);
    auto* post = addBusTrack (2);

    auto out = render (0.1);
    EXPECT_NEAR (at (out, 1000), 0.501187f, 1.0e-5f); // only the pre-fader send is heard

    // Rendering one return track at a time shows which bus carries the signal. The source track is
    // not in tracksToDo, yet its send still reaches the return being rendered.
    Renderer::Parameters p (*edit);
    p.time = { 0.0, 0.1 };
    p.tracksToDo = { post->itemID };
    juce::AudioBuffer<float> stem;
    ASSERT_TRUE (Renderer::renderToBuffer (p, stem).wasOk());
    EXPECT_EQ (peakOf (stem, 0, 0, stem.getNumSamples()), 0.0f);

    p.tracksToDo = { pre->itemID };
    ASSERT_TRUE (Renderer::renderToBuffer (p, stem).wasOk());
    EXPECT_NEAR (at (stem, 1000), 0.501187f, 1.0e-5f);

    a->getVolumePlugin()->setVolumeDb (0.0f);
    out = render (0.1);
    // The sum is A's direct signal at 1, the pre-fader send at 0.501187 and the post-fader send at
    // 1, now that the fader is open.
    EXPECT_NEAR (at (out, 1000), 1.0f + 0.501187f + 1.0f, 1.0e-5f);
}

TEST_F (Mixing, MasterChainRunsInOrderBeforeTheMasterVolume)
{
    makeEdit();
    addImpulseTrack (500);
    auto& master = edit->getMasterPluginList();

    auto gain = insert<TestGain> (master, -1);
    gain->gain->setParameter (4.0f, juce::dontSendNotification);
    auto clipper = insert<TestClipper> (master, -1);
    auto meter = insert<LevelMeterPlugin> (master, -1);

    LevelMeasurer::Client client;
    meter->measurer.addClient (client);

    auto out = render (0.05);
    EXPECT_NEAR (at (out, 500), 1.0f, 1.0e-5f); // gain 4, then clipped
    EXPECT_NEAR (client.getAndClearLevelDb (0), 0.0f, 1.0e-3f);
    EXPECT_EQ (client.getAndClearLevelDb (0), LevelMeasurer::silenceDb); // read-and-clear

    master.movePlugin (master.indexOf (clipper.get()), 0); // clipper first, gain 4 after it
    edit->getMasterVolumePlugin()->setVolumeDb (-20.0f);
    out = render (0.05);
    // The impulse of 1 passes the clipper untouched, is raised to 4 and then scaled by the master
    // volume's 0.1, giving 0.4. The meter reads the 4 before that last step: 20 log10 (4) = 12.04
    // dB.
    EXPECT_NEAR (at (out, 500), 4.0f * 0.1f, 1.0e-5f);
    EXPECT_NEAR (client.getAndClearLevelDb (0), 12.04f, 0.01f); // the meter sits before the master volume

    meter->measurer.removeClient (client);
}

// A meter goes with its edit and a lane with its rebuild, in either order:
// the measurer writes to no client that is gone, and a client whose measurer
// is gone reads silence and leaves nothing.
TEST (LevelMeters, AMeasurerAndItsClientsMayGoInEitherOrder)
{
    // Both channels peak at 0.5, which is 20 log10 (0.5) = -6.02 dB.
    juce::AudioBuffer<float> loud (2, 64);
    loud.clear();
    loud.setSample (0, 10, 0.5f);
    loud.setSample (1, 20, 0.5f);

    // Declared outside the block so that it is still alive when both measurers inside have been
    // destroyed.
    LevelMeasurer::Client outlives;
    {
        LevelMeasurer measurer (nullptr);
        auto goesFirst = std::make_unique<LevelMeasurer::Client>();
        measurer.addClient (outlives);
        measurer.addClient (*goesFirst);
        EXPECT_TRUE (outlives.isAttached());
        EXPECT_EQ (measurer.getNumClients(), 2);

        goesFirst.reset(); // a lane deleted while still attached
        EXPECT_EQ (measurer.getNumClients(), 1);
        measurer.processBuffer (loud, 0, 64); // writes to the client that stayed only
        EXPECT_NEAR (outlives.getAndClearLevelDb (0), -6.02f, 0.01f);

        LevelMeasurer other (nullptr);
        other.addClient (outlives); // moving to another meter leaves the first
        EXPECT_EQ (measurer.getNumClients(), 0);
        EXPECT_EQ (other.getNumClients(), 1);
        // A client belongs to one measurer at a time. Moving it back means the block ends with the
        // client attached to this measurer, which is the case the checks after the block need.
        measurer.addClient (outlives);
        EXPECT_EQ (other.getNumClients(), 0);
    } // the edit is replaced: its meter goes while the client is attached

    EXPECT_FALSE (outlives.isAttached());
    outlives.detach(); // nothing to leave
    EXPECT_EQ (outlives.getAndClearLevelDb (0), LevelMeasurer::silenceDb);

    LevelMeasurer full (nullptr);
    // Each client is held by pointer so its address stays fixed while the vector grows, as the
    // measurer is given a reference to it.
    std::vector<std::unique_ptr<LevelMeasurer::Client>> many;
    // One client more than there are slots, so the last addClient finds the measurer full.
    for (int i = 0; i < LevelMeasurer::maxClients + 1; ++i)
    {
        many.push_back (std::make_unique<LevelMeasurer::Client>());
        full.addClient (*many.back());
    }
    EXPECT_EQ (full.getNumClients(), LevelMeasurer::maxClients);
    EXPECT_FALSE (many.back()->isAttached()); // no slot: not attached, and says so
}
