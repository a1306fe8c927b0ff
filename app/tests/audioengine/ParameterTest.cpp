/*
 * Checks how plug-in parameters take their values: set directly, driven by an automation curve, or
 * restored by undo and from saved state. Most tests put plug-ins on a track of a fresh edit,
 * change a parameter or its curve, and then either query it or render and read the gain from the
 * output. An active curve overrides the set value, both in rendering and when updateToFollowCurve
 * is called. One test keeps a parameter after its edit has been destroyed.
 */
#include "EngineTestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
// Counts the two kinds of callback separately, so a test can tell a value change from a curve
// edit.
struct RecordingListener : public AutomatableParameter::Listener
{
    void currentValueChanged (AutomatableParameter&) override { ++values; }
    void curveHasChanged (AutomatableParameter&) override { ++curves; }
    int values = 0, curves = 0;
};
} // namespace

TEST_F (EngineFixture, VolumeAndPanParametersAreFoundByName)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* vol = getAudioTracks (e)[0]->getVolumePlugin();
    auto params = vol->getAutomatableParameters();
    ASSERT_EQ (params.size(), 2);
    // The order matters as well as the IDs: volume comes first and pan second, and the rest of the
    // test indexes them that way.
    EXPECT_EQ (params[0]->paramID, "volume");
    EXPECT_TRUE (params[0]->getParameterName().containsIgnoreCase ("volume"));
    EXPECT_EQ (params[1]->paramID, "pan");
    EXPECT_TRUE (params[1]->getParameterName().containsIgnoreCase ("pan"));
    EXPECT_EQ (vol->getAutomatableParameterByID ("pan"), params[1]);
    EXPECT_EQ (vol->getAutomatableParameterByID ("nope"), nullptr);

    vol->setVolumeDb (-6.0f);
    EXPECT_EQ (params[0]->getCurrentValueAsString(), "-6.0 dB");
    ASSERT_TRUE (params[0]->getDefaultValue().has_value());
    EXPECT_NEAR (*params[0]->getDefaultValue(), decibelsToVolumeFaderPosition (0.0f), 1.0e-7f);

    params[1]->setNormalisedParameter (0.75f, juce::sendNotification);
    // Pan runs from -1 to 1, so a normalised 0.75 maps to -1 + 0.75 * 2 = 0.5.
    EXPECT_NEAR (vol->getPan(), 0.5f, 1.0e-6f);
    EXPECT_NEAR (params[1]->getCurrentNormalisedValue(), 0.75f, 1.0e-6f);
    params[1]->setParameter (7.0f, juce::sendNotification); // clamped
    EXPECT_EQ (vol->getPan(), 1.0f);

    RecordingListener listener;
    params[1]->addListener (&listener);
    params[1]->setParameter (0.1f, juce::sendNotification);
    params[1]->setParameter (0.2f, juce::dontSendNotification);
    params[1]->getCurve().addPoint (1.0, 0.0f, 0.0f);
    // The listener is a local object registered by address, so it is taken off before it goes out
    // of scope.
    params[1]->removeListener (&listener);
    // Only the 0.1 change counts: the 0.2 one asked for no notification, and adding a curve point
    // is reported as a curve change, not a value change.
    EXPECT_EQ (listener.values, 1);
    EXPECT_EQ (listener.curves, 1);
}

TEST_F (EngineFixture, AutomationDrivesParametersPerBlock)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (e)[0];
    insert<ConstantSource> (t->pluginList, 0);
    auto gain = insert<TestGain> (t->pluginList, 1);
    auto& curve = gain->gain->getCurve();
    // Together the two points make a straight fall from 1 at 0 s to 0 at 1 s, applied to a
    // constant source, so the rendered samples show the gain itself.
    curve.addPoint (1.0, 0.0f, 0.0f);
    curve.addPoint (0.0, 1.0f, 0.0f); // out of order: the curve sorts itself
    EXPECT_DOUBLE_EQ (curve.getPointTime (0), 0.0);
    EXPECT_TRUE (gain->gain->isAutomationActive());

    auto out = render (1.5);

    // Each block takes the curve's value at its start.
    for (int block : { 0, 10, 43, 80 })
    {
        // Block 10 starts at sample 5120, so the expected gain is 1 - 5120 / 44100 = 0.884.
        // Checking the first and last sample of the block shows the value is held throughout
        // rather than ramped.
        const int s = block * 512;
        const float expected = juce::jmax (0.0f, 1.0f - (float) s / 44100.0f);
        EXPECT_NEAR (out.getSample (0, s), expected, 1.0e-5f) << "block " << block;
        EXPECT_NEAR (out.getSample (0, s + 511), expected, 1.0e-5f) << "block " << block;
    }

    // Message-thread queries follow the curve too.
    gain->gain->updateToFollowCurve (0.25);
    EXPECT_NEAR (gain->gain->getCurrentValue(), 0.75f, 1.0e-6f);

    // Turned off, the curve is kept but the set value rules.
    gain->gain->setAutomationEnabled (false);
    gain->gain->setParameter (2.0f, juce::dontSendNotification);
    out = render (0.1);
    // Were the curve still in force, this sample from the first block would be 1, the curve's
    // value at time 0.
    EXPECT_NEAR (out.getSample (0, 100), 2.0f, 1.0e-6f);
    EXPECT_EQ (curve.getNumPoints(), 2);

    curve.clear();
    EXPECT_FALSE (gain->gain->isAutomationActive());
}

TEST_F (EngineFixture, CurvedAutomationSegmentsBendAndStayInRange)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* vol = getAudioTracks (e)[0]->getVolumePlugin();
    auto& curve = vol->volParam->getCurve();
    curve.addPoint (0.0, 0.0f, 0.8f);
    curve.addPoint (1.0, 1.0f, 0.0f);
    curve.addPoint (2.0, 5.0f, 0.0f); // above the range

    const float straight = 0.5f;
    // Halfway between the points 0 and 1, a straight segment would give 0.5; the 0.8 curve on the
    // first point must pull the value below that.
    const float bent = curve.getValueAt (0.5, 0.0f);
    EXPECT_LT (bent, straight); // a positive curve bends towards a late change
    // Before the first point the curve holds that point's value, and exactly on a point it returns
    // the point's own value.
    EXPECT_NEAR (curve.getValueAt (-1.0, 0.0f), 0.0f, 1.0e-7f);
    EXPECT_NEAR (curve.getValueAt (1.0, 0.0f), 1.0f, 1.0e-7f);

    // Time 5 lies past the last point, whose value of 5 is out of range. Following the curve there
    // must still leave the parameter within its range.
    vol->volParam->updateToFollowCurve (5.0);
    EXPECT_LE (vol->volParam->getCurrentValue(), vol->volParam->getValueRange().end);
}

TEST_F (EngineFixture, ParametersStaySafeAfterTheirEditIsGone)
{
    // This counted pointer keeps the parameter alive once its plug-in and edit are gone.
    AutomatableParameter::Ptr volume;

    {
        auto& e = makeEdit();
        e.ensureNumberOfAudioTracks (1);
        auto* vol = getAudioTracks (e)[0]->getVolumePlugin();
        vol->setVolumeDb (-3.0f);
        volume = vol->volParam;
        // The single point at 0.5 takes over from the -3 dB just set, and is the value expected to
        // survive the edit.
        volume->getCurve().addPoint (0.0, 0.5f, 0.0f);
        e.getTransport().play (false);
        pump (e, 3);
        // The edit goes while its transport is playing. From here on e and vol refer to destroyed
        // objects, so only the parameter held outside the block may be used.
        edit.reset();
    }

    EXPECT_EQ (volume->getPlugin(), nullptr);
    EXPECT_NEAR (volume->getCurrentValue(), 0.5f, 1.0e-6f);
    EXPECT_FALSE (volume->getCurrentValueAsString().isEmpty());
    // Setting a value, editing the curve and following it must all work without a plug-in. The
    // curve point at 1 s then replaces the 0.2 with 0.1.
    volume->setParameter (0.2f, juce::sendNotification);
    volume->getCurve().addPoint (1.0, 0.1f, 0.0f);
    volume->updateToFollowCurve (1.0);
    EXPECT_NEAR (volume->getCurrentValue(), 0.1f, 1.0e-6f);
}

TEST_F (EngineFixture, PluginStateIsBoundThroughTheUndoManager)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (e)[0];
    auto send = insert<AuxSendPlugin> (t->pluginList, -1);

    // Starting a transaction here separates the two changes below from the insertion of the send,
    // so one undo reverts both and leaves the plug-in in place.
    e.getUndoManager().beginNewTransaction();
    send->setBusNumber (3);
    send->setEnabled (false);
    EXPECT_EQ (send->getBusNumber(), 3);
    EXPECT_FALSE (send->isEnabled());

    e.getUndoManager().undo();
    EXPECT_EQ (send->getBusNumber(), 0);
    EXPECT_TRUE (send->isEnabled());

    // A plug-in recreated from its saved state keeps its settings.
    send->setBusNumber (5);
    // The copy reads its bus number from the saved state but gets an ID of its own, even though
    // that state belongs to a plug-in still in the edit.
    auto copy = e.getPluginCache().createNewPlugin (send->state);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (dynamic_cast<AuxSendPlugin*> (copy.get())->getBusNumber(), 5);
    EXPECT_NE (copy->itemID, send->itemID);
}

TEST_F (EngineFixture, BypassedPluginsPassAudioUnchanged)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (e)[0];
    insert<ImpulseSource> (t->pluginList, 0, [] (juce::ValueTree& s) { s.setProperty ("at", 10, nullptr); });
    auto gain = insert<TestGain> (t->pluginList, 1);
    gain->gain->setParameter (3.0f, juce::dontSendNotification);

    auto out = render (0.01);
    EXPECT_NEAR (out.getSample (0, 10), 3.0f, 1.0e-6f);

    // The gain parameter stays at 3; only the processing is skipped, so the impulse comes through
    // at its original 1.
    gain->setEnabled (false);
    out = render (0.01);
    EXPECT_NEAR (out.getSample (0, 10), 1.0f, 1.0e-6f);
}
