#include "EngineTestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

TEST_F (EngineFixture, UnknownPluginTypeGivesNull)
{
    auto& e = makeEdit();
    EXPECT_EQ (e.getPluginCache().createNewPlugin ("noSuchType", {}), nullptr);
    EXPECT_EQ (e.getPluginCache().createNewPlugin ("", {}), nullptr);
    EXPECT_NE (e.getPluginCache().createNewPlugin ("toneGenerator", {}), nullptr);

    for (auto type : { "volume", "level", "auxsend", "auxreturn", "toneGenerator" })
    {
        auto p = e.getPluginCache().createNewPlugin (type, {});
        ASSERT_NE (p, nullptr) << type;
        EXPECT_EQ (p->getPluginType(), juce::String (type));
        EXPECT_EQ (p->getSelectableDescription(), p->getName());
    }

    e.ensureNumberOfAudioTracks (1);
    EXPECT_EQ (getAudioTracks (e)[0]->pluginList.insertPlugin (Plugin::Ptr(), 0), nullptr);
}

TEST_F (EngineFixture, EditLimitsRefuseTheExtraTrackAndPlugin)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (405);
    EXPECT_EQ (e.getNumTracks(), 400);
    EXPECT_EQ (e.insertNewAudioTrack (TrackInsertPoint (nullptr, nullptr), nullptr), nullptr);

    auto* t = getAudioTracks (e)[0];
    int added = 0;

    while (t->pluginList.insertPlugin (e.getPluginCache().createNewPlugin ("testGain", {}), 0) != nullptr)
        ++added;

    EXPECT_EQ (t->pluginList.size(), 16); // volume and meter count too
    EXPECT_EQ (added, 14);

    auto& master = e.getMasterPluginList();

    while (master.insertPlugin (e.getPluginCache().createNewPlugin ("testGain", {}), -1) != nullptr)
    {
    }

    EXPECT_EQ (master.size(), 16);

    auto clip = t->insertMIDIClip ({ 0.0, 1.0 });
    EXPECT_NE (clip, nullptr);
}

TEST_F (EngineFixture, TracksInsertDeleteAndKeepTheirOrder)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (3);
    auto tracks = getAudioTracks (e);
    tracks[0]->setName ("a");
    tracks[1]->setName ("b");
    tracks[2]->setName ("c");

    auto inserted = e.insertNewAudioTrack (TrackInsertPoint (nullptr, tracks[0]), nullptr);
    inserted->setName ("x");
    e.deleteTrack (tracks[2]);

    juce::StringArray names;

    for (auto* t : getAudioTracks (e))
        names.add (t->getName());

    EXPECT_EQ (names.joinIntoString (","), "a,x,b");
    EXPECT_EQ (inserted->getIndexInEditTrackList(), 1);
}

//==============================================================================
// A plug-in is initialised when it first joins a graph; rebuilds share it and
// never initialise it again; it is deinitialised when it leaves its last graph.
TEST_F (EngineFixture, PluginLifecycleFollowsGraphMembership)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (e)[0];
    auto synth = insert<TestSynth> (t->pluginList, 0);
    EXPECT_EQ (synth->numInitialises.load(), 0);

    e.getTransport().ensureContextAllocated();
    EXPECT_EQ (synth->numInitialises.load(), 1);
    EXPECT_TRUE (synth->isInitialised());

    for (int i = 0; i < 5; ++i)
    {
        t->setName ("rename " + juce::String (i));
        e.compileGraphNow();
        pump (e, 1);
    }

    EXPECT_EQ (synth->numInitialises.load(), 1);
    EXPECT_EQ (synth->numDeinitialises.load(), 0);

    // Leaving the chain: deinitialised once no graph holds it.
    synth->deleteFromParent();
    e.compileGraphNow();
    pump (e, 1);
    engine->getReclaimer().waitForRunningPasses();
    engine->collectGarbage();
    EXPECT_EQ (synth->numDeinitialises.load(), 1);
    EXPECT_FALSE (synth->isInitialised());

    // Back in: initialised again.
    t->pluginList.insertPlugin (synth, 0);
    e.compileGraphNow();
    EXPECT_EQ (synth->numInitialises.load(), 2);

    // A render at another rate initialises for it, and the live graph
    // initialises again afterwards.
    Renderer::Parameters p (e);
    p.time = { 0.0, 0.1 };
    p.sampleRateForAudio = 48000.0;
    juce::AudioBuffer<float> out;
    ASSERT_TRUE (Renderer::renderToBuffer (p, out).wasOk());
    EXPECT_EQ (synth->numInitialises.load(), 4);
    EXPECT_DOUBLE_EQ (synth->getInitialisationInfo().sampleRate, 44100.0);
}

// A delta while playing (parameter, added effect, moved note) re-initialises
// nothing that carries over: the tail keeps ringing.
TEST_F (EngineFixture, DeltasDuringPlayKeepTailsRinging)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (e)[0];
    auto synth = insert<TestSynth> (t->pluginList, 0);
    auto gain = insert<TestGain> (t->pluginList, 1);
    auto tail = insert<TailReverb> (t->pluginList, 2);
    auto clip = t->insertMIDIClip ({ 0.0, 30.0 });
    clip->getSequence().addNote (69, 0.0, 0.1, 127, 0, nullptr);
    clip->getSequence().addNote (72, 40.0, 1.0, 127, 0, nullptr);

    e.getTransport().play (false);
    juce::AudioBuffer<float> captured;
    pump (e, 40, &captured);

    auto lastLevel = [&] { return std::abs (captured.getSample (0, captured.getNumSamples() - 1)); };
    const float before = lastLevel();
    ASSERT_GT (before, 1.0e-3f);

    // 1. a parameter change (no rebuild)
    gain->gain->setParameter (0.9f, juce::sendNotification);
    pump (e, 1, &captured);

    // 2. an added effect (rebuild)
    insert<TestGain> (t->pluginList, 3);
    e.compileGraphNow();
    pump (e, 1, &captured);

    // 3. a moved note (rebuild)
    clip->getSequence().getNotes()[1].setStartAndLength (41.0, 1.0, nullptr);
    e.compileGraphNow();
    pump (e, 1, &captured);

    EXPECT_EQ (tail->numInitialises.load(), 1);
    EXPECT_EQ (synth->numInitialises.load(), 1);
    EXPECT_EQ (gain->numInitialises.load(), 1);
    EXPECT_GE (e.getCurrentPlaybackContext()->getNumGraphBuilds(), 3);

    // The tail decays smoothly through every swap: no sample drops to silence.
    const int from = 40 * 512;

    for (int i = from; i < captured.getNumSamples(); ++i)
        ASSERT_GT (std::abs (captured.getSample (0, i)), 0.5f * before) << "sample " << i;
}

//==============================================================================
// Impulses through a latency-reporting plug-in, sends and a bus with latency
// of its own all line up at the master.
TEST_F (EngineFixture, LatencyCompensationAlignsEveryPathToTheSample)
{
    auto& e = makeEdit();
    auto addTrack = [&]
    {
        e.ensureNumberOfAudioTracks (e.getNumTracks() + 1);
        return getAudioTracks (e).getLast();
    };

    auto impulseAt = [] (juce::ValueTree& s) { s.setProperty ("at", 1000, nullptr); };

    auto* a = addTrack();
    insert<ImpulseSource> (a->pluginList, 0, impulseAt);
    insert<LatencyDelay> (a->pluginList, 1, [] (juce::ValueTree& s) { s.setProperty ("latency", 100, nullptr); });
    auto sendA = insert<AuxSendPlugin> (a->pluginList, -1);
    sendA->setBusNumber (1);

    auto* b = addTrack();
    insert<ImpulseSource> (b->pluginList, 0, impulseAt);
    auto sendB = insert<AuxSendPlugin> (b->pluginList, 1); // pre-fader
    sendB->setBusNumber (1);

    auto* bus = addTrack();
    insert<AuxReturnPlugin> (bus->pluginList, 0)->setBusNumber (1);
    insert<LatencyDelay> (bus->pluginList, 1, [] (juce::ValueTree& s) { s.setProperty ("latency", 37, nullptr); });

    auto* d = addTrack();
    insert<ImpulseSource> (d->pluginList, 0, impulseAt);

    // A track slower than the bus it returns: the bus is delayed to meet it.
    auto* f = addTrack();
    insert<ImpulseSource> (f->pluginList, 0, impulseAt);
    insert<LatencyDelay> (f->pluginList, 1, [] (juce::ValueTree& s) { s.setProperty ("latency", 150, nullptr); });
    insert<AuxReturnPlugin> (f->pluginList, 2)->setBusNumber (1);

    Renderer::Parameters p (e);
    p.time = { 0.0, 0.1 };
    juce::AudioBuffer<float> out;
    ASSERT_TRUE (Renderer::renderToBuffer (p, out).wasOk());

    // a + b + d + f direct, plus a and b through each of the two returns.
    EXPECT_NEAR (out.getSample (0, 1000), 8.0f, 1.0e-4f);
    EXPECT_NEAR (peakOf (out, 0, 0, 1000), 0.0f, 1.0e-6f);
    EXPECT_NEAR (peakOf (out, 0, 1001, out.getNumSamples() - 1001), 0.0f, 1.0e-6f);

    // Without compensation of the output the whole mix arrives late by the
    // graph's latency, still in one piece.
    p.compensateLatency = false;
    ASSERT_TRUE (Renderer::renderToBuffer (p, out).wasOk());
    EXPECT_NEAR (out.getSample (0, 1150), 8.0f, 1.0e-4f);
    EXPECT_NEAR (peakOf (out, 0, 0, 1150), 0.0f, 1.0e-6f);
}

// A plug-in that learns its latency only when initialised still lines up in a
// fresh offline render, and is initialised only once for it.
TEST_F (EngineFixture, LatencyKnownOnlyAfterInitialiseIsCompensatedFromTheFirstBlock)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (2);
    auto tracks = getAudioTracks (e);
    auto impulseAt = [] (juce::ValueTree& s) { s.setProperty ("at", 1000, nullptr); };

    insert<ImpulseSource> (tracks[0]->pluginList, 0, impulseAt);
    auto late = insert<LatencyDelay> (tracks[0]->pluginList, 1, [] (juce::ValueTree& s)
    {
        s.setProperty ("latency", 100, nullptr);
        s.setProperty ("knownAfterInit", true, nullptr);
    });
    insert<ImpulseSource> (tracks[1]->pluginList, 0, impulseAt);

    Renderer::Parameters p (e);
    p.time = { 0.0, 0.1 };
    juce::AudioBuffer<float> out;
    ASSERT_TRUE (Renderer::renderToBuffer (p, out).wasOk());

    EXPECT_NEAR (out.getSample (0, 1000), 2.0f, 1.0e-4f);
    EXPECT_NEAR (peakOf (out, 0, 1001, out.getNumSamples() - 1001), 0.0f, 1.0e-6f);
    EXPECT_EQ (late->numInitialises.load(), 1);
}

//==============================================================================

TEST_F (EngineFixture, OutputIsBitIdenticalWithOneAndEightThreads)
{
    auto& e = makeEdit();
    buildBusyEdit (*this, e, 24);

    auto renderWith = [&] (int threads)
    {
        Renderer::Parameters p (e);
        p.time = { 0.0, 3.0 };
        p.numThreads = threads;
        juce::AudioBuffer<float> out;
        EXPECT_TRUE (Renderer::renderToBuffer (p, out).wasOk());
        return out;
    };

    auto one = renderWith (1);
    auto eight = renderWith (8);
    ASSERT_EQ (one.getNumSamples(), eight.getNumSamples());
    EXPECT_GT (peakOf (one, 0, 0, one.getNumSamples()), 0.01f);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (one.getReadPointer (ch), eight.getReadPointer (ch), sizeof (float) * (size_t) one.getNumSamples()), 0);

    auto again = renderWith (8);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (one.getReadPointer (ch), again.getReadPointer (ch), sizeof (float) * (size_t) one.getNumSamples()), 0);
}

TEST_F (EngineFixture, SendLoopsAreBrokenInsteadOfHanging)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (2);
    auto tracks = getAudioTracks (e);
    insert<ImpulseSource> (tracks[0]->pluginList, 0, [] (juce::ValueTree& s) { s.setProperty ("at", 100, nullptr); });
    insert<AuxReturnPlugin> (tracks[0]->pluginList, 1)->setBusNumber (2);
    insert<AuxSendPlugin> (tracks[0]->pluginList, -1)->setBusNumber (1);
    insert<AuxReturnPlugin> (tracks[1]->pluginList, 0)->setBusNumber (1);
    insert<AuxSendPlugin> (tracks[1]->pluginList, -1)->setBusNumber (2); // closes the loop
    insert<AuxSendPlugin> (tracks[1]->pluginList, -1)->setBusNumber (1); // to its own bus

    auto out = render (0.01);
    // The send that closes the loop (found from the first track) is off, so
    // only the direct impulse is heard, once.
    EXPECT_NEAR (out.getSample (0, 100), 1.0f, 1.0e-5f);
    EXPECT_NEAR (peakOf (out, 0, 101, out.getNumSamples() - 101), 0.0f, 1.0e-6f);
}
