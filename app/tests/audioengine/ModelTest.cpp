#include "EngineTestSupport.h"
#include "audioengine/CurveShape.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

//==============================================================================
// Item IDs: tracks, clips and plug-ins take the ID their state carries, or a
// new one after every ID in use, written into their state.
TEST_F (EngineFixture, ItemsKeepTheIDTheirStateCarriesAndNewOnesComeAfterIt)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (1);
    auto* track = getAudioTracks (e)[0];
    EXPECT_GT (track->itemID, 0u);
    EXPECT_EQ ((juce::int64) track->state["id"], (juce::int64) track->itemID);

    // A clip whose state carries an ID far above the others.
    juce::ValueTree clipState ("MIDICLIP");
    clipState.setProperty ("id", (juce::int64) 5000, nullptr);
    clipState.setProperty ("start", 0.0, nullptr);
    clipState.setProperty ("length", 1.0, nullptr);
    MidiClip::Ptr saved (new MidiClip (*track, clipState));
    EXPECT_EQ (saved->itemID, 5000u);

    // A plug-in loaded from its state, likewise.
    juce::ValueTree pluginState ("PLUGIN");
    pluginState.setProperty ("type", TestGain::xmlTypeName, nullptr);
    pluginState.setProperty ("id", (juce::int64) 7000, nullptr);
    auto plugin = engine->getPluginManager().createPlugin (e, pluginState, false);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->itemID, 7000u);

    // Everything made afterwards comes after both, and its ID is in its state.
    auto clip = track->insertMIDIClip ({ 0.0, 1.0 });
    auto fresh = insert<TestGain> (track->pluginList, 0);
    e.ensureNumberOfAudioTracks (2);
    auto* second = getAudioTracks (e)[1];

    const EditItemID made[] = { clip->itemID, fresh->itemID, second->itemID };
    const juce::ValueTree states[] = { clip->state, fresh->state, second->state };

    for (size_t i = 0; i < std::size (made); ++i)
    {
        EXPECT_GT (made[i], 7000u) << i;
        EXPECT_EQ ((juce::int64) states[i]["id"], (juce::int64) made[i]) << i;
    }

    EXPECT_NE (made[0], made[1]);
    EXPECT_NE (made[1], made[2]);
    EXPECT_NE (made[0], made[2]);
}

//==============================================================================
// The curve shape of automation segments and tempo ramps.
TEST (CurveShape, RunsFromZeroToOneAndBendsByTheCurve)
{
    const double curves[] = { -1.0, -0.8, -0.3, -1.0e-10, 0.0, 1.0e-10, 0.25, 0.8, 1.0 };

    for (const double c : curves)
    {
        SCOPED_TRACE (c);
        EXPECT_NEAR (curveShape (0.0, c), 0.0, 1.0e-9);
        EXPECT_NEAR (curveShape (1.0, c), 1.0, 1.0e-9);
        double previous = 0.0;

        for (int k = 1; k <= 64; ++k)
        {
            const double x = k / 64.0;
            const double y = curveShape (x, c);
            EXPECT_GE (y, previous - 1.0e-12) << x; // never turns back
            previous = y;

            // A positive curve changes late (below the line), a negative one early.
            if (c >= 0.25 && x < 1.0)
            {
                EXPECT_LT (y, x) << x;
            }
            else if (c <= -0.3 && x < 1.0)
            {
                EXPECT_GT (y, x) << x;
            }
            else if (std::abs (c) < 1.0e-9)
            {
                EXPECT_NEAR (y, x, 1.0e-9) << x;
            }

            // Opposite curves mirror each other through the middle.
            EXPECT_NEAR (curveShape (x, -c), 1.0 - curveShape (1.0 - x, c), 1.0e-9) << x;

            // The automation's float form follows the tempo's double form.
            EXPECT_NEAR ((double) curveShape ((float) x, (float) c), y, 2.0e-6) << x;
        }
    }

    EXPECT_EQ (curveShape (0.3f, 0.0f), 0.3f); // the straight line is exact
    const double full = (1.0 - std::sqrt (0.5)) * (1.0 - std::sqrt (0.5)); // control point (1, 0)
    EXPECT_NEAR (curveShape (0.5, 1.0), full, 1.0e-12);
    EXPECT_NEAR (curveShape (0.5, -1.0), 1.0 - full, 1.0e-12);
}
